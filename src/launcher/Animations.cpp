#include "launcher/Form1.h"
#include "launcher/Form1Design.h"

#include <optional>

#include "platform/Arithmetic.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"

// The opening and closing animations: the window grows or shrinks about its centre, a step
// at a time, each step from the geometry the window reports.
namespace launcher {
namespace {

struct Animation {
    bool growing = true;
    float limit = 0;  // a step is taken while the width is below (growing) or above it
    float dLeft = 0;
    float dTop = 0;
    float dWidth = 0;
    float dHeight = 0;
};

constexpr Animation kGrowth{true, 4700, -50, -25, 100, 50};
constexpr auto kWorkingWidth = float(kForm1Design.workingWidth);
constexpr auto kWorkingHeight = float(kForm1Design.workingHeight);
constexpr Animation kShrink{false, 2000, 100, 50, -200, -100};
constexpr float kGoodbyeWidth = 2000;

// Steps until the width reaches the limit, or until a step fails to bring it nearer (a
// window system's minimum or maximum size), which would otherwise never end.
void Animate(platform::Desktop& desktop, const Animation& animation) {
    std::optional<float> previousWidth;
    while (true) {
        const float width = desktop.Width();
        const bool due = animation.growing ? width < animation.limit : width > animation.limit;
        if (!due) {
            return;
        }
        if (previousWidth &&
            (animation.growing ? width <= *previousWidth : width >= *previousWidth)) {
            return;
        }
        previousWidth = width;
        const float left = desktop.Left();
        const float top = desktop.Top();
        const float stepWidth = desktop.Width();
        const float height = desktop.Height();
        desktop.Move(platform::CheckedSum(left, animation.dLeft),
                     platform::CheckedSum(top, animation.dTop),
                     platform::CheckedSum(stepWidth, animation.dWidth),
                     platform::CheckedSum(height, animation.dHeight));
        desktop.Refresh();
    }
}

[[noreturn]] void Goodbye(platform::Desktop& desktop) {
    desktop.SetWidth(kGoodbyeWidth);
    desktop.SetWindowState(platform::kStateMinimized);
    desktop.EndProgram();
}

// The working width; then, where a window system kept the window shorter than the growth would
// have made it, the working height, the missing part added above and below alike, so that the
// window stays about its centre.
void WorkingSize(platform::Desktop& desktop) {
    desktop.SetWidth(kWorkingWidth);
    const float height = desktop.Height();
    if (height < kWorkingHeight) {
        const float left = desktop.Left();
        const float top = platform::CheckedSum(desktop.Top(), (height - kWorkingHeight) / 2);
        const float width = desktop.Width();
        desktop.Move(left, top, width, kWorkingHeight);
    }
}

}  // namespace

void Form1::GrowWindow() {
    // The failure path leads to the final size; after a failure a second one goes on.
    try {
        Animate(desktop_, kGrowth);
        WorkingSize(desktop_);
    } catch (const platform::RuntimeError&) {
        WorkingSize(desktop_);
    }
}

void Form1::ShrinkAndQuit() {
    try {
        Animate(desktop_, kShrink);
        Goodbye(desktop_);
    } catch (const platform::RuntimeError&) {
        Goodbye(desktop_);
    }
}

}  // namespace launcher
