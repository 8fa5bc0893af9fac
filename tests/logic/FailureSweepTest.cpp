// Every platform call on every road made to fail in turn, once and then twice, against what
// the failure rules say must follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "ExpectedTexts.h"
#include "Fixture.h"
#include "platform/EventDelivery.h"
#include "platform/Values.h"

namespace testing_desktop {
namespace {

using namespace platform;

// Completed means the event handler returned, Ended that the program ended with status 0, and
// Reported that it ended with another status, as after a reported failure.
enum class Outcome { Completed, Ended, Reported };

// The texts are also the keys of the outcome counts, which the summary at the end of the sweep
// looks up by the same words.
const char* Name(Outcome outcome) {
    switch (outcome) {
        case Outcome::Completed:
            return "completed";
        case Outcome::Ended:
            return "ended";
        case Outcome::Reported:
            return "reported";
    }
    return "?";
}

// One way through the program, described by its inputs. A fresh Case is built from it for each
// run, so a road holds no state of its own.
struct Road {
    std::string name;
    std::vector<int> answers;
    std::set<std::string> files;
    // The event the road delivers, and a close request pumped into its run, if any.
    std::function<void(ScriptedDesktop&, launcher::Form1&)> deliver;
    // The number of the pump at which the close request arrives, and the answers for it, which are
    // queued behind the road's own.
    std::optional<std::pair<int, std::vector<int>>> nestedClose;
    // The outcome when nothing fails. OperationsOf checks it first, and CheckCase uses it to tell
    // roads that go on from roads that end.
    Outcome clean;
};

void Click(ScriptedDesktop& desktop, launcher::Form1& form) {
    DeliverClick(desktop, form);
}
void Close(ScriptedDesktop& desktop, launcher::Form1& form) {
    DeliverClose(desktop, form, kUnloadFormControlMenu);
}

// With a nested close, the road's own answers must be those asked before the pump. The nested
// goodbye lists three for Q1 to Q3, then five for the inner chain. In the nested run all answers
// are Yes, so it does not matter which request takes which.
std::vector<Road> Roads() {
    return {
        {"button, Yes, Notepad", {kIdYes, kIdYes}, {}, Click, {}, Outcome::Completed},
        {"button, No, Notepad", {kIdNo, kIdYes}, {}, Click, {}, Outcome::Completed},
        {"button, Paint found",
         {kIdYes, kIdNo},
         {"C:\\WINDOWS\\system32\\mspaint.exe"},
         Click,
         {},
         Outcome::Completed},
        {"button, Paint missing", {kIdYes, kIdNo}, {}, Click, {}, Outcome::Completed},
        {"close, No at Q1", {kIdNo}, {}, Close, {}, Outcome::Completed},
        {"close, No at Q2", {kIdYes, kIdNo}, {}, Close, {}, Outcome::Completed},
        {"close, Yes at Q3 and a run",
         {kIdYes, kIdYes, kIdYes, kIdYes},
         {},
         Close,
         {},
         Outcome::Completed},
        {"close, thanks at Q4", {kIdYes, kIdYes, kIdNo, kIdYes}, {}, Close, {}, Outcome::Completed},
        {"close, thanks at Q5",
         {kIdYes, kIdYes, kIdNo, kIdNo, kIdNo},
         {},
         Close,
         {},
         Outcome::Completed},
        {"close, goodbye", {kIdYes, kIdYes, kIdNo, kIdNo, kIdYes}, {}, Close, {}, Outcome::Ended},
        {"close, a nested run in a run",
         {kIdYes, kIdYes, kIdYes, kIdYes},
         {},
         Close,
         std::pair{3, std::vector{kIdYes, kIdYes, kIdYes, kIdYes, kIdYes, kIdYes}},
         Outcome::Completed},
        {"close, a nested goodbye in a run",
         {kIdYes, kIdYes, kIdYes},
         {},
         Close,
         std::pair{3, std::vector{kIdYes, kIdYes, kIdNo, kIdNo, kIdYes}},
         Outcome::Ended},
    };
}

// A desktop and window for one case; a long enough script of answers that a second ready
// question can be answered too.
struct Case {
    explicit Case(const Road& road) {
        desktop.Attach(form);
        desktop.SetGeometry(5330, 4585, 4770, 2350);
        form.State().WinDir = "C:\\WINDOWS";
        // The lengths must match the texts: "C:\WINDOWS" has 10 characters and the System path 19.
        form.State().WinDirLen = 10;
        form.State().SysDir = "C:\\WINDOWS\\system32";
        form.State().SysDirLen = 19;
        desktop.existingFiles = road.files;
        std::vector<int> answers = road.answers;
        if (road.nestedClose) {
            desktop.AtPump(road.nestedClose->first, CloseRequest{kUnloadFormControlMenu});
            answers.insert(answers.end(), road.nestedClose->second.begin(),
                           road.nestedClose->second.end());
        }
        for (int i = 0; i < 4; ++i) {
            answers.push_back(kIdYes);  // ready questions asked again after a failure
        }
        desktop.Answer(answers);
    }

