#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Fixture.h"
#include "platform/RuntimeError.h"

namespace testing_desktop {
namespace {

using ::testing::ElementsAre;

class AnimationTest : public FormTest {};

TEST_F(AnimationTest, GrowthFromNothingTakes47StepsAboutTheCentre) {
    desktop.SetGeometry(7680, 5760, 0, 0);

    form.GrowWindow();

    EXPECT_EQ(desktop.Calls("Move"), 47);
    const auto moves = desktop.Lines({"Move"});
    EXPECT_EQ(moves.front(), "Move(7630,5735,100,50)");
    EXPECT_EQ(moves.back(), "Move(5330,4585,4700,2350)");
    // Each step reads the width for its test, then the four values in order.
    EXPECT_THAT(Tail(desktop.Transcript(), 9),
                ElementsAre("Left:5380", "Top:4610", "Width:4600", "Height:2300",
                            "Move(5330,4585,4700,2350)", "Refresh()", "Width:4700", "Width=4770",
                            "Height:2350"));
    EXPECT_FLOAT_EQ(desktop.left, 5330);
    EXPECT_FLOAT_EQ(desktop.width, 4770);
    EXPECT_FLOAT_EQ(desktop.height, 2350);
}

TEST_F(AnimationTest, ShrinkTakes14StepsThenMinimisesAtWidth2000AndEnds) {
    desktop.SetGeometry(5330, 4585, 4770, 2350);

    EXPECT_EQ(Ends([&] { form.ShrinkAndQuit(); }), 0);

    EXPECT_EQ(desktop.Calls("Move"), 14);
    EXPECT_EQ(desktop.Lines({"Move"}).back(), "Move(6730,5285,1970,950)");
    EXPECT_THAT(Tail(desktop.Transcript(), 4),
                ElementsAre("Width:1970", "Width=2000", "WindowState=1", "EndProgram()"));
    EXPECT_FLOAT_EQ(desktop.left, 5330 + 1400);
    EXPECT_FLOAT_EQ(desktop.top, 4585 + 700);
    EXPECT_FLOAT_EQ(desktop.width, 2000);
    EXPECT_FLOAT_EQ(desktop.height, 950);
}

struct NoStepCase {
    float width;
    bool growing;
};

void PrintTo(const NoStepCase& c, std::ostream* out) {
    *out << (c.growing ? "growth from width " : "shrink from width ") << c.width;
}

class NoStepTest : public FormTest, public ::testing::WithParamInterface<NoStepCase> {};

// Only the final step changes anything: the width, and for the growth a height short of the
// working height, added above and below alike.
TEST_P(NoStepTest, AWindowAlreadyPastTheLimitTakesNoStepAndOnlyItsFinalSizeChanges) {
    desktop.SetGeometry(300, 200, GetParam().width, 1234);

    const auto ended = Ends([&] {
        if (GetParam().growing) {
            form.GrowWindow();
        } else {
            form.ShrinkAndQuit();
        }
    });

    EXPECT_EQ(desktop.Calls("Refresh"), 0);
    EXPECT_FLOAT_EQ(desktop.width, GetParam().growing ? 4770 : 2000);
    EXPECT_FLOAT_EQ(desktop.left, 300);
    EXPECT_FLOAT_EQ(desktop.height, GetParam().growing ? 2350 : 1234);
    EXPECT_FLOAT_EQ(desktop.top, GetParam().growing ? 200 - (2350 - 1234) / 2 : 200);
    EXPECT_EQ(ended.has_value(), !GetParam().growing);
}

INSTANTIATE_TEST_SUITE_P(Widths, NoStepTest,
                         ::testing::Values(NoStepCase{4700, true}, NoStepCase{6000, true},
                                           NoStepCase{2000, false}, NoStepCase{1500, false}));

TEST_F(AnimationTest, WholePixelGeometryStepsFromWhatTheWindowReports) {
    desktop.geometry = Geometry::WholePixels;
    desktop.SetGeometry(7680, 5760, 0, 0);

    form.GrowWindow();

    // A step of 100 twips is realised as 7 pixels and one of -50 as -3, so fewer steps reach
    // the limit and the centre drifts sideways; the steps' heights fall short, and the working
    // height puts the middle back where the growth began.
    EXPECT_EQ(desktop.Calls("Refresh"), 45);
    const auto widths = desktop.Lines({"Width:"});
    EXPECT_EQ(widths.at(widths.size() - 2), "Width:4725");  // the last read before the height's
    EXPECT_FLOAT_EQ(desktop.left, 7680 - 45 * 45);
    EXPECT_FLOAT_EQ(desktop.width, 4770);
    EXPECT_FLOAT_EQ(desktop.height, 2355);
    EXPECT_NEAR(desktop.top + desktop.height / 2, 5760, 15);
}

TEST_F(AnimationTest, AWindowHeldAtAMinimumSizeEndsTheShrinkInsteadOfLoopingForever) {
    desktop.minimumWidth = 2400;
    desktop.SetGeometry(5330, 4585, 4770, 2350);

    EXPECT_EQ(Ends([&] { form.ShrinkAndQuit(); }), 0);

    EXPECT_EQ(desktop.Calls("Move"), 13);
    EXPECT_THAT(Tail(desktop.Transcript(), 4),
                ElementsAre("Width:2400", "Width=2000", "WindowState=1", "EndProgram()"));
}

TEST_F(AnimationTest, AWindowHeldAtAMaximumSizeEndsTheGrowth) {
    desktop.maximumWidth = 3000;
    desktop.SetGeometry(7680, 5760, 0, 0);

    form.GrowWindow();

    // The steps, then the working height about the centre: 400 twips above, 400 below.
    EXPECT_EQ(desktop.Calls("Refresh"), 31);
    EXPECT_THAT(Tail(desktop.Transcript(), 6),
                ElementsAre("Width=4770", "Height:1550", "Left:6130", "Top:4985", "Width:3000",
                            "Move(6130,4585,3000,2350)"));
}

// The final step makes the window at least as tall as the exact growth would, so that the
// label shows whole where a window system's minimum size leaves the steps short of it; a
// window that is as tall already keeps its height.
struct FinalHeightCase {
    const char* name;
    Geometry geometry;
    float minimumWidth, minimumHeight;
    float startWidth, startHeight;
    float height;  // after the growth
    bool heightWritten;
};

class FinalHeightTest : public FormTest, public ::testing::WithParamInterface<FinalHeightCase> {};

TEST_P(FinalHeightTest, TheGrowthEndsAtLeastAsTallAsTheExactGrowth) {
    const FinalHeightCase& c = GetParam();
    desktop.geometry = c.geometry;
    desktop.minimumWidth = c.minimumWidth;
    desktop.minimumHeight = c.minimumHeight;
    desktop.SetGeometry(7680, 5760, c.startWidth, c.startHeight);

    form.GrowWindow();

    EXPECT_FLOAT_EQ(desktop.width, 4770);
    EXPECT_FLOAT_EQ(desktop.height, c.height);
    // Every Move but the working height's is a step's, with its Refresh.
    EXPECT_EQ(desktop.Calls("Move") - desktop.Calls("Refresh"), c.heightWritten ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSystems, FinalHeightTest,
    ::testing::Values(
        FinalHeightCase{"Exact", Geometry::Exact, 0, 0, 0, 0, 2350, false},
        // Wine's minimum of 116 x 27 pixels and its whole pixels: 29 steps of 3 pixels, then
        // 2350 twips rounded to a whole pixel.
        FinalHeightCase{"WineMinimum", Geometry::WholePixels, 1740, 405, 0, 0, 2355, true},
        FinalHeightCase{"AlreadyTaller", Geometry::Exact, 0, 0, 4700, 3000, 3000, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    std::string operation;
    int nth;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.operation << " call " << c.nth;
}

class GrowthFailureTest : public FormTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GrowthFailureTest, AFailedStepEndsTheGrowthAtTheWorkingWidth) {
    desktop.SetGeometry(7680, 5760, 0, 0);
    desktop.FailCall(GetParam().operation, GetParam().nth);

    form.GrowWindow();

    // Three steps' Moves, the third failing or the last, then the working height's.
    EXPECT_EQ(desktop.Calls("Move"), 4);
    EXPECT_EQ(desktop.Lines({"Width="}).back(), "Width=4770");
    EXPECT_EQ(desktop.Transcript().back().rfind("Move(", 0), 0u);
    EXPECT_FLOAT_EQ(desktop.width, 4770);
    EXPECT_FLOAT_EQ(desktop.height, 2350);
}

INSTANTIATE_TEST_SUITE_P(Operations, GrowthFailureTest,
                         ::testing::Values(FailureCase{"Move", 3}, FailureCase{"Refresh", 3},
                                           FailureCase{"Height", 4}, FailureCase{"Width", 8}));

TEST_F(AnimationTest, AFloatingPointFaultInAStepTakesTheFailurePath) {
    desktop.SetGeometry(std::numeric_limits<float>::infinity(), 0, 0, 0);

    form.GrowWindow();

    EXPECT_EQ(desktop.Calls("Refresh"), 0);
    EXPECT_THAT(Tail(desktop.Transcript(), 3),
                ElementsAre("Top:0", "Width:4770", "Move(inf,-1175,4770,2350)"));
}

TEST_F(AnimationTest, TheFinalWidthIsSetAgainAfterOneFailureAndASecondReachesTheCaller) {
    desktop.SetGeometry(0, 0, 4700, 2350);
    desktop.FailCall("Width=", 1);
    form.GrowWindow();
    EXPECT_EQ(desktop.Calls("Width="), 2);
    EXPECT_FLOAT_EQ(desktop.width, 4770);

    desktop.FailCall("Width=", 3);
    desktop.FailCall("Width=", 4);
    EXPECT_THROW(form.GrowWindow(), platform::RuntimeError);
}

TEST_F(AnimationTest, AFailedStepStillEndsTheProgramMinimisedAtWidth2000) {
    desktop.SetGeometry(5330, 4585, 4770, 2350);
    desktop.FailCall("Refresh", 2);

    EXPECT_EQ(Ends([&] { form.ShrinkAndQuit(); }), 0);

    EXPECT_EQ(desktop.Calls("Move"), 2);
    EXPECT_FLOAT_EQ(desktop.width, 2000);
    EXPECT_EQ(desktop.windowState, 1);
}

TEST_F(AnimationTest, AFailureInTheGoodbyeAfterAFailedStepReachesTheCallerWithoutEnding) {
    desktop.SetGeometry(5330, 4585, 4770, 2350);
    desktop.FailCall("Move", 1);
    desktop.FailCall("WindowState=", 1);

    EXPECT_THROW(form.ShrinkAndQuit(), platform::RuntimeError);

    EXPECT_EQ(desktop.Lines({"EndProgram"}).size(), 0U);
}

}  // namespace
}  // namespace testing_desktop
