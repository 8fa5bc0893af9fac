/*
 * Starts detached programs through two forks and reports the outcome to the caller over a pipe.
 * SpawnDetached prepares the arguments and environment, then forks a child that forks again. That
 * second process runs BecomeProgram, which either reaches the exec or writes an errno into the
 * pipe. The variables set by KeepForPrograms are process-wide state without a lock, read at each
 * start, so they must be in place before it.
 */
#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/Signals.h"
#include "platform/posix/SystemCalls.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace platform::posix {
namespace {

void Report(int end, int error) {
    (void)!::write(end, &error, sizeof error);
}

// In the program's own process, between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* file, char* const argv[], char* const envp[],
                                const char* folder, int report) {
    ::setsid();
    // The errno goes back through the pipe because the caller has no other tie to this process:
    // its parent has exited or soon will.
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
    system_calls::CloseOnExecFrom(3);
    ResetSignalsToDefaults();
    ::execve(file, argv, envp);
    // Reached only when the exec failed, since a successful one does not return.
    Report(report, errno);
    ::_exit(127);
}

// The variables the programs get as the session gave them, by name.
std::vector<std::pair<std::string, std::optional<std::string>>>& KeptForPrograms() {
    static std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    return kept;
}

// The launcher's environment with the kept variables as the session gave them: the strings,
// made before the fork, and the array of them that the exec takes.
struct ProgramEnvironment {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

ProgramEnvironment EnvironmentForPrograms() {
    ProgramEnvironment environment;
    const auto& kept = KeptForPrograms();
    for (char** each = environ; *each != nullptr; ++each) {
        const std::string_view variable(*each);
        const bool replaced = std::any_of(kept.begin(), kept.end(), [&](const auto& entry) {
            // The '=' must follow the name directly: a kept DISPLAY replaces "DISPLAY=:0" but
            // leaves "DISPLAY_X=1" alone.
            return variable.starts_with(entry.first) && variable.size() > entry.first.size() &&
                   variable[entry.first.size()] == '=';
        });
        if (!replaced) {
            environment.strings.emplace_back(variable);
        }
    }
    for (const auto& [name, value] : kept) {
        // A kept variable without a value was dropped above and is not added back, so the program
        // finds it unset.
        if (value) {
            environment.strings.push_back(name + "=" + *value);
        }
    }
    // Pointers are taken only once every string is in place: a growing vector moves its strings,
    // and a short string's characters move with it.
    for (std::string& string : environment.strings) {
        environment.pointers.push_back(string.data());
    }
    environment.pointers.push_back(nullptr);
    return environment;
}

}  // namespace

void KeepForPrograms(const std::string& name, std::optional<std::string> value) {
    // One entry a name at most, else the program would get the variable twice.
    ForgetForPrograms(name);
    KeptForPrograms().emplace_back(name, std::move(value));
}

void ForgetForPrograms(const std::string& name) {
    auto& kept = KeptForPrograms();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const auto& entry) { return entry.first == name; }),
               kept.end());
}

const SpawnCalls& SystemSpawnCalls() {
    static const SpawnCalls calls{::fork, system_calls::MakePipe};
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
        // These point into the caller's strings, which outlive the exec or its failure.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const ProgramEnvironment environment = EnvironmentForPrograms();
    const pid_t child = calls.fork();
    if (child == 0) {
        ::close(report[0]);
        const pid_t program = calls.fork();
        if (program == 0) {
            BecomeProgram(file.c_str(), argv.data(), environment.pointers.data(), folder.c_str(),
                          report[1]);
        }
        if (program < 0) {
            Report(report[1], errno);
            ::_exit(1);
        }
        ::_exit(0);
    }
    // Saved before the close, which may overwrite errno.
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
        // Ends with a whole errno, or with 0 bytes once the last write end is closed, by the exec
        // or by a process's end. The parent's own write end must be closed before this, or the
        // read would never return.
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        // No report and a child that exited with 0 means the exec went through; a child that ended
        // otherwise gives ECHILD.
        if (got != sizeof error) {
            error = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
        }
    }
    ::close(report[0]);
    return error;
}

}  // namespace platform::posix
