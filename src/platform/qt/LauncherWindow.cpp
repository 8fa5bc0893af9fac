/*
 * Builds a fixed-size window with a button, a label and a progress bar from a design and pixel
 * frames worked out beforehand. The constructor does the whole set-up once and leaves the label
 * and the bar hidden. Button clicks and close requests end in two callbacks, which are looked up
 * at the moment of the event: they may be set after construction, and an empty one is skipped.
 */
#include "platform/qt/LauncherWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>

#include "platform/qt/DesignFont.h"
#include "platform/qt/DesignLabel.h"
#include "platform/qt/IconImage.h"
#include "platform/qt/QtText.h"
#include "resources/Captions.h"

namespace platform::qt {
namespace {

QRect ToQRect(const PixelFrame& frame) {
    return {frame.left, frame.top, frame.width, frame.height};
}

}  // namespace

void CommandButton::keyPressEvent(QKeyEvent* event) {
    // A held Enter keeps sending presses; the repeats fail this test, so one long press clicks
    // once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// The controls are members as well as children: they are destroyed before the QWidget base and
// leave its child list, so the base does not delete them again.
LauncherWindow::LauncherWindow(const WindowDesign& design, const ControlPixels& pixels)
    : command1(this), label1(this), progressBar1(this) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(design.caption));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(ToImage(design.icon16)));
    icon.addPixmap(QPixmap::fromImage(ToImage(design.icon32)));
    setWindowIcon(icon);
    setFixedSize(pixels.clientWidth, pixels.clientHeight);

    command1.setText(ToQString(design.command1.caption));
    command1.setGeometry(ToQRect(pixels.command1));
    command1.setFont(DesignFont(design.command1.font));
    // As an auto-default or default button, QPushButton would itself click on the Enter presses
    // that keyPressEvent passes on, repeats included.
    command1.setAutoDefault(false);
    command1.setDefault(false);
    command1.setFocusPolicy(Qt::StrongFocus);
    QObject::connect(&command1, &QPushButton::clicked, this, [this] {
        if (onClick) {
            onClick();
        }
    });

    label1.setText(ToQString(design.label1.caption));
    label1.setGeometry(ToQRect(pixels.label1));
    DressLabel(label1, design.label1);
    label1.setFocusPolicy(Qt::NoFocus);
    label1.setVisible(false);

    progressBar1.setGeometry(ToQRect(pixels.progressBar1));
    // The range goes first, as setValue ignores a value outside it.
    progressBar1.setRange(design.progressBar1.minimum, design.progressBar1.maximum);
    progressBar1.setValue(design.progressBar1.minimum);
    progressBar1.setOrientation(Qt::Horizontal);
    progressBar1.setTextVisible(false);
    progressBar1.setFocusPolicy(Qt::NoFocus);
    progressBar1.setAccessibleName(ToQString(resources::kProgressBarName));
    progressBar1.setVisible(false);

    // The tab order of the design; only the button takes the focus.
    setTabOrder(&command1, &progressBar1);
    setTabOrder(&progressBar1, &label1);
    command1.setFocus();
}

// A close request never closes the window here: it is refused at once and handed on, to
// reach the program's close handler from the event loop.
void LauncherWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest) {
        onCloseRequest();
    }
}

}  // namespace platform::qt
