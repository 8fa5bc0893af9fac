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
// window system's minimum or maximum size), which would otherwise never end. The first step's
// reads give the middle height the animation began about.
void Animate(platform::Desktop& desktop, const Animation& animation, std::optional<float>& middle) {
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
        if (!middle) {
            middle = platform::CheckedSum(top, height / 2);
        }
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

// The working width; then, where the window ended shorter than the growth would have made it
// (a window system's least size, or whole pixels that round each step's height down), the
// working height, in one move that puts the window's middle back at the height the growth began
// about, or, where that is not known, keeps its own.
void WorkingSize(platform::Desktop& desktop, std::optional<float> middle) {
    desktop.SetWidth(kWorkingWidth);
    const float height = desktop.Height();
    if (height < kWorkingHeight) {
        const float left = desktop.Left();
        const float top = desktop.Top();
        const float width = desktop.Width();
        const float about = middle ? *middle : platform::CheckedSum(top, height / 2);
        desktop.Move(left, platform::CheckedSum(about, -kWorkingHeight / 2), width, kWorkingHeight);
    }
}

}  // namespace

void Form1::GrowWindow() {
    // The failure path leads to the final size; after a failure a second one goes on.
    std::optional<float> middle;
    try {
        Animate(desktop_, kGrowth, middle);
        WorkingSize(desktop_, middle);
    } catch (const platform::RuntimeError&) {
        WorkingSize(desktop_, middle);
    }
}

void Form1::ShrinkAndQuit() {
    std::optional<float> middle;
    try {
        Animate(desktop_, kShrink, middle);
        Goodbye(desktop_);
    } catch (const platform::RuntimeError&) {
        Goodbye(desktop_);
    }
}

}  // namespace launcher
