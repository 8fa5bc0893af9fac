#pragma once

#include <QWidget>
#include <string_view>

#include "platform/MessageStyle.h"

namespace platform::qt {

// An application-modal box owned by the window, captioned kApplicationTitle, with the style's
// icon, buttons and default button; Escape and the close box answer it only where the style
// lets them.
BoxAnswer ShowMessageBox(QWidget* owner, std::string_view text, const MessageStyle& style);

}  // namespace platform::qt
