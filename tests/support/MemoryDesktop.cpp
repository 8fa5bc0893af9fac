#include "MemoryDesktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "resources/Errors.h"

namespace testing_desktop {
namespace {

using platform::BoxAnswer;

class MemoryFileTest final : public platform::FileSystemObject {
public:
    explicit MemoryFileTest(const std::set<std::string>& files) : files_(files) {}
    bool FileExists(std::string_view path) override { return files_.contains(std::string(path)); }

private:
    const std::set<std::string>& files_;
};

}  // namespace

MemoryDesktop::MemoryDesktop(const platform::WindowDesign& design) : DesktopBase(design) {
    const platform::ControlPixels pixels = LayOutControls();
    frame_ = {0, 0, pixels.clientWidth + 2 * kBorder,
              pixels.clientHeight + kTitleBar + 2 * kBorder};
}

void MemoryDesktop::Sleep(std::uint32_t milliseconds) {
    screen_.sleptMilliseconds += milliseconds;
}

std::unique_ptr<platform::FileSystemObject> MemoryDesktop::CreateFileSystemObject() {
    return std::make_unique<MemoryFileTest>(existingFiles);
}

void MemoryDesktop::StartProgram(std::string_view name, int /*windowStyle*/) {
    if (!startablePrograms.contains(std::string(name))) {
        throw platform::RuntimeError(resources::FileNotFound(name));
    }
    screen_.started.emplace_back(name);
}

void MemoryDesktop::Refresh() {
    ++screen_.paints;
}

void MemoryDesktop::SetCommand1Enabled(bool enabled) {
    screen_.buttonEnabled = enabled;
    if (!enabled) {
        screen_.buttonFocused = false;
    } else if (screen_.windowShown) {
        screen_.buttonFocused = true;
    }
}

void MemoryDesktop::SetLabel1Visible(bool visible) {
    screen_.labelShown = visible;
}

void MemoryDesktop::SetProgressBar1Visible(bool visible) {
    screen_.barShown = visible;
}

// The client area keeps at least one pixel inside the frame.
platform::PixelFrame MemoryDesktop::SetFrame(const platform::PixelFrame& frame) {
    frame_ = {frame.left, frame.top, std::max(frame.width, 2 * kBorder + 1),
              std::max(frame.height, kTitleBar + 2 * kBorder + 1)};
    if (answersInItsOwnTime && screen_.windowShown) {
        answersOnTheWay_.insert(answersOnTheWay_.end(), 2, {frame_.width, frame_.height});
    }
    return frame_;
}

std::optional<platform::FrameAnswers> MemoryDesktop::FrameAnswered() {
    if (!answersInItsOwnTime || !screen_.windowShown) {
        return std::nullopt;
    }
    return answers_;
}

void MemoryDesktop::ShowWindow() {
    screen_.windowShown = true;
    screen_.buttonFocused = screen_.buttonEnabled;
    ++screen_.paints;
}

void MemoryDesktop::SetNativeState(platform::NativeWindowState state) {
    if (screen_.state != platform::NativeWindowState::Normal &&
        state == platform::NativeWindowState::Normal) {
        restoreEventsLeft_ = kRestoreEvents;
    }
    screen_.state = state;
}

bool MemoryDesktop::ShownNormal() {
    return screen_.state == platform::NativeWindowState::Normal && restoreEventsLeft_ == 0;
}

void MemoryDesktop::DispatchWindowSystemEvents() {
    restoreEventsLeft_ = std::max(0, restoreEventsLeft_ - 1);
    if (!answersOnTheWay_.empty()) {
        answers_ = {answers_.count + 1, answersOnTheWay_.front()};
        answersOnTheWay_.pop_front();
    }
}

void MemoryDesktop::WaitForWindowSystemEvents(int /*milliseconds*/) {
    DispatchWindowSystemEvents();
}

// Input to the window waits while a box shows, as a disabled owner window takes none; the
// requests of a task manager and of the session go through.
void MemoryDesktop::DispatchPendingEvents() {
    DispatchWindowSystemEvents();
    const std::deque<Input> pending = std::exchange(inputs_, {});
    for (const Input input : pending) {
        const bool toTheWindow = input != Input::TaskManagerClose && input != Input::SessionEnd;
        if (screen_.box && toTheWindow) {
            inputs_.push_back(input);
        } else {
            Deliver(input);
        }
    }
    for (; wakes_ > 0; --wakes_) {
        Wake();
    }
}

// A toolkit that answers its close event at once, as Qt does: the request waits for the event
// loop (DesktopBase::QueueClose).
void MemoryDesktop::Deliver(Input input) {
    switch (input) {
        case Input::Enter:
        case Input::Space:
            if (screen_.buttonEnabled && screen_.buttonFocused) {
                RaiseClick();
            }
            break;
        case Input::CloseBox:
            QueueClose(platform::kUnloadFormControlMenu);
            break;
        case Input::TaskManagerClose:
            RaiseClose(platform::kUnloadAppTaskManager);
            break;
        case Input::SessionEnd:
            RaiseClose(platform::kUnloadAppWindows);
            break;
    }
}

std::optional<BoxAnswer> MemoryDesktop::ShowBox(std::string_view /*text*/,
                                                const platform::MessageStyle& style) {
    if (screen_.box) {
        return std::nullopt;  // one box at a time
    }
    screen_.box = style;
    boxAnswer_.reset();
    if (auto action = std::exchange(whileNextBoxShows, nullptr)) {
        action();
    }
    // The box's modal loop: it ends with an answer, or with nothing left that could give one.
    while (!boxAnswer_ && (!inputs_.empty() || wakes_ > 0)) {
        DispatchPendingEvents();
    }
    screen_.box.reset();
    return std::exchange(boxAnswer_, std::nullopt);
}

void MemoryDesktop::ActOnBox(BoxAction action) {
    if (!screen_.box) {
        return;
    }
    const platform::MessageStyle& style = *screen_.box;
    const bool yesNo = style.buttons == platform::BoxButtons::YesNo;
    switch (action) {
        case BoxAction::Enter:
            boxAnswer_ = !yesNo                  ? BoxAnswer::Ok
                         : style.secondIsDefault ? BoxAnswer::No
                                                 : BoxAnswer::Yes;
            break;
        case BoxAction::Escape:
        case BoxAction::CloseBox:
            if (style.leavesByEscape) {
                boxAnswer_ = BoxAnswer::Ok;
            }
            break;
        case BoxAction::Yes:
        case BoxAction::No:
            if (yesNo) {
                boxAnswer_ = action == BoxAction::Yes ? BoxAnswer::Yes : BoxAnswer::No;
            }
            break;
    }
}

void MemoryDesktop::RunEventLoop() {
    while (!inputs_.empty() || wakes_ > 0) {
        DispatchPendingEvents();
    }
}

void MemoryDesktop::ExitNow(int status, Exit /*exit*/) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace testing_desktop
