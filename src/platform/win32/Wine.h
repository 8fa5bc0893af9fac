#pragma once

namespace platform::win32 {

// Whether the program runs under Wine, where an X window manager, not Windows, shows and
// minimises its windows.
[[nodiscard]] bool UnderWine();

}  // namespace platform::win32
