#include "platform/qt/QtDesktop.h"

#include <unistd.h>
#include <xcb/xcb.h>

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
#include <thread>

#include "platform/DirectoryBuffer.h"
#include "platform/Dispatch.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/ProgramSearch.h"
#include "resources/Messages.h"

namespace platform::qt {
namespace {

const auto kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr auto kOnlyTheWindowSystem =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
constexpr int kShowTimeout = 3000;
constexpr int kGeometryTimeout = 250;

// Window positioning is needed, which Wayland does not give to clients: use XWayland.
int& PreferX11(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return argc;
}

int ToPixels(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
float ToTwips(int pixels) {
    return static_cast<float>(pixels * kTwipsPerPixel);
}

std::string DirectoryFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : fallback;
}

class QtFileSystemObject final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override { return ProgramFileExists(path); }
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
        if (desktop_.handlerDepth_ == 0) {
            desktop_.DeliverQueuedCloses();
        }
        return true;
    }

private:
    QtDesktop& desktop_;
};

QtDesktop::QtDesktop(int& argc, char** argv, const WindowDesign& design)
    : application_(PreferX11(argc), argv) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QApplication::setApplicationName(QStringLiteral("nurapon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nurapon.Nurapon"));
    QApplication::setQuitOnLastWindowClosed(false);
    window_ = std::make_unique<LauncherWindow>(design);
    waker_ = std::make_unique<Waker>(*this);
    window_->onClick = [this] { Dispatch([this] { DeliverClick(*this, *events_); }); };
    window_->onCloseRequest = [this] { QueueClose(kUnloadFormControlMenu); };
    signals_ = std::make_unique<SignalPipe>([this](int signal) {
        if (failing_) {
            ::_exit(EXIT_FAILURE);
        }
        const std::int16_t mode = signal == SIGHUP ? kUnloadAppWindows : kUnloadAppTaskManager;
        Dispatch([this, mode] { DeliverClose(*this, *events_, mode); });
    });
    QObject::connect(&application_, &QGuiApplication::commitDataRequest, waker_.get(),
                     [this](QSessionManager&) {
                         Dispatch([this] { DeliverClose(*this, *events_, kUnloadAppWindows); });
                     });
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::Run(FormEvents& events) {
    Attach(events);
    Dispatch([this] { DeliverLoad(*this, *events_); });
    QApplication::exec();
    EndProgram();
}

template <typename Delivery>
void QtDesktop::Dispatch(Delivery&& delivery) {
    if (events_ == nullptr) {
        return;
    }
    ++handlerDepth_;
    delivery();
    --handlerDepth_;
    WakeIfIdle();
}

void QtDesktop::QueueClose(std::int16_t unloadMode) {
    queuedCloses_.push_back(unloadMode);
    WakeIfIdle();
}

void QtDesktop::WakeIfIdle() {
    if (handlerDepth_ == 0 && !queuedCloses_.empty() && !wakePosted_) {
        wakePosted_ = true;
        QCoreApplication::postEvent(waker_.get(), new QEvent(kWakeEvent));
    }
}

