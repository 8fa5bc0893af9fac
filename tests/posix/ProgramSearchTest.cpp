#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/posix/ProgramSearch.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A temporary folder of stub programs; PATH and the working directory are restored after.
class ProgramSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nurapon-search-XXXXXX";
        root_ = ::mkdtemp(pattern);
        folder_ = root_ / "bin";
        fs::create_directories(folder_);
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        savedDirectory_ = fs::current_path();
    }
    void TearDown() override {
        ::setenv("PATH", savedPath_.c_str(), 1);
        fs::current_path(savedDirectory_);
        fs::remove_all(root_);
    }

    // A program that writes its name and where its standard input goes into a marker file.
    fs::path Stub(const fs::path& folder, const std::string& name, bool executable = true) {
        fs::path file = folder / name;
        std::ofstream(file) << "#!/bin/sh\necho \"" << name
                            << " $(/bin/readlink /proc/self/fd/0)\" >> " << Marker() << "\n";
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read);
        return file;
    }
    fs::path Marker() const { return root_ / "started"; }

    // What the stubs wrote, once the expected number of lines is there or two seconds passed.
    std::vector<std::string> Started(std::size_t expected) const {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (true) {
            lines.clear();
            std::ifstream marker(Marker());
            for (std::string line; std::getline(marker, line);) {
                lines.push_back(line);
            }
            if (lines.size() >= expected || std::chrono::steady_clock::now() > deadline) {
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    fs::path root_;
    fs::path folder_;
    std::string savedPath_;
    fs::path savedDirectory_;
};

TEST_F(ProgramSearchTest, OnlyExecutableFilesInAbsolutePathEntriesAreFound) {
    Stub(root_, "here");
    Stub(folder_, "plain", false);
    fs::create_directory(folder_ / "folder");
    const fs::path found = Stub(folder_, "found");
    fs::current_path(root_);
    ::setenv("PATH", ("relative::.:" + folder_.string()).c_str(), 1);
    EXPECT_THAT(SearchFolders(), ElementsAre(folder_.string()));
    EXPECT_EQ(FindOnPath("found"), found.string());
    for (const char* missing : {"here", "plain", "folder", "", "bin/found"}) {
        EXPECT_EQ(FindOnPath(missing), std::nullopt) << missing;
    }
}

TEST_F(ProgramSearchTest, StartsTheFirstNameFoundDetachedFromAbsolutePathEntriesOnlyAndReapsIt) {
    // A program planted in the working directory and in relative PATH entries is never run.
    Stub(root_, "NOTEPAD.EXE");
    fs::create_directory(root_ / "relative");
    Stub(root_ / "relative", "notepad");
    fs::current_path(root_);
    Stub(folder_, "gedit");
    Stub(folder_, "kate");
    ::setenv("PATH", ("relative::.:" + folder_.string()).c_str(), 1);

    EXPECT_TRUE(StartFirstOnPath({"NOTEPAD.EXE", "notepad", "gedit", "kate"}, "NOTEPAD.EXE"));

    EXPECT_THAT(Started(1), ElementsAre("gedit /dev/null"));
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left to reap";
    EXPECT_EQ(errno, ECHILD);
}

// A file that cannot run is no start, and gives way to the next name.
TEST_F(ProgramSearchTest, NothingThatRunsIsNoStart) {
    const fs::path broken = folder_ / "mspaint";
    std::ofstream(broken) << "\x7f"
                             "ELF this is no program";
    fs::permissions(broken, fs::perms::owner_all);
    ::setenv("PATH", folder_.string().c_str(), 1);

    EXPECT_FALSE(StartFirstOnPath({"mspaint.exe", "mspaint"}, "mspaint.exe"));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    Stub(folder_, "pinta");
    EXPECT_TRUE(StartFirstOnPath({"mspaint", "pinta"}, "mspaint.exe"));
    EXPECT_THAT(Started(1), ElementsAre("pinta /dev/null"));
}

}  // namespace
}  // namespace platform::posix
