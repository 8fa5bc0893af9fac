/*
 * Runs each window event's handler through one shared guard, so a RuntimeError that leaves it ends
 * in the desktop's failure report, while an exception of another type passes on to the caller.
 */
#include "platform/EventDelivery.h"

#include "platform/RuntimeError.h"

namespace platform {
namespace {

template <typename Handler>
void Deliver(Desktop& desktop, Handler&& handler) {
    try {
        handler();
    } catch (const RuntimeError& error) {
        desktop.ReportFailureAndEnd(error.what());
    }
}

}  // namespace

void DeliverLoad(Desktop& desktop, FormEvents& events) {
    Deliver(desktop, [&] { events.Form_Load(); });
}

void DeliverClick(Desktop& desktop, FormEvents& events) {
    Deliver(desktop, [&] { events.Command1_Click(); });
}

void DeliverClose(Desktop& desktop, FormEvents& events, std::int16_t unloadMode) {
    Deliver(desktop, [&] {
        std::int16_t cancel = 0;
        events.Form_QueryUnload(cancel, unloadMode);
        // Still under the guard: a RuntimeError from EndProgram is reported too.
        if (cancel == 0) {
            desktop.EndProgram();
        }
    });
}

}  // namespace platform
