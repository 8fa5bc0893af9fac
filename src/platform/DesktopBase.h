#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameAnswer.h"
#include "platform/MessageStyle.h"
#include "platform/Pixels.h"
#include "platform/Random.h"
#include "platform/System.h"
#include "platform/WindowDesign.h"

namespace platform {

// The window's state as a window system knows it.
enum class NativeWindowState { Normal, Minimised, Maximised };

// The design's controls and client area at the desktop's resolution, in device pixels.
struct ControlPixels {
    PixelFrame command1;
    PixelFrame label1;
    PixelFrame progressBar1;
    int clientWidth = 0;
    int clientHeight = 0;
};

// The rules every desktop shares, written once: twips and the frame arithmetic, the controls'
// pixels, the centring at the first show, the message box's style, least width and answers,
// the bar's range, the random source, the WindowState and MousePointer values with the wait
// for a restore, the button's focus when it is enabled again, the directories' buffer rules,
// the close requests that wait for the event loop, the tick's pause, the delivery of events to
// the handlers, the close requests from outside and the failure report. A backend derives from
// it and provides only the native primitives below, in device pixels; what the operating system
// gives apart from the toolkit comes from the System it is given.
class DesktopBase : public Desktop {
public:
    DesktopBase(const WindowDesign& design, std::unique_ptr<System> system);

    int ShowMessage(std::string_view text, int style) final;
    void Sleep(std::uint32_t milliseconds) final;
    void PumpEvents() final;
    void Show() final;

    // Loads the window, then runs the event loop until the program ends.
    [[noreturn]] void Run(FormEvents& events);
    // The handlers that the window's events go to. From the first on, a close request from
    // outside (a signal) reaches them as the window's own do, through the event loop, where
    // until then it ended the process at once.
    void Attach(FormEvents& events);

    void SeedRandom() final;
    float NextRandom() final;
    std::unique_ptr<FileSystemObject> CreateFileSystemObject() final;
    void StartProgram(std::string_view name, int windowStyle) final;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) final;
    std::uint32_t GetSystemDirectoryA(char* buffer, std::uint32_t size) final;
    float Left() final;
    float Top() final;
    float Width() final;
    float Height() final;
    void SetLeft(float twips) final;
    void SetTop(float twips) final;
    void SetWidth(float twips) final;
    void SetHeight(float twips) final;
    void Move(float left, float top, float width, float height) final;
    int WindowState() final;
    void SetWindowState(int state) final;
    void SetMousePointer(int pointer) final;
    void SetCommand1Enabled(bool enabled) final;
    void SetProgressBar1Value(float value) final;

    // Twips and device pixels at the desktop's resolution; a pixel is rounded to the nearest,
    // the frame's and the controls' alike.
    [[nodiscard]] int ToPixels(float twips) const;
    [[nodiscard]] float ToTwips(int pixels) const;
    [[nodiscard]] ControlPixels LayOutControls() const;
    // The window manager's decoration as the program counts it: what the backend reports, but
    // never so much that the working frame would leave the button or the label partly
    // outside the client area. A frame that holds invisible margins (a compositor's shadow)
    // and does not say how wide they are (no _NET_FRAME_EXTENTS) counts as decoration in full.
    [[nodiscard]] PixelSize CountedDecoration(PixelSize reported) const;
    // Whether the failure report is showing.
    [[nodiscard]] bool Failing() const { return failing_; }

protected:
    // The window's events, delivered to the program's handlers (platform/EventDelivery.h).
    void RaiseLoad();
    void RaiseClick();
    // A close request with its reason: the window is unloaded, which ends the program, when
    // the handler leaves Cancel at 0. Once the failure report is showing, any close request
    // ends the program with the failure status instead.
    void RaiseClose(std::int16_t unloadMode);
    // The window destroyed by another program: one line on standard error, then the end with
    // status 1, whatever runs or shows.
    [[noreturn]] void EndForDestroyedWindow();
    // The window system changed the frame by itself, while no change of the program's was
    // being placed: an answer come late, a size of the window manager's own, a move by the
    // user. The size it shows is judged as at the end of each change.
    void FrameChangedByWindowSystem();
    // Whether a change of the frame is being placed, its answer awaited.
    [[nodiscard]] bool PlacingFrame() const { return placingFrame_; }
    // A close request that the toolkit wants answered at once (Qt's close event): refused
    // now, and raised from the event loop once no handler of the program is running, or by
    // the next PumpEvents, whichever comes first.
    void QueueClose(std::int16_t unloadMode);
    // The event loop's answer to PostWake.
    void Wake();
    // Lets the window system's own events through, running no handler of the program, until
    // done() holds or the time is up; between its events the program sleeps, and wakes by
    // itself at wakeAt, where done() may hold by the clock alone.
    void AwaitWindowSystem(const std::function<bool()>& done, int milliseconds,
                           std::optional<std::chrono::steady_clock::time_point> wakeAt = {});

