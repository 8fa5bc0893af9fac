#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "platform/DesktopBase.h"
#include "platform/WindowDesign.h"

namespace platform::qt {

// A push button that Enter presses as well as Space, as a focused button does on the system
// the program was designed for.
class CommandButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The window with its three controls, built from the design, at the places and sizes the
// desktop has laid them out at. It raises no handler itself: clicks and close requests go to
// the callbacks, which the desktop owns.
class LauncherWindow final : public QWidget {
public:
    LauncherWindow(const WindowDesign& design, const ControlPixels& pixels);

    std::function<void()> onClick;
    std::function<void()> onCloseRequest;

    CommandButton command1;
    QLabel label1;
    QProgressBar progressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace platform::qt
