#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string>

#include "CountingEvents.h"
#include "ExpectedTexts.h"
#include "Win32Driver.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Desktop.h"

namespace {

using platform::win32::Win32Desktop;

Win32Desktop& Desktop() {
    return win32_tests::TheDesktop();
}

using testing_desktop::CountingEvents;

class Win32DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Desktop(); }
    void SetUp() override { Desktop().Attach(events); }
    HWND Control(int id) { return Desktop().Control(id); }
    CountingEvents events;
};

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(Win32DesktopTest, TheWindowOpensAtItsWorkingWidthWithOnlyTheFocusedButtonShowing) {
    Win32Desktop& desktop = Desktop();
    EXPECT_EQ(TextOf(desktop.Window()), platform::win32::Wide(testing_desktop::kCaption));
    EXPECT_TRUE(IsWindowVisible(desktop.Window()));
    EXPECT_NEAR(desktop.Width(), 4770, 15);
    EXPECT_TRUE(IsWindowVisible(Control(Win32Desktop::kCommand1)));
    EXPECT_FALSE(IsWindowVisible(Control(Win32Desktop::kLabel1)));
    EXPECT_FALSE(IsWindowVisible(Control(Win32Desktop::kProgressBar1)));
    EXPECT_EQ(GetFocus(), Control(Win32Desktop::kCommand1));
    EXPECT_EQ(TextOf(Control(Win32Desktop::kCommand1)),
              platform::win32::Wide(testing_desktop::kButtonCaption));
    EXPECT_EQ(TextOf(Control(Win32Desktop::kLabel1)),
              platform::win32::Wide(testing_desktop::kLabelCaption));
    const LONG style = GetWindowLongW(desktop.Window(), GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "a fixed single border";
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(SendMessageW(desktop.Window(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Win32DesktopTest, TheBarRangesFrom0To10000) {
    PBRANGE range{};
    SendMessageW(Control(Win32Desktop::kProgressBar1), PBM_GETRANGE, FALSE,
                 reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 10000);
}

TEST_F(Win32DesktopTest, FilesAreTestedOnTheRealFileSystem) {
    const auto test = Desktop().CreateFileSystemObject();
    EXPECT_TRUE(test->FileExists("C:\\windows\\notepad.exe"));
    EXPECT_FALSE(test->FileExists("C:\\windows\\mspaint.exe"));
    EXPECT_FALSE(test->FileExists("C:\\windows"));
}

TEST_F(Win32DesktopTest, NothingToStartIsARunTimeError) {
    try {
        Desktop().StartProgram("nurapon-missing.exe", platform::kSwShowNormal);
        ADD_FAILURE() << "a missing program was started";
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "ファイル「nurapon-missing.exe」が見つかりません。");
    }
}

}  // namespace
