#include "platform/DesktopBase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/DirectoryBuffer.h"
#include "platform/EventDelivery.h"
#include "platform/FrameAnswer.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "resources/Errors.h"

namespace platform {
namespace {

// Window managers animate a restore for a fraction of a second (openbox for 150 ms).
constexpr int kRestoreTimeout = 1000;
// A window manager shows a window minimised within milliseconds; one that does not minimise
// windows at all (dwm) holds the goodbye up no longer than this.
constexpr int kMinimiseTimeout = 500;
// A window manager answers a change of the frame within milliseconds; on a loaded machine or
// over a distant display's link, within a second.
constexpr int kFrameAnswerTimeout = 1000;
// The least time for a window manager's answers to fall quiet.
constexpr int kLeastQuiet = 30;
// The least time for them to fall quiet where the last answer may not be the change's own: one
// that still shows the size the window had before a change of its size (an earlier change's
// answer, a refusal, or the manager's own frame redrawn as the size bounds open and close around
// the change, the resize handle of fluxbox and openbox, with the change's own answer behind it,
// late on a busy machine), or none yet to a change made from reads older than an answer that
// came as it began, which may have changed nothing (sway says nothing of a change it leaves as it
// was). A refusal ends the animation, which pays this once.
constexpr int kDoubtfulQuiet = 250;
// A window system shows a window it has been asked to within milliseconds; on a loaded
// machine within a second or two.
constexpr int kExposeTimeout = 3000;
// A window manager that says how wide its frame is says it as it frames the window, or a
// moment later (awesome).
constexpr int kDecorationTimeout = 500;
// A display draws what it was sent within milliseconds; one that does not answer (a link gone
// quiet) holds the end up no longer than this.
constexpr int kLastFrameTimeout = 250;
// The tick's pause ends asleep, taking no event: a wait for events, which wakes by a timer of
// its own, could end that much late.
constexpr int kPauseEnd = 2;
// How much of a tick's own work, and of the lateness of the pause before, the next pause makes
// up for: a tick takes about a millisecond of work, more on a loaded machine; a handler that ran
// longer (a box answered during the pump) is not made up for.
constexpr int kMostMadeUp = 5;
// How many of the sizes asked for last are told from a window manager's own, and how many
// times after each change each size fallen behind is asked again for the last: a manager's
// answer comes in up to three events (openbox's: the size, the place, its own notice), and Wine
// gives the Windows window each of them.
constexpr std::size_t kAskedSizesKept = 8;
constexpr std::ptrdiff_t kAsksAgain = 3;

// Raises a flag for as long as it lives.
class FlagRaised final {
public:
    explicit FlagRaised(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagRaised() { flag_ = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    bool& flag_;
};

}  // namespace

DesktopBase::DesktopBase(const WindowDesign& design, std::unique_ptr<platform::System> system)
    : design_(design), system_(std::move(system)) {}

void DesktopBase::Run(FormEvents& events) {
    Attach(events);
    RaiseLoad();
    RunEventLoop();
    EndProgram();
}

void DesktopBase::Attach(FormEvents& events) {
    events_ = &events;
    if (std::exchange(closeRequestsWatched_, true)) {
        return;
    }
    if (const std::optional<int> descriptor = system_->CloseRequestsDescriptor()) {
        WatchReadable(*descriptor, [this] {
            for (const std::int16_t mode : system_->TakeCloseRequests()) {
                RaiseClose(mode);
            }
        });
    }
    system_->DeliverCloseRequestsToEventLoop();
}

template <typename Handler>
void DesktopBase::RunHandler(Handler&& handler) {
    if (events_ == nullptr) {
        return;
    }
    ++handlerDepth_;
    handler(*events_);
    if (--handlerDepth_ == 0) {
        WakeIfIdle();
    }
}

void DesktopBase::RaiseLoad() {
    RunHandler([this](FormEvents& events) { DeliverLoad(*this, events); });
}

void DesktopBase::RaiseClick() {
    RunHandler([this](FormEvents& events) { DeliverClick(*this, events); });
}

void DesktopBase::RaiseClose(std::int16_t unloadMode) {
    if (failing_) {
        system_->EndProcess(EXIT_FAILURE);
    }
    const std::int16_t outer = std::exchange(closing_, unloadMode);
    RunHandler([this, unloadMode](FormEvents& events) { DeliverClose(*this, events, unloadMode); });
    closing_ = outer;
}

// While the failure report shows, a close request ends the program at once.
void DesktopBase::QueueClose(std::int16_t unloadMode) {
    if (failing_) {
        RaiseClose(unloadMode);
    }
    queuedCloses_.push_back(unloadMode);
    WakeIfIdle();
}

void DesktopBase::WakeIfIdle() {
    if (handlerDepth_ == 0 && !queuedCloses_.empty() && !wakePosted_) {
        wakePosted_ = true;
        PostWake();
    }
}

void DesktopBase::Wake() {
    wakePosted_ = false;
    if (handlerDepth_ == 0) {
        RaiseQueuedCloses();
    }
}

void DesktopBase::RaiseQueuedCloses() {
    const std::deque<std::int16_t> pending = std::exchange(queuedCloses_, {});
    for (const std::int16_t mode : pending) {
        RaiseClose(mode);
    }
}

void DesktopBase::PumpEvents() {
    DispatchPendingEvents();
    RaiseQueuedCloses();
}

void DesktopBase::AwaitWindowSystem(const std::function<bool()>& done, int milliseconds,
                                    std::optional<std::chrono::steady_clock::time_point> wakeAt) {
    const auto deadline = Now() + std::chrono::milliseconds(milliseconds);
    DispatchWindowSystemEvents();
    while (!done()) {
        const auto now = Now();
        if (now >= deadline) {
            return;
        }
        const auto until = wakeAt && *wakeAt > now ? std::min(deadline, *wakeAt) : deadline;
        WaitForWindowSystemEvents(
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
    }
}

// A change of the frame is over once the window manager has carried it out: the next step of an
// animation starts from the frame it has realised, never from one it has yet to answer, and
// nothing reads back a value that only an earlier change showed. Each change is judged alone,
// value by value (platform/FrameAnswer.h). An answer still showing a value as before is taken as
// the manager's refusal only once its answers have fallen quiet for twice the time the last
// change took to be carried out, so an answer to an earlier step or the first part of an answer
// in two does not end the wait. A manager that has never answered a change within the bound is
// not waited on again until it answers; one that has answered before is only slow (a loaded
// machine), and is waited on at every change. So is one whose answer came between the reads the
// change was made from and the change; but its silence is most likely a change that changed
// nothing, as the reads were older than its answer (sway, which gives a window its least size as
// it shows it and says nothing of a change it leaves as it was), and costs the longer quiet, not
// the bound. A frame that is already as asked is not changed, so nothing answers it. The size a
// change left unanswered shows is an earlier change's: the window does not take it
// (FollowShownSize), as that would undo the change.
void DesktopBase::PlaceFrame(const PixelFrame& frame) {
    {
        const FlagRaised placing(placingFrame_);
        // Answers already here belong to earlier changes, and show a manager that answers.
        const std::optional<FrameAnswers> looked = FrameAnswered();
        const PixelFrame read = Frame();
        DispatchWindowSystemEvents();
        const std::optional<FrameAnswers> before = FrameAnswered();
        const bool answersCame = looked && before && before->count != looked->count;
        if (answersCame) {
            answeredOnce_ = true;
        }
        const PixelFrame was = Frame();
        const PixelFrame asked = SetFrame(frame);
        const bool fromOlderReads = answersCame && was != read;
        const bool answered =
            !before || asked == was || AwaitFrameAnswer(before->count, was, asked, fromOlderReads);
        askedAgainFor_.clear();
        if (answered) {
            FollowShownSize(false);
        }
    }
    OnFramePlaced();
}

void DesktopBase::FrameChangedByWindowSystem() {
    if (!placingFrame_) {
        FollowShownSize(true);
    }
}

// The size the window system shows, against the sizes the window has had (FrameAnswer.h). A
// size of the window manager's own (a least height, a tiling cell, a maximised window's) is
// right: the window takes it where the toolkit does not hold it already, and the program goes
// on from it. An answer fallen behind (a size asked before the last: a manager that took a run
// of changes together and answered an earlier one last, which Wine then gives the Windows
// window) is left to the answers still on their way while a change is placed; once the window
// system changes the frame by itself, it is asked again for the last size, a few times at most
// for each such size after each change, so that a manager that insists on it has its way.
void DesktopBase::FollowShownSize(bool changedByItself) {
    const PixelFrame client = ClientArea();
    const PixelSize shown{client.width, client.height};
    switch (JudgeSize(sizesHad_, shown)) {
        case SizeVerdict::AsAsked:
            break;
        case SizeVerdict::FallenBehind:
            if (!changedByItself) {
                return;
            }
            // A minimised or maximised window shows a size of its state's.
            if (NativeState() == NativeWindowState::Normal &&
                std::count_if(askedAgainFor_.begin(), askedAgainFor_.end(),
                              [shown](PixelSize size) { return SameSize(size, shown); }) <
                    kAsksAgain) {
                askedAgainFor_.push_back(shown);
                const PixelSize last = sizesHad_.asked.back();
                SetClientArea({client.left, client.top, last.width, last.height});
                OnFramePlaced();
                return;
            }
            [[fallthrough]];
        case SizeVerdict::ManagersOwn:
            sizesHad_.managersOwn = shown;
            break;
    }
    if (!SameSize(HeldClientSize(), shown)) {
        AdoptClientSize(shown);
    }
}

bool DesktopBase::AwaitFrameAnswer(std::uint64_t answersBefore, const PixelFrame& was,
                                   const PixelFrame& asked, bool fromOlderReads) {
    using std::chrono::milliseconds;
    const auto start = Now();
    const auto bound = start + milliseconds(kFrameAnswerTimeout);
    const auto quiet =
        std::clamp(2 * carryingOut_, milliseconds(kLeastQuiet), milliseconds(kFrameAnswerTimeout));
    const auto doubtful = std::max(quiet, milliseconds(kDoubtfulQuiet));
    const auto unanswered = fromOlderReads ? std::min(bound, start + doubtful) : bound;
    std::uint64_t seen = answersBefore;
    auto lastAnswer = start;
    while (true) {
        const std::optional<FrameAnswers> answers = FrameAnswered();
        const auto now = Now();
        if (answers && answers->count != seen) {
            seen = answers->count;
            lastAnswer = now;
            answering_ = true;
            answeredOnce_ = true;
        }
        if (seen != answersBefore) {
            if (JudgeAnswer(was, asked, Frame()) == AnswerVerdict::CarriedOut) {
                carryingOut_ = std::chrono::ceil<milliseconds>(now - start);
                return true;
            }
        }
        const auto deadline =
            seen == answersBefore
                ? unanswered
                : std::min(bound, lastAnswer + (ShownSizeFallenBehind() ? doubtful : quiet));
        if (now >= deadline || (!answering_ && seen == answersBefore)) {
            // Silent is a manager that has never answered; one that has is only slow.
            answering_ = answering_ && (seen != answersBefore || answeredOnce_);
            return seen != answersBefore;
        }
        WaitForWindowSystemEvents(
            static_cast<int>(std::chrono::ceil<milliseconds>(deadline - now).count()));
    }
}

// Whether the last answer shows a size asked for before the last: its answers are given the
// longer quiet to fall silent, for the change to be judged on them.
bool DesktopBase::ShownSizeFallenBehind() {
    const PixelFrame client = ClientArea();
    return JudgeSize(sizesHad_, {client.width, client.height}) == SizeVerdict::FallenBehind;
}

// The tick's pause: what the tick set (the bar, the label's blink) is painted and sent to the
// window system at its start, so it is on the screen for the whole pause; until the pause's
// last milliseconds the window system's own events are let through as they come (a
// compositor's, the window manager's, the paint of what a closed box uncovered), which runs no
// handler of the program and takes no input; the pause ends asleep, on time. A pause that
// follows the last one closely (a tick's own work: the pump, the bar, the label) ends a whole
// pause after the last was due to end, so that neither that work nor the last pause's waking
// late adds to the tick, and the run keeps its pace of one tick a pause.
void DesktopBase::Sleep(std::uint32_t milliseconds) {
    const auto now = Now();
    const auto pause = std::chrono::milliseconds(milliseconds);
    const bool closeBehind =
        pauseDue_ && now - *pauseDue_ <= std::chrono::milliseconds(kMostMadeUp);
    const auto end = closeBehind ? *pauseDue_ + pause : now + pause;
    pauseDue_ = end;
    PaintNow();
    AwaitWindowSystem(
        [] { return false; },
        static_cast<int>(std::chrono::floor<std::chrono::milliseconds>(end - now).count()) -
            kPauseEnd);
    LookAgainAtEventsSetAside();
    SleepUntil(end);
}

// The box's style is decoded here once, with its least width at the desktop's resolution; an
// answer that its buttons cannot give is no answer.
int DesktopBase::ShowMessage(std::string_view text, int style) {
    MessageStyle decoded = DecodeMessageStyle(style);
    decoded.leastWidth = ToPixels(float(kLeastBoxWidth));
    const std::optional<BoxAnswer> answer = ShowBox(text, decoded);
    const std::optional<int> id = answer ? AnswerId(decoded, *answer) : std::nullopt;
    if (!id) {
        throw RuntimeError(std::string(resources::kMessageBoxFailed));
    }
    return *id;
}

// The first showing centres the window on the screen for the size it has then, and again once
// the window manager has framed it: only then is the frame's real size known.
void DesktopBase::Show() {
    const bool first = !std::exchange(shownOnce_, true);
    if (first) {
        CentreOnScreen();
    }
    ShowWindow();
    if (first) {
        CentreOnScreen();
    }
}

// Visible, seen, then active with the focus on the button and painted: the centring that
// follows the first show counts the window manager's frame.
void DesktopBase::ShowWindow() {
    MapWindow();
    AwaitWindowSystem([this] { return Exposed(); }, kExposeTimeout);
    AwaitWindowSystem([this] { return DecorationKnown(); }, kDecorationTimeout);
    DispatchWindowSystemEvents();
    ActivateWindow();
    FocusButton();
    Refresh();
}

void DesktopBase::CentreOnScreen() {
    const PixelFrame screen = ScreenFrame();
    const PixelFrame now = Frame();
    PixelFrame centred = now;
    centred.left = screen.left + (screen.width - now.width) / 2;
    centred.top = screen.top + (screen.height - now.height) / 2;
    if (centred != now) {
        PlaceFrame(centred);
    }
}

void DesktopBase::EndForDestroyedWindow() {
    std::fputs(std::string(resources::kWindowDestroyed).c_str(), stderr);
    system_->EndProcess(EXIT_FAILURE);
    std::abort();  // a System's EndProcess never returns
}

// Logging off and a task manager end the program at once, waiting for nothing; every other end
// is the goodbye's, whose last frame reaches the screen first unless the display does not
// answer in time.
void DesktopBase::EndProgramNow() {
    const bool fromOutside = closing_ == kUnloadAppWindows || closing_ == kUnloadAppTaskManager;
    if (!fromOutside) {
        AwaitPresented(kLastFrameTimeout);
    }
    system_->EndProcess(EXIT_SUCCESS);
    std::abort();  // a System's EndProcess never returns
}

// One report in a stop box, then the failure status. A box that cannot be shown changes
// nothing about the end.
void DesktopBase::ReportFailureAndEndNow(std::string_view error) {
    failing_ = true;
    system_->SetEndStatus(EXIT_FAILURE);
    std::string report(resources::kRuntimeErrorReport);
    report.append("\n\n").append(error);
    try {
        ShowMessage(report, kMbOk + kMbIconError);
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the end follows anyway
    }
    system_->EndProcess(EXIT_FAILURE);
    std::abort();  // a System's EndProcess never returns
}

int DesktopBase::ToPixels(float twips) const {
    return static_cast<int>(std::lround(double(twips) * PixelsPerInch() / kTwipsPerInch));
}

float DesktopBase::ToTwips(int pixels) const {
    return static_cast<float>(double(pixels) * kTwipsPerInch / PixelsPerInch());
}

PixelFrame DesktopBase::ToPixels(const Bounds& bounds) const {
    return {ToPixels(float(bounds.left)), ToPixels(float(bounds.top)),
            ToPixels(float(bounds.width)), ToPixels(float(bounds.height))};
}

// The controls by the frame's rule, rounded to the nearest pixel: within half a pixel of the
// design at any resolution, where cutting off the fraction could put a control a whole pixel
// from it.
ControlPixels DesktopBase::LayOutControls() const {
    return {
        .command1 = ToPixels(design_.command1.bounds),
        .label1 = ToPixels(design_.label1.bounds),
        .progressBar1 = ToPixels(design_.progressBar1.bounds),
        .clientWidth = ToPixels(float(design_.clientWidth)),
        .clientHeight = ToPixels(float(design_.clientHeight)),
    };
}

PixelFrame DesktopBase::Frame() {
    const PixelFrame client = ClientArea();
    const PixelMargins margins = Decoration();
    const PixelSize counted =
        CountedDecoration({margins.left + margins.right, margins.top + margins.bottom});
    return {client.left - margins.left, client.top - margins.top, client.width + counted.width,
            client.height + counted.height};
}

PixelFrame DesktopBase::SetFrame(const PixelFrame& frame) {
    const PixelMargins margins = Decoration();
    const PixelSize counted =
        CountedDecoration({margins.left + margins.right, margins.top + margins.bottom});
    const PixelSize client{std::max(1, frame.width - counted.width),
                           std::max(1, frame.height - counted.height)};
    sizesHad_.asked.push_back(client);
    if (sizesHad_.asked.size() > kAskedSizesKept) {
        sizesHad_.asked.pop_front();
    }
    SetClientArea(
        {frame.left + margins.left, frame.top + margins.top, client.width, client.height});
    return {frame.left, frame.top, client.width + counted.width, client.height + counted.height};
}

PixelSize DesktopBase::CountedDecoration(PixelSize reported) const {
    const ControlPixels controls = LayOutControls();
    const auto right = [](const PixelFrame& f) { return f.left + f.width; };
    const auto bottom = [](const PixelFrame& f) { return f.top + f.height; };
    const int roomWidth = std::max(right(controls.command1), right(controls.label1));
    const int roomHeight = std::max(bottom(controls.command1), bottom(controls.label1));
    const int widest = std::max(0, ToPixels(float(design_.workingWidth)) - roomWidth);
    const int tallest = std::max(0, ToPixels(float(design_.workingHeight)) - roomHeight);
    return {std::clamp(reported.width, 0, widest), std::clamp(reported.height, 0, tallest)};
}

void DesktopBase::SeedRandom() {
    random_.SeedFromClock();
}

float DesktopBase::NextRandom() {
    return random_.Next();
}

std::unique_ptr<FileSystemObject> DesktopBase::CreateFileSystemObject() {
    return system_->CreateFileSystemObject();
}

void DesktopBase::StartProgram(std::string_view name, int windowStyle) {
    system_->StartProgram(name, windowStyle);
}

std::uint32_t DesktopBase::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(system_->WindowsDirectory(), buffer, size);
}

std::uint32_t DesktopBase::GetSystemDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(system_->SystemDirectory(), buffer, size);
}

float DesktopBase::Left() {
    return ToTwips(Frame().left);
}
float DesktopBase::Top() {
    return ToTwips(Frame().top);
}
float DesktopBase::Width() {
    return ToTwips(Frame().width);
}
float DesktopBase::Height() {
    return ToTwips(Frame().height);
}

// Each setter changes its own value alone; the others stay as the window system has them.
void DesktopBase::SetFrameValue(FrameValue value, float twips) {
    PixelFrame frame = Frame();
    frame.*value = ToPixels(twips);
    PlaceFrame(frame);
}

void DesktopBase::SetLeft(float twips) {
    SetFrameValue(&PixelFrame::left, twips);
}
void DesktopBase::SetTop(float twips) {
    SetFrameValue(&PixelFrame::top, twips);
}
void DesktopBase::SetWidth(float twips) {
    SetFrameValue(&PixelFrame::width, twips);
}
void DesktopBase::SetHeight(float twips) {
    SetFrameValue(&PixelFrame::height, twips);
}

void DesktopBase::Move(float left, float top, float width, float height) {
    PlaceFrame({ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)});
}

int DesktopBase::WindowState() {
    switch (NativeState()) {
        case NativeWindowState::Minimised:
            return kStateMinimized;
        case NativeWindowState::Maximised:
            return kStateMaximized;
        case NativeWindowState::Normal:
            break;
    }
    return kStateNormal;
}

// What follows a restore (the goodbye's shrink) starts from the normal window: from minimised
// it is seen once the window manager shows the window whole again, from maximised once it has
// given it back its own size. What follows a minimise (the goodbye's end) comes once the window
// manager shows the window minimised, so that the minimise is seen before the window goes.
// Where the window system does not say when a change has reached the screen, the change is
// given the time it takes there.
void DesktopBase::SetWindowState(int state) {
    const NativeWindowState wanted = state == kStateNormal      ? NativeWindowState::Normal
                                     : state == kStateMinimized ? NativeWindowState::Minimised
                                                                : NativeWindowState::Maximised;
    const NativeWindowState was = NativeState();
    SetNativeState(wanted);
    const auto seenBy =
        Now() + (was != wanted ? UnseenStateChange(was, wanted) : std::chrono::milliseconds(0));
    const auto shown = [this, seenBy](bool there) { return there && Now() >= seenBy; };
    if (wanted == NativeWindowState::Normal && was != NativeWindowState::Normal) {
        AwaitWindowSystem([&] { return shown(ShownNormal()); }, kRestoreTimeout, seenBy);
    } else if (wanted == NativeWindowState::Minimised) {
        AwaitWindowSystem([&] { return shown(ShownMinimised()); }, kMinimiseTimeout, seenBy);
    }
}

void DesktopBase::SetMousePointer(int pointer) {
    SetBusyPointer(pointer == kHourglassPointer);
}

// A button enabled again in the active window takes back the focus it lost when it was
// disabled, so that Enter and Space press it again.
void DesktopBase::SetCommand1Enabled(bool enabled) {
    EnableButton(enabled);
    if (enabled && WindowActive()) {
        FocusButton();
    }
}

void DesktopBase::SetProgressBar1Value(float value) {
    const ProgressBarDesign& bar = design_.progressBar1;
    if (std::isnan(value) || value < float(bar.minimum) || value > float(bar.maximum)) {
        throw RuntimeError(std::string(resources::kInvalidPropertyValue));
    }
    SetBarPosition(static_cast<int>(value));
}

}  // namespace platform
