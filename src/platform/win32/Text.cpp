/*
 * Converts UTF-8 for the wide Win32 calls in two passes, one that measures and one that fills.
 */
#include "platform/win32/Text.h"

#include <windows.h>

namespace platform::win32 {

std::wstring Wide(std::string_view text) {
    // MultiByteToWideChar takes a length of zero as an error.
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

}  // namespace platform::win32
