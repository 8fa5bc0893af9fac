#include "platform/qt/QtDesktop.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/Values.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/MessageBox.h"

namespace platform::qt {
namespace {

const auto kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr auto kOnlyTheWindowSystem =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
// The widest frame margin an X coordinate can hold.
constexpr int kMostMargin = 32767;
// The pause's last milliseconds are slept through: the event loop's timers wake to the
// millisecond only.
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

}  // namespace

// Sees what the X server says of the window before Qt does: that the window is gone (another
// client destroyed it), which Qt itself takes no notice of, each change of its frame extents,
// and each answer to a change of its frame, with the geometry it shows. Qt's own geometry is no
// witness of the answers: it takes the geometry asked for at once, and an answer's only later.
class QtDesktop::WindowWatch final : public QAbstractNativeEventFilter {
public:
    WindowWatch(const QWidget& window, X11& x11, std::function<void()> onDestroyed,
                std::function<void()> onAnswered)
        : window_(window),
          x11_(x11),
          onDestroyed_(std::move(onDestroyed)),
          onAnswered_(std::move(onAnswered)) {}
    bool nativeEventFilter(const QByteArray& type, void* event, qintptr* /*result*/) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const std::uintptr_t window = window_.winId();
        if (X11::IsDestructionOf(event, window)) {
            onDestroyed_();
        }
        if (const auto toRoot = x11_.ReparentedToRoot(event, window)) {
            childOfRoot_ = *toRoot;
        }
        if (const std::optional<bool> set = x11_.FrameExtentsChange(event, window)) {
            frameExtentsSet_ = set;
        }
        if (const auto configured =
                X11::ConfiguredGeometry(event, window, childOfRoot_, serverBorder_)) {
            ++answers_;
            if (!configured->synthetic) {
                serverBorder_ = configured->border;
            }
            answered_ = *configured;
            onAnswered_();
        }
        return false;
    }
    [[nodiscard]] std::uint64_t Answers() const { return answers_; }
    // Whether the window's frame extents are known: set on it, or never to be, as the window
    // manager does not declare them. Read once; the changes after come as events.
    [[nodiscard]] bool FrameExtentsKnown() {
        if (!frameExtentsSet_) {
            const X11::FrameExtents read = x11_.ReadFrameExtents(window_.winId());
            frameExtentsSet_ = read.set;
            extentsDeclared_ = read.declared;
        }
        return *frameExtentsSet_ || !extentsDeclared_;
    }
    // The last answer, with the corner Qt read for it where it was Qt's to read.
    [[nodiscard]] const X11::Configured& Answered() {
        KeepAnswer();
        return answered_;
    }
    // Takes the corner Qt read for the last answer while Qt still holds it: Qt takes the
    // geometry of each request as its own at once, so this comes before every request. Qt has
    // read the corner by the time the program runs again after the filter: it takes the event
    // right after, asking the server, and holds the answer's geometry until the next request.
    void KeepAnswer() {
        const QWindow* const handle = window_.windowHandle();
        if (!answered_.cornerReadByQt || handle == nullptr) {
            return;
        }
        const QPoint corner = handle->geometry().topLeft();
        const qreal ratio = handle->devicePixelRatio();
        answered_.clientCorner =
            X11::NativePoint{static_cast<int>(std::lround(corner.x() * ratio)),
                             static_cast<int>(std::lround(corner.y() * ratio))};
        answered_.cornerReadByQt = false;
    }

private:
    const QWidget& window_;
    X11& x11_;
    std::function<void()> onDestroyed_;
    std::function<void()> onAnswered_;
    bool childOfRoot_ = true;
    // The window's X border as the server last told it: none, as Qt creates the window.
    int serverBorder_ = 0;
    std::uint64_t answers_ = 0;
    X11::Configured answered_;
    std::optional<bool> frameExtentsSet_;
    bool extentsDeclared_ = false;
};

