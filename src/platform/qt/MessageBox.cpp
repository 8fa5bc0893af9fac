/*
 * Shows a modal box and turns the button that ended it into an answer. ShowMessageBox builds the
 * box on the stack, Prepare gives both kinds their common look, and exec runs a nested event loop
 * until the box is done. The kind with OK alone has one answer; the other answers Yes only when
 * Yes was clicked. Its two button pointers must be set before exec, as the key handler uses them
 * unchecked.
 */
#include "platform/qt/MessageBox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/Values.h"
#include "platform/qt/QtText.h"
#include "resources/Captions.h"

namespace platform::qt {
namespace {

// A box minimised by the window manager is shown again, and the owner with it, where the style
// says so (MessageStyle::showsAgainWhenMinimised).
class Box : public QMessageBox {
public:
    Box(QWidget* owner, const MessageStyle& style) : QMessageBox(owner), style_(style) {}

protected:
    void changeEvent(QEvent* event) override {
        if (style_.showsAgainWhenMinimised && event->type() == QEvent::WindowStateChange &&
            isMinimized()) {
            // Queued, so that the state changes back only after the present change has been
            // handled; with the box as context, the call is dropped if the box is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Clears the minimised bit alone, so a maximised box stays maximised.
                    setWindowState(windowState() & ~Qt::WindowMinimized);
                    activateWindow();
                },
                Qt::QueuedConnection);
        }
        QMessageBox::changeEvent(event);
    }

private:
    // A reference, not a copy: the caller's style must outlive the box, as it does within
    // ShowMessageBox.
    const MessageStyle& style_;
};

// Y and N, with or without Alt, press Yes and No; Escape and the close box do nothing.
class YesNoBox final : public Box {
public:
    YesNoBox(QWidget* owner, const MessageStyle& style)
        : Box(owner, style), leavesByEscape_(style.leavesByEscape) {}
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad bit says only where the key sits, so it is masked out; Shift+Y or Ctrl+Y
        // still goes to the base class.
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::AltModifier;
        if (event->key() == Qt::Key_Escape && !leavesByEscape_) {
            event->accept();
        } else if (plain && event->key() == Qt::Key_Y) {
            yes->click();
        } else if (plain && event->key() == Qt::Key_N) {
            no->click();
        } else {
            Box::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // Until a button has been clicked, a refused close leaves the box open.
        if (clickedButton() == nullptr && !leavesByEscape_) {
            event->ignore();
            return;
        }
        Box::closeEvent(event);
    }

private:
    bool leavesByEscape_;
};

QMessageBox::Icon IconOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::None:
            // Without a default case the compiler can warn of a BoxIcon value not handled here.
            break;
    }
    return QMessageBox::NoIcon;
}

void Prepare(QMessageBox& box, std::string_view text, const MessageStyle& style) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(ToQString(kApplicationTitle));
    // Plain text keeps Qt from reading markup into a message that holds angle brackets.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setIcon(IconOf(style.icon));
    // QMessageBox sizes itself to its text; a spacer across its grid sets the least width,
    // which the grid's margins only widen.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer goes in a new row below the last: with rows 0 to 2 in use, rowCount() is 3.
        // The grid takes ownership of it.
        grid->addItem(
            new QSpacerItem(style.leastWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

BoxAnswer ShowMessageBox(QWidget* owner, std::string_view text, const MessageStyle& style) {
    if (style.buttons == BoxButtons::Ok) {
        Box box(owner, style);
        Prepare(box, text, style);
        QPushButton* ok = box.addButton(ToQString(resources::kOkButton), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // Escape and the close box count as OK, so each way out fits the answer returned.
        box.setEscapeButton(ok);
        box.exec();
        return BoxAnswer::Ok;
    }
    YesNoBox box(owner, style);
    Prepare(box, text, style);
    // ActionRole keeps Qt from choosing an escape button of its own.
    box.yes = box.addButton(ToQString(resources::kYesButton), QMessageBox::ActionRole);
    box.no = box.addButton(ToQString(resources::kNoButton), QMessageBox::ActionRole);
    box.setDefaultButton(style.secondIsDefault ? box.no : box.yes);
    box.exec();
    // Read while the box still exists, as it owns the buttons; no clicked button at all also gives
    // No.
    return box.clickedButton() == box.yes ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace platform::qt
