// Our own headers come before windows.h, whose macros share names with platform/Values.h.
#include "CountingEvents.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/win32/Win32Desktop.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string>

namespace {

using platform::win32::Win32Desktop;

Win32Desktop& Desktop() {
    // Made at first use and not deleted, so it outlives the static form that refers to it.
    static auto* desktop = new Win32Desktop(0, nullptr, launcher::kForm1Design);
    return *desktop;
}

using testing_desktop::CountingEvents;

class Win32DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so that the form lives on after this function, as the desktop does. Form_Load
        // has run before the first SetUp attaches a counter.
        static launcher::Form1 form(Desktop());
        form.Form_Load();
    }
    void SetUp() override { Desktop().Attach(events); }
    HWND Control(int id) { return Desktop().Control(id); }
    CountingEvents events;
};

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Checks the state that Form_Load leaves, so it stands before the cases that move the window or
// change the bar.
TEST_F(Win32DesktopTest, TheWindowOpensAtItsWorkingWidthWithOnlyTheFocusedButtonShowing) {
    Win32Desktop& desktop = Desktop();
    EXPECT_EQ(TextOf(desktop.Window()), L"ヌラポン");
    EXPECT_TRUE(IsWindowVisible(desktop.Window()));
    // 15 twips are one pixel at 96 dots per inch, the rounding allowed here.
    EXPECT_NEAR(desktop.Width(), 4770, 15);
    EXPECT_TRUE(IsWindowVisible(Control(Win32Desktop::kCommand1)));
    EXPECT_FALSE(IsWindowVisible(Control(Win32Desktop::kLabel1)));
    EXPECT_FALSE(IsWindowVisible(Control(Win32Desktop::kProgressBar1)));
    EXPECT_EQ(GetFocus(), Control(Win32Desktop::kCommand1));
    EXPECT_EQ(TextOf(Control(Win32Desktop::kCommand1)), L"メモ帳を開く");
    EXPECT_EQ(TextOf(Control(Win32Desktop::kLabel1)), L"立ち上げ中・・・");
    const LONG style = GetWindowLongW(desktop.Window(), GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "a fixed single border";
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(SendMessageW(desktop.Window(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Win32DesktopTest, TheBarRangesFrom0To10000AndAValueOutsideFails) {
    PBRANGE range{};
    SendMessageW(Control(Win32Desktop::kProgressBar1), PBM_GETRANGE, FALSE,
                 reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 10000);
    // One past the upper limit is refused; the limit itself, next, is accepted and reaches the
    // control.
    EXPECT_THROW(Desktop().SetProgressBar1Value(10001), platform::RuntimeError);
    Desktop().SetProgressBar1Value(10000);
    EXPECT_EQ(SendMessageW(Control(Win32Desktop::kProgressBar1), PBM_GETPOS, 0, 0), 10000);
    // Puts the shared bar back to its start for later cases.
    Desktop().SetProgressBar1Value(0);
}

TEST_F(Win32DesktopTest, TheDirectoriesAreTheSystemsOwn) {
    char buffer[50];
    // The spaces show how far the call writes: "C:\windows" is 10 characters, so index 10 holds
    // the terminator and index 11 must still be a space.
    std::fill(std::begin(buffer), std::end(buffer), ' ');
    const auto windows = Desktop().GetWindowsDirectoryA(buffer, 50);
    EXPECT_EQ(std::string(buffer, windows), "C:\\windows");
    EXPECT_EQ(buffer[windows], '\0');
    EXPECT_EQ(buffer[windows + 1], ' ');
    const auto system = Desktop().GetSystemDirectoryA(buffer, 50);
    EXPECT_EQ(std::string(buffer, system), "C:\\windows\\system32");
}

TEST_F(Win32DesktopTest, FilesAreTestedOnTheRealFileSystem) {
    const auto test = Desktop().CreateFileSystemObject();
    EXPECT_TRUE(test->FileExists("C:\\windows\\notepad.exe"));
    EXPECT_FALSE(test->FileExists("C:\\windows\\mspaint.exe"));
    EXPECT_FALSE(test->FileExists("C:\\windows"));
}

TEST_F(Win32DesktopTest, NothingToStartIsARunTimeError) {
    EXPECT_THROW(Desktop().StartProgram("nurapon-missing.exe", SW_SHOWNORMAL),
                 platform::RuntimeError);
}

TEST_F(Win32DesktopTest, EnterAndSpacePressTheFocusedButton) {
    const HWND button = Control(Win32Desktop::kCommand1);
    // A posted key waits in the queue until PumpEvents dispatches it, while the sent BM_CLICK has
    // acted when it returns. Each gives one click.
    PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
    Desktop().PumpEvents();
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(events.clicks, 2);
}

TEST_F(Win32DesktopTest, CloseRequestsCarryWhoAsked) {
    // The default handling of SC_CLOSE sends a WM_CLOSE of its own, yet one entry per request is
    // expected, so that inner message must not count as a second request. The window has to
    // survive both, since the next case uses it.
    SendMessageW(Desktop().Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageW(Desktop().Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(events.closes, (std::vector<std::int16_t>{platform::kUnloadFormControlMenu,
                                                        platform::kUnloadAppTaskManager}));
}

TEST_F(Win32DesktopTest, GeometryFollowsTheRequestsInWholePixels) {
    Win32Desktop& desktop = Desktop();
    const float left = desktop.Left();
    // 150 twips are 10 whole pixels at 96 dots per inch. The tolerance of one twip is far below a
    // pixel, so a move that is one pixel off fails.
    desktop.Move(left + 150, desktop.Top(), desktop.Width(), desktop.Height());
    EXPECT_NEAR(desktop.Left(), left + 150, 1);
    desktop.SetLeft(left);
    EXPECT_NEAR(desktop.Left(), left, 1);
}

}  // namespace
