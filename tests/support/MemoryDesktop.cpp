/*
 * Plays a window, its window manager, its message box and its operating system in memory, on a
 * clock that sleeping, painting and waiting move on without real delay. The frame the manager has
 * granted (frame_) is kept apart from the one on show (shown_). A change under a manager queues
 * answers with due times, and dispatching events takes them one by one, shows their frames and
 * tells the base class. Inputs queue in the same way and are delivered by the event loop or by the
 * loop of a showing box.
 */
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
    // A reference, so a change to the set after creation is seen here, and the set must outlive
    // this object.
    const std::set<std::string>& files_;
};

}  // namespace

MemoryDesktop::MemoryDesktop(const platform::WindowDesign& design)
    : DesktopBase(design, std::make_unique<MemorySystem>()),
      system(static_cast<MemorySystem&>(OperatingSystem())) {
    const platform::ControlPixels pixels = LayOutControls();
    // The decoration is added on both sides: a client 300 wide with 4 at the left and 4 at the
    // right gives a frame 308 wide.
    frame_ = {0, 0, pixels.clientWidth + decoration.left + decoration.right,
              pixels.clientHeight + decoration.top + decoration.bottom};
    held_ = {pixels.clientWidth, pixels.clientHeight};
    ShowFrame(frame_);
}

void MemoryDesktop::ShowFrame(const platform::PixelFrame& frame) {
    // Only a change is recorded, so the list holds no two equal frames in a row, however many
    // answers repeat one.
    if (framesShown_.empty() || framesShown_.back() != frame) {
        framesShown_.push_back(frame);
    }
    shown_ = frame;
}

void MemoryDesktop::PaintNow() {
    screen_.paints += screen_.windowShown ? 1 : 0;
}

void MemoryDesktop::SleepUntil(std::chrono::steady_clock::time_point end) {
    // Rounding up keeps a sleeper from waking early: an end at 10.2 ms sets the clock to 11. The
    // maximum keeps an end already past from turning the clock back.
    clock_ = std::max(clock_, std::chrono::ceil<std::chrono::milliseconds>(end.time_since_epoch()));
}

std::unique_ptr<platform::FileSystemObject> MemorySystem::CreateFileSystemObject() {
    return std::make_unique<MemoryFileTest>(existingFiles);
}

void MemorySystem::StartProgram(std::string_view name, int /*windowStyle*/) {
    // The check comes before the record, so a program that fails to start never appears in the
    // started list.
    if (!startablePrograms.contains(std::string(name))) {
        throw platform::RuntimeError(resources::FileNotFound(name));
    }
    started.emplace_back(name);
}

