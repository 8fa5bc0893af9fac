// The barest Qt Widgets program with one window and one button: what the program's start-up,
// memory and idle cost are measured against.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline"));
    window.resize(316, 136);
    QPushButton button(QStringLiteral("メモ帳を開く"), &window);
    button.setGeometry(47, 32, 217, 41);
    window.show();
    return QApplication::exec();
}
