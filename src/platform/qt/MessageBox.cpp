#include "platform/qt/MessageBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Values.h"

namespace platform::qt {
namespace {

// Y and N, with or without Alt, press Yes and No; Escape and the close box do nothing.
class YesNoBox final : public QMessageBox {
public:
    explicit YesNoBox(QWidget* owner) : QMessageBox(owner) {}
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::AltModifier;
        if (event->key() == Qt::Key_Escape) {
            event->accept();
        } else if (plain && event->key() == Qt::Key_Y) {
            yes->click();
        } else if (plain && event->key() == Qt::Key_N) {
            no->click();
        } else {
            QMessageBox::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::Icon IconOf(int style) {
    switch (style & kIconMask) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

void Prepare(QMessageBox& box, std::string_view text, int style) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(
        QString::fromUtf8(kApplicationTitle.data(), qsizetype(kApplicationTitle.size())));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    box.setIcon(IconOf(style));
}

}  // namespace

int ShowMessageBox(QWidget* owner, std::string_view text, int style) {
    if ((style & kButtonSetMask) != MB_YESNO) {
        QMessageBox box(owner);
        Prepare(box, text, style);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return IDOK;
    }
    YesNoBox box(owner);
    Prepare(box, text, style);
    // ActionRole keeps Qt from choosing an escape button of its own.
    box.yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::ActionRole);
    box.no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::ActionRole);
    box.setDefaultButton((style & MB_DEFBUTTON2) != 0 ? box.no : box.yes);
    box.exec();
    return box.clickedButton() == box.yes ? IDYES : IDNO;
}

}  // namespace platform::qt