    // Catches just the end of the program. A RuntimeError has been turned into a report and an end
    // by the delivery functions, so it is not expected here.
    Outcome Run(const Road& road) {
        try {
            road.deliver(desktop, form);
        } catch (const ProgramEnded& ended) {
            return ended.status == 0 ? Outcome::Ended : Outcome::Reported;
        }
        return Outcome::Completed;
    }

    // Must stay declared before the form, which is constructed from it; members are initialised in
    // order of declaration.
    ScriptedDesktop desktop;
    launcher::Form1 form{desktop};
};

// The operations a road calls, with how often.
std::map<std::string, int> OperationsOf(const Road& road) {
    // The counts come from a run without failures, so they say which calls can be made to fail and
    // how often each one is reached.
    Case clean(road);
    EXPECT_EQ(clean.Run(road), road.clean) << road.name;
    std::map<std::string, int> operations;
    for (const std::string& line : clean.desktop.Transcript()) {
        // Cuts a line down to the name FailCall expects. "StartProgram(...)" gives "StartProgram",
        // the read "Width:4770" gives "Width", and the write "Width=2000" gives "Width=", so reads
        // and writes are counted apart.
        const auto end = line.find_first_of(":=(.");
        std::string operation = line.substr(0, end);
        // For the controls the cut falls at the dot, which would merge their properties. They are
        // cut after the equals sign instead: "ProgressBar1.Value=37" becomes
        // "ProgressBar1.Value=".
        if (operation == "Command1" || operation == "Label1" || operation == "ProgressBar1") {
            operation = line.substr(0, line.find('=') + 1);
        } else if (end != std::string::npos && line[end] == '=') {
            operation += "=";
        }
        // Event lines are not platform calls, and the release of the file object and the end of
        // the program are not made to fail in this sweep.
        if (operation.starts_with("Form_QueryUnload") || operation.starts_with("Command1_Click") ||
            operation == "ReleaseFileSystemObject" || operation == "EndProgram") {
            continue;
        }
        ++operations[operation];
    }
    return operations;
}

// What a failure may lead to, by where it happened: inside a launch or an animation, whose
// failure paths catch a first failure, or in a handler's own steps, which trap nothing.
void CheckCase(const Road& road, Case& c, Outcome outcome, int failures) {
    const auto& lines = c.desktop.Transcript();
    // With two failures the first one decides where the case belongs.
    const auto failed = std::find_if(lines.begin(), lines.end(),
                                     [](const auto& line) { return line.ends_with("!failed"); });
    ASSERT_NE(failed, lines.end());
    // Whether the failing call was made inside a launch of the innermost running handler.
    std::vector<bool> launching{false};
    // Replays the events up to the failure as a stack with one entry per running handler. A close
    // request pushes an entry and "kept the window" pops it, so after a nested request the outer
    // handler's entry counts again. An undelivered click started no handler and pushes nothing.
    for (auto line = lines.begin(); line != failed + 1; ++line) {
        if (line->starts_with("Form_QueryUnload") || line->starts_with("Command1_Click")) {
            if (line->ends_with("kept the window")) {
                launching.pop_back();
            } else if (!line->ends_with("disabled")) {
                launching.push_back(false);
            }
        } else if (line->starts_with("SeedRandom()")) {
            // The seeding is the mark of a launch having begun; the entry then stays true until
            // its handler is popped.
            launching.back() = true;
        }
    }
    const bool inLaunch = launching.back();
    // The restore of the window state comes after the goodbye box but before the guarded
    // shrinking, so a failure there counts as the handler's own. The final "WindowState=1" is part
    // of the shrinking and is not excluded.
    const bool inShrink =
        std::any_of(lines.begin(), failed, [](const auto& line) { return line == kByeBye; }) &&
        !failed->starts_with("WindowState:") && !failed->starts_with("WindowState=0");
    const int readyQuestions = static_cast<int>(c.desktop.Lines({"ShowMessage(0x44"}).size());
    // A launch may go through its finishing stage twice, once more after a caught failure. A
    // nested request can add a second launch, which makes the limit four.
    EXPECT_LE(c.desktop.Calls("StartProgram"), 2 * (road.nestedClose ? 2 : 1));
    EXPECT_LE(readyQuestions, 2 * (road.nestedClose ? 2 : 1));
    if (outcome == Outcome::Reported) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const auto& line) { return line.starts_with("Report"); }),
                  1);
    }
    if (outcome == Outcome::Completed) {
        // A road that goes on leaves the window idle and usable.
        EXPECT_TRUE(c.desktop.command1Enabled);
        EXPECT_FALSE(c.desktop.progressBar1Visible);
        EXPECT_EQ(c.desktop.mousePointer, kDefaultPointer);
        EXPECT_FALSE(c.form.State().Busy);
    }
    // The exact outcome is demanded for single failures only. With two, the limits and end states
    // above must still hold.
    if (failures == 1 && !inLaunch && !inShrink) {
        EXPECT_EQ(outcome, Outcome::Reported) << "a handler's own step fails out of it";
    }
    // Roads that end in a nested goodbye are left out, since there the program may properly end
    // before anything is started.
    if (failures == 1 && inLaunch && !inShrink && road.clean == Outcome::Completed) {
        EXPECT_EQ(outcome, Outcome::Completed) << "a launch's first failure is caught";
        EXPECT_GE(c.desktop.Calls("StartProgram"), 1);
    }
    if (failures == 1 && inShrink) {
        EXPECT_EQ(outcome, Outcome::Ended) << "a failed shrink still ends the program";
        // The window must reach its final size and state even though one of the calls leading
        // there failed.
        EXPECT_EQ(c.desktop.width, 2000);
        EXPECT_EQ(c.desktop.windowState, kStateMinimized);
    }
}

