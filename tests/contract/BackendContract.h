#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CountingEvents.h"
#include "platform/DesktopBase.h"

namespace contract {

// Who asks the window to close, as the window system tells it.
enum class Closer { User, TaskManager, Session };
// What a user does to a message box: a key (Enter, Escape, Y, N), its close box, one of its
// buttons clicked; or the window manager's minimise, as its title bar's button asks for it.
enum class BoxAction { Enter, Escape, KeyY, KeyN, CloseBox, Yes, No, Minimise };

// What a backend's tests give the contract suite: its desktop, with the window loaded once
// for the whole suite, and the native means to act on it from outside the program.
class BackendDriver {
public:
    virtual ~BackendDriver() = default;

    // The one desktop of the test program, its window opened by the program's own Form_Load.
    virtual platform::DesktopBase& Desktop() = 0;
    // A desktop whose window is created and neither loaded nor shown, for a process of its
    // own (a death test's), where Desktop() has not been made.
    virtual platform::DesktopBase& NewDesktop() = 0;
    // The directories the desktop stands for the Windows and System directories.
    [[nodiscard]] virtual std::string ExpectedWindowsDirectory() = 0;
    [[nodiscard]] virtual std::string ExpectedSystemDirectory() = 0;

    // The screen the window is on, in the desktop's pixels.
    [[nodiscard]] virtual platform::PixelFrame Screen() = 0;
    [[nodiscard]] virtual bool WindowShown() = 0;
    [[nodiscard]] virtual bool ButtonHasFocus() = 0;
    [[nodiscard]] virtual bool LabelShown() = 0;
    [[nodiscard]] virtual bool BarShown() = 0;
    [[nodiscard]] virtual int BarPosition() = 0;

    // A key pressed on the focused button, as the keyboard sends it.
    virtual void PressEnter() = 0;
    virtual void PressSpace() = 0;
    // A close request made as that closer makes it.
    virtual void RequestClose(Closer closer) = 0;
    // Lets the requests made so far reach the handlers, as the event loop would.
    virtual void Settle() = 0;
    // Waits until the window manager has done with what the window asked of it before, so that
    // no change of the frame it still has to make comes later.
    virtual void AwaitWindowManager() = 0;
    // Runs the action from the event loop once the next modal box is showing.
    virtual void WhileBoxShows(std::function<void()> action) = 0;
    // Whether a modal box shows, in sight: not minimised.
    [[nodiscard]] virtual bool BoxShowing() = 0;
    // The client area's width of the modal box that is showing, in the desktop's pixels.
    [[nodiscard]] virtual int BoxWidth() = 0;
    // Acts on the modal box that is showing, as a user would; after Minimise, once the box is
    // in sight again, or a second has gone.
    virtual void ActOnBox(BoxAction action) = 0;
};

// The suite, instantiated by each backend with a factory of its driver.
using DriverFactory = BackendDriver& (*)();

class BackendContract : public ::testing::TestWithParam<DriverFactory> {
protected:
    void SetUp() override;
    BackendDriver& Driver() { return GetParam()(); }
    platform::DesktopBase& Desktop() { return Driver().Desktop(); }

    testing_desktop::CountingEvents events;
};

// The cases that need a process of their own, on a desktop made there: no set-up.
class FirstShowContract : public ::testing::TestWithParam<DriverFactory> {};

}  // namespace contract
