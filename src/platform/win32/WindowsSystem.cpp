/*
 * Answers the program's system requests with Win32 calls; the two directory queries share one
 * helper that grows its buffer.
 */
#include "platform/win32/WindowsSystem.h"

#include <windows.h>

#include "platform/win32/ProgramSearch.h"
#include "platform/win32/Text.h"

namespace platform::win32 {
namespace {

class Win32FileSystemObject final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override { return IsFile(Wide(path)); }
};

// The call returns the length without the closing zero when the path fits, but the size needed
// with it when it does not: 300 leads to a second call with 300 characters, which returns 299. A
// failure (0), or a path that does not fit the second time either, gives an empty string.
std::string AnsiDirectory(UINT (*call)(LPSTR, UINT)) {
    std::string path(MAX_PATH, '\0');
    UINT length = call(path.data(), UINT(path.size()));
    if (length >= path.size()) {
        path.resize(length);
        length = call(path.data(), UINT(path.size()));
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace

std::unique_ptr<FileSystemObject> WindowsSystem::CreateFileSystemObject() {
    return std::make_unique<Win32FileSystemObject>();
}

void WindowsSystem::StartProgram(std::string_view name, int windowStyle) {
    StartFromSearchFolders(name, windowStyle);
}

std::string WindowsSystem::WindowsDirectory() {
    return AnsiDirectory(::GetWindowsDirectoryA);
}

std::string WindowsSystem::SystemDirectory() {
    return AnsiDirectory(::GetSystemDirectoryA);
}

void WindowsSystem::EndProcess(int status) {
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace platform::win32
