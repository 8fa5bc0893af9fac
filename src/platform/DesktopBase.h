#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Desktop.h"
#include "platform/Random.h"
#include "platform/WindowDesign.h"

namespace platform {

// The window's outer frame, title bar and border included, in device pixels.
struct PixelFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelFrame&, const PixelFrame&) = default;
};

// The window's state as a window system knows it.
enum class NativeWindowState { Normal, Minimised, Maximised };

// The rules every desktop shares, written once: twips and the frame arithmetic, the bar's
// range, the random source, the WindowState and MousePointer values, the directories' buffer
// rules, the delivery of events to the handlers and the failure report. A backend derives
// from it and provides only the native primitives below, in device pixels.
class DesktopBase : public Desktop {
public:
    explicit DesktopBase(const WindowDesign& design);

    // Loads the window, then runs the event loop until the program ends.
    [[noreturn]] void Run(FormEvents& events);
    // The handlers that the window's events go to.
    void Attach(FormEvents& events) { events_ = &events; }

    void SeedRandom() final;
    float NextRandom() final;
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
    void SetProgressBar1Value(float value) final;

    // Twips and device pixels at the desktop's resolution; a pixel is rounded to the nearest.
    [[nodiscard]] int ToPixels(float twips) const;
    [[nodiscard]] float ToTwips(int pixels) const;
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
    // How many of the program's handlers are running, one inside another.
    [[nodiscard]] int HandlerDepth() const { return handlerDepth_; }
    // Called each time the outermost running handler has returned.
    virtual void HandlersReturned() {}

    // The native primitives.
    [[nodiscard]] virtual int PixelsPerInch() const = 0;
    [[nodiscard]] virtual PixelFrame Frame() = 0;
    virtual void SetFrame(const PixelFrame& frame) = 0;
    [[nodiscard]] virtual NativeWindowState NativeState() = 0;
    virtual void SetNativeState(NativeWindowState state) = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    // A value already checked against the bar's range.
    virtual void SetBarPosition(int value) = 0;
    // The paths in the ANSI code page's bytes.
    [[nodiscard]] virtual std::string WindowsDirectory() = 0;
    [[nodiscard]] virtual std::string SystemDirectory() = 0;
    // Dispatches the window's events until there are no more; returning ends the program.
    virtual void RunEventLoop() = 0;
    // How an end treats the display: after the goodbye its last frame may reach the screen
    // (within a bounded wait); an end asked for from outside, or after a failure, waits for
    // nothing.
    enum class Exit { AfterLastFrame, AtOnce };
    // Ends the process with the status: no close request, no further event.
    [[noreturn]] virtual void ExitNow(int status, Exit exit) = 0;
    // Called once the failure report is about to show: from now on every end has status 1.
    virtual void FailureReportShowing() {}

private:
    [[noreturn]] void EndProgramNow() final;
    [[noreturn]] void ReportFailureAndEndNow(std::string_view error) final;
    template <typename Handler>
    void RunHandler(Handler&& handler);
    void SetFrameValue(int PixelFrame::*value, float twips);

    FormEvents* events_ = nullptr;
    int handlerDepth_ = 0;
    // The reason of the innermost close request being handled; -1 for none.
    std::int16_t closing_ = -1;
    bool failing_ = false;
    int barMinimum_;
    int barMaximum_;
    UniformSingles random_;
};

}  // namespace platform
