#pragma once

#include <cstdint>

#include "platform/Desktop.h"

// How every desktop delivers the window's events to the program's handlers: an error that
// leaves a handler is reported in the failure report, which ends the program.
namespace platform {

void DeliverLoad(Desktop& desktop, FormEvents& events);
void DeliverClick(Desktop& desktop, FormEvents& events);
// A close request; the window is unloaded, which ends the program, only when the handler
// leaves Cancel at 0.
void DeliverClose(Desktop& desktop, FormEvents& events, std::int16_t unloadMode);

}  // namespace platform
