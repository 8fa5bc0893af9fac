/*
 * Lays out small application databases in a temporary folder and checks which fault, if any,
 * FirstFault reports. The fixture builds a sane database, and a case then adds to it, for instance
 * an oversized list, a FIFO or a folder link, and compares the fault's kind and path. The table
 * runs its cases within one test, rebuilding the folder between them. The other tests pass bounds
 * of their own or name a data folder more than once.
 */
#include "platform/xdg/DatabaseFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::xdg {
namespace {

namespace fs = std::filesystem;
using Kind = DatabaseFault::Kind;

// A database of its own in a temporary folder: a user's config and data folder and a system's
// data folder, each with a sane list and entry, before each case adds its own.
class DatabaseFilesTest : public ::testing::Test {
public:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the unique name over the
        // X's.
        char pattern[] = "/tmp/nurapon-database-XXXXXX";
        root_ = ::mkdtemp(pattern);
        for (const char* folder : {"config", "data/applications", "system/applications/kde"}) {
            fs::create_directories(root_ / folder);
        }
        std::ofstream(root_ / "config/mimeapps.list") << "[Default Applications]\n";
        std::ofstream(root_ / "system/applications/kde/editor.desktop") << "[Desktop Entry]\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Built from root_ at each call, so it has to be called again after SetUp has made a new root.
    DatabaseFolders Folders() const {
        return {{(root_ / "config").string()},
                {(root_ / "data").string(), (root_ / "system").string()},
                {"kde"}};
    }
    // Extends an empty file to the size without writing its contents. The helpers are public and
    // const because the table's functions call them through a const reference.
    void Sized(const fs::path& file, std::uintmax_t size) const {
        std::ofstream(root_ / file).close();
        fs::resize_file(root_ / file, size);
    }
    // Opening a FIFO to read normally waits for a writer, so a check that opened it could hang the
    // test.
    void Fifo(const fs::path& file) const { ASSERT_EQ(::mkfifo((root_ / file).c_str(), 0600), 0); }
    void Link(const fs::path& link, const fs::path& to) const {
        // The target is stored as given and resolved from the link's own folder: "." in
        // data/applications/x means data/applications.
        fs::create_directory_symlink(to, root_ / link);
    }

    fs::path root_;
};

// No fault becomes an empty optional, which equals the empty kind of a sane case.
std::optional<Kind> KindOf(const std::optional<DatabaseFault>& fault) {
    return fault ? std::optional(fault->kind) : std::nullopt;
}
std::optional<std::string> PathOf(const std::optional<DatabaseFault>& fault) {
    return fault ? std::optional(fault->path) : std::nullopt;
}

struct Case {
    const char* name;
    std::function<void(const DatabaseFilesTest&)> make;
    // Empty where no fault is expected; path is then not compared.
    std::optional<Kind> kind;
    const char* path;  // the fault's path below the root
};

TEST_F(DatabaseFilesTest, EachFileAndFolderGioWouldReadIsWithinTheBounds) {
    // The bound is inclusive: 1048576 bytes pass and 1048577 are too large.
    constexpr off_t kLargest = 1 << 20;
    const std::vector<Case> cases{
        {"a sane database", [](const auto&) {}, std::nullopt, ""},
        {"a large mimeapps.list",
         [](const auto& t) { t.Sized("config/mimeapps.list", kLargest + 1); }, Kind::TooLarge,
         "config/mimeapps.list"},
        {"one just within the bound",
         [](const auto& t) { t.Sized("config/mimeapps.list", kLargest); }, std::nullopt, ""},
        {"the desktop's own list",
         [](const auto& t) { t.Sized("data/applications/kde-mimeapps.list", kLargest + 1); },
         Kind::TooLarge, "data/applications/kde-mimeapps.list"},
        {"another desktop's list, unread",
         [](const auto& t) { t.Sized("data/applications/gnome-mimeapps.list", kLargest + 1); },
         std::nullopt, ""},
        {"a large defaults.list",
         [](const auto& t) { t.Sized("system/applications/defaults.list", kLargest + 1); },
         Kind::TooLarge, "system/applications/defaults.list"},
        {"a FIFO as mimeinfo.cache",
         [](const auto& t) { t.Fifo("data/applications/mimeinfo.cache"); }, Kind::NotAFile,
         "data/applications/mimeinfo.cache"},
        {"a FIFO as an entry", [](const auto& t) { t.Fifo("system/applications/kde/x.desktop"); },
         Kind::NotAFile, "system/applications/kde/x.desktop"},
        {"a FIFO that is no entry", [](const auto& t) { t.Fifo("system/applications/notes"); },
         std::nullopt, ""},
        {"a large entry",
         [](const auto& t) { t.Sized("system/applications/kde/big.desktop", kLargest + 1); },
         Kind::TooLarge, "system/applications/kde/big.desktop"},
        {"a folder that links to itself", [](const auto& t) { t.Link("data/applications/x", "."); },
         Kind::FolderLoop, "data/applications/x"},
        {"one that links to the folder around it",
         [](const auto& t) { t.Link("system/applications/kde/up", ".."); }, Kind::FolderLoop,
         "system/applications/kde/up"},
        {"one that links to a folder beside it",
         [](const auto& t) { t.Link("system/applications/also-kde", "kde"); }, std::nullopt, ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // gtest has already called SetUp once, so that folder is removed first. Each case starts
        // from a new root, free of the faults made by the one before; gtest's own TearDown removes
        // the last.
        TearDown();
        SetUp();
        each.make(*this);
        const auto fault = FirstFault(Folders());
        EXPECT_EQ(KindOf(fault), each.kind);
        if (each.kind) {
            EXPECT_EQ(PathOf(fault), (root_ / each.path).string());
        }
    }
}

TEST_F(DatabaseFilesTest, MoreEntriesOrDeeperFoldersThanTheBoundsAreFaults) {
    for (int i = 0; i < 4; ++i) {
        std::ofstream(root_ / "data/applications" / (std::to_string(i) + ".desktop")).close();
    }
    // Four entries and these three nested folders make seven, and the system's two make nine.
    // Folder c lies at depth 3, so bounds of 9 and 3 are just met.
    fs::create_directories(root_ / "data/applications/a/b/c");
    // Nine in all, with the system's folder kde and its entry.
    EXPECT_FALSE(FirstFault(Folders(), {.mostFiles = 9, .deepestFolder = 3}));
    EXPECT_EQ(KindOf(FirstFault(Folders(), {.mostFiles = 5, .deepestFolder = 3})),
              Kind::TooManyFiles);
    // Folder c, at depth 3, is the first past the bound of 2. Too deep a folder is reported with
    // the same kind as a link that loops.
    const auto deep = FirstFault(Folders(), {.mostFiles = 9, .deepestFolder = 2});
    EXPECT_EQ(KindOf(deep), Kind::FolderLoop);
    EXPECT_EQ(PathOf(deep), (root_ / "data/applications/a/b/c").string());
}

// XDG_DATA_DIRS often names a folder twice: it is looked over once, and no loop.
TEST_F(DatabaseFilesTest, AFolderNamedTwiceIsNoLoop) {
    DatabaseFolders folders = Folders();
    folders.data.push_back((root_ / "system").string());
    // The trailing slash makes another string for the same folder, so comparing the names as text
    // would not be enough to know it again.
    folders.data.push_back((root_ / "system/").string());
    EXPECT_FALSE(FirstFault(folders));
}

}  // namespace
}  // namespace platform::xdg
