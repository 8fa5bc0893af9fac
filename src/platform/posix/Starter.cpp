// The program's first instant. The program proper loads a good many shared libraries before
// its main can install any signal handler; a signal in those milliseconds would kill it by the
// default action. This starter is linked statically, so it runs from its first instruction: it
// blocks SIGTERM, SIGINT and SIGHUP and executes the program proper, which the blocked mask
// and any signal pending on it survive; the program unblocks them once its handlers stand
// (posix/SignalPipe), and a signal that came meanwhile ends it then, with status 0.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/Signals.h"
#include "platform/posix/SystemCalls.h"

namespace {

// The program proper's path from this file's folder into the buffer, or false.
bool BesideThisFile(char* program, std::size_t size) {
    const std::size_t length = platform::system_calls::OwnExecutable(program, size);
    const char* slash =
        length > 0 ? static_cast<const char*>(memrchr(program, '/', length)) : nullptr;
    constexpr char kRelative[] = "/" NURAPON_PROGRAM_FROM_STARTER;
    if (slash == nullptr || static_cast<std::size_t>(slash - program) + sizeof kRelative > size) {
        return false;
    }
    std::memcpy(program + (slash - program), kRelative, sizeof kRelative);
    return true;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    sigset_t ends;
    sigemptyset(&ends);
    for (const int signal : platform::posix::kEndSignals) {
        sigaddset(&ends, signal);
    }
    sigprocmask(SIG_BLOCK, &ends, nullptr);

    // A standard descriptor that whoever started the program left closed would be taken by
    // the first file the program opens (its signal pipe, its X connection), and what it
    // writes to standard output or error would go there: each is /dev/null instead.
    for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard) {
        if (fcntl(standard, F_GETFD) == -1 && errno == EBADF &&
            open("/dev/null", standard == STDIN_FILENO ? O_RDONLY : O_WRONLY) != standard) {
            return 127;
        }
    }

    // The program proper lies at the same place relative to this file in the build and in an
    // installation under any prefix. Where that place cannot be known (no /proc, as in a
    // chroot) or holds no program (a libexec folder outside the prefix), it is where the
    // installation put it.
    char program[PATH_MAX];
    if (BesideThisFile(program, sizeof program)) {
        execv(program, argv);
        if (errno != ENOENT) {
            std::perror(program);
            return 127;
        }
    }
    execv(NURAPON_INSTALLED_PROGRAM, argv);
    std::perror(NURAPON_INSTALLED_PROGRAM);
    return 127;
}
