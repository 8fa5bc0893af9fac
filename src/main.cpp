/*
 * Builds the desktop first, as the form holds a reference to it, then runs it.
 */
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/CreateDesktop.h"

int main(int argc, char** argv) {
    const auto desktop = platform::CreateDesktop(argc, argv, launcher::kForm1Design);
    launcher::Form1 form1(*desktop);
    desktop->Run(form1);
}
