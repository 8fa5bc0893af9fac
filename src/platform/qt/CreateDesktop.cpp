#include "platform/CreateDesktop.h"

#include "platform/qt/QtDesktop.h"

namespace platform {

std::unique_ptr<DesktopBase> CreateDesktop(int& argc, char** argv, const WindowDesign& design) {
    return std::make_unique<qt::QtDesktop>(argc, argv, design);
}

}  // namespace platform
