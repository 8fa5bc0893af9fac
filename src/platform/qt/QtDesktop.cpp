#include "platform/qt/QtDesktop.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QtGui/qguiapplication_platform.h>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/Values.h"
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
// Window managers animate a restore for a fraction of a second (openbox for 150 ms).
constexpr int kRestoreTimeout = 1000;
// Long enough for Qt's throttled flush of a painted window (5 ms by default).
constexpr int kDrawTime = 12;

// In a build with LeakSanitizer, every end of the program is checked for leaks first: the
// program never returns from main, so the sanitizer's own check at exit never runs.
void CheckForLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

bool WithinAPixel(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> Owned(Reply* reply) {
    return XReply<Reply>(reply, &std::free);
}

// The window is mapped and the window manager's frame (its ancestor at the top) holds all of
// it. A window manager that animates a restore draws the frame smaller until the animation
// ends (openbox, its title bar alone), and shows no change of the window's size before then.
bool ShownWhole(xcb_connection_t* connection, xcb_window_t window) {
    const auto attributes = Owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    const auto own =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!attributes || !own || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return false;
    }
    xcb_window_t top = window;
    while (true) {
        const auto tree =
            Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        if (!tree) {
            return false;
        }
        if (tree->parent == tree->root) {
            break;
        }
        top = tree->parent;
    }
    const auto frame =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    return frame && frame->width >= own->width && frame->height >= own->height;
}

std::string DirectoryFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : fallback;
}

class QtFileSystemObject final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override { return xdg::StandInExists(path); }
};

}  // namespace

// Delivers the close requests that wait for the event loop, once no handler is running.
class QtDesktop::Waker final : public QObject {
public:
    explicit Waker(QtDesktop& desktop) : desktop_(desktop) {}
    bool event(QEvent* event) override {
        if (event->type() != kWakeEvent) {
            return QObject::event(event);
        }
        desktop_.wakePosted_ = false;
        if (desktop_.HandlerDepth() == 0) {
            desktop_.DeliverQueuedCloses();
        }
        return true;
    }

private:
    QtDesktop& desktop_;
};

QtDesktop::QtDesktop(int& argc, char** argv, const WindowDesign& design)
    : DesktopBase(design),
      arguments_(argc, argv),
      application_(arguments_.Count(), arguments_.Values()) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QApplication::setApplicationName(QStringLiteral("nurapon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nurapon.Nurapon"));
    QApplication::setQuitOnLastWindowClosed(false);
    window_ = std::make_unique<LauncherWindow>(design);
    waker_ = std::make_unique<Waker>(*this);
    window_->onClick = [this] { RaiseClick(); };
    window_->onCloseRequest = [this] { QueueClose(kUnloadFormControlMenu); };
    if (signals_.ReadEnd() >= 0) {
        signalNotifier_ =
            std::make_unique<QSocketNotifier>(signals_.ReadEnd(), QSocketNotifier::Read);
        QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, waker_.get(), [this] {
            for (const int signal : signals_.Drain()) {
                RaiseClose(signal == SIGHUP ? kUnloadAppWindows : kUnloadAppTaskManager);
            }
        });
    }
    QObject::connect(&application_, &QGuiApplication::commitDataRequest, waker_.get(),
                     [this](QSessionManager&) { RaiseClose(kUnloadAppWindows); });
    signals_.DeliverToEventLoop();
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::RunEventLoop() {
    AskForEventsSetAside();
    QApplication::exec();
}

// While only the window system's own events are let through (as the window opens, and in a
// tick's pause), Qt sets a close request aside (WM_DELETE_WINDOW counts as input), and its
// event loop looks there again only when the display sends something new. A property of our
// own window, changed, makes the display send something: the next full pass of the event loop
// (the idle loop, a tick's pump) takes the request.
void QtDesktop::AskForEventsSetAside() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    if (nudgeAtom_ == 0) {
        constexpr char kName[] = "_NURAPON_NUDGE";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (atom == nullptr) {
            return;
        }
        nudgeAtom_ = atom->atom;
        std::free(atom);
    }
    const std::uint32_t value = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window_->winId()), nudgeAtom_, XCB_ATOM_CARDINAL,
                        32, 1, &value);
    xcb_flush(connection);
}

void QtDesktop::HandlersReturned() {
    WakeIfIdle();
}

// While the failure report shows, a close request ends the program at once.
void QtDesktop::QueueClose(std::int16_t unloadMode) {
    if (Failing()) {
        RaiseClose(unloadMode);
    }
    queuedCloses_.push_back(unloadMode);
    WakeIfIdle();
}

void QtDesktop::WakeIfIdle() {
    if (HandlerDepth() == 0 && !queuedCloses_.empty() && !wakePosted_) {
        wakePosted_ = true;
        QCoreApplication::postEvent(waker_.get(), new QEvent(kWakeEvent));
    }
}

