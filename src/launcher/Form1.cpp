#include "launcher/Form1.h"

#include <string>

#include "platform/Arithmetic.h"
#include "platform/Values.h"

namespace launcher {
namespace {

constexpr std::uint32_t kDirectoryBufferSize = 50;

// Reads a directory into a buffer of 50 spaces; the text keeps the whole buffer and the
// result is what the call returned. A path too long for the buffer is read whole instead of
// leaving the text blank.
template <typename DirectoryCall>
std::uint32_t ReadDirectory(DirectoryCall call, std::string& text) {
    std::string buffer(kDirectoryBufferSize, ' ');
    std::uint32_t length = call(buffer.data(), kDirectoryBufferSize);
    if (length >= kDirectoryBufferSize) {
        buffer.assign(length, ' ');
        length = call(buffer.data(), length);
    }
    text = std::move(buffer);
    return length;
}

}  // namespace

void Form1::Form_Load() {
    desktop_.SetWidth(0);
    desktop_.SetHeight(0);
    desktop_.SetWindowState(platform::kStateNormal);
    const auto windowsLength = ReadDirectory(
        [&](char* buffer, std::uint32_t size) {
            return desktop_.GetWindowsDirectoryA(buffer, size);
        },
        state_.WinDir);
    state_.WinDirLen = platform::CheckedInt32(windowsLength);
    const auto systemLength = ReadDirectory(
        [&](char* buffer, std::uint32_t size) {
            return desktop_.GetSystemDirectoryA(buffer, size);
        },
        state_.SysDir);
    state_.SysDirLen = platform::CheckedInt16(systemLength);
    state_.Busy = false;
    desktop_.Show();
    GrowWindow();
}

}  // namespace launcher
