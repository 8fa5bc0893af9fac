#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CountingEvents.h"
#include "MemoryDesktop.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"

// The shared rules that a backend's own tests cannot reach, against the memory backend.
namespace {

using testing_desktop::MemoryDesktop;

// The goodbye's shrink starts from the normal window: a restore from minimised or maximised
// returns once the window manager shows it; and the goodbye ends once the window manager shows
// the window minimised, so the minimise is seen before the window goes.
TEST(SharedRulesTest, AStateChangeReturnsOnceTheWindowManagerShowsIt) {
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {{platform::kStateMinimized, platform::kStateNormal},
                          {platform::kStateMaximized, platform::kStateNormal},
                          {platform::kStateNormal, platform::kStateMinimized},
                          {platform::kStateMaximized, platform::kStateMinimized}};
    for (const Case& c : cases) {
        MemoryDesktop desktop(launcher::kForm1Design);
        desktop.Show();
        desktop.SetWindowState(c.from);
        desktop.SetWindowState(c.to);
        EXPECT_TRUE(desktop.StateChangeShown()) << "from state " << c.from << " to " << c.to;
        EXPECT_EQ(desktop.WindowState(), c.to);
    }
}

// Where the window system says nothing when a minimise or a restore from it has reached the
// screen, each is given the time it takes there, and no longer: the wait wakes at that time.
TEST(SharedRulesTest, AStateChangeTheWindowSystemDoesNotTellIsGivenItsTime) {
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.unseenIconify = std::chrono::milliseconds(250);
    desktop.Show();
    for (const int state : {platform::kStateMinimized, platform::kStateNormal}) {
        const auto start = desktop.Elapsed();
        desktop.SetWindowState(state);
        EXPECT_EQ((desktop.Elapsed() - start).count(), 250) << "to state " << state;
        EXPECT_EQ(desktop.WindowState(), state);
    }
}

// Each step of the growth starts from the frame the window manager has answered: where the
// answers come in their own time, two to a change, the second answer to one step does not end
// the wait for the next, and one a few milliseconds late is waited for, so every read after a
// change shows that change.
TEST(SharedRulesTest, EachFrameChangeWaitsForTheAnswerShowingItsOwnSize) {
    MemoryDesktop desktop(launcher::kForm1Design);
    MemoryDesktop::WindowManager late;
    late.answerMilliseconds = 5;
    desktop.windowManager = late;
    desktop.Show();
    for (int step = 1; step <= 4; ++step) {
        const float width = desktop.Width() + 105;
        desktop.SetWidth(width);
        EXPECT_FLOAT_EQ(desktop.Width(), width) << "step " << step;
        const float height = desktop.Height() + 45;
        desktop.SetHeight(height);
        EXPECT_FLOAT_EQ(desktop.Height(), height) << "step " << step;
        EXPECT_FLOAT_EQ(desktop.Width(), width) << "step " << step;
    }
}

// The opening under window managers that answer in every way seen on real desktops: each
// start ends at the working width (or the manager's own size), about the screen's centre, in
// as many sizes as the steps where the manager follows them, and a manager's lateness costs its
// lateness, never a step taken from a frame it had yet to answer.
TEST(SharedRulesTest, TheOpeningEndsWholeAndCentredHoweverTheWindowManagerAnswers) {
    using Manager = MemoryDesktop::WindowManager;
    constexpr int kWorkingWidth = 318;
    constexpr int kDrift = 25;
    struct Case {
        std::string name;
        Manager manager;
        int width;
        int leastSizes;
        int mostMilliseconds;
    };
    Manager prompt;
    prompt.answerMilliseconds = 2;
    Manager leastHeight = prompt;
    leastHeight.leastClientHeight = 41;
    Manager firstLate = prompt;
    firstLate.firstAnswerMilliseconds = 400;
    Manager inParts = prompt;
    inParts.inTwoParts = true;
    Manager slowLink = prompt;
    slowLink.answerMilliseconds = 300;
    slowLink.answersPerChange = 1;
    Manager lateTwice = prompt;
    lateTwice.answerMilliseconds = 40;
    Manager tiling = prompt;
    tiling.ownSize = platform::PixelSize{500, 400};
    Manager keepsPlace = prompt;
    keepsPlace.keepsPlace = true;
    Manager redrawsFirst = prompt;
    redrawsFirst.redrawsFirst = true;
    redrawsFirst.answerMilliseconds = 100;
    const Case cases[] = {
        {"prompt", prompt, kWorkingWidth, 40, 1000},
        {"a least client height", leastHeight, kWorkingWidth, 40, 2000},
        {"the first answer late", firstLate, kWorkingWidth, 40, 1500},
        {"the size, then the place", inParts, kWorkingWidth, 40, 1000},
        {"a slow link", slowLink, kWorkingWidth, 40, 50 * 300 + 1000},
        {"every answer twice and late", lateTwice, kWorkingWidth, 40, 50 * 40 + 1000},
        {"a tiling cell", tiling, 500, 1, 1000},
        {"a place of its own", keepsPlace, kWorkingWidth, 40, 3000},
        {"its frame redrawn before each change, the change late", redrawsFirst, kWorkingWidth, 40,
         50 * 100 + 1000},
    };
    for (const Case& c : cases) {
        MemoryDesktop desktop(launcher::kForm1Design);
        desktop.windowManager = c.manager;
        launcher::Form1 form(desktop);
        form.Form_Load();
        const platform::PixelFrame end = desktop.RealisedFrame();
        std::set<int> widths;
        for (const platform::PixelFrame& frame : desktop.FramesShown()) {
            widths.insert(frame.width);
        }
        EXPECT_EQ(end.width, c.width) << c.name;
        EXPECT_GE(int(widths.size()), c.leastSizes) << c.name;
        EXPECT_LE(desktop.Elapsed().count(), c.mostMilliseconds) << c.name;
        // The window takes the manager's own sizes, and only those, so that all of it is painted.
        for (const platform::PixelSize& adopted : desktop.SizesAdopted()) {
            const bool own = c.manager.ownSize ? adopted == platform::PixelSize{494, 372}
                                               : adopted.height == c.manager.leastClientHeight;
            EXPECT_TRUE(own) << c.name << ": took " << adopted.width << "x" << adopted.height;
        }
        EXPECT_EQ(!desktop.SizesAdopted().empty(),
                  c.manager.ownSize.has_value() || c.manager.leastClientHeight > 0)
            << c.name;
        if (!c.manager.keepsPlace && !c.manager.ownSize) {
            const platform::PixelFrame screen = MemoryDesktop::kScreen;
            EXPECT_LE(std::abs(end.left + end.width / 2 - screen.width / 2), kDrift) << c.name;
            EXPECT_LE(std::abs(end.top + end.height / 2 - screen.height / 2), kDrift) << c.name;
        }
    }
}

// A size the window system gives the window by itself (Wine gives the Windows window each X
// answer that differs from what Windows has, each of the events a manager answers in): an
// answer fallen behind, a size the program asked for before its last, is asked again for the
// last, three times for each such size after a change at most, and then taken; a size of the window
// manager's own is taken, and so is any while the window is minimised; the last size asked, to a
// pixel, changes nothing.
TEST(SharedRulesTest, ASizeGivenByTheWindowSystemIsAskedAgainOnlyWhereItFellBehind) {
    using platform::PixelSize;
    // Client sizes: the frame's less the memory window manager's decoration (6 by 28 px).
    constexpr PixelSize kOlder{160, 80};
    constexpr PixelSize kEarlier{200, 100};
    constexpr PixelSize kLast{240, 120};
    constexpr PixelSize kOwn{500, 400};
    struct Case {
        std::string name;
        std::vector<PixelSize> given;
        bool minimised;
        PixelSize shown;
        std::vector<PixelSize> adopted;
    };
    const Case cases[] = {
        {"fallen behind", {kEarlier}, false, kLast, {}},
        {"fallen behind three times", {kEarlier, kEarlier, kEarlier}, false, kLast, {}},
        {"two sizes fallen behind, three times each",
         {kOlder, kOlder, kOlder, kEarlier, kEarlier, kEarlier},
         false,
         kLast,
         {}},
        {"fallen behind a fourth time",
         {kEarlier, kEarlier, kEarlier, kEarlier},
         false,
         kEarlier,
         {kEarlier}},
        {"the manager's own", {kOwn}, false, kOwn, {kOwn}},
        {"the last, a pixel off", {{241, 119}}, false, {241, 119}, {}},
        {"fallen behind while minimised", {kEarlier}, true, kEarlier, {kEarlier}},
        {"the manager's own, then the last", {kOwn, kLast}, false, kLast, {kOwn, kLast}},
        {"the manager's own twice", {kOwn, kOwn}, false, kOwn, {kOwn}},
    };
    for (const Case& c : cases) {
        MemoryDesktop desktop(launcher::kForm1Design);
        desktop.Show();
        constexpr float kTwips = 15;
        for (const PixelSize& size : {kOlder, kEarlier, kLast}) {
            desktop.Move(1500, 1500, float(size.width + 6) * kTwips,
                         float(size.height + 28) * kTwips);
        }
        if (c.minimised) {
            desktop.SetWindowState(platform::kStateMinimized);
        }
        for (const PixelSize& size : c.given) {
            desktop.ResizeFromOutside(size);
        }
        const platform::PixelFrame end = desktop.RealisedFrame();
        EXPECT_EQ((PixelSize{end.width - 6, end.height - 28}), c.shown) << c.name;
        EXPECT_EQ(desktop.SizesAdopted(), c.adopted) << c.name;
    }
}

// A window manager whose answers come later than the wait for them: a step's end shows an
// earlier size, which the window does not take, and the late answers bring the last size back.
TEST(SharedRulesTest, AnAnswerLaterThanItsWaitLendsTheWindowNoSizeAndTheLastSizeComesBack) {
    MemoryDesktop desktop(launcher::kForm1Design);
    MemoryDesktop::WindowManager late;
    late.answerMilliseconds = 1500;
    late.answersPerChange = 1;
    desktop.windowManager = late;
    desktop.Show();
    desktop.Move(1500, 1500, 3000, 1500);
    desktop.Move(1500, 1500, 3600, 1800);
    EXPECT_EQ(desktop.SizesAdopted(), std::vector<platform::PixelSize>{});
    desktop.Sleep(5000);
    const platform::PixelFrame end = desktop.RealisedFrame();
    EXPECT_EQ((platform::PixelSize{end.width, end.height}), (platform::PixelSize{240, 120}));
    EXPECT_EQ(desktop.SizesAdopted(), std::vector<platform::PixelSize>{});
}

// sway: a window manager that gives the window its least size (75 by 50 px) and its place about
// the centre as it shows it, and says nothing of a change that leaves the frame as it was.
MemoryDesktop::WindowManager LeastSizeAndSilentOnNoChange() {
    MemoryDesktop::WindowManager sway;
    sway.answerMilliseconds = 2;
    sway.leastClientWidth = 75;
    sway.leastClientHeight = 50;
    sway.answersNoChange = false;
    sway.centres = true;
    return sway;
}

// The manager's answer at the window's showing comes while the window is painted, after the
// frame has been read for a change and before the change is asked: the change, from the frame
// read before, is below the least size and changes nothing. The manager has answered, so its
// silence is no sign that it never answers: every change after is waited on all the same, and
// each read shows its change; the unanswered one costs a longer quiet, not the bound.
TEST(SharedRulesTest,
     AWindowManagerThatAnsweredJustBeforeAChangeThatChangesNothingIsWaitedOnStill) {
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.windowManager = LeastSizeAndSilentOnNoChange();
    desktop.paintTime = std::chrono::milliseconds(3);
    desktop.Move(0, 0, 105, 435);  // a client area of a pixel, as the growth begins with
    desktop.Show();
    desktop.Move(desktop.Left() - 50, desktop.Top() - 25, desktop.Width() + 100,
                 desktop.Height() + 50);
    for (int step = 1; step <= 3; ++step) {
        const float width = desktop.Width() + 105;
        desktop.SetWidth(width);
        EXPECT_FLOAT_EQ(desktop.Width(), width) << "step " << step;
    }
    EXPECT_LE(desktop.Elapsed().count(), 400);
}

// A manager taken for one that never answers (a change that changed nothing went unanswered)
// is not waited on, and the size the window showed before a change is not taken after it: that
// would undo the change. The window takes the manager's least size once, as it came, and the
// change's own answer, when it comes, shows the change.
TEST(SharedRulesTest, AChangeLeftUnansweredIsNotUndoneByTheSizeShownBeforeIt) {
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.windowManager = LeastSizeAndSilentOnNoChange();
    desktop.Move(0, 0, 105, 435);
    desktop.Show();
    desktop.Sleep(10);  // the least size comes, and is taken
    desktop.SetWidth(desktop.Width() - 300);
    constexpr float kWidth = 3000;
    desktop.SetWidth(kWidth);
    desktop.Sleep(10);
    EXPECT_EQ(desktop.RealisedFrame().width, 200);
    EXPECT_EQ(desktop.SizesAdopted(), (std::vector<platform::PixelSize>{{75, 50}}));
}

// A window manager that answers nothing costs the opening its bound once, not at every step.
TEST(SharedRulesTest, AWindowManagerThatNeverAnswersIsWaitedOnOnce) {
    MemoryDesktop desktop(launcher::kForm1Design);
    MemoryDesktop::WindowManager silent;
    silent.answers = false;
    desktop.windowManager = silent;
    launcher::Form1 form(desktop);
    form.Form_Load();
    desktop.SetWidth(4770);
    desktop.SetHeight(2355);
    EXPECT_LE(desktop.Elapsed().count(), 1100);
}

// The decoration a backend subtracts from a frame is the window manager's, up to what the
// working frame can give without cutting the button or the label: the label ends at 301 px,
// 105 px down, and the working frame is 318 by 157 px.
TEST(SharedRulesTest, TheDecorationCountedLeavesTheControlsInsideTheWorkingFrame) {
    const MemoryDesktop desktop(launcher::kForm1Design);
    struct Case {
        platform::PixelSize reported;
        platform::PixelSize counted;
    };
    const Case cases[] = {
        {{2, 21}, {2, 21}},    // an X11 window manager's frame: counted in full
        {{17, 52}, {17, 52}},  // as much as the working frame can give
        {{76, 97}, {17, 52}},  // a compositor's frame with its shadow (weston)
        {{0, 0}, {0, 0}},      // no frame
        {{-3, -1}, {0, 0}},    // a frame smaller than its client: none counted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop.CountedDecoration(c.reported), c.counted)
            << c.reported.width << "x" << c.reported.height;
    }
}

// The same through a whole opening: under a compositor whose frame holds a shadow it does not
// declare, the window opens at the working width as the program counts it, and its client
// area holds the button and the label.
TEST(SharedRulesTest, TheOpeningUnderAWideUndeclaredFrameKeepsTheControlsInside) {
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.decoration = {38, 59, 38, 38};
    launcher::Form1 form(desktop);
    form.Form_Load();
    const platform::PixelFrame shown = desktop.RealisedFrame();
    EXPECT_NEAR(desktop.Width(), 4770, 15);
    EXPECT_GE(shown.width - 76, 301) << "the label cut at the right";
    EXPECT_GE(shown.height - 97, 105) << "the label cut at the bottom";
}

// Handlers that let every close request unload the window.
class Unloading final : public platform::FormEvents {
public:
    void Form_Load() override {}
    void Command1_Click() override {}
    void Form_QueryUnload(std::int16_t& /*cancel*/, std::int16_t /*unloadMode*/) override {}
};

// The tick's pause: what the tick set is painted at its start, input that arrives stays queued
// until the next pump, and the pause lasts its time on the window system's clock, its waits
// for events included.
TEST(SharedRulesTest, TheTicksPausePaintsFirstHoldsInputBackAndLastsItsTime) {
    MemoryDesktop desktop(launcher::kForm1Design);
    testing_desktop::CountingEvents events;
    desktop.Attach(events);
    desktop.Show();
    const int paints = desktop.Shown().paints;
    const auto start = desktop.Elapsed();
    desktop.Arrive(MemoryDesktop::Input::Enter);
    desktop.Sleep(100);
    EXPECT_EQ(desktop.Shown().paints, paints + 1);
    EXPECT_EQ(events.clicks, 0) << "a handler ran during the pause";
    EXPECT_EQ((desktop.Elapsed() - start).count(), 100);
    desktop.PumpEvents();
    EXPECT_EQ(events.clicks, 1);
}

// A tick's own work between two pauses (the pump, the bar, the label) is made up for by the
// pause after it, so that a run keeps its pace of one tick a pause; a handler that ran longer
// (a box answered during the pump) is not, and the pause after it lasts its whole time.
TEST(SharedRulesTest, TheTicksPauseMakesUpForTheTicksOwnWorkButNotForALongHandler) {
    using std::chrono::milliseconds;
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.Show();
    const auto start = desktop.Elapsed();
    desktop.Sleep(100);
    desktop.Spend(milliseconds(1));
    desktop.Sleep(100);
    EXPECT_EQ((desktop.Elapsed() - start).count(), 200);
    desktop.Spend(milliseconds(4));
    desktop.Sleep(100);
    EXPECT_EQ((desktop.Elapsed() - start).count(), 300);
    desktop.Spend(milliseconds(30));
    desktop.Sleep(100);
    EXPECT_EQ((desktop.Elapsed() - start).count(), 430);
}

// The goodbye's last frame reaches the screen before the end; an end asked for from outside
// (logging off, a task manager) waits for nothing.
TEST(SharedRulesTest, OnlyTheGoodbyeWaitsForItsLastFrameBeforeTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Input = MemoryDesktop::Input;
    struct Case {
        Input closer;
        const char* end;
    };
    const Case cases[] = {{Input::CloseBox, "the end after the last frame"},
                          {Input::TaskManagerClose, "the end at once"},
                          {Input::SessionEnd, "the end at once"}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                MemoryDesktop desktop(launcher::kForm1Design);
                Unloading events;
                desktop.Attach(events);
                desktop.Show();
                desktop.Arrive(c.closer);
                desktop.PumpEvents();
            },
            ::testing::ExitedWithCode(0), c.end)
            << "closed by input " << static_cast<int>(c.closer);
    }
}

