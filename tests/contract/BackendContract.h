#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CountingEvents.h"
#include "platform/DesktopBase.h"

namespace contract {

// Who asks the window to close, as the window system tells it.
enum class Closer { User, TaskManager, Session };

// What a backend's tests give the contract suite: its desktop, with the window loaded once
// for the whole suite, and the native means to act on it from outside the program.
class BackendDriver {
public:
    virtual ~BackendDriver() = default;

    // The one desktop of the test program, its window opened by the program's own Form_Load.
    virtual platform::DesktopBase& Desktop() = 0;
    // The directories the desktop stands for the Windows and System directories.
    [[nodiscard]] virtual std::string ExpectedWindowsDirectory() = 0;
    [[nodiscard]] virtual std::string ExpectedSystemDirectory() = 0;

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
    // Runs the action from the event loop once the next modal box is showing.
    virtual void WhileBoxShows(std::function<void()> action) = 0;
    // Closes the modal box that is showing, as its OK button would.
    virtual void DismissBox() = 0;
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

}  // namespace contract
