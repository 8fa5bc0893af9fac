#pragma once

#include <optional>
#include <string_view>

#include "platform/MessageStyle.h"

struct HWND__;

namespace platform::win32 {

// The system's message box owned by the window, captioned kApplicationTitle, as the style
// says; where the style lets no Escape answer it, Escape, Alt+F4 and the close box do nothing.
// None when the box could not be shown.
std::optional<BoxAnswer> ShowMessageBox(HWND__* owner, std::string_view text,
                                        const MessageStyle& style);

}  // namespace platform::win32
