/*
 * Reads real windows back through the Win32 API: captions, styles, fonts, focus and frame sizes,
 * set against what the desktop was asked for. The cases share one desktop that outlives them, and
 * the fixture attaches its own event counter before each case. Since the window is shared, the
 * cases that change its size or resolution restore it at their end. A message box blocks the code
 * that shows it, so a timer armed beforehand answers it from the box's own message loop.
 */
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdio>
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
    // The first call of TheDesktop makes the window and runs Form_Load, so the form is loaded
    // before SetUp attaches a counter.
    static void SetUpTestSuite() { Desktop(); }
    // The fixture is made anew for each case while the desktop stays, so the desktop has to be
    // given the current counter here.
    void SetUp() override { Desktop().Attach(events); }
    HWND Control(int id) { return Desktop().Control(id); }
    CountingEvents events;
};

// Holds 255 characters and a terminator; longer text is cut, and a failed call leaves the empty
// string.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// What the contract cannot see: the captions, the fixed border, the window menu, the icon.
TEST_F(Win32DesktopTest, TheWindowHasItsCaptionsAFixedBorderAndItsIcon) {
    const Win32Desktop& desktop = Desktop();
    EXPECT_EQ(TextOf(desktop.Window()), platform::win32::Wide(testing_desktop::kCaption));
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
    // FALSE only picks the limit that the return value carries; both limits are written into
    // range.
    SendMessageW(Control(Win32Desktop::kProgressBar1), PBM_GETRANGE, FALSE,
                 reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 10000);
}

TEST_F(Win32DesktopTest, FilesAreTestedOnTheRealFileSystem) {
    const auto test = Desktop().CreateFileSystemObject();
    EXPECT_TRUE(test->FileExists("C:\\windows\\notepad.exe"));
    // Rests on a machine that has notepad.exe in this folder and no mspaint.exe.
    EXPECT_FALSE(test->FileExists("C:\\windows\\mspaint.exe"));
    EXPECT_FALSE(test->FileExists("C:\\windows"));
}

TEST_F(Win32DesktopTest, NothingToStartIsARunTimeError) {
    try {
        Desktop().StartProgram("nurapon-missing.exe", platform::kSwShowNormal);
        // Reached only when nothing was thrown. The error is caught by hand, not with
        // EXPECT_THROW, because its text is compared too.
        ADD_FAILURE() << "a missing program was started";
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "ファイル「nurapon-missing.exe」が見つかりません。");
    }
}

// The fonts stand in with a proportional face, as "ＭＳ Ｐゴシック" is.
TEST_F(Win32DesktopTest, TheFontsAreAProportionalJapaneseGothicFace) {
    for (const int id : {Win32Desktop::kCommand1, Win32Desktop::kLabel1}) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(Control(id), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        const HDC dc = GetDC(Control(id));
        const HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        // Gives the face that the system really chose for the font, which may differ from the name
        // asked for.
        GetTextFaceW(dc, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The control goes on using its font, so the font is taken out of the device context
        // before that is released.
        SelectObject(dc, old);
        ReleaseDC(Control(id), dc);
        // The bit's name says the opposite: set, it means a variable pitch.
        char narrow[LF_FACESIZE * 3] = {};
        // One UTF-16 unit takes at most three bytes in UTF-8, so three times LF_FACESIZE always
        // suffices; -1 converts the terminator too.
        WideCharToMultiByte(CP_UTF8, 0, face, -1, narrow, sizeof narrow, nullptr, nullptr);
        EXPECT_NE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << narrow << " is fixed-pitch";
        EXPECT_STRNE(narrow, "IPAGothic");
        std::printf("the face of control %d: %s\n", id, narrow);
    }
}

TEST_F(Win32DesktopTest, AResolutionChangeScalesTheFontsTheControlsTheTwipsAndTheWindow) {
    const HWND window = Desktop().Window();
    RECT before{};
    GetWindowRect(window, &before);
    auto buttonRect = [&] {
        RECT rect{};
        GetWindowRect(Control(Win32Desktop::kCommand1), &rect);
        return rect;
    };
    auto fontHeight = [&] {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(
                       SendMessageW(Control(Win32Desktop::kCommand1), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font.lfHeight;
    };
    // The message carries the frame that the window should take. 477 pixels are 4770 twips at 144
    // dots per inch.
    RECT suggested{before.left, before.top, before.left + 477, before.top + 300};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, 477);
    EXPECT_EQ(after.bottom - after.top, 300);
    EXPECT_EQ(Desktop().ToPixels(1440), 144);
    // An inch is 1440 twips, so at 144 dots per inch a pixel is 10 twips.
    EXPECT_FLOAT_EQ(Desktop().Width(), 477 * 10.0F);
    const RECT button = buttonRect();
    // 3255 * 144 / 1440 = 325.5, rounded up to 326.
    EXPECT_EQ(button.right - button.left, 326) << "3255 twips at 144 dots per inch";
    // A negative height asks for the character height without internal leading. 13 * 1.5 = 19.5,
    // rounded to 20.
    EXPECT_EQ(fontHeight(), -20) << "13 pixels at 96 dots per inch";

    // Back to 96 dots per inch and the first frame, for the cases that follow; 3255 / 15 is
    // exactly 217.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&before));
    EXPECT_EQ(Desktop().ToPixels(1440), 96);
    EXPECT_EQ(buttonRect().right - buttonRect().left, 217);
    EXPECT_EQ(fontHeight(), -13);
}

// Runs the action once a message box of the program shows, from its own modal loop.
void WhileBoxShows(void (*action)(HWND box)) {
    // A timer callback cannot capture, so the action waits in a static; only one can be pending at
    // a time.
    static void (*pending)(HWND) = nullptr;
    pending = action;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        const HWND box = FindWindowW(L"#32770", L"QUAZ");
        if (box != nullptr && IsWindowVisible(box) != FALSE) {
            // Stopped before the action runs, so that the action happens once even if it lets more
            // messages through.
            KillTimer(nullptr, timer);
            pending(box);
        }
    });
}

