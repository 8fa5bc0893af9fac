/*
 * Looks over the database by stat and readdir alone and stops at the first fault. FirstFault
 * builds the paths of the lists and hands them, then each applications folder, to one Walk, which
 * checks files directly and descends through Folder and Contents calling each other. The entry
 * count and the set of folders walked last for the whole search, while the stack of surrounding
 * folders grows and shrinks with the descent.
 */
#include "platform/xdg/DatabaseFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace platform::xdg {
namespace {

using Kind = DatabaseFault::Kind;

class Walk final {
public:
    explicit Walk(const DatabaseBounds& bounds) : bounds_(bounds) {}

    // A list that GIO reads whole, where it is there at all.
    std::optional<DatabaseFault> List(const std::string& path) const {
        struct stat status = {};
        if (::stat(path.c_str(), &status) != 0) {
            return std::nullopt;
        }
        return File(path, status);
    }

    // A folder of desktop entries and the folders in it, as GIO reads them: symbolic links
    // followed. A folder named twice (as XDG_DATA_DIRS often does) is looked over once.
    std::optional<DatabaseFault> Entries(const std::string& folder) {
        struct stat status = {};
        // Device and inode identify a folder whatever path or link led to it. Only folders passed
        // in here are remembered: one reached again through a link inside a tree is walked again,
        // and its entries count again.
        if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            !walked_.emplace(status.st_dev, status.st_ino).second) {
            return std::nullopt;
        }
        return Folder(folder, status);
    }

private:
    using Identity = std::pair<dev_t, ino_t>;

    // A folder inside itself, through a link to it or to a folder around it, is a loop.
    std::optional<DatabaseFault> Folder(const std::string& folder, const struct stat& status) {
        const Identity identity(status.st_dev, status.st_ino);
        // The top folder is checked with around_ empty, so under the default bound a folder 16
        // levels below it passes and one 17 below is a fault. Only folders still open around this
        // one make a loop; two sibling links to the same folder do not.
        if (around_.size() > static_cast<std::size_t>(bounds_.deepestFolder) ||
            std::find(around_.begin(), around_.end(), identity) != around_.end()) {
            return DatabaseFault{Kind::FolderLoop, folder};
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
        if (!listing) {
            return std::nullopt;
        }
        around_.push_back(identity);
        auto fault = Contents(folder, listing.get());
        around_.pop_back();
        return fault;
    }

    std::optional<DatabaseFault> Contents(const std::string& folder, DIR* listing) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") {
                continue;
            }
            // Counted across all folders, before the stat and whatever the kind, so subfolders,
            // broken links and other files use up the bound too; under the default, entry 20001 is
            // the fault.
            if (++files_ > bounds_.mostFiles) {
                return DatabaseFault{Kind::TooManyFiles, folder};
            }
            const std::string path = std::string(folder).append("/").append(name);
            struct stat each = {};
            if (::stat(path.c_str(), &each) != 0) {
                // A dangling link, or an entry removed since it was listed, is passed over.
                continue;
            }
            std::optional<DatabaseFault> fault;
            if (S_ISDIR(each.st_mode)) {
                fault = Folder(path, each);
            } else if (name.ends_with(".desktop")) {
                fault = File(path, each);
            }
            if (fault) {
                return fault;
            }
        }
        return std::nullopt;
    }

    std::optional<DatabaseFault> File(const std::string& path, const struct stat& status) const {
        // The status is that of a link's target, so a link to a regular file passes and a FIFO
        // does not.
        if (!S_ISREG(status.st_mode)) {
            return DatabaseFault{Kind::NotAFile, path};
        }
        if (status.st_size > bounds_.largestFile) {
            return DatabaseFault{Kind::TooLarge, path};
        }
        return std::nullopt;
    }

    const DatabaseBounds& bounds_;
    std::set<Identity> walked_;
    std::vector<Identity> around_;  // the folders around the one looked over
    std::size_t files_ = 0;
};

}  // namespace

std::optional<DatabaseFault> FirstFault(const DatabaseFolders& folders,
                                        const DatabaseBounds& bounds) {
    std::vector<std::string> lists{"mimeapps.list"};
    for (const std::string& desktop : folders.desktops) {
        lists.push_back(desktop + "-mimeapps.list");
    }
    Walk walk(bounds);
    for (const std::string& folder : folders.config) {
        for (const std::string& list : lists) {
            if (auto fault = walk.List(std::string(folder).append("/").append(list))) {
                return fault;
            }
        }
    }
    // With the desktop gnome, config folders are searched for mimeapps.list and
    // gnome-mimeapps.list, applications folders for these and the two added here.
    std::vector<std::string> applicationLists = lists;
    applicationLists.emplace_back("defaults.list");
    applicationLists.emplace_back("mimeinfo.cache");
    for (const std::string& folder : folders.data) {
        const std::string applications = folder + "/applications";
        for (const std::string& list : applicationLists) {
            if (auto fault = walk.List(std::string(applications).append("/").append(list))) {
                return fault;
            }
        }
        if (auto fault = walk.Entries(applications)) {
            return fault;
        }
    }
    return std::nullopt;
}

}  // namespace platform::xdg
