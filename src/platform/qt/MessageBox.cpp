#include "platform/qt/MessageBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Values.h"

namespace platform::qt {
namespace {

class YesNoBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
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

}  // namespace

int ShowMessageBox(QWidget* owner, std::string_view text, int style) {
    const bool yesNo = (style & kButtonSetMask) == MB_YESNO;
    YesNoBox box(owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(
        QString::fromUtf8(kApplicationTitle.data(), qsizetype(kApplicationTitle.size())));
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    box.setIcon(IconOf(style));
    box.setTextFormat(Qt::PlainText);
    if (!yesNo) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return IDOK;
    }
    // ActionRole keeps Qt from choosing an escape button of its own.
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::ActionRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::ActionRole);
    box.setDefaultButton((style & MB_DEFBUTTON2) != 0 ? no : yes);
    box.exec();
    return box.clickedButton() == yes ? IDYES : IDNO;
}

}  // namespace platform::qt
