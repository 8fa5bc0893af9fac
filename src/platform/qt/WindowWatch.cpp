/*
 * Counts the window's ConfigureNotify events and reports its destruction, looking at native events
 * before Qt handles them.
 */
#include "platform/qt/WindowWatch.h"

#include <utility>

#include "platform/qt/X11.h"

namespace platform::qt {

WindowWatch::WindowWatch(const QWidget& window, std::function<void()> onDestroyed)
    : window_(window), onDestroyed_(std::move(onDestroyed)) {}

bool WindowWatch::nativeEventFilter(const QByteArray& type, void* event, qintptr* /*result*/) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    const std::uintptr_t window = window_.winId();
    if (X11::IsConfigurationOf(event, window)) {
        ++configurations_;
    } else if (X11::IsDestructionOf(event, window)) {
        onDestroyed_();
    }
    // Returning true would keep the event from Qt, which needs it for its own geometry.
    return false;
}

}  // namespace platform::qt
