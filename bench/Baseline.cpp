// The barest Qt Widgets program with one window and one button, the program's button in its
// place, face and size: what the program's start-up, memory and idle cost are measured against.
#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ヌラポン"));
    window.resize(316, 136);
    QPushButton button(QStringLiteral("メモ帳を開く"), &window);
    button.setGeometry(48, 32, 217, 41);
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    button.setFont(font);
    window.show();
    return QApplication::exec();
}