// A close request from outside (a signal) ends the process at once until handlers are attached;
// from then on it reaches them through the event loop with its reason; once the failure report
// shows, an end the system makes by itself has the failure status.
TEST(SharedRulesTest, ACloseRequestFromOutsideWaitsForTheHandlersAndTheReportSetsTheEndStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Input = MemoryDesktop::Input;
    EXPECT_EXIT(
        {
            MemoryDesktop desktop(launcher::kForm1Design);
            desktop.Arrive(Input::TaskManagerClose);
            desktop.PumpEvents();
        },
        ::testing::ExitedWithCode(0), "the end at once");

    MemoryDesktop desktop(launcher::kForm1Design);
    testing_desktop::CountingEvents events;
    desktop.Attach(events);
    EXPECT_TRUE(desktop.system.DeliveredToEventLoop());
    desktop.Arrive(Input::SessionEnd);
    desktop.Arrive(Input::TaskManagerClose);
    desktop.PumpEvents();
    EXPECT_EQ(events.closes, (std::vector<std::int16_t>{platform::kUnloadAppWindows,
                                                        platform::kUnloadAppTaskManager}));

    constexpr int kReportSetTheStatus = 3;
    EXPECT_EXIT(
        {
            desktop.whileNextBoxShows = [&desktop] {
                std::_Exit(desktop.system.EndStatus() == EXIT_FAILURE ? kReportSetTheStatus : 0);
            };
            desktop.ReportFailureAndEnd("テスト");
        },
        ::testing::ExitedWithCode(kReportSetTheStatus), "");
}

}  // namespace
