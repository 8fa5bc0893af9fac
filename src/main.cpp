#include "launcher/Form1.h"
#include "launcher/Form1Design.h"

#if defined(_WIN32)
#include "platform/win32/Win32Desktop.h"
using PlatformDesktop = platform::win32::Win32Desktop;
#else
#include "platform/qt/QtDesktop.h"
using PlatformDesktop = platform::qt::QtDesktop;
#endif

int main(int argc, char** argv) {
    PlatformDesktop desktop(argc, argv, launcher::kForm1Design);
    launcher::Form1 form1(desktop);
    desktop.Run(form1);
}
