#pragma once

#include <QApplication>
#include <functional>

namespace platform::qt {

// The application object, which also hears that the session ends: the X session manager's
// last word to a client (Die: after a logout's save, an immediate logout, or one whose
// interaction was denied) reaches Qt as a Quit event, to which Qt's own answer is a close
// request to every window, the same as the user's close box. A checkpoint, with or without a
// save, is no end and changes nothing.
class SessionApplication final : public QApplication {
public:
    SessionApplication(int& argc, char** argv, std::function<void()> onSessionEnd);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> onSessionEnd_;
};

}  // namespace platform::qt
