#include "platform/posix/ProgramSearch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/posix/ProgramNames.h"
#include "resources/Errors.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace platform::posix {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The absolute entries of PATH; an empty, "." or relative entry would mean the current
// directory and is never searched.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (entry.starts_with('/')) {
            folders.emplace_back(entry);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

// Runs the file detached: a child that forks the program and exits at once, so nothing is
// left to reap. The program's exec failure comes back through a close-on-exec pipe.
bool Spawn(const std::string& file, const std::string& argument0) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(argument0.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (::fork() == 0) {
            ::setsid();
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) {
                ::signal(signal, SIG_DFL);
            }
            ::execve(file.c_str(), argv.data(), environ);
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got = 0;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    }
    ::close(report[0]);
    return started;
}

}  // namespace

std::vector<std::string> CandidateNames(std::string_view windowsName) {
    std::vector<std::string> names{std::string(windowsName)};
    const std::string lower = Lower(windowsName);
    const auto dot = lower.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        names.push_back(lower.substr(0, dot));
    }
    for (const ProgramAlias& alias : ProgramAliases()) {
        if (alias.windowsName == lower) {
            names.insert(names.end(), alias.natives.begin(), alias.natives.end());
        }
    }
    return names;
}

SplitPath SplitWindowsPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    std::string folder = path.substr(0, slash);
    return {folder.empty() ? "/" : folder, path.substr(slash + 1)};
}

bool ProgramFileExists(std::string_view windowsPath) {
    const SplitPath split = SplitWindowsPath(windowsPath);
    if (split.name.empty()) {
        return false;
    }
    const auto names = CandidateNames(split.name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return IsExecutableFile(std::string(split.folder).append("/").append(name));
    });
}

void StartDetached(std::string_view bareName) {
    const auto folders = SearchFolders();
    for (const std::string& name : CandidateNames(bareName)) {
        for (const std::string& folder : folders) {
            const std::string file = std::string(folder).append("/").append(name);
            if (IsExecutableFile(file) && Spawn(file, name)) {
                return;
            }
        }
    }
    throw RuntimeError(resources::FileNotFound(bareName));
}

}  // namespace platform::posix
