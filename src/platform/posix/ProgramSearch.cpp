/*
 * Turns PATH into a list of absolute folders and looks there for executable files, to return one
 * or to start one. FindOnPath settles for the first file that passes the check, while
 * StartFirstOnPath can go on past one that fails to start. PATH is read afresh by each search.
 */
#include "platform/posix/ProgramSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/posix/Spawn.h"
#include "resources/Errors.h"

namespace platform::posix {

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because X_OK also succeeds on a directory that may be searched.
bool IsExecutableFile(const std::string& path) {
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        // From "/usr/bin::bin:/bin" this keeps /usr/bin and /bin, in that order; an unset PATH
        // gives no folders.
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

std::optional<std::string> FindOnPath(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    for (const std::string& folder : SearchFolders()) {
        std::string file = std::string(folder).append("/").append(name);
        if (IsExecutableFile(file)) {
            return file;
        }
    }
    return std::nullopt;
}

// A program that cannot run (not an executable after all) gives way to the next name; a lack of
// resources would stop every other one too.
bool StartFirstOnPath(const std::vector<std::string>& names, std::string_view askedFor) {
    const auto folders = SearchFolders();
    // Names are the outer loop, so an earlier name in the last folder is tried before a later name
    // in the first.
    for (const std::string& name : names) {
        for (const std::string& folder : folders) {
            const std::string file = std::string(folder).append("/").append(name);
            if (!IsExecutableFile(file)) {
                continue;
            }
            const int error = SpawnDetached(file, {name});
            if (error == 0) {
                return true;
            }
            if (IsResourceError(error)) {
                throw RuntimeError(resources::CannotStart(askedFor, error));
            }
        }
    }
    return false;
}

}  // namespace platform::posix
