// The barest Qt Widgets program with one window and one button, the program's button in its
// place, face and size: what the program's start-up, memory and idle cost are measured against.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "DesignControls.h"

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(bench::Text(launcher::kForm1Design.caption));
    window.resize(316, 136);
    QPushButton button(bench::Text(launcher::kForm1Design.command1.caption), &window);
    button.setGeometry(bench::ButtonRect());
    button.setFont(bench::ButtonFont());
    window.show();
    return QApplication::exec();
}