void QtDesktop::DeliverQueuedCloses() {
    const std::deque<std::int16_t> pending = std::exchange(queuedCloses_, {});
    for (const std::int16_t mode : pending) {
        RaiseClose(mode);
    }
}

void QtDesktop::WaitFor(const std::function<bool()>& done, int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        QCoreApplication::processEvents(kOnlyTheWindowSystem);
        if (done() || std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Other platforms (offscreen, for one) have no X server to talk to.
xcb_connection_t* QtDesktop::X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = application_.nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// A round trip to the X server: everything sent before it has been carried out.
void QtDesktop::PushToScreen() {
    if (xcb_connection_t* connection = X11Connection()) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

void QtDesktop::PushToScreenWithin(int milliseconds) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    xcb_flush(connection);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    void* reply = nullptr;
    while (xcb_poll_for_reply(connection, cookie.sequence, &reply, nullptr) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::free(reply);
}

int QtDesktop::ShowMessage(std::string_view text, int style) {
    return ShowMessageBox(window_.get(), text, style);
}

void QtDesktop::PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    DeliverQueuedCloses();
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
            QCoreApplication::processEvents(kOnlyTheWindowSystem);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        AskForEventsSetAside();
    }
    std::this_thread::sleep_until(end);
}

std::unique_ptr<FileSystemObject> QtDesktop::CreateFileSystemObject() {
    return std::make_unique<QtFileSystemObject>();
}

void QtDesktop::StartProgram(std::string_view name, int /*windowStyle*/) {
    xdg::StartStandIn(name);
}

std::string QtDesktop::WindowsDirectory() {
    return DirectoryFromEnvironment("NURAPON_WINDOWS_DIR", "/usr/bin");
}

std::string QtDesktop::SystemDirectory() {
    return DirectoryFromEnvironment("NURAPON_SYSTEM_DIR", "/usr/local/bin");
}

// The goodbye's last frame reaches the screen first, unless the display does not answer; an
// end asked for from outside waits for nothing.
void QtDesktop::ExitNow(int status, Exit exit) {
    if (exit == Exit::AfterLastFrame) {
        PushToScreenWithin(kLastFrameTimeout);
    }
    CheckForLeaks();
    std::fflush(nullptr);
    ::_exit(status);
}

void QtDesktop::FailureReportShowing() {
    signals_.SetEndStatus(EXIT_FAILURE);
}

// The twips of the program are those of a 96 dots-per-inch screen: Qt's pixels are device
// independent and scaled by Qt itself.
int QtDesktop::PixelsPerInch() const {
    return 96;
}

PixelFrame QtDesktop::Frame() {
    const QRect frame = window_->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// Places the outer frame; the client area is what the window manager's frame leaves of it,
// at least one pixel. The size is fixed, so the frame cannot be resized by dragging.
void QtDesktop::SetFrame(const PixelFrame& requested) {
    const QRect frame(requested.left, requested.top, requested.width, requested.height);
    const QRect outer = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QSize decoration(outer.width() - client.width(), outer.height() - client.height());
    const QSize clientSize(std::max(1, frame.width() - decoration.width()),
                           std::max(1, frame.height() - decoration.height()));
    window_->setFixedSize(clientSize);
    window_->move(frame.topLeft());
    if (window_->isVisible()) {
        // At a fractional display scale the device pixels round back to logical ones a pixel
        // off: a frame that has moved to within one pixel of the request is what was asked for.
        const QRect expected(frame.topLeft(), clientSize + decoration);
        WaitFor(
            [&] {
                const QRect now = window_->frameGeometry();
                return now == expected || (now != outer && WithinAPixel(now, expected));
            },
            kGeometryTimeout);
    }
}

void QtDesktop::Refresh() {
    window_->repaint();
    PushToScreen();
}

void QtDesktop::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        QRect frame = window_->frameGeometry();
        frame.moveCenter(window_->screen()->geometry().center());
        window_->move(frame.topLeft());
        window_->show();
        WaitFor([&] { return window_->windowHandle()->isExposed(); }, kShowTimeout);
        // The frame's real size is known once the window manager has framed the window.
        frame = window_->frameGeometry();
        frame.moveCenter(window_->screen()->geometry().center());
        if (frame != window_->frameGeometry()) {
            SetFrame({frame.x(), frame.y(), frame.width(), frame.height()});
        }
    } else {
        window_->show();
    }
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
    const bool restoring = window_->isMinimized() && state != NativeWindowState::Minimised;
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
    PushToScreen();
    // What follows a restore (the goodbye's shrink) is seen once the window is back whole.
    if (restoring) {
        if (xcb_connection_t* connection = X11Connection()) {
            const auto window = static_cast<xcb_window_t>(window_->winId());
            WaitFor([&] { return ShownWhole(connection, window); }, kRestoreTimeout);
        }
    }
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
