#include "platform/CreateDesktop.h"

#include "platform/win32/Win32Desktop.h"
#include "platform/win32/WindowsSystem.h"

namespace platform {

// Windows gives its program the command line itself; nothing here reads it.
std::unique_ptr<DesktopBase> CreateDesktop(int& /*argc*/, char** /*argv*/,
                                           const WindowDesign& design) {
    return std::make_unique<win32::Win32Desktop>(std::make_unique<win32::WindowsSystem>(), design);
}

}  // namespace platform