void QtDesktop::DeliverQueuedCloses() {
    const std::deque<std::int16_t> pending = std::exchange(queuedCloses_, {});
    for (const std::int16_t mode : pending) {
        Dispatch([this, mode] { DeliverClose(*this, *events_, mode); });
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

// A round trip to the X server: everything sent before it has been carried out.
void QtDesktop::PushToScreen() {
    if (auto* x11 = application_.nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

int QtDesktop::ShowMessage(std::string_view text, int style) {
    return ShowMessageBox(window_.get(), text, style);
}

void QtDesktop::PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    DeliverQueuedCloses();
}

void QtDesktop::Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void QtDesktop::SeedRandom() {
    random_.SeedFromClock();
}

float QtDesktop::NextRandom() {
    return random_.Next();
}

std::unique_ptr<FileSystemObject> QtDesktop::CreateFileSystemObject() {
    return std::make_unique<QtFileSystemObject>();
}

void QtDesktop::StartProgram(std::string_view name, int /*windowStyle*/) {
    StartDetached(name);
}

std::uint32_t QtDesktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(DirectoryFromEnvironment("NURAPON_WINDOWS_DIR", "/usr/bin"), buffer,
                          size);
}

std::uint32_t QtDesktop::GetSystemDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(DirectoryFromEnvironment("NURAPON_SYSTEM_DIR", "/usr/local/bin"), buffer,
                          size);
}

void QtDesktop::EndProgramNow() {
    PushToScreen();
    std::fflush(nullptr);
    ::_exit(EXIT_SUCCESS);
}

void QtDesktop::ReportFailureAndEndNow(std::string_view error) {
    failing_ = true;
    std::string report(resources::kRuntimeErrorReport);
    report.append("\n\n").append(error);
    ShowMessageBox(window_.get(), report, MB_OK + MB_ICONERROR);
    std::fflush(nullptr);
    ::_exit(EXIT_FAILURE);
}

float QtDesktop::Left() {
    return ToTwips(window_->frameGeometry().x());
}
float QtDesktop::Top() {
    return ToTwips(window_->frameGeometry().y());
}
float QtDesktop::Width() {
    return ToTwips(window_->frameGeometry().width());
}
float QtDesktop::Height() {
    return ToTwips(window_->frameGeometry().height());
}

void QtDesktop::SetLeft(float twips) {
    QRect frame = window_->frameGeometry();
    frame.moveLeft(ToPixels(twips));
    SetFrame(frame);
}

void QtDesktop::SetTop(float twips) {
    QRect frame = window_->frameGeometry();
    frame.moveTop(ToPixels(twips));
    SetFrame(frame);
}

void QtDesktop::SetWidth(float twips) {
    QRect frame = window_->frameGeometry();
    frame.setWidth(ToPixels(twips));
    SetFrame(frame);
}

void QtDesktop::SetHeight(float twips) {
    QRect frame = window_->frameGeometry();
    frame.setHeight(ToPixels(twips));
    SetFrame(frame);
}

void QtDesktop::Move(float left, float top, float width, float height) {
    SetFrame(QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)));
}

// Places the outer frame; the client area is what the window manager's frame leaves of it,
// at least one pixel. The size is fixed, so the frame cannot be resized by dragging.
void QtDesktop::SetFrame(QRect frame) {
    const QRect outer = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QSize decoration(outer.width() - client.width(), outer.height() - client.height());
    const QSize clientSize(std::max(1, frame.width() - decoration.width()),
                           std::max(1, frame.height() - decoration.height()));
    window_->setFixedSize(clientSize);
    window_->move(frame.topLeft());
    if (window_->isVisible()) {
        const QRect expected(frame.topLeft(), clientSize + decoration);
        WaitFor([&] { return window_->frameGeometry() == expected; }, kGeometryTimeout);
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
            SetFrame(frame);
        }
    } else {
        window_->show();
    }
    window_->activateWindow();
    window_->command1.setFocus();
    Refresh();
}

int QtDesktop::WindowState() {
    if (window_->isMinimized()) {
        return kStateMinimized;
    }
    return window_->isMaximized() ? 2 : kStateNormal;
}

void QtDesktop::SetWindowState(int state) {
    if (state == kStateMinimized) {
        window_->showMinimized();
    } else if (state == kStateNormal) {
        window_->setWindowState(Qt::WindowNoState);
    } else {
        window_->showMaximized();
    }
    PushToScreen();
}

void QtDesktop::SetMousePointer(int pointer) {
    window_->setCursor(pointer == kHourglassPointer ? Qt::WaitCursor : Qt::ArrowCursor);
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

void QtDesktop::SetProgressBar1Value(float value) {
    if (!(value >= float(window_->progressBar1.minimum()) &&
          value <= float(window_->progressBar1.maximum()))) {
        throw RuntimeError("プロパティの値が無効です。");
    }
    window_->progressBar1.setValue(static_cast<int>(value));
}

}  // namespace platform::qt
