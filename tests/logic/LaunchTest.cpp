/*
 * Runs the launch on the scripted desktop, either alone through LaunchSequence or from the button
 * through Command1_Click. A run has a tick loop, which draws steps, moves the bar and blinks the
 * label, and a finishing stage, which asks the ready question, chooses and starts a program and
 * resets the window. The tests feed in random draws, answers and existing files, and read the
 * results from the transcript and the form's state. Injected failures serve two ends: stopping the
 * loop after a chosen tick, and showing that a launch survives one failure while a second reaches
 * its caller.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ExpectedTexts.h"
#include "Fixture.h"
#include "platform/EventDelivery.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"

namespace testing_desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace platform;

constexpr float kHighest = 0.99999994F;  // the largest single below 1
// Carries no reply, so tests append the one they expect or use the text alone to find the
// question.
const std::string kAsk = "ShowMessage(0x24,\"メモ帳を開きますか？\")";
const std::string kOverruled =
    "ShowMessage(0x30,\"拒否できませんでした。強制的に開きます。\")->IDOK";
const std::string kPaintNotice =
    "ShowMessage(0x10,\"じゃあ、いっしょに準備しておいたペイントを開きます。（強制）\")->IDOK";
const std::string kPaintNotFound =
    "ShowMessage(0x10,\"ペイントが見つからなかったのでやっぱりメモ帳にします。\")->IDOK";

class LaunchTest : public FormTest {
protected:
    LaunchTest() {
        // Fills a 50-character buffer: 10 characters of path, a null and 39 blanks. The length
        // beside it says how much is the path, so a test can tell whether the code goes by that
        // length.
        form.State().WinDir = "C:\\WINDOWS" + std::string(1, '\0') + std::string(39, ' ');
        form.State().WinDirLen = 10;
        form.State().SysDir = "C:\\WINDOWS\\system32" + std::string(1, '\0') + std::string(30, ' ');
        form.State().SysDirLen = 19;
    }
    // The values the loop gave the bar, tick by tick.
    std::vector<std::string> BarValues() const {
        // Leaves out the first value, which is set before the loop, so that index 0 is tick 1. The
        // finishing stage's full bar and its reset to 0 stay at the end. A launch must have run,
        // or there is no first element to skip.
        auto values = desktop.Lines({"ProgressBar1.Value="});
        return {values.begin() + 1, values.end()};
    }
};

struct RequestCase {
    int answer;
    std::vector<std::string> messages;
};

void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << (c.answer == kIdYes ? "Yes" : "No");
}

class RequestTest : public LaunchTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTest, EitherAnswerGoesOnIntoTheBusyLookAndARunWithBusyRaised) {
    // The first answer goes to the opening question, the second to the ready question; a No to the
    // opening question only adds the box that overrules it.
    desktop.Answer({GetParam().answer, kIdYes});
    desktop.AtPump(2, CloseRequest{kUnloadFormControlMenu});

    form.Command1_Click();

    EXPECT_THAT(desktop.Lines({"ShowMessage"}), ElementsAreArray(GetParam().messages));
    const auto& lines = desktop.Transcript();
    // The first four lines are the busy look set by the click. The launch starts with the seeding
    // and shows the bar again itself, because it can also be entered from a close request.
    const auto look = std::find(lines.begin(), lines.end(), kWait) + 1;
    EXPECT_THAT(
        std::vector(look, look + 6),
        ElementsAre("ProgressBar1.Visible=True", "Command1.Enabled=False", "Label1.Visible=True",
                    "MousePointer=11", "SeedRandom()", "ProgressBar1.Visible=True"));
    // A close request during the run is refused without a word: Busy was raised.
    const auto close = std::find(lines.begin(), lines.end(), "Form_QueryUnload(0)");
    ASSERT_NE(close, lines.end());
    // The refusal is the very next line, so no question came in between.
    EXPECT_EQ(*(close + 1), "Form_QueryUnload(0) kept the window");
    EXPECT_FALSE(form.State().Busy);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RequestTest,
    ::testing::Values(RequestCase{kIdYes, {kAsk + "->IDYES", kWait, kReady + "->IDYES"}},
                      RequestCase{kIdNo,
                                  {kAsk + "->IDNO", kOverruled, kWait, kReady + "->IDYES"}}));

TEST_F(LaunchTest, TheFirstTicksFollowTheDrawsBarAndBlink) {
    // The first tick draws 0.75, a step of 376, and then 0.5, which cuts it to a tenth, so the bar
    // shows 37. The second draws 0.25, a step of 126, giving 163. The third draws 0.875, a step of
    // 438, which 0.625 leaves uncut, giving 601.
    desktop.Randoms({0.75F, 0.5F, 0.25F, 0.875F, 0.625F, 0.0F});
    desktop.FailCall("Sleep", 5);  // stop after four ticks
    desktop.Answer({kIdYes});

    form.LaunchSequence();

    const auto ticks = desktop.Lines({"ProgressBar1.Value=", "Label1.Visible=", "NextRandom"});
    // Skips the two lines from before the loop. The fifth tick still sets bar and label before its
    // sleep fails, so it appears here, followed by the full bar of the finishing stage.
    EXPECT_THAT(
        std::vector(ticks.begin() + 2, ticks.begin() + 20),
        ElementsAre("NextRandom()->0.75", "NextRandom()->0.5", "ProgressBar1.Value=37",
                    "Label1.Visible=False", "NextRandom()->0.25", "ProgressBar1.Value=163",
                    "Label1.Visible=False", "NextRandom()->0.875", "NextRandom()->0.625",
                    "ProgressBar1.Value=601", "Label1.Visible=False", "NextRandom()->0",
                    "ProgressBar1.Value=602", "Label1.Visible=True", "NextRandom()->0",
                    "ProgressBar1.Value=603", "Label1.Visible=False", "ProgressBar1.Value=10000"));
    // The phase goes round in fours and the label is shown on each fourth tick, so five ticks
    // leave it at 1.
    EXPECT_EQ(form.State().BlinkPhase, 1);
}

// The first draw gives the step, the whole part of 500 times r, plus 1. The second is used for
// steps of 300 or more, as the whole part of 10 times s. For example, 0.599 gives 299 + 1 = 300.
struct StepCase {
    float r;
    float s;
    float increment;
    int draws;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << "step " << c.increment;
}

class StepTest : public LaunchTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, AStepOf300OrMoreIsCutToATenthWhenTheCutDrawIs5OrLess) {
    desktop.Randoms({GetParam().r, GetParam().s});
    // Ends the loop in its first tick, so the state still holds the first step; the failure is
    // caught and the one answer goes to the ready question.
    desktop.FailCall("Sleep", 1);
    desktop.Answer({kIdYes});

    form.LaunchSequence();

    EXPECT_EQ(form.State().Increment, GetParam().increment);
    // The number of draws shows that the cut draw is made just when the step is large enough to
    // need it.
    EXPECT_EQ(desktop.Calls("NextRandom"), GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(Draws, StepTest,
                         ::testing::Values(StepCase{0.0F, 0, 1, 1},                 // the smallest
                                           StepCase{0.597F, 0, 299, 1},             // never cut
                                           StepCase{0.599F, 0.5F, 30, 2},           // 300, d = 5
                                           StepCase{0.599F, 0.6F, 300, 2},          // 300, d = 6
                                           StepCase{kHighest, 0.0F, 50, 2},         // 500, d = 0
                                           StepCase{kHighest, kHighest, 500, 2}));  // d = 9

TEST_F(LaunchTest, TheLongestRunTakes51RandomTicksThenFixedStepsOf500) {
    // No draws are queued, so each one falls back to 0 and gives the smallest step, 1. After 51
    // ticks the bar is at 51, and 20 steps of 500 bring it to 10051, past the goal, at tick 71.
    desktop.Answer({kIdYes});

    form.LaunchSequence();

    EXPECT_EQ(desktop.Calls("Sleep"), 71);
    EXPECT_EQ(desktop.Calls("PumpEvents"), 72);
    EXPECT_EQ(desktop.Calls("NextRandom"), 51);
    const auto bar = BarValues();
    EXPECT_EQ(bar[50], "ProgressBar1.Value=51");   // tick 51 starts with LoopCount 50
    EXPECT_EQ(bar[51], "ProgressBar1.Value=551");  // tick 52 adds 500
    EXPECT_EQ(bar[70], "ProgressBar1.Value=10000");
}

TEST_F(LaunchTest, TheShortestRunTakes21TicksAndTheBarNeverPasses10000) {
    // Each draw just below 1 gives a step of 500 and a cut draw of 9, which leaves it whole.
    // Twenty ticks make exactly 10000.
    desktop.randomFallback = kHighest;  // uncut steps of 500
    desktop.Answer({kIdYes});

    form.LaunchSequence();

    EXPECT_EQ(desktop.Calls("Sleep"), 21);
    const auto bar = BarValues();
    ASSERT_EQ(bar.size(), 21U + 2U);  // and the finishing stage's full bar and reset
    // Exactly 10000 is not yet past the goal: one more tick runs, and the bar stays full.
    EXPECT_EQ(bar[19], "ProgressBar1.Value=10000");
    EXPECT_EQ(bar[20], "ProgressBar1.Value=10000");
    // Covers the starting value and the finishing stage too, not just the ticks.
    for (const std::string& line : desktop.Lines({"ProgressBar1.Value="})) {
        EXPECT_LE(std::stof(line.substr(line.find('=') + 1)), 10000) << line;
    }
}

TEST_F(LaunchTest, TheBlinkCarriesOverToTheNextRun) {
    desktop.Answer({kIdYes, kIdYes});
    form.LaunchSequence();  // 71 ticks leave the blink at phase 3
    // 71 is 17 rounds of four and 3 over, so the next tick is the one that shows the label.
    EXPECT_EQ(form.State().BlinkPhase, 3);
    // The transcript runs on over both launches; this marks where the second begins.
    const std::size_t before = desktop.Transcript().size();

    form.LaunchSequence();

    const std::vector second(desktop.Transcript().begin() + std::ptrdiff_t(before),
                             desktop.Transcript().end());
    // The opening lines of a launch set the label too, so they are skipped to reach the first
    // tick. A phase started afresh would give False here.
    const auto firstBlink = std::find_if(second.begin() + 8, second.end(), [](const auto& line) {
        return line.starts_with("Label1.Visible=");
    });
    ASSERT_NE(firstBlink, second.end());
    EXPECT_EQ(*firstBlink, "Label1.Visible=True");
}

struct FinishCase {
    std::string name;
    int answer;
    std::set<std::string> files;
    std::vector<std::string> expected;  // from the ready question on
};

void PrintTo(const FinishCase& c, std::ostream* out) {
    *out << c.name;
}

class FinishTest : public LaunchTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, TheAnswerAndTheFileTestsChooseTheProgramStartedByItsBareName) {
    desktop.Answer({GetParam().answer});
    desktop.existingFiles = GetParam().files;

    // The answer and the files fix the whole finishing stage, from the ready question to the
    // start. What is started is the bare name, even though the file tests use full paths.
    form.LaunchSequence();

    const auto& lines = desktop.Transcript();
    const auto ready = std::find_if(lines.begin(), lines.end(),
                                    [](const auto& line) { return line.starts_with(kReady); });
    ASSERT_NE(ready, lines.end());
    const auto started = std::find_if(
        ready, lines.end(), [](const auto& line) { return line.starts_with("StartProgram"); });
    ASSERT_NE(started, lines.end());
    EXPECT_THAT(std::vector(ready + 1, started + 1), ElementsAreArray(GetParam().expected));
    // The reset comes after the start and in this order. That matters for failures, since one in
    // the reset finds a program already started.
    EXPECT_THAT(std::vector(started + 1, lines.end()),
                ElementsAre("ProgressBar1.Value=0", "ProgressBar1.Visible=False",
                            "Command1.Enabled=True", "Label1.Visible=False", "MousePointer=0"));
    // Both counters must be back at 0, or the next launch would begin partway through its run.
    EXPECT_EQ(form.State().Progress, 0);
    EXPECT_EQ(form.State().LoopCount, 0);
}

// The expected lines for one file name. Both folders are tested even when the Windows folder
// already has the file, and two file objects are created before the tests and released after them.
std::vector<std::string> Search(const std::string& suffix, bool inWindows, bool inSystem) {
    auto result = [](bool found) { return found ? "True" : "False"; };
    return {"CreateFileSystemObject()",
            "CreateFileSystemObject()",
            "FileExists(\"C:\\WINDOWS\\" + suffix + "\")->" + result(inWindows),
            "FileExists(\"C:\\WINDOWS\\system32\\" + suffix + "\")->" + result(inSystem),
            "ReleaseFileSystemObject()",
            "ReleaseFileSystemObject()"};
}

// Appends the parts from left to right, so the order of the arguments is the order of the expected
// lines.
template <typename... Parts>
std::vector<std::string> Join(const Parts&... parts) {
    std::vector<std::string> joined;
    (joined.insert(joined.end(), parts.begin(), parts.end()), ...);
    return joined;
}

using Lines = std::vector<std::string>;

// paint.exe is looked for only when mspaint.exe is in neither folder, and Notepad is the last
// resort. The files are placed in different folders so that either one is shown to be enough.
INSTANTIATE_TEST_SUITE_P(
    Choices, FinishTest,
    ::testing::Values(
        FinishCase{"Yes: Notepad at once", kIdYes, {}, {"StartProgram(\"NOTEPAD.EXE\",1)"}},
        FinishCase{"No: mspaint in the System folder only",
                   kIdNo,
                   {"C:\\WINDOWS\\system32\\mspaint.exe"},
                   Join(Lines{kPaintNotice}, Search("mspaint.exe", false, true),
                        Lines{"StartProgram(\"mspaint.exe\",1)"})},
        FinishCase{"No: paint in the Windows folder only",
                   kIdNo,
                   {"C:\\WINDOWS\\paint.exe"},
                   Join(Lines{kPaintNotice}, Search("mspaint.exe", false, false),
                        Search("paint.exe", true, false), Lines{"StartProgram(\"paint.exe\",1)"})},
        FinishCase{"No: no Paint at all",
                   kIdNo,
                   {},
                   Join(Lines{kPaintNotice}, Search("mspaint.exe", false, false),
                        Search("paint.exe", false, false),
                        Lines{kPaintNotFound, "StartProgram(\"NOTEPAD.EXE\",1)"})}));

TEST_F(LaunchTest, ADirectoryLengthOf0GivesAnEmptyPrefixAndOneBeyondTheTextTakesItWhole) {
    form.State().WinDirLen = 0;
    // The buffer has 50 characters, so a length of 80 asks for more than there is. The whole text
    // is then used, null and blanks included, as the second file test shows.
    form.State().SysDir = "C:\\" + std::string(1, '\0') + std::string(46, ' ');
    form.State().SysDirLen = 80;
    desktop.Answer({kIdNo});

    form.LaunchSequence();

    const auto tests = desktop.Lines({"FileExists"});
    // Two names in two folders; neither odd length stops the search.
    ASSERT_EQ(tests.size(), 4U);
    EXPECT_EQ(tests[0], "FileExists(\"\\mspaint.exe\")->False");
    EXPECT_EQ(tests[1], "FileExists(\"" + form.State().SysDir + "\\mspaint.exe\")->False");
}

TEST_F(LaunchTest, AStartThatFailsOnceAsksTheReadyQuestionAgainWithTheBarFull) {
    desktop.FailCall("StartProgram", 1);
    // The second answer goes to the repeated ready question. It may differ from the first, and
    // here it leads to Paint in place of Notepad.
    desktop.Answer({kIdYes, kIdNo});
    desktop.existingFiles = {"C:\\WINDOWS\\mspaint.exe"};

    form.LaunchSequence();

    EXPECT_THAT(
        desktop.Lines({"StartProgram"}),
        ElementsAre("StartProgram(\"NOTEPAD.EXE\",1) !failed", "StartProgram(\"mspaint.exe\",1)"));
    const auto& lines = desktop.Transcript();
    const auto failed =
        std::find(lines.begin(), lines.end(), "StartProgram(\"NOTEPAD.EXE\",1) !failed");
    // The retry goes back to the start of the finishing stage and not into the ticks, so the full
    // bar is the next thing set.
    EXPECT_EQ(*(failed + 1), "ProgressBar1.Value=10000");
    EXPECT_TRUE(desktop.command1Enabled);
}

TEST_F(LaunchTest, AStartThatFailsTwiceReachesTheCallerAndTheBusyLookStays) {
    desktop.FailCall("StartProgram", 1);
    desktop.FailCall("StartProgram", 2);
    // One answer for the opening question and one for each of the two ready questions.
    desktop.Answer({kIdYes, kIdYes, kIdYes});

    EXPECT_EQ(Ends([&] { platform::DeliverClick(desktop, form); }), 1);

    EXPECT_EQ(desktop.Calls("StartProgram"), 2);
    EXPECT_EQ(desktop.Transcript().back(), "ReportFailureAndEnd(\"StartProgram failed\")");
    // The idle reset comes after a successful start, so none of it has run: Busy, the disabled
    // button, the bar, the pointer and the progress past 10000 all stay as the run left them.
    EXPECT_TRUE(form.State().Busy);
    EXPECT_FALSE(desktop.command1Enabled);
    EXPECT_TRUE(desktop.progressBar1Visible);
    EXPECT_EQ(desktop.mousePointer, kHourglassPointer);
    EXPECT_GT(form.State().Progress, 10000);
}

TEST_F(LaunchTest, AFailureInTheIdleResetOfAFirstPassStartsASecondProgram) {
    desktop.FailCall("Command1.Enabled=", 2);  // the first is the start of the run
    // The first pass starts Notepad and fails in the reset, so the finishing stage runs again in
    // full. The No then finds no Paint and starts Notepad a second time.
    desktop.Answer({kIdYes, kIdNo});

    form.LaunchSequence();

    EXPECT_THAT(desktop.Lines({"StartProgram"}),
                ElementsAre("StartProgram(\"NOTEPAD.EXE\",1)", "StartProgram(\"NOTEPAD.EXE\",1)"));
    EXPECT_EQ(desktop.Lines({"ShowMessage"}).size(), 4U);  // ready twice, notice, not found
    EXPECT_TRUE(desktop.command1Enabled);
}

TEST_F(LaunchTest, AFailureDuringTheRunLeadsToOneFinishingStageWhoseFailureReachesTheCaller) {
    // The loop and the finishing stage share one caught failure. The pump uses it up, so the
    // failed file object in the finishing stage is already the second and leaves the launch.
    desktop.FailCall("PumpEvents", 3);
    desktop.FailCall("CreateFileSystemObject", 1);
    desktop.Answer({kIdNo});

    EXPECT_THROW(form.LaunchSequence(), platform::RuntimeError);

    // The third pump follows two sleeps; no further tick runs after it fails.
    EXPECT_EQ(desktop.Calls("Sleep"), 2);
    EXPECT_EQ(desktop.Calls("StartProgram"), 0);
    EXPECT_EQ(desktop.Lines({kReady}).size(), 1U);
    EXPECT_EQ(desktop.Calls("FileExists"), 0);
    EXPECT_FALSE(desktop.command1Enabled);
}

TEST_F(LaunchTest, TheNextPressStartsAgainFromTheFirstQuestion) {
    // Two answers for each press: the opening question and the ready question. The second press
    // says No first, which is why the overruling box appears once.
    desktop.Answer({kIdYes, kIdYes, kIdNo, kIdYes});

    form.Command1_Click();
    form.Command1_Click();

    EXPECT_EQ(desktop.Lines({kAsk}).size(), 2U);
    EXPECT_EQ(desktop.Lines({kOverruled}).size(), 1U);
    EXPECT_EQ(desktop.Calls("StartProgram"), 2);
    // An empty queue shows that both presses asked all their questions and that neither skipped
    // one.
    EXPECT_EQ(desktop.UnansweredQuestions(), 0U);
}

}  // namespace
}  // namespace testing_desktop