// That Escape, Alt+F4 and the close box do nothing is the contract's; here what shows it.
TEST_F(Win32DesktopTest, AYesNoBoxGreysItsCloseBox) {
    // Armed before ShowMessage, which returns only when the box is answered. The answer is posted,
    // so this callback finishes before the box handles it.
    WhileBoxShows([](HWND box) {
        const UINT close = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
        EXPECT_NE(close & MF_GRAYED, 0U) << "the close box is greyed";
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    EXPECT_EQ(
        Desktop().ShowMessage("はい か いいえ", platform::kMbYesNo + platform::kMbIconQuestion),
        platform::kIdNo);
}

TEST_F(Win32DesktopTest, TheButtonEnabledAgainInTheActiveWindowTakesTheFocus) {
    // The focus belongs to the active window, so the case means nothing unless ours is active.
    ASSERT_EQ(GetActiveWindow(), Desktop().Window());
    Desktop().SetCommand1Enabled(false);
    EXPECT_NE(GetFocus(), Control(Win32Desktop::kCommand1));
    Desktop().SetCommand1Enabled(true);
    EXPECT_EQ(GetFocus(), Control(Win32Desktop::kCommand1));
}

// Under Wine an X window manager may answer a quick run of steps with an older size, which
// reaches the window as a size from outside.
TEST_F(Win32DesktopTest, ASizeFromOutsideIsPutBackAFewTimesThenKept) {
    Win32Desktop& desktop = Desktop();
    const HWND window = desktop.Window();
    auto frame = [&] {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    const float height = desktop.Height();
    desktop.SetHeight(height + 300);
    // At 96 dots per inch 300 twips are 20 pixels, so placed - 20 below is the height before this
    // step.
    const LONG placed = frame().bottom - frame().top;
    auto sizeFromOutside = [&] {
        // Goes round the desktop's own setters. The frame is read after the call, when any putting
        // back during it has been done.
        SetWindowPos(window, nullptr, 0, 0, frame().right - frame().left, placed - 20,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return frame().bottom - frame().top;
    };
    // Three foreign sizes in a row are undone; the fourth, below, stays.
    for (int time = 1; time <= 3; ++time) {
        EXPECT_EQ(sizeFromOutside(), placed) << "time " << time;
    }
    EXPECT_EQ(sizeFromOutside(), placed - 20) << "a window system that insists has its way";
    // A move from outside is the user's.
    const RECT before = frame();
    SetWindowPos(window, nullptr, before.left + 10, before.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(frame().left, before.left + 10);
    EXPECT_EQ(frame().bottom - frame().top, placed - 20);
    // Restores the height for later cases.
    desktop.SetHeight(height);
}

}  // namespace
