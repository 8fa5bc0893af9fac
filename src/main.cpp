#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/qt/QtDesktop.h"

int main(int argc, char** argv) {
    platform::qt::QtDesktop desktop(argc, argv, launcher::kForm1Design);
    launcher::Form1 form1(desktop);
    desktop.Run(form1);
}
