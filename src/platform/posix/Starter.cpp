// The program's first instant. The program proper loads a good many shared libraries before
// its main can install any signal handler; a signal in those milliseconds would kill it by the
// default action. This starter is linked statically, so it runs from its first instruction: it
// blocks SIGTERM, SIGINT and SIGHUP and executes the program proper, which the blocked mask
// and any signal pending on it survive; the program unblocks them once its handlers stand
// (posix/SignalPipe), and a signal that came meanwhile ends it then, with status 0.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/linux/LinuxCalls.h"
#include "platform/posix/Signals.h"

int main(int /*argc*/, char** argv) {
    sigset_t ends;
    sigemptyset(&ends);
    for (const int signal : platform::posix::kEndSignals) {
        sigaddset(&ends, signal);
    }
    sigprocmask(SIG_BLOCK, &ends, nullptr);

    // The program proper lies at the same place relative to this file in the build and in the
    // installation.
    char program[PATH_MAX];
    const std::size_t length = platform::linux_calls::OwnExecutable(program, sizeof program);
    const char* slash =
        length > 0 ? static_cast<const char*>(memrchr(program, '/', length)) : nullptr;
    constexpr char kRelative[] = "/" NURAPON_PROGRAM_FROM_STARTER;
    if (slash == nullptr || (slash - program) + sizeof kRelative > sizeof program) {
        std::fputs("nurapon: cannot find the program's own file\n", stderr);
        return 127;
    }
    std::memcpy(program + (slash - program), kRelative, sizeof kRelative);
    execv(program, argv);
    std::perror(program);
    return 127;
}
