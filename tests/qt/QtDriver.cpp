#include "QtDriver.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "BackendContract.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/qt/QtText.h"
#include "platform/xdg/FreedesktopSystem.h"
#include "resources/Captions.h"

namespace qt_tests {

platform::qt::QtDesktop& TheDesktop() {
    static auto* desktop = [] {
        static int argc = 1;
        static char name[] = "qt_backend_tests";
        static char* argv[] = {name, nullptr};
        auto* made =
            new platform::qt::QtDesktop(std::make_unique<platform::xdg::FreedesktopSystem>(), argc,
                                        argv, launcher::kForm1Design);
        static launcher::Form1 form(*made);
        form.Form_Load();
        return made;
    }();
    return *desktop;
}

namespace {

using contract::BoxAction;
using contract::Closer;

// How long a box may take to show again after a minimise, and to go after its last action.
constexpr int kMinimiseBound = 5000;
constexpr int kLeftShowingBound = 10000;
// How long a box may take to be shown and made active before it is acted on all the same.
constexpr int kActivationBound = 2000;

// Counts the X server's events while it lives, to tell when the server has fallen quiet.
class QuietWatch final : public QAbstractNativeEventFilter {
public:
    QuietWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~QuietWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    QuietWatch(const QuietWatch&) = delete;
    QuietWatch& operator=(const QuietWatch&) = delete;
    QuietWatch(QuietWatch&&) = delete;
    QuietWatch& operator=(QuietWatch&&) = delete;
    bool nativeEventFilter(const QByteArray& type, void* /*message*/,
                           qintptr* /*result*/) override {
        if (type == "xcb_generic_event_t") {
            ++events_;
        }
        return false;
    }
    // Returns once the server has sent nothing for 100 ms, or after 2 s.
    void AwaitQuiet() const {
        constexpr int kQuietMilliseconds = 100;
        constexpr int kMostRounds = 20;
        for (int round = 0; round < kMostRounds; ++round) {
            const int before = events_;
            QTest::qWait(kQuietMilliseconds);
            if (events_ == before) {
                return;
            }
        }
    }

private:
    int events_ = 0;
};

class QtDriver final : public contract::BackendDriver {
public:
    platform::DesktopBase& Desktop() override { return TheDesktop(); }
    platform::DesktopBase& NewDesktop() override {
        static int argc = 1;
        static char name[] = "qt_backend_tests";
        static char* argv[] = {name, nullptr};
        return *new platform::qt::QtDesktop(std::make_unique<platform::xdg::FreedesktopSystem>(),
                                            argc, argv, launcher::kForm1Design);
    }
    std::string ExpectedWindowsDirectory() override {
        qunsetenv("NURAPON_WINDOWS_DIR");
        return "/usr/bin";
    }
    std::string ExpectedSystemDirectory() override {
        qunsetenv("NURAPON_SYSTEM_DIR");
        return "/usr/local/bin";
    }
    platform::PixelFrame Screen() override {
        const QRect screen = Window().screen()->geometry();
        return {screen.x(), screen.y(), screen.width(), screen.height()};
    }
    bool WindowShown() override {
        return Window().isVisible() && Window().windowHandle()->isExposed();
    }
    bool ButtonHasFocus() override { return Window().command1.hasFocus(); }
    bool LabelShown() override { return Window().label1.isVisible(); }
    bool BarShown() override { return Window().progressBar1.isVisible(); }
    int BarPosition() override { return Window().progressBar1.value(); }
    void PressEnter() override { QTest::keyClick(&Window().command1, Qt::Key_Return); }
    void PressSpace() override { QTest::keyClick(&Window().command1, Qt::Key_Space); }
    // The window manager's close box arrives as a close event; a task manager and the end of
    // the session send signals.
    void RequestClose(Closer closer) override {
        switch (closer) {
            case Closer::User:
                Window().close();
                break;
            case Closer::TaskManager:
                std::raise(SIGTERM);
                break;
            case Closer::Session:
                std::raise(SIGHUP);
                break;
        }
    }
    void Settle() override {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }
    // The window manager has done once the X server has sent nothing for a while. One on a busy
    // machine can take the window's last size hints of the opening late, and change its frame
    // after the opening has ended: openbox takes away the resize handle it showed while a step
    // widened the size's bounds.
    void AwaitWindowManager() override { QuietWatch().AwaitQuiet(); }
    // The action runs once the box is on the screen and active, as a person sees it: a box
    // is the active modal widget from the start of its show, and a timer can fire inside the
    // show (a call of Qt's own that waits in an event loop), where an answer is taken (its
    // button clicked) but cannot end the box's event loop, which has yet to start (a bare
    // Debian 13: the box stayed, with the answer clicked). A box never made active is acted on
    // after two seconds. A box that its last action leaves showing fails its case, with what it
    // showed as, and is then put away, where it would hold the whole suite up until its time ran
    // out.
    void WhileBoxShows(std::function<void()> action) override {
        auto* poll = new QTimer(&Window());
        QObject::connect(
            poll, &QTimer::timeout, poll,
            [poll, seen = QElapsedTimer(), action = std::move(action)]() mutable {
                auto* const box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                if (!seen.isValid()) {
                    seen.start();
                }
                const QWindow* const handle = box->windowHandle();
                const bool inSight =
                    box->isActiveWindow() && handle != nullptr && handle->isExposed();
                if (!inSight && seen.elapsed() < kActivationBound) {
                    return;
                }
                poll->stop();
                poll->deleteLater();
                action();
                QTimer::singleShot(kLeftShowingBound, box, [box] {
                    if (box->isVisible()) {
                        ADD_FAILURE()
                            << "the box still shows after its last action (minimised: "
                            << box->isMinimized() << ", active: " << box->isActiveWindow() << ")";
                        box->done(QDialog::Rejected);
                    }
                });
            });
        poll->start(20);
    }
    bool BoxShowing() override {
        const QWidget* box = QApplication::activeModalWidget();
        return box != nullptr && box->isVisible() && !box->isMinimized();
    }
    int BoxWidth() override {
        const QWidget* box = QApplication::activeModalWidget();
        return box != nullptr ? box->width() : 0;
    }
    // Keys through the box's window, as the window system delivers them; its close box as the
    // window manager's close request.
    void ActOnBox(BoxAction action) override {
        QWidget* box = QApplication::activeModalWidget();
        switch (action) {
            case BoxAction::Enter:
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
                break;
            case BoxAction::Escape:
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                break;
            case BoxAction::CloseBox:
                box->close();
                break;
            case BoxAction::KeyY:
                QTest::keyClick(box->windowHandle(), Qt::Key_Y);
                break;
            case BoxAction::KeyN:
                QTest::keyClick(box->windowHandle(), Qt::Key_N);
                break;
            case BoxAction::Yes:
                ClickButton(box, resources::kYesButton);
                break;
            case BoxAction::No:
                ClickButton(box, resources::kNoButton);
                break;
            case BoxAction::Minimise:
                Minimise(box);
                break;
        }
    }

private:
    static platform::qt::LauncherWindow& Window() { return TheDesktop().Window(); }
    // Asks the window manager to minimise the box, as its title bar's button does (ICCCM's
    // WM_CHANGE_STATE to the root), and waits until the box has been minimised and shows
    // again, for five seconds at most (a loaded machine under the sanitizers).
    static void Minimise(QWidget* box) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* const connection = x11 != nullptr ? x11->connection() : nullptr;
        ASSERT_NE(connection, nullptr) << "the contract runs on an X display";
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const QByteArray name("WM_CHANGE_STATE");
        const auto atom = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()),
                                name.constData()),
                nullptr),
            &std::free);
        ASSERT_NE(atom, nullptr);
        constexpr std::uint32_t kIconicState = 3;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(box->winId());
        message.type = atom->atom;
        message.data.data32[0] = kIconicState;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        QElapsedTimer waited;
        waited.start();
        bool minimised = false;
        while (waited.elapsed() < kMinimiseBound && (!minimised || box->isMinimized())) {
            minimised = minimised || box->isMinimized();
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // The box's button of that text, clicked with the mouse.
    static void ClickButton(QWidget* box, std::string_view text) {
        const QString caption = platform::qt::ToQString(text);
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }
};

contract::BackendDriver& Driver() {
    static QtDriver driver;
    return driver;
}

using contract::BackendContract;
using contract::FirstShowContract;
INSTANTIATE_TEST_SUITE_P(Qt, BackendContract, ::testing::Values(&Driver));
INSTANTIATE_TEST_SUITE_P(Qt, FirstShowContract, ::testing::Values(&Driver));

}  // namespace
}  // namespace qt_tests
