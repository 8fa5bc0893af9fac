#pragma once

#include <QApplication>
#include <QSocketNotifier>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/DesktopBase.h"
#include "platform/WindowDesign.h"
#include "platform/posix/SignalPipe.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/LauncherWindow.h"

struct xcb_connection_t;

namespace platform::qt {

// The desktop on Linux through Qt Widgets (X11; under Wayland through XWayland): the native
// primitives only, the shared rules being DesktopBase's.
class QtDesktop final : public DesktopBase {
public:
    QtDesktop(int& argc, char** argv, const WindowDesign& design);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    int ShowMessage(std::string_view text, int style) override;
    void PumpEvents() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::unique_ptr<FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    void Refresh() override;
    void Show() override;
    void SetCommand1Enabled(bool enabled) override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;

    // For the backend's own tests.
    [[nodiscard]] LauncherWindow& Window() { return *window_; }

protected:
    void HandlersReturned() override;
    [[nodiscard]] int PixelsPerInch() const override;
    [[nodiscard]] PixelFrame Frame() override;
    void SetFrame(const PixelFrame& frame) override;
    [[nodiscard]] NativeWindowState NativeState() override;
    void SetNativeState(NativeWindowState state) override;
    void SetBusyPointer(bool busy) override;
    void SetBarPosition(int value) override;
    [[nodiscard]] std::string WindowsDirectory() override;
    [[nodiscard]] std::string SystemDirectory() override;
    void RunEventLoop() override;
    [[noreturn]] void ExitNow(int status, Exit exit) override;
    void FailureReportShowing() override;

private:
    class Waker;
    void QueueClose(std::int16_t unloadMode);
    void DeliverQueuedCloses();
    void WakeIfIdle();
    // Lets the window system answer without running any handler of the program.
    void WaitFor(const std::function<bool()>& done, int milliseconds);
    // The X server's connection; none on another platform.
    xcb_connection_t* X11Connection();
    void PushToScreen();
    void AskForEventsSetAside();
    // A round trip that waits for the display no longer than that.
    void PushToScreenWithin(int milliseconds);

    // First of all: from here on a signal ends the program.
    posix::SignalPipe signals_;
    QtArguments arguments_;
    QApplication application_;
    std::unique_ptr<LauncherWindow> window_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    std::unique_ptr<QObject> waker_;
    std::deque<std::int16_t> queuedCloses_;
    bool wakePosted_ = false;
    bool shownOnce_ = false;
    std::uint32_t nudgeAtom_ = 0;
};

}  // namespace platform::qt
