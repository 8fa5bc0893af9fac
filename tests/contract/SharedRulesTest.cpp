#include <gtest/gtest.h>

#include "MemoryDesktop.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"

// The shared rules that a backend's own tests cannot reach, against the memory backend.
namespace {

using testing_desktop::MemoryDesktop;

// The goodbye's shrink starts from the normal window: a restore from minimised or maximised
// returns once the window manager shows it, and setting the state it has waits for nothing.
TEST(SharedRulesTest, ARestoreReturnsOnceTheWindowManagerShowsTheNormalWindow) {
    for (const int from : {platform::kStateMinimized, platform::kStateMaximized}) {
        MemoryDesktop desktop(launcher::kForm1Design);
        desktop.Show();
        desktop.SetWindowState(from);
        desktop.SetWindowState(platform::kStateNormal);
        EXPECT_TRUE(desktop.RestoreShown()) << "from state " << from;
        EXPECT_EQ(desktop.WindowState(), platform::kStateNormal);
    }
}

// Each step of the growth starts from the frame the window manager has answered: where the
// answers come in their own time, two to a change, the second answer to one step does not end
// the wait for the next.
TEST(SharedRulesTest, EachFrameChangeWaitsForTheAnswerShowingItsOwnSize) {
    MemoryDesktop desktop(launcher::kForm1Design);
    desktop.answersInItsOwnTime = true;
    desktop.Show();
    for (int step = 1; step <= 4; ++step) {
        desktop.SetWidth(desktop.Width() + 100);
        desktop.SetHeight(desktop.Height() + 50);
        const platform::PixelFrame realised = desktop.RealisedFrame();
        EXPECT_EQ(desktop.AnsweredSize().width, realised.width) << "step " << step;
        EXPECT_EQ(desktop.AnsweredSize().height, realised.height) << "step " << step;
    }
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

}  // namespace
