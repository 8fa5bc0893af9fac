/*
 * Turns a Quit event into a call of the owner's callback, so Qt never sees it, and passes other
 * events on to QApplication.
 */
#include "platform/qt/SessionApplication.h"

#include <QEvent>
#include <utility>

namespace platform::qt {

SessionApplication::SessionApplication(int& argc, char** argv, std::function<void()> onSessionEnd)
    : QApplication(argc, argv), onSessionEnd_(std::move(onSessionEnd)) {}

bool SessionApplication::event(QEvent* event) {
    if (event->type() != QEvent::Quit) {
        return QApplication::event(event);
    }
    onSessionEnd_();
    return true;
}

}  // namespace platform::qt
