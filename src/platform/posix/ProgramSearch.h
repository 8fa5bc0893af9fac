#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding and starting programs through PATH, as a POSIX shell would, but never in the
// current directory.
namespace platform::posix {

// The absolute entries of PATH; an empty, "." or relative entry would mean the current
// directory and is never searched.
std::vector<std::string> SearchFolders();
bool IsExecutableFile(const std::string& path);
// The first executable file of that name in the search folders.
std::optional<std::string> FindOnPath(std::string_view name);

// Starts the first of the names found in the search folders that starts, detached (see
// SpawnDetached); false when none did. A lack of resources is a RuntimeError about the
// program asked for.
bool StartFirstOnPath(const std::vector<std::string>& names, std::string_view askedFor);

}  // namespace platform::posix
