#pragma once

#include <vector>

namespace platform::posix {

// SIGHUP, SIGTERM and SIGINT ask the program to end at once. From its construction on, the
// signals are unblocked and a signal ends the process itself with the end status; once the
// event loop watches the pipe (DeliverToEventLoop), the handler only writes the signal's
// number into a non-blocking pipe for the GUI thread, and ends the process itself only when
// the GUI thread has not taken the signal within a grace time (blocked on the display, say),
// counted from the first signal it has not taken. An end signal that whoever started the
// program ignores (nohup) stays ignored. The launcher ignores SIGPIPE while it lives: a closed
// log pipe ends nothing.
class SignalPipe final {
public:
    static constexpr int kGraceMilliseconds = 300;

    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // The end to watch for reading; -1 when no pipe could be made, in which case a signal
    // goes on ending the process at once.
    [[nodiscard]] int ReadEnd() const;
    void DeliverToEventLoop();
    // The status the handler ends the process with (0 at first).
    void SetEndStatus(int status);
    // The signals that arrived since the last call, in order; taking them stops the grace
    // time.
    [[nodiscard]] std::vector<int> Drain() const;
};

}  // namespace platform::posix
