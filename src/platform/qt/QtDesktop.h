#pragma once

#include <QAbstractNativeEventFilter>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/DesktopBase.h"
#include "platform/WindowDesign.h"
#include "platform/posix/SessionBus.h"
#include "platform/qt/ImagesOverTheConnection.h"
#include "platform/qt/LauncherWindow.h"
#include "platform/qt/NoDisplayWatch.h"
#include "platform/qt/QtArguments.h"
#include "platform/qt/SessionApplication.h"
#include "platform/qt/X11.h"

namespace platform::qt {

// The desktop on Linux through Qt Widgets (X11; under Wayland through XWayland): the native
// primitives only, the shared rules being DesktopBase's and the operating system's services the
// System's it is given. The raw X calls are in X11.cpp, the boxes in MessageBox.cpp, the window
// and its controls in LauncherWindow.cpp.
class QtDesktop final : public DesktopBase {
public:
    QtDesktop(std::unique_ptr<System> system, int& argc, char** argv, const WindowDesign& design);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    void Refresh() override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;

    // For the backend's own tests.
    [[nodiscard]] LauncherWindow& Window() { return *window_; }

protected:
    [[nodiscard]] int PixelsPerInch() const override;
    [[nodiscard]] PixelFrame ClientArea() override;
    [[nodiscard]] PixelMargins Decoration() override;
    void SetClientArea(const PixelFrame& client) override;
    [[nodiscard]] std::optional<FrameAnswers> FrameAnswered() override;
    void OnFramePlaced() override;
    [[nodiscard]] PixelSize HeldClientSize() override;
    void AdoptClientSize(PixelSize size) override;
    [[nodiscard]] PixelFrame ScreenFrame() override;
    void MapWindow() override;
    [[nodiscard]] bool Exposed() override;
    [[nodiscard]] bool DecorationKnown() override;
    void ActivateWindow() override;
    [[nodiscard]] NativeWindowState NativeState() override;
    void SetNativeState(NativeWindowState state) override;
    [[nodiscard]] bool ShownNormal() override;
    [[nodiscard]] bool ShownMinimised() override;
    void SetBusyPointer(bool busy) override;
    void EnableButton(bool enabled) override;
    [[nodiscard]] bool WindowActive() override;
    void FocusButton() override;
    void SetBarPosition(int value) override;
    [[nodiscard]] std::optional<BoxAnswer> ShowBox(std::string_view text,
                                                   const MessageStyle& style) override;
    void DispatchPendingEvents() override;
    void DispatchWindowSystemEvents() override;
    void WaitForWindowSystemEvents(int milliseconds) override;
    void PaintNow() override;
    void LookAgainAtEventsSetAside() override;
    void PostWake() override;
    void WatchReadable(int descriptor, std::function<void()> onReadable) override;
    void RunEventLoop() override;
    void AwaitPresented(int milliseconds) override;

private:
    class WindowWatch;
    // What the window manager's frame adds to the client area, as Qt reports it.
    [[nodiscard]] QMargins FrameMargins() const;
    [[nodiscard]] QPoint Inside() const;
    // The client area as the window system's answers last showed it, in Qt's pixels.
    [[nodiscard]] QRect AnsweredClientArea() const;
    // Has the window's resize increments count from the size about to be asked for.
    void CountIncrementsFrom(QSize size);

    QtArguments arguments_;
    posix::SessionBusGuard sessionBus_;
    std::optional<NoDisplayWatch> noDisplayWatch_{std::in_place};
    std::optional<ImagesOverTheConnection> imagesOverTheConnection_{std::in_place};
    SessionApplication application_;
    X11 x11_;
    std::unique_ptr<LauncherWindow> window_;
    std::unique_ptr<QSocketNotifier> readableNotifier_;
    std::unique_ptr<QObject> wakeReceiver_;
    std::unique_ptr<WindowWatch> windowWatch_;
};

}  // namespace platform::qt
