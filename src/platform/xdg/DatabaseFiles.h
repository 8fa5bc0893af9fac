#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The files of the desktop's application database that GIO reads, looked over before it reads
// any: a file of any size, a FIFO or a folder that contains itself would hold the launcher for
// seconds or for ever, and take gigabytes.
namespace platform::xdg {

// Where the database lies, as GLib finds it.
struct DatabaseFolders {
    std::vector<std::string> config;    // the user's first, then the system's
    std::vector<std::string> data;      // the same; each with its applications/ folder
    std::vector<std::string> desktops;  // the current desktops' names, in lower case
};

// What no sane database holds.
struct DatabaseBounds {
    off_t largestFile = off_t{1} << 20;
    std::size_t mostFiles = 20000;
    int deepestFolder = 16;
};

struct DatabaseFault {
    enum class Kind { TooLarge, NotAFile, FolderLoop, TooManyFiles };
    Kind kind;
    std::string path;
};

// The first file or folder that GIO would read and that lies beyond the bounds: a list
// (mimeapps.list and each desktop's own, defaults.list, mimeinfo.cache) or a desktop entry
// that is too large or no regular file, a folder of entries that contains itself or lies too
// deep, or more entries than the bound. Only their kinds and sizes are read, not their
// contents. None where all are within the bounds.
std::optional<DatabaseFault> FirstFault(const DatabaseFolders& folders,
                                        const DatabaseBounds& bounds = {});

}  // namespace platform::xdg
