#pragma once

#include <memory>

#include "platform/DesktopBase.h"
#include "platform/WindowDesign.h"

namespace platform {

// The desktop of the backend this program is built with (NURAPON_BACKEND): each backend's
// folder defines it once.
std::unique_ptr<DesktopBase> CreateDesktop(int& argc, char** argv, const WindowDesign& design);

}  // namespace platform
