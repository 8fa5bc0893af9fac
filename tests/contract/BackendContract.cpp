#include "BackendContract.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/Values.h"

namespace contract {

void BackendContract::SetUp() {
    Desktop().Attach(events);
}

namespace {

using platform::kUnloadAppTaskManager;
using platform::kUnloadAppWindows;
using platform::kUnloadFormControlMenu;

TEST_P(BackendContract, TheWindowOpensAtItsWorkingWidthWithOnlyTheFocusedButtonShowing) {
    EXPECT_TRUE(Driver().WindowShown());
    EXPECT_NEAR(Desktop().Width(), 4770, 15);
    EXPECT_TRUE(Driver().ButtonHasFocus());
    EXPECT_FALSE(Driver().LabelShown());
    EXPECT_FALSE(Driver().BarShown());
    EXPECT_EQ(Desktop().WindowState(), platform::kStateNormal);
}

TEST_P(BackendContract, TheBarTakesValuesFrom0To10000AndAnyOtherFails) {
    for (const float outside : {10001.0F, -1.0F, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(Desktop().SetProgressBar1Value(outside), platform::RuntimeError) << outside;
    }
    try {
        Desktop().SetProgressBar1Value(10000.5F);
        ADD_FAILURE() << "a value past the end was taken";
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "プロパティの値が無効です。");
    }
    Desktop().SetProgressBar1Value(10000);
    EXPECT_EQ(Driver().BarPosition(), 10000);
    Desktop().SetProgressBar1Value(2500.75F);
    EXPECT_EQ(Driver().BarPosition(), 2500);
    Desktop().SetProgressBar1Value(0);
    EXPECT_EQ(Driver().BarPosition(), 0);
}

// The buffer rules of GetWindowsDirectoryA and GetSystemDirectoryA: the path and a NUL at the
// start, the rest untouched; a buffer too small gets nothing and the size it needs.
TEST_P(BackendContract, TheDirectoriesFollowTheWindowsBufferRules) {
    struct Case {
        const char* name;
        std::uint32_t (platform::Desktop::*call)(char*, std::uint32_t);
        std::string expected;
    };
    for (const Case& c : {Case{"Windows", &platform::Desktop::GetWindowsDirectoryA,
                               Driver().ExpectedWindowsDirectory()},
                          Case{"System", &platform::Desktop::GetSystemDirectoryA,
                               Driver().ExpectedSystemDirectory()}}) {
        SCOPED_TRACE(c.name);
        std::string buffer(50, ' ');
        const std::uint32_t length = (Desktop().*c.call)(buffer.data(), 50);
        ASSERT_EQ(length, c.expected.size());
        EXPECT_EQ(buffer, c.expected + '\0' + std::string(49 - length, ' '));
        std::string small(length, ' ');
        EXPECT_EQ((Desktop().*c.call)(small.data(), length), length + 1);
        EXPECT_EQ(small, std::string(length, ' '));
    }
}

TEST_P(BackendContract, EnterAndSpaceBothPressTheFocusedButton) {
    Driver().PressEnter();
    Driver().PressSpace();
    Driver().Settle();
    EXPECT_EQ(events.clicks, 2);
}

// A disabled button loses the focus; enabled again in the active window it takes it back, so
// that Enter and Space press it after a run as before.
TEST_P(BackendContract, TheButtonEnabledAgainTakesBackTheFocus) {
    Desktop().SetCommand1Enabled(false);
    Driver().Settle();
    EXPECT_FALSE(Driver().ButtonHasFocus());
    Desktop().SetCommand1Enabled(true);
    Driver().Settle();
    EXPECT_TRUE(Driver().ButtonHasFocus());
    Driver().PressEnter();
    Driver().Settle();
    EXPECT_EQ(events.clicks, 1);
}

TEST_P(BackendContract, EachCloseRequestReachesTheHandlerWithItsReason) {
    Driver().RequestClose(Closer::User);
    Driver().Settle();
    Driver().RequestClose(Closer::TaskManager);
    Driver().Settle();
    Driver().RequestClose(Closer::Session);
    Driver().Settle();
    EXPECT_EQ(events.closes, (std::vector<std::int16_t>{kUnloadFormControlMenu,
                                                        kUnloadAppTaskManager, kUnloadAppWindows}));
    EXPECT_TRUE(Driver().WindowShown()) << "a cancelled request keeps the window";
}

TEST_P(BackendContract, GeometryReadsGiveWhatTheWindowSystemRealisedInWholePixels) {
    Driver().AwaitWindowManager();
    platform::DesktopBase& desktop = Desktop();
    const float left = desktop.Left();
    const float top = desktop.Top();
    const float width = desktop.Width();
    const float height = desktop.Height();
    desktop.Move(left + 10, top + 10, width, height);
    EXPECT_FLOAT_EQ(desktop.Left(), desktop.ToTwips(desktop.ToPixels(left + 10)));
    EXPECT_FLOAT_EQ(desktop.Top(), desktop.ToTwips(desktop.ToPixels(top + 10)));
    desktop.SetLeft(left);
    desktop.SetTop(top);
    EXPECT_FLOAT_EQ(desktop.Left(), left);
    EXPECT_FLOAT_EQ(desktop.Top(), top);
    EXPECT_FLOAT_EQ(desktop.Width(), width) << "each setter changes its own value alone";
    EXPECT_FLOAT_EQ(desktop.Height(), height);
}

TEST_P(BackendContract, RandomValuesStayInTheHalfOpenUnitInterval) {
    Desktop().SeedRandom();
    float highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float value = Desktop().NextRandom();
        ASSERT_GE(value, 0.0F);
        ASSERT_LT(value, 1.0F);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 0.99F);
}

// The failure report ends the program with status 1, whether its box is closed or another
// program's close request comes while it shows (the modal box keeps the user's own close box
// from the window on every desktop).
TEST_P(BackendContract, TheFailureReportEndsTheProgramWithTheFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Driver().WhileBoxShows([this] { Driver().ActOnBox(BoxAction::Enter); });
            Desktop().ReportFailureAndEnd("テスト");
        },
        ::testing::ExitedWithCode(1), "");
    for (const Closer closer : {Closer::TaskManager, Closer::Session}) {
        EXPECT_EXIT(
            {
                Driver().WhileBoxShows([this, closer] { Driver().RequestClose(closer); });
                Desktop().ReportFailureAndEnd("テスト");
            },
            ::testing::ExitedWithCode(1), "")
            << "closer " << static_cast<int>(closer);
    }
}

