// The least a Qt Widgets window does for the growth: one window with the program's controls,
// fixed in size, taking the growth's 47 steps from the centre of the screen (each from the frame
// Qt reports, sized with setFixedSize and placed with move, as the program does), each step
// painted once after the window manager's answer, which is awaited in the event loop. What
// part of the program's opening Qt itself costs.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

constexpr double kTwipsPerPixel = 15;

int Pixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// Counts the X server's ConfigureNotify events for the window: the window manager's answers.
class Answers final : public QAbstractNativeEventFilter {
public:
    explicit Answers(const QWidget& window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" &&
            (event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window ==
                window_.winId()) {
            ++count;
        }
        return false;
    }
    int count = 0;

private:
    const QWidget& window_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt growth"));
    QPushButton button(QStringLiteral("メモ帳を開く"), &window);
    button.setGeometry(48, 24, 217, 41);
    QLabel label(QStringLiteral("起動中..."), &window);
    label.setGeometry(12, 72, 290, 25);
    QProgressBar bar(&window);
    bar.setGeometry(12, 100, 290, 17);
    bar.setTextVisible(false);
    const QRect screen = window.screen()->geometry();
    window.setFixedSize(1, 1);
    window.move(screen.center());
    Answers answers(window);
    application.installNativeEventFilter(&answers);
    window.show();
    while (!window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const auto place = [&](const QRect& frame) {
        const QRect outer = window.frameGeometry();
        const QSize decoration = outer.size() - window.size();
        const QSize client(std::max(1, frame.width() - decoration.width()),
                           std::max(1, frame.height() - decoration.height()));
        const int before = answers.count;
        window.setFixedSize(client);
        window.move(frame.topLeft());
        QTimer bound;
        bound.setSingleShot(true);
        bound.start(250);
        while (bound.isActive() &&
               (answers.count == before || window.frameGeometry().topLeft() != frame.topLeft() ||
                window.size() != client)) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
        }
        window.repaint();
    };
    while (window.frameGeometry().width() * kTwipsPerPixel < 4700) {
        const QRect now = window.frameGeometry();
        place(QRect(Pixels(now.x() * kTwipsPerPixel - 50), Pixels(now.y() * kTwipsPerPixel - 25),
                    Pixels(now.width() * kTwipsPerPixel + 100),
                    Pixels(now.height() * kTwipsPerPixel + 50)));
    }
    const QRect last = window.frameGeometry();
    place(QRect(last.x(), last.y(), Pixels(4770), last.height()));
    return QApplication::exec();
}
