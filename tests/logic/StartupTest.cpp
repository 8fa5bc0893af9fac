/*
 * Checks what the form's load does to a simulated desktop and to the form's own state. Each test
 * first prepares the desktop (directories, geometry or a planned failure), runs the load, then
 * compares the recorded transcript, the window's properties and the stored texts and lengths. All
 * but the last call Form_Load directly, so a failure reaches the test as an exception; the last
 * goes through DeliverLoad, where the same kind of failure ends the program instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/EventDelivery.h"
#include "platform/RuntimeError.h"

namespace testing_desktop {
namespace {

using ::testing::ElementsAre;

class StartupTest : public FormTest {};

TEST_F(StartupTest, LoadReadsTheDirectoriesThenShowsAndGrowsTheHiddenWindow) {
    desktop.SetGeometry(100, 100, 6225, 3195);
    desktop.windowsDirectory = "C:\\WINDOWS";
    desktop.systemDirectory = "C:\\WINDOWS\\system32";

    form.Form_Load();

    const auto& lines = desktop.Transcript();
    // Stops the test here if the transcript is shorter, since the range below would run past its
    // end.
    ASSERT_GE(lines.size(), 7U);
    // The colon form, as in Width:0, stands where the window already has that value: Width=0 came
    // earlier. Both directory calls pass a 50-byte buffer and return the path's length, 10 and 19
    // here.
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 7),
                ElementsAre("Width=0", "Height=0", "WindowState=0", "GetWindowsDirectoryA(50)->10",
                            "GetSystemDirectoryA(50)->19", "Show()", "Width:0"));
    // The final step: the working width, and a height the exact growth already has.
    EXPECT_THAT(Tail(lines, 2), ElementsAre("Width=4770", "Height:2350"));
    // The height of 2350 comes to 50 for each of the 47 moves. The left edge ends at 7680 - 2350 =
    // 5330, half of a width of 4700 from the centre; the final width of 4770 then shifts only the
    // right edge, from 10030 to 10100.
    EXPECT_EQ(desktop.Calls("Move"), 47);
    // Grown out of the centre of the screen, then widened to the right by the final width.
    EXPECT_FLOAT_EQ(desktop.left, 7680 - 2350);
    EXPECT_FLOAT_EQ(desktop.top, 5760 - 1175);
    EXPECT_FLOAT_EQ(desktop.width, 4770);
    EXPECT_FLOAT_EQ(desktop.height, 2350);
}

TEST_F(StartupTest, TheWindowOpensIdleWithTheStateAtItsCreationValues) {
    form.Form_Load();

    EXPECT_TRUE(desktop.shown);
    EXPECT_TRUE(desktop.command1Enabled);
    EXPECT_FALSE(desktop.label1Visible);
    EXPECT_FALSE(desktop.progressBar1Visible);
    EXPECT_EQ(desktop.progressBar1Value, 0);
    EXPECT_EQ(desktop.mousePointer, 0);
    EXPECT_EQ(desktop.windowState, 0);
    const launcher::Form1State& state = form.State();
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(state.Progress, 0);
    EXPECT_EQ(state.BlinkPhase, 0);
    EXPECT_EQ(state.Increment, 0);
    EXPECT_EQ(state.LoopCount, 0);
}

struct DirectoryCase {
    std::string path;
    std::string text;  // what WinDir holds afterwards
    std::int32_t length;
};

// GoogleTest finds this by argument-dependent lookup and names the parameter with it; the lengths
// 10, 49, 0 and 60 are enough to tell the cases apart.
void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << "path of " << c.path.size() << " bytes";
}

class DirectoryTest : public FormTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryTest, TheTextKeepsTheBufferAndTheLengthIsTheCallsResult) {
    desktop.windowsDirectory = GetParam().path;
    desktop.systemDirectory = GetParam().path;

    form.Form_Load();

    EXPECT_EQ(form.State().WinDir, GetParam().text);
    EXPECT_EQ(form.State().WinDirLen, GetParam().length);
    EXPECT_EQ(form.State().SysDir, GetParam().text);
    EXPECT_EQ(form.State().SysDirLen, GetParam().length);
}

// 3 + 46 = 49 characters and the NUL fill the 50-byte buffer exactly, leaving no blanks; the 60
// characters of the other path cannot fit.
const std::string k49 = "C:\\" + std::string(46, 'x');
const std::string k60 = "C:\\" + std::string(57, 'y');

// A path that fits keeps the buffer's full 50 characters: 10 + 1 + 39 for the first case, 0 + 1 +
// 49 for the empty one. The NUL is built by count because a literal converted to std::string ends
// at its first NUL.
INSTANTIATE_TEST_SUITE_P(
    Paths, DirectoryTest,
    ::testing::Values(
        DirectoryCase{"C:\\WINDOWS", "C:\\WINDOWS" + std::string(1, '\0') + std::string(39, ' '),
                      10},
        DirectoryCase{k49, k49 + std::string(1, '\0'), 49},
        DirectoryCase{"", std::string(1, '\0') + std::string(49, ' '), 0},
        // Too long for the 50-byte buffer: read whole rather than searching a blank prefix.
        DirectoryCase{k60, k60 + std::string(1, '\0'), 60}));

TEST_F(StartupTest, ASystemDirectoryLengthBeyondSixteenBitsIsAnOverflowThatStopsTheLoad) {
    // 1 + 40000 characters exceed 32767, the largest signed 16-bit value.
    desktop.systemDirectory = "/" + std::string(40000, 's');

    EXPECT_THROW(form.Form_Load(), platform::RuntimeError);

    // The Windows directory comes first, so its length is already stored when the system
    // directory's length fails; the window is not reached.
    EXPECT_FALSE(desktop.shown);
    EXPECT_EQ(form.State().SysDirLen, 0);
    EXPECT_EQ(form.State().WinDirLen, 10);
}

TEST_F(StartupTest, AFailureThatLeavesTheLoadIsReportedOnceAndEndsTheProgram) {
    desktop.FailCall("Show", 1);

    EXPECT_EQ(Ends([&] { platform::DeliverLoad(desktop, form); }), 1);

    EXPECT_EQ(desktop.Transcript().back(), "ReportFailureAndEnd(\"Show failed\")");
    // Show comes before the growth, so its failure leaves no move behind.
    EXPECT_EQ(desktop.Calls("Move"), 0);
}

}  // namespace
}  // namespace testing_desktop
