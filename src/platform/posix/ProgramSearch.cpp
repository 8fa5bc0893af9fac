#include "platform/posix/ProgramSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/posix/ProgramNames.h"
#include "platform/posix/Spawn.h"
#include "resources/Errors.h"

namespace platform::posix {
std::string LowerCase(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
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

std::vector<std::string> OwnNames(std::string_view windowsName) {
    std::vector<std::string> names{std::string(windowsName)};
    const std::string lower = LowerCase(windowsName);
    const auto dot = lower.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        names.push_back(lower.substr(0, dot));
    }
    return names;
}

std::vector<std::string> KnownPrograms(std::string_view windowsName) {
    std::vector<std::string> names;
    const std::string lower = LowerCase(windowsName);
    for (const ProgramAlias& alias : ProgramAliases()) {
        if (alias.windowsName == lower) {
            names.insert(names.end(), alias.natives.begin(), alias.natives.end());
        }
    }
    return names;
}

std::vector<std::string> CandidateNames(std::string_view windowsName) {
    std::vector<std::string> names = OwnNames(windowsName);
    const std::vector<std::string> known = KnownPrograms(windowsName);
    names.insert(names.end(), known.begin(), known.end());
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

// A program that cannot run (not an executable after all) gives way to the next name; a lack of
// resources would stop every other one too.
bool StartFirstOnPath(const std::vector<std::string>& names, std::string_view askedFor) {
    const auto folders = SearchFolders();
    for (const std::string& name : names) {
        for (const std::string& folder : folders) {
            const std::string file = std::string(folder).append("/").append(name);
            if (!IsExecutableFile(file)) {
                continue;
            }
            const int error = SpawnDetached(file, name);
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

void StartDetached(std::string_view bareName) {
    if (!StartFirstOnPath(CandidateNames(bareName), bareName)) {
        throw RuntimeError(resources::FileNotFound(bareName));
    }
}

}  // namespace platform::posix
