#pragma once

#include <vector>

namespace platform::posix {

// Brings SIGHUP, SIGTERM and SIGINT to the GUI thread: the handler only writes the signal's
// number into a non-blocking pipe, whose reading end the event loop watches. One at a time.
class SignalPipe final {
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // The end to watch for reading; -1 when no pipe could be made.
    [[nodiscard]] int ReadEnd() const;
    // The signals that arrived since the last call, in order.
    [[nodiscard]] std::vector<int> Drain() const;
};

}  // namespace platform::posix
