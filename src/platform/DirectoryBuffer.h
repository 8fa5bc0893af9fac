#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// What GetWindowsDirectoryA and GetSystemDirectoryA do with their buffer: the path and a NUL
// when both fit in size bytes, returning the path's length; otherwise nothing is written and
// the result is the size they need.
inline std::uint32_t WriteDirectory(std::string_view path, char* buffer, std::uint32_t size) {
    const auto length = static_cast<std::uint32_t>(path.size());
    if (length >= size) {
        return length + 1;
    }
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return length;
}

}  // namespace platform