// In a process of its own, on a window that no one has shown yet: the first showing centres it
// for the size it has then, once the window manager has framed it; a second showing leaves it
// where it is.
TEST_P(FirstShowContract, TheFirstShowCentresTheWindowOnTheScreenForItsSizeThen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BackendDriver& driver = GetParam()();
            platform::DesktopBase& desktop = driver.NewDesktop();
            desktop.SetWidth(3000);
            desktop.SetHeight(2000);
            desktop.Show();
            const platform::PixelFrame screen = driver.Screen();
            const int left = desktop.ToPixels(desktop.Left());
            const int top = desktop.ToPixels(desktop.Top());
            const int width = desktop.ToPixels(desktop.Width());
            const int height = desktop.ToPixels(desktop.Height());
            const bool centred =
                std::abs(2 * left + width - (2 * screen.left + screen.width)) <= 2 &&
                std::abs(2 * top + height - (2 * screen.top + screen.height)) <= 2;
            desktop.SetLeft(desktop.Left() + 300);
            const float moved = desktop.Left();
            desktop.Show();
            const bool stayed = desktop.Left() == moved;
            std::fprintf(stderr, "frame %d,%d %dx%d on %dx%d: %s, %s\n", left, top, width, height,
                         screen.width, screen.height, centred ? "centred" : "not centred",
                         stayed ? "stayed" : "moved by the second show");
            std::fflush(stderr);
            std::_Exit(centred && stayed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "centred, stayed");
}

struct BoxCase {
    int style;
    std::vector<BoxAction> actions;
    int answer;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << "style 0x" << std::hex << c.style << " after " << std::dec << c.actions.size()
         << " actions";
}

// The style's buttons and default; Escape and the close box answer an OK box and do nothing on
// a Yes/No box, which has no way out but its two buttons; a box the window manager minimises
// shows again, still to be answered.
TEST_P(BackendContract, EachBoxAnswersByItsButtonsAndAYesNoBoxByNothingElse) {
    using enum BoxAction;
    const std::vector<BoxCase> cases{
        {0x24, {Enter}, platform::kIdYes},
        {0x124, {Enter}, platform::kIdNo},
        {0x44, {Escape, CloseBox, Enter}, platform::kIdYes},
        {0x124, {Escape, CloseBox, Yes}, platform::kIdYes},
        {0x24, {No}, platform::kIdNo},
        {0x124, {KeyY}, platform::kIdYes},
        {0x24, {Escape, KeyN}, platform::kIdNo},
        {0x10, {Enter}, platform::kIdOk},
        {0x30, {Escape}, platform::kIdOk},
        {0x40, {CloseBox}, platform::kIdOk},
        {0x124, {Minimise, No}, platform::kIdNo},
        {0x40, {Minimise, Enter}, platform::kIdOk},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        bool leftEarly = false;
        Driver().WhileBoxShows([&] {
            for (std::size_t i = 0; i + 1 < c.actions.size(); ++i) {
                Driver().ActOnBox(c.actions[i]);
                leftEarly = leftEarly || !Driver().BoxShowing();
            }
            Driver().ActOnBox(c.actions.back());
        });
        EXPECT_EQ(Desktop().ShowMessage("テスト", c.style), c.answer);
        EXPECT_FALSE(leftEarly) << "the box went before its last action";
    }
}

// The shortest text still gets a box wide enough for the caption beside the title bar's buttons.
TEST_P(BackendContract, EveryBoxIsAtLeastTheLeastBoxWidthWide) {
    int width = 0;
    Driver().WhileBoxShows([&] {
        width = Driver().BoxWidth();
        Driver().ActOnBox(BoxAction::Enter);
    });
    EXPECT_EQ(Desktop().ShowMessage("じゃーねー", platform::kMbOk), platform::kIdOk);
    EXPECT_GE(width, Desktop().ToPixels(float(platform::kLeastBoxWidth)));
}

}  // namespace
}  // namespace contract
