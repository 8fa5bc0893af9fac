#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The desktop session's message bus (D-Bus), as the launcher's toolkit would reach it.
namespace platform::posix {

// How long a session bus has to answer the launcher's greeting before it is taken for one that
// never will: long enough for a bus on a machine loaded far beyond its cores, as passing one
// over leaves the window without its accessibility bridge.
inline constexpr std::chrono::milliseconds kSessionBusAnswerTime{2000};

// Whether the bus at the D-Bus address (its first Unix socket) takes the connection and then
// leaves an authentication unanswered for the whole time: the toolkit's D-Bus library would
// wait for it without a bound. A bus that cannot be reached, or one reached otherwise than by
// a Unix socket, is no such bus: the library's connection fails, or is its own, at once.
bool SessionBusSilent(std::string_view address, std::chrono::milliseconds time);

// For the life of the guard the launcher's toolkit finds no session bus where there is none
// that answers: a silent one would keep the window from ever showing, and where the session
// names none, the D-Bus library would start one of its own (autolaunch) that outlives the
// program. The programs the launcher starts get the session's bus as the session gave it.
class SessionBusGuard final {
public:
    explicit SessionBusGuard(std::chrono::milliseconds time = kSessionBusAnswerTime);
    ~SessionBusGuard();
    SessionBusGuard(const SessionBusGuard&) = delete;
    SessionBusGuard& operator=(const SessionBusGuard&) = delete;

private:
    bool hidden_ = false;
    std::optional<std::string> sessions_;
};

}  // namespace platform::posix
