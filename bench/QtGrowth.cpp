// The fair Qt floor of the opening: a bare Qt Widgets window doing exactly the program's work,
// with none of its layers. The same window (title, icon, fixed size), the same controls (the
// button in its face and size, the label and the bar hidden, as they are during the opening),
// the pixels sent over the X connection as the program sends them, and the same steps: the
// frame centred on the screen once it is framed, then the growth's 47, each from the frame the
// window manager has realised, each one request for the size and the place (the fixed size
// widened to hold the old size and the new, the geometry set, the size fixed again), awaited in
// the event loop until the window manager's answer shows it, and painted once after the answer;
// then the working width, and the working height about the middle the growth began at. Then it
// stays, as the program's window does, until it is killed.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <optional>

#include "DesignControls.h"

namespace {

constexpr double kTwipsPerPixel = 15;
constexpr double kGrowthLimit = 4700;
constexpr double kWorkingWidth = 4770;
constexpr double kWorkingHeight = 2350;

int Pixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

double Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QIcon WindowIcon() {
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::white);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Counts the X server's ConfigureNotify events for the window, the window manager's answers,
// and keeps the size the last one showed: Qt's own geometry takes the size asked for at once.
class Answers final : public QAbstractNativeEventFilter {
public:
    explicit Answers(const QWidget& window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" ||
            (event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) {
            return false;
        }
        const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configured->window == window_.winId()) {
            ++count;
            size = QSize(configured->width, configured->height);
        }
        return false;
    }
    int count = 0;
    QSize size;

private:
    const QWidget& window_;
};

}  // namespace

int main(int argc, char** argv) {
    // The program's window sends its pixels over the connection, not through shared memory.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const platform::WindowDesign& design = launcher::kForm1Design;
    window.setWindowTitle(bench::Text(design.caption));
    window.setWindowIcon(WindowIcon());
    QPushButton button(bench::Text(design.command1.caption), &window);
    button.setGeometry(bench::ButtonRect());
    button.setFont(bench::ButtonFont());
    QLabel label(bench::Text(design.label1.caption), &window);
    label.setGeometry(12, 80, 289, 25);
    label.setVisible(false);
    QProgressBar bar(&window);
    bar.setGeometry(0, 0, 409, 17);
    bar.setTextVisible(false);
    bar.setVisible(false);
    const QRect screen = window.screen()->geometry();
    window.setFixedSize(1, 1);
    window.move(screen.center());
    Answers answers(window);
    application.installNativeEventFilter(&answers);
    window.show();
    while (!window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    button.setFocus();
    const auto place = [&](const QRect& frame) {
        const QRect outer = window.frameGeometry();
        const QSize decoration = outer.size() - window.size();
        const QPoint inside = window.geometry().topLeft() - outer.topLeft();
        const QSize client(std::max(1, frame.width() - decoration.width()),
                           std::max(1, frame.height() - decoration.height()));
        if (frame == outer) {
            return;
        }
        const int before = answers.count;
        window.setUpdatesEnabled(false);
        const QSize was = window.size();
        window.setMaximumSize(was.expandedTo(client));
        window.setMinimumSize(was.boundedTo(client));
        window.setGeometry(QRect(frame.topLeft() + inside, client));
        window.setFixedSize(client);
        QTimer bound;
        bound.setSingleShot(true);
        bound.start(1000);
        // Over once an answer shows the size and the place asked for, as the program's step
        // is: the size as the answer gives it, the place as Qt reads it from the server for
        // each answer.
        while (bound.isActive() && (answers.count == before || answers.size != client ||
                                    window.frameGeometry().topLeft() != frame.topLeft())) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
        }
        window.setUpdatesEnabled(true);
        window.repaint();
    };
    // Once framed, the frame is centred on the screen, as the program's window is: the growth
    // starts from the middle of the screen, the window manager's frame counted.
    const QRect framed = window.frameGeometry();
    place(QRect(screen.x() + (screen.width() - framed.width()) / 2,
                screen.y() + (screen.height() - framed.height()) / 2, framed.width(),
                framed.height()));
    std::optional<double> middle;
    while (Twips(window.frameGeometry().width()) < kGrowthLimit) {
        const QRect now = window.frameGeometry();
        if (!middle) {
            middle = Twips(now.y()) + Twips(now.height()) / 2;
        }
        place(QRect(Pixels(Twips(now.x()) - 50), Pixels(Twips(now.y()) - 25),
                    Pixels(Twips(now.width()) + 100), Pixels(Twips(now.height()) + 50)));
    }
    const QRect grown = window.frameGeometry();
    place(QRect(grown.x(), grown.y(), Pixels(kWorkingWidth), grown.height()));
    const QRect wide = window.frameGeometry();
    if (Twips(wide.height()) < kWorkingHeight) {
        place(QRect(wide.x(), Pixels(middle.value_or(0) - kWorkingHeight / 2), wide.width(),
                    Pixels(kWorkingHeight)));
    }
    return QApplication::exec();
}