void MemorySystem::EndProcess(int status) {
    std::fputs(presentedBeforeEnd ? "the end after the last frame\n" : "the end at once\n", stderr);
    // _Exit runs no destructors or exit handlers and need not flush the streams, so buffered
    // output has to be written out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

void MemoryDesktop::Refresh() {
    ++screen_.paints;
    // A repaint costs time on the clock, so painting can make a queued answer fall due.
    clock_ += paintTime;
}

// A window manager gives a window its least size and its place as it shows it.
void MemoryDesktop::MapWindow() {
    screen_.windowShown = true;
    if (!windowManager || !windowManager->answers) {
        return;
    }
    const WindowManager& manager = *windowManager;
    const platform::PixelFrame before = frame_;
    // Only the granted frame changes here; the shown one stays as it was until the answer is
    // dispatched.
    frame_ = AsTheManagerAllows(manager, frame_);
    if (frame_ != before) {
        // The X server's answer alone: a manager sends none of its own for a change it made.
        answersOnTheWay_.push_back(
            {clock_ + std::chrono::milliseconds(manager.answerMilliseconds), frame_});
    }
}

platform::PixelFrame MemoryDesktop::AsTheManagerAllows(const WindowManager& manager,
                                                       platform::PixelFrame frame) const {
    // The least sizes are those of the client area, so the decoration is added before comparing.
    // The size is settled before centring, which depends on it: a frame 300 wide on a screen 800
    // wide from 0 goes to 250.
    frame.width =
        std::max(frame.width, manager.leastClientWidth + decoration.left + decoration.right);
    frame.height =
        std::max(frame.height, manager.leastClientHeight + decoration.top + decoration.bottom);
    if (manager.centres) {
        frame.left = kScreen.left + (kScreen.width - frame.width) / 2;
        frame.top = kScreen.top + (kScreen.height - frame.height) / 2;
    }
    return frame;
}

void MemoryDesktop::EnableButton(bool enabled) {
    screen_.buttonEnabled = enabled;
    // Disabling the button drops its focus, and enabling it again does not bring the focus back.
    screen_.buttonFocused = screen_.buttonFocused && enabled;
}

void MemoryDesktop::SetLabel1Visible(bool visible) {
    screen_.labelShown = visible;
}

void MemoryDesktop::SetProgressBar1Visible(bool visible) {
    screen_.barShown = visible;
}

platform::PixelFrame MemoryDesktop::ClientArea() {
    // Worked out from the shown frame, so a caller sees the old area until the manager's answer
    // has been dispatched.
    return {shown_.left + decoration.left, shown_.top + decoration.top,
            shown_.width - decoration.left - decoration.right,
            shown_.height - decoration.top - decoration.bottom};
}

// The frame is the client area and the whole decoration around it. A window manager carries
// the change out as its rules say, and shows it with its answers.
void MemoryDesktop::SetClientArea(const platform::PixelFrame& client) {
    const platform::PixelFrame asked{client.left - decoration.left, client.top - decoration.top,
                                     client.width + decoration.left + decoration.right,
                                     client.height + decoration.top + decoration.bottom};
    // Keeps the size asked for, even where the manager grants another or does not answer.
    held_ = {client.width, client.height};
    // With no manager, or before the window is shown, the change takes effect at once and queues
    // no answer.
    if (!windowManager || !screen_.windowShown) {
        frame_ = asked;
        ShowFrame(frame_);
        return;
    }
    const WindowManager& manager = *windowManager;
    if (!manager.answers) {
        return;
    }
    const platform::PixelFrame before = frame_;
    if (!manager.keepsPlace) {
        frame_.left = asked.left;
        frame_.top = asked.top;
    }
    frame_.width = asked.width;
    frame_.height = asked.height;
    frame_ = AsTheManagerAllows(manager, frame_);
    // Set after the limits, so the manager's own size wins over the least size. It is a frame
    // size, decoration included.
    if (manager.ownSize) {
        frame_.width = manager.ownSize->width;
        frame_.height = manager.ownSize->height;
    }
    // This return comes before the count of changes below, so a request that alters nothing does
    // not use up the slower first answer.
    if (frame_ == before && !manager.answersNoChange) {
        return;
    }
    // With 50 ms for the first answer and 10 ms for the others, the first change is answered after
    // 50 ms and later ones after 10.
    const int late = changesAnswered_++ == 0
                         ? std::max(manager.firstAnswerMilliseconds, manager.answerMilliseconds)
                         : manager.answerMilliseconds;
    // Two answers that still show the old frame: the count of answers rises though the change has
    // not been shown yet.
    if (manager.redrawsFirst && (frame_.width != before.width || frame_.height != before.height)) {
        answersOnTheWay_.push_back({clock_, before});
        answersOnTheWay_.push_back({clock_, before});
    }
    auto due = clock_ + std::chrono::milliseconds(late);
    if (!answersOnTheWay_.empty()) {
        // Dispatching looks only at the front of the queue, so a new answer is never due before
        // the last one queued: behind one due at 50, an answer for 20 waits until 50.
        due = std::max(due, answersOnTheWay_.back().due);
    }
    if (manager.inTwoParts) {
        // The new size shows first at the old place, and the whole change follows 1 ms later.
        answersOnTheWay_.push_back({due, {before.left, before.top, frame_.width, frame_.height}});
        due += std::chrono::milliseconds(1);
    }
    for (int i = 0; i < manager.answersPerChange; ++i) {
        // Equal answers are still dispatched and counted one at a time.
        answersOnTheWay_.push_back({due, frame_});
    }
}

std::optional<platform::FrameAnswers> MemoryDesktop::FrameAnswered() {
    // Nothing here means that no manager is there to answer, which differs from a count of zero,
    // where an answer may still come.
    if (!windowManager || !screen_.windowShown) {
        return std::nullopt;
    }
    return answers_;
}

void MemoryDesktop::SetNativeState(platform::NativeWindowState state) {
    const bool restore = screen_.state != platform::NativeWindowState::Normal &&
                         state == platform::NativeWindowState::Normal;
    const bool minimise = screen_.state != platform::NativeWindowState::Minimised &&
                          state == platform::NativeWindowState::Minimised;
    // Asking again for the state already set does not restart the count, so a repeated request
    // cannot put off the moment it shows.
    if (restore || minimise) {
        stateEventsLeft_ = kStateChangeEvents;
    }
    screen_.state = state;
}

bool MemoryDesktop::ShownMinimised() {
    // The state asked for counts as shown only after enough rounds of dispatching have run its
    // events down to zero.
    return screen_.state == platform::NativeWindowState::Minimised && stateEventsLeft_ == 0;
}

bool MemoryDesktop::ShownNormal() {
    return screen_.state == platform::NativeWindowState::Normal && stateEventsLeft_ == 0;
}

void MemoryDesktop::DispatchWindowSystemEvents() {
    stateEventsLeft_ = std::max(0, stateEventsLeft_ - 1);
    if (!answersOnTheWay_.empty() && answersOnTheWay_.front().due <= clock_) {
        // Copied before the pop, which destroys the entry. The pop and the new count both come
        // before the base class is told, so whatever it calls in turn finds this answer already
        // taken and counted.
        const platform::PixelFrame shows = answersOnTheWay_.front().shows;
        answersOnTheWay_.pop_front();
        answers_ = {answers_.count + 1};
        ShowFrame(shows);
        FrameChangedByWindowSystem();
    }
}

void MemoryDesktop::ResizeFromOutside(platform::PixelSize client) {
    frame_.width = client.width + decoration.left + decoration.right;
    frame_.height = client.height + decoration.top + decoration.bottom;
    // Shown at once and not counted as an answer, so it cannot be taken for the manager's reply to
    // a request.
    ShowFrame(frame_);
    FrameChangedByWindowSystem();
}

// The clock runs on to the next event due, or to the end of the wait where none is.
void MemoryDesktop::WaitForWindowSystemEvents(int milliseconds) {
    const auto end = clock_ + std::chrono::milliseconds(milliseconds);
    if (stateEventsLeft_ > 0) {
        clock_ += std::chrono::milliseconds(1);
    } else if (!answersOnTheWay_.empty()) {
        // From 100 with a wait of 20, an answer due at 110 stops the clock there, one due at 150
        // lets it reach 120 undelivered, and one overdue since 90 leaves it at 100.
        clock_ = std::max(clock_, std::min(end, answersOnTheWay_.front().due));
    } else {
        clock_ = end;
    }
    DispatchWindowSystemEvents();
}

// Input to the window waits while a box shows, as a disabled owner window takes none; the
// requests of a task manager and of the session go through.
void MemoryDesktop::DispatchPendingEvents() {
    DispatchWindowSystemEvents();
    // The queue is emptied before delivery, so an input put back for a showing box waits for the
    // next round instead of being met again in this one.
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
            // A key press that finds the button disabled or without focus is dropped, not kept for
            // later.
            if (screen_.buttonEnabled && screen_.buttonFocused) {
                RaiseClick();
            }
            break;
        case Input::CloseBox:
            QueueClose(platform::kUnloadFormControlMenu);
            break;
        case Input::TaskManagerClose:
            ArriveFromOutside(platform::kUnloadAppTaskManager);
            break;
        case Input::SessionEnd:
            ArriveFromOutside(platform::kUnloadAppWindows);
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
    // The action is taken out before it runs, so it serves one box only and may itself set the
    // action for the next.
    if (auto action = std::exchange(whileNextBoxShows, nullptr)) {
        action();
    }
    // The box's modal loop: it ends with an answer, or with nothing left that could give one.
    while (!boxAnswer_ && (!inputs_.empty() || wakes_ > 0)) {
        DispatchPendingEvents();
    }
    // Cleared only once the loop has ended, since ActOnBox and the holding back of inputs both
    // depend on it; window input then flows again.
    screen_.box.reset();
    screen_.boxMinimised = false;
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
            // Enter takes the default button: OK on a plain box, and on a Yes/No box No if the
            // second button is the default, otherwise Yes.
            boxAnswer_ = !yesNo                  ? BoxAnswer::Ok
                         : style.secondIsDefault ? BoxAnswer::No
                                                 : BoxAnswer::Yes;
            break;
        case BoxAction::Escape:
        case BoxAction::CloseBox:
            // A box that cannot be left by Escape ignores its close box too and stays unanswered.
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
        case BoxAction::Minimise:
            // Minimising gives no answer, so the box goes on showing or waits minimised, as its
            // style says.
            screen_.boxMinimised = !style.showsAgainWhenMinimised;
            break;
    }
}

void MemoryDesktop::RunEventLoop() {
    // Returns when no input or wake is left, where a real loop would wait for more; frame answers
    // on the way do not keep it running.
    while (!inputs_.empty() || wakes_ > 0) {
        DispatchPendingEvents();
    }
}

// As a signal: it ends the process at once until the event loop takes such requests.
void MemoryDesktop::ArriveFromOutside(std::int16_t unloadMode) {
    system.SendCloseRequest(unloadMode);
    // The request is sent first, and the system then tells whether the event loop takes it. If
    // not, EndProcess does not return, so the callback below is never reached.
    if (!system.DeliveredToEventLoop()) {
        system.EndProcess(system.EndStatus());
    }
    if (onReadable_ && system.Readable()) {
        onReadable_();
    }
}

void MemoryDesktop::WatchReadable(int descriptor, std::function<void()> onReadable) {
    // Only the memory system's own descriptor is watched; a callback for another is dropped, and a
    // later one for this descriptor replaces the earlier.
    if (descriptor == MemorySystem::kDescriptor) {
        onReadable_ = std::move(onReadable);
    }
}

}  // namespace testing_desktop
