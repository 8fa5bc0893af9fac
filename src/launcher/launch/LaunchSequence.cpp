#include <cmath>

#include "launcher/Form1.h"
#include "platform/Arithmetic.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"

// The simulated start-up run: the bar advances by random steps while the label blinks,
// about ten ticks a second, until the amount loaded passes the goal.
namespace launcher {
namespace {

constexpr float kGoal = 10000;
constexpr float kBarMaximum = 10000;
constexpr std::int16_t kLastRandomTick = 50;  // ticks with LoopCount up to this draw a step
constexpr float kFixedStep = 500;
constexpr double kCutThreshold = 300;
constexpr double kHighestCutDraw = 5;
constexpr int kBlinkLastHiddenPhase = 2;
constexpr std::uint32_t kTickPause = 100;

}  // namespace

void Form1::LaunchSequence() {
    // The failure path: the first failure in the run, or in a finishing stage that the run
    // reached, leads to the finishing stage; a failure after that goes to the caller.
    try {
        StartRun();
        TickLoop();
    } catch (const platform::RuntimeError&) {
        FinishingStage();
        return;
    }
    try {
        FinishingStage();
    } catch (const platform::RuntimeError&) {
        FinishingStage();
    }
}

void Form1::StartRun() {
    desktop_.SeedRandom();
    desktop_.SetProgressBar1Visible(true);
    desktop_.SetProgressBar1Value(0);
    desktop_.SetCommand1Enabled(false);
    desktop_.SetLabel1Visible(true);
    desktop_.SetMousePointer(platform::kHourglassPointer);
    state_.Progress = 0;
    state_.LoopCount = 0;
}

void Form1::TickLoop() {
    while (true) {
        desktop_.PumpEvents();
        if (state_.Progress > kGoal) {
            return;
        }
        if (state_.LoopCount > kLastRandomTick) {
            state_.Progress += kFixedStep;
        } else {
            DrawIncrement();
            state_.Progress += state_.Increment;
        }
        desktop_.SetProgressBar1Value(state_.Progress < kBarMaximum ? state_.Progress
                                                                    : kBarMaximum);
        if (state_.BlinkPhase > kBlinkLastHiddenPhase) {
            state_.BlinkPhase = 0;
            desktop_.SetLabel1Visible(true);
        } else {
            ++state_.BlinkPhase;
            desktop_.SetLabel1Visible(false);
        }
        state_.LoopCount = platform::CheckedInt16(state_.LoopCount + 1);
        desktop_.Sleep(kTickPause);
    }
}

// A step of 1 to 500; one of 300 or more is cut to a tenth six times in ten.
void Form1::DrawIncrement() {
    const float r = desktop_.NextRandom();
    state_.Increment = static_cast<float>(std::floor(500.0 * r + 1));
    if (state_.Increment >= kCutThreshold) {
        const float s = desktop_.NextRandom();
        if (std::floor(10.0 * s) <= kHighestCutDraw) {
            state_.Increment = static_cast<float>(std::floor(state_.Increment / 10.0));
        }
    }
}

}  // namespace launcher
