#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/DesktopBase.h"

namespace testing_desktop {

// The operating system in memory: the files that exist and the programs that start, and close
// requests from outside sent by the test.
class MemorySystem final : public platform::System {
public:
    std::string windowsDirectory = "C:\\WINDOWS";
    std::string systemDirectory = "C:\\WINDOWS\\system32";
    std::set<std::string> existingFiles;
    std::set<std::string> startablePrograms;
    // What has been started, in order.
    std::vector<std::string> started;
    // A close request from outside, with its unload mode: the descriptor becomes readable.
    void SendCloseRequest(std::int16_t unloadMode) { closeRequests_.push_back(unloadMode); }
    [[nodiscard]] bool DeliveredToEventLoop() const { return deliveredToEventLoop_; }
    [[nodiscard]] int EndStatus() const { return endStatus_; }
    // The end says on standard error whether the last frame was awaited, for the tests.
    bool presentedBeforeEnd = false;
    // The descriptor it gives.
    static constexpr int kDescriptor = 7;

    [[nodiscard]] std::unique_ptr<platform::FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    [[nodiscard]] std::string WindowsDirectory() override { return windowsDirectory; }
    [[nodiscard]] std::string SystemDirectory() override { return systemDirectory; }
    [[nodiscard]] std::optional<int> CloseRequestsDescriptor() const override {
        return kDescriptor;
    }
    [[nodiscard]] bool Readable() const { return !closeRequests_.empty(); }
    [[nodiscard]] std::vector<std::int16_t> TakeCloseRequests() override {
        return std::exchange(closeRequests_, {});
    }
    void DeliverCloseRequestsToEventLoop() override { deliveredToEventLoop_ = true; }
    void SetEndStatus(int status) override { endStatus_ = status; }
    [[noreturn]] void EndProcess(int status) override;

private:
    std::vector<std::int16_t> closeRequests_;
    bool deliveredToEventLoop_ = false;
    int endStatus_ = 0;
};

// A backend without a display, as GLFW's null platform and SDL's dummy driver are: the native
// primitives of DesktopBase kept in memory, so that every shared rule runs as on a real
// desktop. Its window system realises a frame at once, in whole pixels at 96 dots per inch,
// with a frame of its own around a client area of at least one pixel; it answers a restore
// to the normal state over a few of its own events, as a window manager that animates it does, and
// queues input until the event loop or a pump dispatches it.
class MemoryDesktop final : public platform::DesktopBase {
public:
    // What arrives from outside, in the order it arrives.
    enum class Input { Enter, Space, CloseBox, TaskManagerClose, SessionEnd };
    // What a user does to a message box that shows; Minimise is the window manager's.
    enum class BoxAction { Enter, Escape, CloseBox, Yes, No, Minimise };

    static constexpr platform::PixelFrame kScreen{0, 0, 1024, 768};
    static constexpr int kBorder = 3;
    static constexpr int kTitleBar = 22;
    // How many of the window manager's own events a restore or a minimise takes.
    static constexpr int kStateChangeEvents = 3;

    explicit MemoryDesktop(const platform::WindowDesign& design);

    void Refresh() override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;

    // From outside.
    void Arrive(Input input) { inputs_.push_back(input); }
    void ActOnBox(BoxAction action);
    // Runs once the next box shows, from its modal loop.
    std::function<void()> whileNextBoxShows;

    // What the window system shows.
    struct Screen {
        bool windowShown = false;
        bool buttonFocused = false;
        bool buttonEnabled = true;
        bool labelShown = false;
        bool barShown = false;
        int barPosition = 0;
        bool busyPointer = false;
        platform::NativeWindowState state = platform::NativeWindowState::Normal;
        std::optional<platform::MessageStyle> box;
        bool boxMinimised = false;
        int paints = 0;
    };
    [[nodiscard]] const Screen& Shown() const { return screen_; }
    // The outer frame (the client area and the whole decoration) as the window system has
    // carried it out; under a window manager, as it last showed it.
    [[nodiscard]] platform::PixelFrame RealisedFrame() const { return shown_; }
    // Whether a restore to the normal state, or a minimise, has been shown by the window
    // manager.
    [[nodiscard]] bool StateChangeShown() const { return stateEventsLeft_ == 0; }
    // A window manager that carries out each change of the shown window's frame in its own
    // time and answers it, as an X window manager does: the window shows the change once an
    // answer arrives, one answer each time the window system's events are looked at. Unset,
    // the window system carries a change out at once and says nothing.
    struct WindowManager {
        // How late each answer comes, and the first change's, where later still.
        int answerMilliseconds = 0;
        int firstAnswerMilliseconds = 0;
        // The X server's answer and the manager's own.
        int answersPerChange = 2;
        // The size first, then, a millisecond later, the place.
        bool inTwoParts = false;
        // None at all: the change is not carried out either.
        bool answers = true;
        // A least client height of its own, and a least width; a window smaller is given it as
        // it shows, and answered.
        int leastClientHeight = 0;
        int leastClientWidth = 0;
        // Answers a change that leaves the frame as it was; unset, says nothing of it (sway: its
        // X server sends nothing for it, and it sends no answer of its own).
        bool answersNoChange = true;
        // A size of its own forced on every change (a tiling cell).
        std::optional<platform::PixelSize> ownSize;
        // Keeps the place it chose (weston).
        bool keepsPlace = false;
        // Places the window about the screen's centre, as it shows it and at every change (sway's
        // floating windows).
        bool centres = false;
        // Answers each change of size at once with the frame as it was, twice, as it redraws its
        // own frame for the size bounds opened and closed around the change (the resize handle
        // of fluxbox and openbox), and the change itself as late as it answers.
        bool redrawsFirst = false;
    };
    std::optional<WindowManager> windowManager;
    // The window manager's frame around the client area, as it reports it: a title bar and a
    // border, or wider (a compositor's shadow it does not declare).
    platform::PixelMargins decoration{kBorder, kTitleBar + kBorder, kBorder, kBorder};
    // How long a change to or from minimised takes to reach the screen unseen, the window
    // system saying nothing when it has (Wine's).
    std::chrono::milliseconds unseenIconify{0};
    // The time the window system's clock has run, waits and pauses included.
    [[nodiscard]] std::chrono::milliseconds Elapsed() const { return clock_; }
    // The program's own work takes that long on that clock.
    void Spend(std::chrono::milliseconds work) { clock_ += work; }
    // How long painting the window takes on that clock.
    std::chrono::milliseconds paintTime{0};
    // Every frame the window has shown, in order.
    [[nodiscard]] const std::vector<platform::PixelFrame>& FramesShown() const {
        return framesShown_;
    }

