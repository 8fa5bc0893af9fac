#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/linux/LinuxCalls.h"
#include "platform/posix/Signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace platform::posix {
namespace {

void Report(int end, int error) {
    (void)!::write(end, &error, sizeof error);
}

// In the program's own process, between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* file, char* const argv[], const char* folder,
                                int report) {
    ::setsid();
    if (*folder != '\0' && ::chdir(folder) != 0) {
        Report(report, errno);
        ::_exit(127);
    }
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) {
        Report(report, errno);
        ::_exit(127);
    }
    // Every descriptor above the standard three closes at the exec; the report pipe with them.
    linux_calls::CloseOnExecFrom(3);
    ResetSignalsToDefaults();
    ::execve(file, argv, environ);
    Report(report, errno);
    ::_exit(127);
}

}  // namespace

const SpawnCalls& SystemSpawnCalls() {
    static const SpawnCalls calls{::fork, linux_calls::MakePipe};
    return calls;
}

bool IsResourceError(int error) {
    return error == EMFILE || error == ENFILE || error == EAGAIN || error == ENOMEM;
}

int SpawnDetached(const std::string& file, const std::vector<std::string>& arguments,
                  const std::string& folder, const SpawnCalls& calls) {
    int report[2];
    if (calls.pipe(report, 0) != 0) {
        return errno;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = calls.fork();
    if (child == 0) {
        ::close(report[0]);
        const pid_t program = calls.fork();
        if (program == 0) {
            BecomeProgram(file.c_str(), argv.data(), folder.c_str(), report[1]);
        }
        if (program < 0) {
            Report(report[1], errno);
            ::_exit(1);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(report[1]);
    int error = 0;
    if (child < 0) {
        error = forkError;
    } else {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ssize_t got = 0;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got != sizeof error) {
            error = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
        }
    }
    ::close(report[0]);
    return error;
}

}  // namespace platform::posix