QtDesktop::QtDesktop(std::unique_ptr<System> system, int& argc, char** argv,
                     const WindowDesign& design)
    : DesktopBase(design, std::move(system)),
      arguments_(argc, argv),
      application_(arguments_.Count(), arguments_.Values(),
                   [this] { RaiseClose(kUnloadAppWindows); }) {
    noDisplayWatch_.reset();
    imagesOverTheConnection_.reset();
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
    windowWatch_ = std::make_unique<WindowWatch>(
        *window_, x11_, [this] { EndForDestroyedWindow(); },
        [this] {
            // A change of the frame being placed takes its answer when it is placed.
            if (!PlacingFrame()) {
                QMetaObject::invokeMethod(
                    wakeReceiver_.get(), [this] { FrameChangedByWindowSystem(); },
                    Qt::QueuedConnection);
            }
        });
    application_.installNativeEventFilter(windowWatch_.get());
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::RunEventLoop() {
    LookAgainAtEventsSetAside();
    QApplication::exec();
}

// While only the window system's own events are let through (as the window opens, and in a
// tick's pause), Qt sets a close request aside (WM_DELETE_WINDOW counts as input), and its event
// loop looks there again only when the display sends something new: an event sent to our own
// window makes the next full pass of the event loop take the request.
void QtDesktop::LookAgainAtEventsSetAside() {
    if (window_->isVisible()) {
        x11_.SendWindowAnEvent(window_->winId());
    }
}

void QtDesktop::PostWake() {
    QCoreApplication::postEvent(wakeReceiver_.get(), new QEvent(kWakeEvent));
}

// A socket notifier: the waits that let only the window system's events through exclude it.
void QtDesktop::WatchReadable(int descriptor, std::function<void()> onReadable) {
    readableNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(readableNotifier_.get(), &QSocketNotifier::activated, wakeReceiver_.get(),
                     std::move(onReadable));
}

void QtDesktop::DispatchPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDesktop::DispatchWindowSystemEvents() {
    QCoreApplication::processEvents(kOnlyTheWindowSystem);
}

// The event loop sleeps until the display's connection (or the deadline's timer) wakes it.
void QtDesktop::WaitForWindowSystemEvents(int milliseconds) {
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    deadline.start(milliseconds);
    QCoreApplication::processEvents(kOnlyTheWindowSystem | QEventLoop::WaitForMoreEvents);
}

std::optional<BoxAnswer> QtDesktop::ShowBox(std::string_view text, const MessageStyle& style) {
    return ShowMessageBox(window_.get(), text, style);
}

void QtDesktop::PaintNow() {
    if (window_->isVisible()) {
        window_->repaint();
        x11_.Flush();
    }
}

// The X server has drawn all it was sent once it answers a request sent after it.
void QtDesktop::AwaitPresented(int milliseconds) {
    x11_.AwaitServerWithin(milliseconds);
}

// The twips of the program are those of a 96 dots-per-inch screen: Qt's pixels are device
// independent and scaled by Qt itself.
int QtDesktop::PixelsPerInch() const {
    return 96;
}

// Qt's frame margins (the window manager's frame and the X border), each bounded to what an X
// coordinate can hold: a window manager's _NET_FRAME_EXTENTS is outside input, and any value
// fits in a cardinal.
QMargins QtDesktop::FrameMargins() const {
    const QWindow* const handle = window_->windowHandle();
    const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
    const auto bounded = [](int value) { return std::clamp(value, 0, kMostMargin); };
    return {bounded(margins.left()), bounded(margins.top()), bounded(margins.right()),
            bounded(margins.bottom())};
}

// Where the client area's corner lies inside the frame's.
QPoint QtDesktop::Inside() const {
    const QMargins margins = FrameMargins();
    return {margins.left(), margins.top()};
}

PixelMargins QtDesktop::Decoration() {
    const QMargins margins = FrameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

// The client area as the window system's answers last showed it; Qt's, before the first. Its
// corner is read as SetClientArea asks for it: the X border's corner in Qt's whole pixels, and
// the border's width in them. Qt places a window at whole pixels of its own, and at a scale such
// as 1.75 a border of one of the server's pixels is not one of them: read otherwise, a corner
// asked for could be a pixel from the corner read, and a pixel lost at every step would carry
// the window away from the centre.
QRect QtDesktop::AnsweredClientArea() const {
    if (!x11_.Present() || !window_->isVisible() || windowWatch_->Answers() == 0) {
        return window_->geometry();
    }
    const X11::Configured& answered = windowWatch_->Answered();
    const qreal ratio = window_->devicePixelRatioF();
    const auto logical = [ratio](int native) {
        return static_cast<int>(std::lround(native / ratio));
    };
    const int border = answered.border;
    const auto corner = [&](int native) { return logical(native - border) + logical(border); };
    const QPoint clientCorner = answered.clientCorner ? QPoint(corner(answered.clientCorner->x),
                                                               corner(answered.clientCorner->y))
                                                      : window_->geometry().topLeft();
    return {clientCorner, QSize(logical(answered.size.width), logical(answered.size.height))};
}

// Qt takes the size each answer shows as the widget's, a fixed one or not.
PixelSize QtDesktop::HeldClientSize() {
    return {window_->width(), window_->height()};
}

void QtDesktop::AdoptClientSize(PixelSize size) {
    windowWatch_->KeepAnswer();
    CountIncrementsFrom(QSize(size.width, size.height));
    window_->setFixedSize(size.width, size.height);
}

// Where Qt scales the display, it declares a resize increment of one of its pixels in the X
// server's (WM_NORMAL_HINTS), rounded: 2 at 1.5. A window manager that keeps to increments
// (mutter, openbox) would give a size between them the next one up, a pixel more than asked at
// every step, unless they count from that size: the base size is the size asked for, rounded
// into the server's pixels as the size itself is. At a whole scale every size is a whole
// number of increments already.
void QtDesktop::CountIncrementsFrom(QSize size) {
    const qreal ratio = window_->devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        window_->setBaseSize(size);
    }
}

PixelFrame QtDesktop::ClientArea() {
    const QRect client = AnsweredClientArea();
    return {client.x(), client.y(), client.width(), client.height()};
}

PixelFrame QtDesktop::ScreenFrame() {
    const QRect screen = window_->screen()->geometry();
    return {screen.x(), screen.y(), screen.width(), screen.height()};
}

std::optional<FrameAnswers> QtDesktop::FrameAnswered() {
    if (!x11_.Present() || !window_->isVisible()) {
        return std::nullopt;
    }
    return FrameAnswers{windowWatch_->Answers()};
}

// The size is fixed, so the frame cannot be resized by dragging.
void QtDesktop::SetClientArea(const PixelFrame& client) {
    const QSize clientSize(client.width, client.height);
    // Painted once the window manager has answered (OnFramePlaced, Refresh), not before at a
    // size the screen does not show yet, nor again for the parts the answer exposes.
    window_->setUpdatesEnabled(false);
    // One request for the size and the place, so the window manager answers the step once:
    // the fixed size's bounds are first widened to hold the old size and the new, then the
    // client area is placed where the frame asked for puts it, then the bounds are closed on
    // the new size. Neither bound moves the window, as the size is inside them each time.
    windowWatch_->KeepAnswer();
    const QSize was = window_->size();
    window_->setMaximumSize(was.expandedTo(clientSize));
    window_->setMinimumSize(was.boundedTo(clientSize));
    // Qt counts an X border in its frame but asks the X server for the place of the client
    // area as the border's: the place asked of Qt is the border's width short.
    const int border = static_cast<int>(
        std::lround(windowWatch_->Answered().border / window_->devicePixelRatioF()));
    const QPoint place = QPoint(client.left, client.top) - QPoint(border, border);
    const QPoint corner = place - Inside();
    CountIncrementsFrom(clientSize);
    window_->setGeometry(QRect(place, clientSize));
    window_->setFixedSize(clientSize);
    // Where the frame Qt now reports is not at the place asked for (its decoration read before
    // the window manager framed the window, a late answer to an earlier change), the place is
    // sent again as the frame's.
    QWindow* const handle = window_->windowHandle();
    if (handle != nullptr && handle->framePosition() != corner) {
        handle->setFramePosition(corner);
    }
    x11_.Flush();
}

// Painted at the next pass of the event loop, or at once by a Refresh that follows, at the size
// the window manager gave.
void QtDesktop::OnFramePlaced() {
    window_->setUpdatesEnabled(true);
}

void QtDesktop::Refresh() {
    window_->setUpdatesEnabled(true);
    window_->repaint();
    x11_.Flush();
}

void QtDesktop::MapWindow() {
    window_->show();
}

// Qt takes a window for exposed once it is mapped; the X server knows whether its frame is.
bool QtDesktop::Exposed() {
    return window_->windowHandle()->isExposed() && x11_.Viewable(window_->winId());
}

// A window manager that declares its frame's extents (_NET_FRAME_EXTENTS among those it
// supports) has said them once the property is set; Qt takes the change of the property with
// the events that follow, and so does the window watch.
bool QtDesktop::DecorationKnown() {
    return !x11_.Present() || windowWatch_->FrameExtentsKnown();
}

void QtDesktop::ActivateWindow() {
    window_->activateWindow();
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
    // A window not yet shown has nothing for the X server to carry out.
    if (window_->isVisible()) {
        x11_.AwaitServer();
    }
}

bool QtDesktop::ShownNormal() {
    return !window_->isMinimized() && !window_->isMaximized() &&
           window_->size() == window_->minimumSize() && x11_.FramedWhole(window_->winId());
}

// Qt takes the state asked for at once; the X server knows what the window manager has done.
bool QtDesktop::ShownMinimised() {
    return x11_.Iconified(window_->winId());
}

void QtDesktop::SetBusyPointer(bool busy) {
    window_->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void QtDesktop::EnableButton(bool enabled) {
    window_->command1.setEnabled(enabled);
}
bool QtDesktop::WindowActive() {
    return window_->isActiveWindow();
}
void QtDesktop::FocusButton() {
    window_->command1.setFocus();
}
void QtDesktop::SetLabel1Visible(bool visible) {
    window_->label1.setVisible(visible);
}
void QtDesktop::SetProgressBar1Visible(bool visible) {
    window_->progressBar1.setVisible(visible);
}

// The bar repaints itself at once on a new value; it is painted with the rest of the window
// in the tick's pause instead, once.
void QtDesktop::SetBarPosition(int value) {
    QProgressBar& bar = window_->progressBar1;
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    bar.setUpdatesEnabled(true);
}

}  // namespace platform::qt