    // The native primitives.
    // The clock that the waits for the window system count by.
    [[nodiscard]] virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }
    [[nodiscard]] virtual int PixelsPerInch() const = 0;
    // The client area, placed on the screen, as the window system last showed it.
    [[nodiscard]] virtual PixelFrame ClientArea() = 0;
    // The window manager's frame around it as the window system reports it; none before the
    // window is framed.
    [[nodiscard]] virtual PixelMargins Decoration() = 0;
    // Asks for the client area at that place and size, in one change where the window system
    // takes one.
    virtual void SetClientArea(const PixelFrame& client) = 0;
    // How many times the window system has answered a change of the visible window's frame
    // so far (an X window manager's ConfigureNotify), where it carries changes out in its own
    // time; none where they are carried out at once. Where it answers, Frame() is the frame
    // as the last answer showed it.
    [[nodiscard]] virtual std::optional<FrameAnswers> FrameAnswered() { return std::nullopt; }
    // A hook, called once a frame change is over (answered, or its wait is up).
    virtual void OnFramePlaced() {}
    // The client area's size that the toolkit holds as the window's own: where it keeps one
    // apart from the window system's (Qt's fixed size), the one asked for last or taken since;
    // elsewhere the one the window system shows.
    [[nodiscard]] virtual PixelSize HeldClientSize() {
        const PixelFrame client = ClientArea();
        return {client.width, client.height};
    }
    // The toolkit takes that size, which the window system shows, as the window's own, so that
    // it paints all of it and asks for no other; called only where it holds another.
    virtual void AdoptClientSize(PixelSize /*size*/) {}
    // The screen the window is on (the primary one where it is on none).
    [[nodiscard]] virtual PixelFrame ScreenFrame() = 0;
    // Asks the window system to show the window; it shows it in its own time.
    virtual void MapWindow() = 0;
    // Whether the window system shows the window, so that what is painted reaches the screen.
    [[nodiscard]] virtual bool Exposed() = 0;
    // Whether the window manager has said how wide its frame is, where it says so at all.
    [[nodiscard]] virtual bool DecorationKnown() { return true; }
    // Makes the shown window the active one, which takes the keyboard.
    virtual void ActivateWindow() = 0;
    [[nodiscard]] virtual NativeWindowState NativeState() = 0;
    virtual void SetNativeState(NativeWindowState state) = 0;
    // Whether the window manager shows the window in the normal state, whole and at its own
    // size: a restore that it animates, or that gives back the size in a later step, is not
    // over until then.
    [[nodiscard]] virtual bool ShownNormal() = 0;
    // Whether the window manager shows the window minimised (or has taken it off the screen).
    [[nodiscard]] virtual bool ShownMinimised() = 0;
    // How long a change between the states takes to reach the screen where the window system
    // says nothing when it has (Wine: the X window manager's iconify and de-iconify); none where
    // ShownNormal and ShownMinimised tell.
    [[nodiscard]] virtual std::chrono::milliseconds UnseenStateChange(NativeWindowState /*from*/,
                                                                      NativeWindowState /*to*/) {
        return std::chrono::milliseconds(0);
    }
    virtual void SetBusyPointer(bool busy) = 0;
    // The button enabled or disabled; a disabled button loses the focus, as every toolkit has it.
    virtual void EnableButton(bool enabled) = 0;
    // Whether the window is the active one, and the keyboard's focus given to the button.
    [[nodiscard]] virtual bool WindowActive() = 0;
    virtual void FocusButton() = 0;
    // A value already checked against the bar's range.
    virtual void SetBarPosition(int value) = 0;
    // A modal box owned by the window, captioned kApplicationTitle, as the style says; its
    // answer, or none when it could not be shown.
    [[nodiscard]] virtual std::optional<BoxAnswer> ShowBox(std::string_view text,
                                                           const MessageStyle& style) = 0;
    // Dispatches the events pending now, the program's handlers running inside.
    virtual void DispatchPendingEvents() = 0;
    // Dispatches only the window system's own events pending now: no input, no handler.
    virtual void DispatchWindowSystemEvents() = 0;
    // Sleeps until the window system has an event for the program or the time is up, then
    // dispatches the window system's own events as above.
    virtual void WaitForWindowSystemEvents(int milliseconds) = 0;
    // Paints the shown window and its controls now, as they stand, and sends the drawing to
    // the window system without waiting for it to be drawn; nothing where the window is not
    // shown.
    virtual void PaintNow() = 0;
    // After a wait for the window system: input that came during it, which the toolkit set
    // aside, is looked at again when the event loop next runs.
    virtual void LookAgainAtEventsSetAside() {}
    // Sleeps until then, by the clock of Now(), taking no event at all.
    virtual void SleepUntil(std::chrono::steady_clock::time_point end) {
        std::this_thread::sleep_until(end);
    }
    // Has the event loop call Wake() when it next runs, after the events already pending.
    virtual void PostWake() = 0;
    // Has the event loop call onReadable whenever the descriptor can be read, but not while
    // only the window system's events are let through; called only where the System gives a
    // descriptor.
    virtual void WatchReadable(int descriptor, std::function<void()> onReadable) = 0;
    // Dispatches the window's events until there are no more; returning ends the program.
    virtual void RunEventLoop() = 0;
    // Waits, that long at most, until the window system has drawn all that was sent to it.
    virtual void AwaitPresented(int milliseconds) = 0;
    // What the operating system gives.
    [[nodiscard]] System& OperatingSystem() { return *system_; }

