/*
 * Drives Form_QueryUnload on the scripted desktop and checks which message boxes come up, what
 * Cancel holds and whether the program ends. A test queues its answers, failures and pumped events
 * first, because the handler runs to its end inside Request or DeliverClose and uses them up on
 * the way. The desktop's transcript is then compared with expected lines, which Yes and No build
 * from the question constants. CloseTest keeps the Cancel value and end status of the latest
 * Request, and two parameterised fixtures add tables of answer chains and of window states.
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

const std::string Q1 = "ShowMessage(0x124,\"終了していいですか？\")";
const std::string Q2 = "ShowMessage(0x124,\"本当に終了しますか？\")";
const std::string Q3 = "ShowMessage(0x24,\"もう一回ぐらいメモ帳を立ち上げてみませんか？\")";
const std::string& W = kWait;
const std::string Q4 =
    "ShowMessage(0x24,\"今ならキャンセルできます。閉じるのキャンセルしますか？\")";
const std::string Q5 = "ShowMessage(0x124,\"さようなら？\")";
// The reply is already part of this text, so it is compared as it stands and not passed through
// Yes or No. The box also uses up no scripted answer: the "Yes at Q4" case queues four answers for
// five boxes.
const std::string T = "ShowMessage(0x40,\"ありがとうございます。ランチャーに戻ります。\")->IDOK";
const std::string& G = kByeBye;

// Builds the transcript line of an answered question; the constants hold just the call, so the
// same text can serve for both replies and as a search key.
std::string Yes(const std::string& box) {
    return box + "->IDYES";
}
std::string No(const std::string& box) {
    return box + "->IDNO";
}

class CloseTest : public FormTest {
protected:
    // The width of 4770 comes back in the GoodbyeCase table as "Width:4770", so the two must
    // change together.
    CloseTest() { desktop.SetGeometry(5330, 4585, 4770, 2350); }

    // One close request; the Cancel it left, or nothing when the program ended.
    std::optional<std::int16_t> Request(std::int16_t unloadMode) {
        // Cleared for each request, so a 1 found afterwards was stored by this run of the handler
        // and is not left over from an earlier one.
        cancel = 0;
        ended = Ends([&] { form.Form_QueryUnload(cancel, unloadMode); });
        return ended ? std::nullopt : std::optional(cancel);
    }

    // Both members outlive Request, so a test can still check the end status and an untouched
    // Cancel when the return value is nullopt.
    std::int16_t cancel = 0;
    std::optional<int> ended;
};

struct ChainCase {
    std::string name;
    std::vector<int> answers;
    std::vector<std::string> boxes;
};

void PrintTo(const ChainCase& c, std::ostream* out) {
    *out << c.name;
}

class ChainTest : public CloseTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, EveryAnswerButTheGoodbyeKeepsTheWindowWithCancelAt1) {
    desktop.Answer(GetParam().answers);

    // The comparison with 1 also fails if the program ended, since Request then returns nullopt.
    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);

    EXPECT_THAT(desktop.Lines({"ShowMessage"}), ElementsAreArray(GetParam().boxes));
    // No move means the shrinking that follows the goodbye was never begun.
    EXPECT_EQ(desktop.Calls("Move"), 0);
}

// Each row queues just as many answers as its road has yes/no questions. Refusing to cancel at Q4
// leads on to Q5, and a No there still ends in the thanks box with the window kept.
INSTANTIATE_TEST_SUITE_P(
    Roads, ChainTest,
    ::testing::Values(ChainCase{"No at Q1", {kIdNo}, {No(Q1)}},
                      ChainCase{"No at Q2", {kIdYes, kIdNo}, {Yes(Q1), No(Q2)}},
                      ChainCase{"Yes at Q4",
                                {kIdYes, kIdYes, kIdNo, kIdYes},
                                {Yes(Q1), Yes(Q2), No(Q3), Yes(Q4), T}},
                      ChainCase{"No at Q5",
                                {kIdYes, kIdYes, kIdNo, kIdNo, kIdNo},
                                {Yes(Q1), Yes(Q2), No(Q3), No(Q4), No(Q5), T}}));

TEST_F(CloseTest, EveryReasonButLoggingOffAndTheTaskManagerTakesTheChain) {
    // The values on both sides of the two ending modes are tried, and -1 as well. One No per
    // request stops the chain at Q1, so five modes must leave five Q1 lines.
    for (const std::int16_t mode : std::initializer_list<std::int16_t>{0, 1, 4, 5, -1}) {
        desktop.Answer({kIdNo});
        EXPECT_EQ(Request(mode), 1) << mode;
    }
    EXPECT_EQ(desktop.Lines({Q1}).size(), 5U);
}

TEST_F(CloseTest, LoggingOffAndTheTaskManagerEndTheProgramAtOnceEvenWhileBusy) {
    // Two Busy values times two modes give the four EndProgram lines below. The exact transcript
    // also proves that no box was shown on the way.
    for (const bool busy : {false, true}) {
        for (const std::int16_t mode : {kUnloadAppWindows, kUnloadAppTaskManager}) {
            form.State().Busy = busy;
            EXPECT_EQ(Request(mode), std::nullopt);
            EXPECT_EQ(ended, 0);
            EXPECT_EQ(cancel, 0);
        }
    }
    EXPECT_THAT(desktop.Transcript(),
                ElementsAre("EndProgram()", "EndProgram()", "EndProgram()", "EndProgram()"));
}

TEST_F(CloseTest, ARequestWhileAButtonRunIsBusyIsRefusedWithoutAWord) {
    // Raised by hand here; in a real button run Command1_Click does it. The empty transcript shows
    // that the refusal comes before Q1.
    form.State().Busy = true;
    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);
    EXPECT_TRUE(desktop.Transcript().empty());
}

TEST_F(CloseTest, YesToQ3ShowsTheWaitAndRunsALaunchWithBusyClear) {
    // Three answers go to Q1, Q2 and Q3, the fourth to the ready question at the end of the
    // launch.
    desktop.Answer({kIdYes, kIdYes, kIdYes, kIdYes});
    // A click during the run finds the button disabled; Busy stays clear meanwhile.
    desktop.AtPump(2, Click{});

    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);

    EXPECT_THAT(desktop.Lines({"ShowMessage"}),
                ElementsAre(Yes(Q1), Yes(Q2), Yes(Q3), W, Yes(kReady)));
    EXPECT_THAT(
        desktop.Lines({"StartProgram", "Command1_Click"}),
        ElementsAre("Command1_Click not delivered: disabled", "StartProgram(\"NOTEPAD.EXE\",1)"));
    EXPECT_FALSE(form.State().Busy);
}

TEST_F(CloseTest, CancelIsStoredBeforeTheRunSoAFailureLeavingItKeepsTheWindow) {
    // Q1 to Q3 take three answers and the ready question two, as the launch asks it again after
    // its first failed start.
    desktop.Answer({kIdYes, kIdYes, kIdYes, kIdYes, kIdYes});
    desktop.FailCall("StartProgram", 1);
    desktop.FailCall("StartProgram", 2);

    // Called directly and not through Request, because the error itself must come out of the
    // handler and Cancel be read afterwards.
    EXPECT_THROW(form.Form_QueryUnload(cancel, kUnloadFormControlMenu), RuntimeError);
    EXPECT_EQ(cancel, 1);

    // Through the desktop the failure is reported once and ends the program.
    desktop.Answer({kIdYes, kIdYes, kIdYes, kIdYes, kIdYes});
    // Calls are counted over the whole test. The first request used up starts 1 and 2, so the
    // second request's two attempts are numbers 3 and 4.
    desktop.FailCall("StartProgram", 3);
    desktop.FailCall("StartProgram", 4);
    EXPECT_EQ(Ends([&] { DeliverClose(desktop, form, kUnloadFormControlMenu); }), 1);
    EXPECT_EQ(desktop.Transcript().back(), "ReportFailureAndEnd(\"StartProgram failed\")");
}

// In the transcript a colon marks a property that was read and an equals sign one that was
// written. State 0 needs no write, so the next line is already the read of the width; states 1 and
// 2 are set back to 0 first.
struct GoodbyeCase {
    int windowState;
    std::vector<std::string> stateCalls;
};

void PrintTo(const GoodbyeCase& c, std::ostream* out) {
    *out << "state " << c.windowState;
}

class GoodbyeTest : public CloseTest, public ::testing::WithParamInterface<GoodbyeCase> {};

TEST_P(GoodbyeTest, TheGoodbyeRestoresTheWindowShrinksItAndEndsWithCancelUntouched) {
    desktop.windowState = GetParam().windowState;
    desktop.Answer({kIdYes, kIdYes, kIdNo, kIdNo, kIdYes});

    EXPECT_EQ(Request(kUnloadFormControlMenu), std::nullopt);

    EXPECT_EQ(ended, 0);
    EXPECT_EQ(cancel, 0);
    EXPECT_THAT(desktop.Lines({"ShowMessage"}),
                ElementsAre(Yes(Q1), Yes(Q2), No(Q3), No(Q4), Yes(Q5), G));
    const auto& lines = desktop.Transcript();
    const auto bye = std::find(lines.begin(), lines.end(), G);
    // Takes as many lines after the goodbye box as the case lists, so the restore must follow it
    // directly.
    EXPECT_THAT(std::vector(bye + 1, bye + 1 + std::ptrdiff_t(GetParam().stateCalls.size())),
                ElementsAreArray(GetParam().stateCalls));
    EXPECT_EQ(desktop.Calls("Move"), 14);
    EXPECT_THAT(Tail(lines, 3), ElementsAre("Width=2000", "WindowState=1", "EndProgram()"));
}

INSTANTIATE_TEST_SUITE_P(States, GoodbyeTest,
                         ::testing::Values(GoodbyeCase{0, {"WindowState:0", "Width:4770"}},
                                           GoodbyeCase{1, {"WindowState:1", "WindowState=0"}},
                                           GoodbyeCase{2, {"WindowState:2", "WindowState=0"}}));

TEST_F(CloseTest, AFailedWindowStateReadOnTheGoodbyeIsReportedAndCancelStays0) {
    desktop.Answer({kIdYes, kIdYes, kIdNo, kIdNo, kIdYes});
    // The failed call is the read just after the goodbye box. It comes before the shrinking, so
    // the error leaves the handler, no move happens, and Cancel keeps its 0.
    desktop.FailCall("WindowState", 1);

    EXPECT_THROW(form.Form_QueryUnload(cancel, kUnloadFormControlMenu), RuntimeError);

    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(desktop.Calls("Move"), 0);
}

TEST_F(CloseTest, ANestedRequestDuringARunFromQ3SaysGoodbyeInTheMiddleOfIt) {
    // The outer request takes the first three answers and the nested one the other five, ending
    // with Yes at Q5.
    desktop.Answer({kIdYes, kIdYes, kIdYes, kIdYes, kIdYes, kIdNo, kIdNo, kIdYes});
    desktop.AtPump(3, CloseRequest{kUnloadFormControlMenu});

    EXPECT_EQ(Request(kUnloadFormControlMenu), std::nullopt);

    EXPECT_THAT(desktop.Lines({"ShowMessage"}), ElementsAre(Yes(Q1), Yes(Q2), Yes(Q3), W, Yes(Q1),
                                                            Yes(Q2), No(Q3), No(Q4), Yes(Q5), G));
    EXPECT_EQ(desktop.Calls("StartProgram"), 0);
    // The third pump comes after two sleeps, so the run was cut off there and its outer loop never
    // went on.
    EXPECT_EQ(desktop.Calls("Sleep"), 2);
    EXPECT_EQ(desktop.Transcript().back(), "EndProgram()");
}

TEST_F(CloseTest, ANestedRunInsideARunFromQ3LeavesTheOuterRunGoingWithTheIdleLook) {
    // Both requests draw on one queue: three answers for the outer questions, three for the inner
    // ones, then the inner ready question and last the outer one.
    desktop.Answer({kIdYes, kIdYes, kIdYes, kIdYes, kIdYes, kIdYes, kIdYes, kIdYes});
    desktop.AtPump(3, CloseRequest{kUnloadFormControlMenu});

    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);

    EXPECT_THAT(desktop.Lines({"ShowMessage"}),
                ElementsAre(Yes(Q1), Yes(Q2), Yes(Q3), W, Yes(Q1), Yes(Q2), Yes(Q3), W, Yes(kReady),
                            Yes(kReady)));
    EXPECT_EQ(desktop.Calls("StartProgram"), 2);
    // After the inner run the outer loop runs again from 0; until its own finishing stage
    // the bar stays hidden and the button enabled, since a tick only sets the value and label.
    const auto& lines = desktop.Transcript();
    const auto inner = std::find(lines.begin(), lines.end(), "Form_QueryUnload(0) kept the window");
    ASSERT_NE(inner, lines.end());
    // The search starts at the end of the inner request, so the inner run's own full bar is not
    // taken for the outer one.
    const auto outerFinish = std::find(inner, lines.end(), "ProgressBar1.Value=10000");
    EXPECT_TRUE(std::none_of(inner, outerFinish, [](const std::string& line) {
        return line.starts_with("ProgressBar1.Visible") || line.starts_with("Command1.Enabled");
    }));
    EXPECT_TRUE(desktop.command1Enabled);
    EXPECT_FALSE(desktop.progressBar1Visible);
}

TEST_F(CloseTest, LoggingOffDuringARunEndsTheProgramBeforeAnythingIsStarted) {
    // One answer is enough: it goes to the opening question of the button, and the program ends
    // before the ready question. The raised Busy does not hold back this unload mode.
    desktop.Answer({kIdYes});
    desktop.AtPump(4, CloseRequest{kUnloadAppWindows});

    EXPECT_EQ(Ends([&] { form.Command1_Click(); }), 0);

    EXPECT_EQ(desktop.Calls("StartProgram"), 0);
    EXPECT_EQ(desktop.Transcript().back(), "EndProgram()");
}

TEST_F(CloseTest, NoAnswerIsRememberedBetweenRequests) {
    // The first request uses four answers, up to the thanks at Q4. The fifth must meet Q1 again,
    // which shows that the chain starts over.
    desktop.Answer({kIdYes, kIdYes, kIdNo, kIdYes, kIdNo});

    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);
    EXPECT_EQ(Request(kUnloadFormControlMenu), 1);

    EXPECT_THAT(desktop.Lines({"ShowMessage"}),
                ElementsAre(Yes(Q1), Yes(Q2), No(Q3), Yes(Q4), T, No(Q1)));
}

}  // namespace
}  // namespace testing_desktop
