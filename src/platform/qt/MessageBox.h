#pragma once

#include <QWidget>
#include <string_view>

namespace platform::qt {

// An application-modal box with the application title, the icon, buttons and default button
// of the style. A Yes/No box answers only kIdYes or kIdNo: Escape and its close box do
// nothing; on an OK box they mean OK.
int ShowMessageBox(QWidget* owner, std::string_view text, int style);

}  // namespace platform::qt