private:
    // The frame as the program counts it: the client area and the decoration counted, placed
    // at the outer corner of the window manager's frame.
    [[nodiscard]] PixelFrame Frame();
    // Asks for the frame: the client area is what the counted decoration leaves of it, at
    // least a pixel. Returns the frame as asked of the window system.
    PixelFrame SetFrame(const PixelFrame& frame);
    [[noreturn]] void EndProgramNow() final;
    [[noreturn]] void ReportFailureAndEndNow(std::string_view error) final;
    template <typename Handler>
    void RunHandler(Handler&& handler);
    void SetFrameValue(FrameValue value, float twips);
    [[nodiscard]] PixelFrame ToPixels(const Bounds& bounds) const;
    void CentreOnScreen();
    void ShowWindow();
    void PlaceFrame(const PixelFrame& frame);
    // Whether an answer came: the change carried out, or refused. A change made from reads
    // older than the frame it changed may change nothing.
    bool AwaitFrameAnswer(std::uint64_t answersBefore, const PixelFrame& was,
                          const PixelFrame& asked, bool fromOlderReads);
    [[nodiscard]] bool ShownSizeFallenBehind();
    void FollowShownSize(bool changedByItself);
    void WakeIfIdle();
    void RaiseQueuedCloses();

    const WindowDesign& design_;
    const std::unique_ptr<System> system_;
    FormEvents* events_ = nullptr;
    int handlerDepth_ = 0;
    // The reason of the innermost close request being handled; -1 for none.
    std::int16_t closing_ = -1;
    std::deque<std::int16_t> queuedCloses_;
    bool wakePosted_ = false;
    bool closeRequestsWatched_ = false;
    bool shownOnce_ = false;
    bool failing_ = false;
    // Whether the window manager answered the last change it was waited on for, whether it
    // has ever answered one, and how long the last change it carried out took.
    bool answering_ = true;
    bool answeredOnce_ = false;
    std::chrono::milliseconds carryingOut_{0};
    bool placingFrame_ = false;
    // The client sizes the window has had, and the sizes fallen behind that the window system
    // has been asked again for the last against since the last change, once for each time.
    SizesHad sizesHad_;
    std::vector<PixelSize> askedAgainFor_;
    // When the last tick's pause was due to end.
    std::optional<std::chrono::steady_clock::time_point> pauseDue_;
    UniformSingles random_;
};

}  // namespace platform