TEST(FailureSweepTest, EveryCallOnEveryRoadFailsOnceThenTwiceAsTheFailureRulesSay) {
    int cases = 0;
    std::map<std::string, int> outcomes;
    for (const Road& road : Roads()) {
        for (const auto& [operation, count] : OperationsOf(road)) {
            for (int nth = 1; nth <= count; ++nth) {
                for (const int failures : {1, 2}) {
                    Case c(road);
                    // The second failure is set for the very next call of the same operation.
                    // Where the clean road makes just one call, it takes effect only if the
                    // failure rules lead to a repeat.
                    for (int k = 0; k < failures; ++k) {
                        c.desktop.FailCall(operation, nth + k);
                    }
                    const Outcome outcome = c.Run(road);
                    // Placed after the run because the trace names the outcome; it labels the
                    // checks that follow in this iteration.
                    SCOPED_TRACE(road.name + ": " + operation + " call " + std::to_string(nth) +
                                 " failing " + std::to_string(failures) + "x, " + Name(outcome));
                    CheckCase(road, c, outcome, failures);
                    // An assertion here leaves the whole sweep, while one inside CheckCase leaves
                    // just that case.
                    ASSERT_LT(c.desktop.Transcript().size(), 20000U) << "a loop";
                    ++outcomes[Name(outcome)];
                    ++cases;
                }
            }
        }
    }
    std::printf("failure sweep: %d cases: %d completed, %d ended, %d reported\n", cases,
                outcomes["completed"], outcomes["ended"], outcomes["reported"]);
    // Guards against a sweep that passes because it tried almost nothing, for example if the
    // transcript no longer yielded operation names.
    EXPECT_GT(cases, 1000);
}

}  // namespace
}  // namespace testing_desktop
