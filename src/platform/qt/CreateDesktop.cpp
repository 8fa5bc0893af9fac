#include "platform/CreateDesktop.h"

#include "platform/posix/CommandLine.h"
#include "platform/qt/QtDesktop.h"
#include "platform/xdg/FreedesktopSystem.h"

namespace platform {

// The system first, so that from the first instant a signal ends the program, then the
// command line's own answers, then the toolkit.
std::unique_ptr<DesktopBase> CreateDesktop(int& argc, char** argv, const WindowDesign& design) {
    auto system = std::make_unique<xdg::FreedesktopSystem>();
    posix::AnswerCommandLine(argc, argv);
    return std::make_unique<qt::QtDesktop>(std::move(system), argc, argv, design);
}

}  // namespace platform
