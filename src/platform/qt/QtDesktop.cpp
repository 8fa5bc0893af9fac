#include "platform/qt/QtDesktop.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "platform/Values.h"
#include "platform/posix/Signals.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/MessageBox.h"
#include "platform/xdg/StandIns.h"

namespace platform::qt {
namespace {

const auto kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr auto kOnlyTheWindowSystem =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
constexpr int kShowTimeout = 3000;
constexpr int kGeometryTimeout = 250;
constexpr int kLastFrameTimeout = 250;
// Long enough for Qt's throttled flush of a painted window (5 ms by default).
constexpr int kDrawTime = 12;

bool WithinAPixel(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// Receives the event that PostWake posts.
class WakeReceiver final : public QObject {
public:
    explicit WakeReceiver(std::function<void()> onWake) : onWake_(std::move(onWake)) {}
    bool event(QEvent* event) override {
        if (event->type() != kWakeEvent) {
            return QObject::event(event);
        }
        onWake_();
        return true;
    }

private:
    std::function<void()> onWake_;
};

// Sees the X server's word that the window is gone (another client destroyed it), which Qt
// itself takes no notice of.
class DestructionWatch final : public QAbstractNativeEventFilter {
public:
    DestructionWatch(const QWidget& window, std::function<void()> onDestroyed)
        : window_(window), onDestroyed_(std::move(onDestroyed)) {}
    bool nativeEventFilter(const QByteArray& type, void* event, qintptr* /*result*/) override {
        if (type == "xcb_generic_event_t" && X11::IsDestructionOf(event, window_.winId())) {
            onDestroyed_();
        }
        return false;
    }

private:
    const QWidget& window_;
    std::function<void()> onDestroyed_;
};

}  // namespace

QtDesktop::QtDesktop(int& argc, char** argv, const WindowDesign& design)
    : DesktopBase(design),
      arguments_(argc, argv),
      application_(arguments_.Count(), arguments_.Values(),
                   [this] { RaiseClose(kUnloadAppWindows); }) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QApplication::setApplicationName(QStringLiteral("nurapon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nurapon.Nurapon"));
    QApplication::setQuitOnLastWindowClosed(false);
    DescribeToScreenReaders();
    window_ = std::make_unique<LauncherWindow>(design, LayOutControls());
    wakeReceiver_ = std::make_unique<WakeReceiver>([this] { Wake(); });
    window_->onClick = [this] { RaiseClick(); };
    // Qt wants its close event answered at once: the request waits for the event loop.
    window_->onCloseRequest = [this] { QueueClose(kUnloadFormControlMenu); };
    if (signals_.ReadEnd() >= 0) {
        signalNotifier_ =
            std::make_unique<QSocketNotifier>(signals_.ReadEnd(), QSocketNotifier::Read);
        QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, wakeReceiver_.get(),
                         [this] {
                             for (const int signal : signals_.Drain()) {
                                 RaiseClose(posix::CloseReasonOf(signal));
                             }
                         });
    }
    destructionWatch_ =
        std::make_unique<DestructionWatch>(*window_, [this] { EndForDestroyedWindow(); });
    application_.installNativeEventFilter(destructionWatch_.get());
    signals_.DeliverToEventLoop();
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::RunEventLoop() {
    LookAgainAtEventsSetAside();
    QApplication::exec();
}

void QtDesktop::LookAgainAtEventsSetAside() {
    x11_.SendWindowAnEvent(window_->winId());
}

void QtDesktop::PostWake() {
    QCoreApplication::postEvent(wakeReceiver_.get(), new QEvent(kWakeEvent));
}

void QtDesktop::DispatchPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDesktop::DispatchWindowSystemEvents() {
    QCoreApplication::processEvents(kOnlyTheWindowSystem);
}

std::optional<BoxAnswer> QtDesktop::ShowBox(std::string_view text, const MessageStyle& style) {
    return ShowMessageBox(window_.get(), text, style);
}

// What the tick set (the bar, the label's blink) reaches the screen at the start of its pause:
// the window is painted now, and the window system's own events are let through while Qt
// hands the drawing to the display, which runs no handler of the program; then the pause goes
// on to its end.
void QtDesktop::Sleep(std::uint32_t milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (window_->isVisible()) {
        window_->repaint();
        const auto drawn =
            std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrawTime));
        while (std::chrono::steady_clock::now() < drawn) {
            DispatchWindowSystemEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        LookAgainAtEventsSetAside();
    }
    std::this_thread::sleep_until(end);
}

std::unique_ptr<FileSystemObject> QtDesktop::CreateFileSystemObject() {
    return xdg::CreateStandInFileTest();
}

void QtDesktop::StartProgram(std::string_view name, int /*windowStyle*/) {
    xdg::StartStandIn(name);
}