    // The window system gives the window that client size by itself, where it stands, as Wine
    // does with an X window manager's answer that differs from what Windows has.
    void ResizeFromOutside(platform::PixelSize client);
    // Every size the window took from the window system as its own, in order.
    [[nodiscard]] const std::vector<platform::PixelSize>& SizesAdopted() const {
        return sizesAdopted_;
    }

    // The operating system it is given.
    MemorySystem& system;

protected:
    [[nodiscard]] int PixelsPerInch() const override { return 96; }
    [[nodiscard]] std::chrono::steady_clock::time_point Now() const override {
        return std::chrono::steady_clock::time_point(clock_);
    }
    [[nodiscard]] platform::PixelFrame ClientArea() override;
    [[nodiscard]] platform::PixelMargins Decoration() override { return decoration; }
    void SetClientArea(const platform::PixelFrame& client) override;
    // A toolkit that holds a size of its own, the one asked for last or taken since.
    [[nodiscard]] platform::PixelSize HeldClientSize() override { return held_; }
    void AdoptClientSize(platform::PixelSize size) override {
        sizesAdopted_.push_back(size);
        held_ = size;
    }
    [[nodiscard]] std::optional<platform::FrameAnswers> FrameAnswered() override;
    [[nodiscard]] platform::PixelFrame ScreenFrame() override { return kScreen; }
    void MapWindow() override;
    [[nodiscard]] bool Exposed() override { return screen_.windowShown; }
    void ActivateWindow() override {}
    [[nodiscard]] platform::NativeWindowState NativeState() override { return screen_.state; }
    void SetNativeState(platform::NativeWindowState state) override;
    [[nodiscard]] bool ShownNormal() override;
    [[nodiscard]] bool ShownMinimised() override;
    [[nodiscard]] std::chrono::milliseconds UnseenStateChange(
        platform::NativeWindowState from, platform::NativeWindowState to) override {
        const bool iconify = from == platform::NativeWindowState::Minimised ||
                             to == platform::NativeWindowState::Minimised;
        return iconify ? unseenIconify : std::chrono::milliseconds(0);
    }
    void SetBusyPointer(bool busy) override { screen_.busyPointer = busy; }
    void EnableButton(bool enabled) override;
    // The shown window is the active one while no box of its own is over it.
    [[nodiscard]] bool WindowActive() override { return screen_.windowShown && !screen_.box; }
    // A disabled button takes no focus.
    void FocusButton() override { screen_.buttonFocused = screen_.buttonEnabled; }
    void SetBarPosition(int value) override { screen_.barPosition = value; }
    [[nodiscard]] std::optional<platform::BoxAnswer> ShowBox(
        std::string_view text, const platform::MessageStyle& style) override;
    void DispatchPendingEvents() override;
    void DispatchWindowSystemEvents() override;
    void WaitForWindowSystemEvents(int milliseconds) override;
    void PaintNow() override;
    void SleepUntil(std::chrono::steady_clock::time_point end) override;
    void PostWake() override { wakes_ += 1; }
    // The descriptor is looked at with the events pending.
    void WatchReadable(int descriptor, std::function<void()> onReadable) override;
    void RunEventLoop() override;
    void AwaitPresented(int /*milliseconds*/) override { system.presentedBeforeEnd = true; }

private:
    void Deliver(Input input);
    void ArriveFromOutside(std::int16_t unloadMode);

    platform::PixelFrame frame_;
    Screen screen_;
    std::deque<Input> inputs_;
    int wakes_ = 0;
    int stateEventsLeft_ = 0;
    struct Answer {
        std::chrono::milliseconds due;
        platform::PixelFrame shows;
    };
    void ShowFrame(const platform::PixelFrame& frame);
    // The frame as the window manager's least size and its placing allow it.
    [[nodiscard]] platform::PixelFrame AsTheManagerAllows(const WindowManager& manager,
                                                          platform::PixelFrame frame) const;

    platform::PixelFrame shown_;
    std::vector<platform::PixelFrame> framesShown_;
    std::vector<platform::PixelSize> sizesAdopted_;
    platform::PixelSize held_;
    std::chrono::milliseconds clock_{0};
    std::deque<Answer> answersOnTheWay_;
    int changesAnswered_ = 0;
    platform::FrameAnswers answers_;
    std::optional<platform::BoxAnswer> boxAnswer_;
    std::function<void()> onReadable_;
};

}  // namespace testing_desktop
