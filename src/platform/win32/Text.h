#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to the wide text that Windows takes.
std::wstring Wide(std::string_view text);

}  // namespace platform::win32