std::string QtDesktop::WindowsDirectory() {
    return xdg::WindowsDirectory();
}

std::string QtDesktop::SystemDirectory() {
    return xdg::SystemDirectory();
}

// The goodbye's last frame reaches the screen first, unless the display does not answer; an
// end asked for from outside waits for nothing.
void QtDesktop::ExitNow(int status, Exit exit) {
    if (exit == Exit::AfterLastFrame) {
        x11_.AwaitServerWithin(kLastFrameTimeout);
    }
    posix::EndProcess(status);
}

void QtDesktop::OnFailureReportShowing() {
    signals_.SetEndStatus(EXIT_FAILURE);
}

// The twips of the program are those of a 96 dots-per-inch screen: Qt's pixels are device
// independent and scaled by Qt itself.
int QtDesktop::PixelsPerInch() const {
    return 96;
}

PixelSize QtDesktop::Decoration() const {
    const QRect outer = window_->frameGeometry();
    const QRect client = window_->geometry();
    return {outer.width() - client.width(), outer.height() - client.height()};
}

// The frame as the program counts it: the client area and the decoration counted.
PixelFrame QtDesktop::Frame() {
    const QRect outer = window_->frameGeometry();
    const QSize client = window_->size();
    const PixelSize counted = CountedDecoration(Decoration());
    return {outer.x(), outer.y(), client.width() + counted.width, client.height() + counted.height};
}

PixelFrame QtDesktop::ScreenFrame() {
    const QRect screen = window_->screen()->geometry();
    return {screen.x(), screen.y(), screen.width(), screen.height()};
}

// Places the outer frame; the client area is what the window manager's frame leaves of it,
// at least one pixel. The size is fixed, so the frame cannot be resized by dragging.
void QtDesktop::SetFrame(const PixelFrame& requested) {
    const QRect frame(requested.left, requested.top, requested.width, requested.height);
    const QRect outer = window_->frameGeometry();
    const PixelSize reported = Decoration();
    const QSize decoration(reported.width, reported.height);
    const PixelSize counted = CountedDecoration(reported);
    const QSize clientSize(std::max(1, frame.width() - counted.width),
                           std::max(1, frame.height() - counted.height));
    window_->setFixedSize(clientSize);
    window_->move(frame.topLeft());
    // A visible window's resize goes out with the place Qt last heard from the window manager,
    // which its late answers to an earlier change can have set back a step; the move then
    // sends nothing when the widget is already where it was asked to be. The request ends
    // with the place asked for.
    QWindow* const handle = window_->windowHandle();
    if (handle != nullptr && handle->framePosition() != frame.topLeft()) {
        handle->setFramePosition(frame.topLeft());
    }
    if (window_->isVisible()) {
        // At a fractional display scale the device pixels round back to logical ones a pixel
        // off: a frame that has moved to within one pixel of the request is what was asked for.
        const QRect expected(frame.topLeft(), clientSize + decoration);
        AwaitWindowSystem(
            [&] {
                const QRect now = window_->frameGeometry();
                return now == expected || (now != outer && WithinAPixel(now, expected));
            },
            kGeometryTimeout);
    }
}

void QtDesktop::Refresh() {
    window_->repaint();
    x11_.AwaitServer();
}

void QtDesktop::ShowWindow() {
    window_->show();
    AwaitWindowSystem([&] { return window_->windowHandle()->isExposed(); }, kShowTimeout);
    window_->activateWindow();
    window_->command1.setFocus();
    Refresh();
}

NativeWindowState QtDesktop::NativeState() {
    if (window_->isMinimized()) {
        return NativeWindowState::Minimised;
    }
    return window_->isMaximized() ? NativeWindowState::Maximised : NativeWindowState::Normal;
}

void QtDesktop::SetNativeState(NativeWindowState state) {
    switch (state) {
        case NativeWindowState::Minimised:
            window_->showMinimized();
            break;
        case NativeWindowState::Normal:
            window_->setWindowState(Qt::WindowNoState);
            break;
        case NativeWindowState::Maximised:
            window_->showMaximized();
            break;
    }
    x11_.AwaitServer();
}

bool QtDesktop::ShownNormal() {
    return !window_->isMinimized() && !window_->isMaximized() &&
           window_->size() == window_->minimumSize() && x11_.FramedWhole(window_->winId());
}

void QtDesktop::SetBusyPointer(bool busy) {
    window_->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void QtDesktop::SetCommand1Enabled(bool enabled) {
    window_->command1.setEnabled(enabled);
}
void QtDesktop::SetLabel1Visible(bool visible) {
    window_->label1.setVisible(visible);
}
void QtDesktop::SetProgressBar1Visible(bool visible) {
    window_->progressBar1.setVisible(visible);
}

void QtDesktop::SetBarPosition(int value) {
    window_->progressBar1.setValue(value);
}

}  // namespace platform::qt
