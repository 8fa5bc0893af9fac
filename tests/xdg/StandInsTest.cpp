#include "platform/xdg/StandIns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/xdg/Applications.h"

namespace platform::xdg {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A desktop of its own in a temporary folder: its application database, a Windows directory,
// an unrelated folder, and stub programs that write their name and arguments into one file.
// GIO reads the XDG folders once, so the whole database is laid out before its first use.
class Desktop final : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/nurapon-xdg-XXXXXX";
        root = ::mkdtemp(pattern);
        for (const char* folder :
             {"data/applications", "system", "config", "bin", "windows", "elsewhere", "mine"}) {
            fs::create_directories(root / folder);
        }
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(),
                 1);
        Stub("bin", "plain-editor");
        Stub("windows", "raster-one");
        Stub("elsewhere", "raster-two");
        Stub("bin", "xterm");
        // One that D-Bus would activate (its name is a bus name): started by its command line.
        Entry("org.nurapon.test.Editor.desktop", "Plain Editor", "plain-editor %F", "TextEditor;",
              "MimeType=text/plain;\nDBusActivatable=true\n");
        Entry("raster-two.desktop", "Raster Two", (root / "elsewhere/raster-two").string(),
              "Graphics;RasterGraphics;", "Terminal=true\n");
        Entry("raster-one.desktop", "Raster One", (root / "windows/raster-one").string() + " %U",
              "Graphics;RasterGraphics;");
        Entry("vector.desktop", "Vector", "plain-editor", "Graphics;VectorGraphics;");
        std::ofstream(root / "config/mimeapps.list")
            << "[Default Applications]\ntext/plain=org.nurapon.test.Editor.desktop\n";
    }
    void TearDown() override { fs::remove_all(root); }

    // Each writes its session and process id into a file of its own, then its name and
    // arguments into the log.
    void Stub(const char* folder, const std::string& name) const {
        const fs::path file = root / folder / name;
        std::ofstream(file) << "#!/bin/sh\necho \"$(/bin/cut -d' ' -f6 /proc/$$/stat) $$\" > "
                            << (root / (name + ".session")).string() << "\n"
                            << "echo \"" << name << " $*\" >> " << Log() << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    void Entry(const std::string& id, const std::string& name, const std::string& exec,
               const std::string& categories, const std::string& more = "") const {
        std::ofstream(root / "data/applications" / id)
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec
            << "\nCategories=" << categories << "\n"
            << more;
    }
    fs::path Log() const { return root / "started.log"; }

    fs::path root;
};

Desktop* g_desktop = nullptr;  // NOLINT: the test program's one desktop

class StandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove(Root() / "started.log");
        ::setenv("PATH", (Root() / "bin").c_str(), 1);
    }
    static fs::path Root() { return g_desktop->root; }
    static std::string Windows(const char* name) { return (Root() / "windows").string() + name; }

    // What the stubs wrote, once the expected number of lines is there or three seconds passed.
    static std::vector<std::string> Started(std::size_t expected) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (true) {
            lines.clear();
            std::ifstream log(Root() / "started.log");
            for (std::string line; std::getline(log, line);) {
                lines.push_back(line);
            }
            if (lines.size() >= expected || std::chrono::steady_clock::now() > deadline) {
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST(StandInNamesTest, AWindowsNameStandsForItselfItsStemAndTheNativePrograms) {
    EXPECT_THAT(OwnNames("NOTEPAD.EXE"), ElementsAre("NOTEPAD.EXE", "notepad"));
    EXPECT_THAT(KnownPrograms("NOTEPAD.EXE"),
                ElementsAre("gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma",
                            "xed", "featherpad"));
    EXPECT_THAT(OwnNames("paint.exe"), ElementsAre("paint.exe", "paint"));
    EXPECT_THAT(KnownPrograms("Paint.Exe"),
                ElementsAre("kolourpaint", "pinta", "drawing", "mtpaint", "gpaint"));
    EXPECT_EQ(KnownPrograms("mspaint.exe"), KnownPrograms("paint.exe"));
    EXPECT_THAT(OwnNames("other.exe"), ElementsAre("other.exe", "other"));
    EXPECT_THAT(KnownPrograms("other.exe"), ElementsAre());
}

TEST(StandInNamesTest, ABackslashSeparatesAndALeadingOneIsTheRootFolder) {
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
    };
    for (const Case& c : {Case{"\\mspaint.exe", "/", "mspaint.exe"},
                          Case{"/usr/bin\\mspaint.exe", "/usr/bin", "mspaint.exe"},
                          Case{"C:\\WINDOWS\\paint.exe", "C:/WINDOWS", "paint.exe"}}) {
        const SplitPath split = SplitWindowsPath(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
    }
}

TEST(StandInDirectoriesTest, TheProgramFoldersUnlessTheEnvironmentNamesOthers) {
    ::unsetenv("NURAPON_WINDOWS_DIR");
    ::unsetenv("NURAPON_SYSTEM_DIR");
    EXPECT_EQ(WindowsDirectory(), "/usr/bin");
    EXPECT_EQ(SystemDirectory(), "/usr/local/bin");
    ::setenv("NURAPON_WINDOWS_DIR", "/opt/windows", 1);
    ::setenv("NURAPON_SYSTEM_DIR", "/opt/programs", 1);
    EXPECT_EQ(WindowsDirectory(), "/opt/windows");
    EXPECT_EQ(SystemDirectory(), "/opt/programs");
    ::unsetenv("NURAPON_WINDOWS_DIR");
    ::unsetenv("NURAPON_SYSTEM_DIR");
}

// A folder with no application of the database: only the names' own files count.
TEST_F(StandInsTest, AStandInExistsWhenOneOfItsNamesIsAnExecutableFileInTheFolder) {
    const fs::path folder = Root() / "known";
    fs::create_directories(folder);
    const std::string path = folder.string();
    const auto test = CreateStandInFileTest();
    EXPECT_FALSE(test->FileExists(path + "\\mspaint.exe"));
    std::ofstream(folder / "pinta") << "#!/bin/sh\n";
    fs::permissions(folder / "pinta", fs::perms::owner_read);
    EXPECT_FALSE(test->FileExists(path + "\\mspaint.exe")) << "not executable";
    fs::create_directory(folder / "mspaint");
    EXPECT_FALSE(test->FileExists(path + "\\mspaint.exe")) << "a folder is no program";
    fs::permissions(folder / "pinta", fs::perms::owner_all);
    EXPECT_TRUE(test->FileExists(path + "\\mspaint.exe"));
    EXPECT_TRUE(test->FileExists(path + "\\paint.exe"));
    EXPECT_FALSE(test->FileExists(path + "\\NOTEPAD.EXE"));
    std::ofstream(folder / "notepad") << "#!/bin/sh\n";
    fs::permissions(folder / "notepad", fs::perms::owner_all);
    EXPECT_TRUE(test->FileExists(path + "\\NOTEPAD.EXE")) << "its own lower-case stem";
    EXPECT_FALSE(test->FileExists((Root() / "missing").string() + "\\mspaint.exe"));
    EXPECT_FALSE(test->FileExists(path + "\\"));
    fs::remove_all(folder);
}

TEST_F(StandInsTest, NotepadIsTheDefaultApplicationForPlainTextStartedWithoutAFile) {
    StartStandIn("NOTEPAD.EXE");
    EXPECT_THAT(Started(1), ElementsAre("plain-editor "));
}

// As a program found on PATH: it outlives the launcher's terminal and its Ctrl-C.
TEST_F(StandInsTest, ADatabaseApplicationRunsInASessionOfItsOwn) {
    fs::remove(Root() / "plain-editor.session");
    StartStandIn("NOTEPAD.EXE");
    ASSERT_THAT(Started(1), ElementsAre("plain-editor "));
    std::string session;
    std::string process;
    for (int tries = 0; tries < 100 && session.empty(); ++tries) {
        std::ifstream(Root() / "plain-editor.session") >> session >> process;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(session, process) << "it leads its own session";
    EXPECT_NE(session, std::to_string(::getsid(0)));
}

// The session bus at the address for its lifetime; the desktop's own again after it.
class SessionBus final {
public:
    explicit SessionBus(const std::string& address) : saved_(Current()) {
        ::setenv(kVariable, address.c_str(), 1);
    }
    ~SessionBus() { ::setenv(kVariable, saved_.c_str(), 1); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

private:
    static constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
    static std::string Current() {
        const char* address = std::getenv(kVariable);
        return address != nullptr ? address : "";
    }
    const std::string saved_;
};

// A session bus that takes the connection and never answers holds nothing up.
TEST_F(StandInsTest, AHungSessionBusHoldsNoStartUp) {
    const int bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (Root() / "hung-bus").string();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(bus, 8), 0);
    const auto start = std::chrono::steady_clock::now();
    {
        const SessionBus hung("unix:path=" + path);
        StartStandIn("NOTEPAD.EXE");
    }
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(bus);
    EXPECT_THAT(Started(1), ElementsAre("plain-editor "));
    EXPECT_LT(took, std::chrono::seconds(1));
}

// A session bus that runs but has no service for the entry, which GIO would ask to activate it
// and report as started: the entry's command line starts it.
TEST_F(StandInsTest, AnEntryThatDBusWouldActivateStartsByItsCommandLine) {
    std::FILE* daemon =
        ::popen("/usr/bin/dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(daemon, nullptr);
    char address[512] = {};
    char pid[32] = {};
    const bool read = std::fgets(address, sizeof address, daemon) != nullptr &&
                      std::fgets(pid, sizeof pid, daemon) != nullptr;
    ::pclose(daemon);
    ASSERT_TRUE(read) << "no dbus-daemon";
    address[std::strcspn(address, "\n")] = '\0';
    std::vector<std::string> started;
    {
        const SessionBus running(address);
        StartStandIn("NOTEPAD.EXE");
        started = Started(1);
    }
    ::kill(std::atoi(pid), SIGTERM);
    EXPECT_THAT(started, ElementsAre("plain-editor "));
}

TEST_F(StandInsTest, AProgramOfTheNamesOwnOnPathComesFirst) {
    g_desktop->Stub("mine", "notepad");
    ::setenv("PATH", ((Root() / "mine").string() + ":" + (Root() / "bin").string()).c_str(), 1);
    StartStandIn("NOTEPAD.EXE");
    EXPECT_THAT(Started(1), ElementsAre("notepad "));
    fs::remove(Root() / "mine/notepad");
}

TEST_F(StandInsTest, PaintIsARasterGraphicsApplicationWhoseExecutableLiesInTheFolder) {
    EXPECT_TRUE(StandInExists(Windows("\\mspaint.exe")));
    EXPECT_TRUE(StandInExists(Windows("\\paint.exe")));
    EXPECT_TRUE(StandInExists((Root() / "elsewhere").string() + "\\mspaint.exe"));
    EXPECT_FALSE(StandInExists((Root() / "bin").string() + "\\mspaint.exe"))
        << "no raster program there, only an editor";
    EXPECT_FALSE(StandInExists((Root() / "bin").string() + "\\NOTEPAD.EXE") &&
                 StandInExists((Root() / "windows").string() + "\\NOTEPAD.EXE"));
}

TEST_F(StandInsTest, TheRasterGraphicsApplicationsAreStartedKnownOnesFirst) {
    const auto programs = PaintPrograms({"raster-one"});
    ASSERT_EQ(programs.size(), 2U) << "the vector program is no paint program";
    EXPECT_EQ(programs[0].Id(), "raster-one.desktop");
    EXPECT_EQ(programs[1].Id(), "raster-two.desktop");
    StartStandIn("mspaint.exe");
    const auto started = Started(1);
    ASSERT_EQ(started.size(), 1U);
    EXPECT_TRUE(started[0] == "raster-one " ||
                started[0] == "xterm -e " + (Root() / "elsewhere/raster-two").string())
        << started[0];
}

TEST_F(StandInsTest, AnEntryForATerminalStartsInATerminal) {
    const auto programs = PaintPrograms({"raster-two"});
    ASSERT_FALSE(programs.empty());
    ASSERT_EQ(programs[0].Id(), "raster-two.desktop");
    EXPECT_EQ(programs[0].Launch(), 0);
    EXPECT_THAT(Started(1), ElementsAre("xterm -e " + (Root() / "elsewhere/raster-two").string()));
}

// The terminal is found as every program is: never in the current directory, nor through a
// relative PATH entry.
TEST_F(StandInsTest, TheTerminalIsFoundInTheAbsolutePathEntriesOnly) {
    const fs::path here = Root() / "here";
    fs::create_directories(here / "rel");
    for (const fs::path& planted : {here / "xterm", here / "rel/xterm"}) {
        std::ofstream(planted) << "#!/bin/sh\necho planted >> " << g_desktop->Log() << "\n";
        fs::permissions(planted, fs::perms::owner_all);
    }
    const fs::path saved = fs::current_path();
    fs::current_path(here);
    ::setenv("PATH", ("rel:.::" + (Root() / "bin").string()).c_str(), 1);
    const auto programs = PaintPrograms({"raster-two"});
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ(programs[0].Launch(), 0);
    fs::current_path(saved);
    EXPECT_THAT(Started(1), ElementsAre("xterm -e " + (Root() / "elsewhere/raster-two").string()));
    fs::remove_all(here);
}

// In a process of their own, on a database changed before GIO first reads it.
class FreshDatabaseTest : public StandInsTest {
protected:
    void SetUp() override {
        StandInsTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// A hidden entry is a deleted one: the default editor it was is none.
TEST_F(FreshDatabaseTest, AHiddenDefaultIsNeverStarted) {
    EXPECT_EXIT(
        {
            std::ofstream(Root() / "data/applications/org.nurapon.test.Editor.desktop",
                          std::ios::app)
                << "Hidden=true\n";
            std::exit(DefaultTextEditor() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A mimeapps.list too large for any user is left unread, with one line on standard error.
TEST_F(FreshDatabaseTest, AnOversizedMimeAppsListIsLeftUnread) {
    EXPECT_EXIT(
        {
            std::ofstream list(Root() / "config/mimeapps.list", std::ios::app);
            list << "[Added Associations]\n";
            for (int line = 0; line < 40000; ++line) {
                list << "x-nurapon/type-" << line << "=org.nurapon.test.Editor.desktop\n";
            }
            list.close();
            const bool found = DefaultTextEditor().has_value() || !PaintPrograms({}).empty();
            std::exit(found ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "mimeapps.list」が大きすぎる");
}

// A database whose files would hold the launcher for ever (a FIFO it would open and wait on,
// a folder that contains itself, read round and round) is left unread, with one line.
TEST_F(FreshDatabaseTest, ADatabaseThatWouldHoldTheLauncherIsLeftUnread) {
    EXPECT_EXIT(
        {
            ::mkfifo((Root() / "data/applications/defaults.list").c_str(), 0600);
            std::exit(DefaultTextEditor() || !PaintPrograms({}).empty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "defaults.list」が普通のファイルではない");
    EXPECT_EXIT(
        {
            fs::create_directory_symlink(".", Root() / "data/applications/x");
            fs::create_directory_symlink(".", Root() / "data/applications/y");
            std::exit(DefaultTextEditor() || !PaintPrograms({}).empty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "applications/x」がそれ自身の中にある");
}

// Under a memory limit that leaves no room for one more thread's stack, which GLib's reading
// would start or end the process (SIGTRAP): the database is left unread, with one line.
TEST_F(FreshDatabaseTest, NoRoomForAThreadLeavesTheDatabaseUnread) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory lies beyond any address-space limit";
#endif
    EXPECT_EXIT(
        {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t used = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = used + (rlim_t{4} << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            std::exit(DefaultTextEditor() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "スレッドを作るメモリが足りない");
}

// An entry whose program lies in a folder with a space in its name, quoted as the rules ask,
// with a folder of its own to run in: the Paint file test finds it where its launch starts it,
// in that folder.
TEST_F(FreshDatabaseTest, AnEntryIsTestedAsItsLaunchReadsItAndRunsInItsPath) {
    EXPECT_EXIT(
        {
            const fs::path folder = Root() / "paint dir";
            fs::create_directories(folder);
            std::ofstream(folder / "raster")
                << "#!/bin/sh\necho \"raster $(pwd) $*\" >> " << g_desktop->Log() << "\n";
            fs::permissions(folder / "raster", fs::perms::owner_all);
            g_desktop->Entry(
                "quoted.desktop", "Quoted", "\"" + (folder / "raster").string() + "\" %U",
                "Graphics;RasterGraphics;", "Path=" + (Root() / "mine").string() + "\n");
            const bool found = StandInExists(folder.string() + "\\mspaint.exe");
            const auto programs = PaintPrograms({"raster"});
            const bool started = !programs.empty() && programs[0].Id() == "quoted.desktop" &&
                                 programs[0].Launch() == 0;
            const auto lines = Started(1);
            const bool inPath =
                lines.size() == 1 && lines[0] == "raster " + (Root() / "mine").string() + " ";
            std::exit(found && started && inPath ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A Path= that is no folder is a program that cannot start there: the next one is tried.
TEST_F(FreshDatabaseTest, AnEntryWhosePathIsMissingDoesNotStart) {
    EXPECT_EXIT(
        {
            g_desktop->Entry("lost.desktop", "Lost", (Root() / "windows/raster-one").string(),
                             "Graphics;RasterGraphics;",
                             "Path=" + (Root() / "gone").string() + "\n");
            for (const Application& program : PaintPrograms({})) {
                if (program.Id() == "lost.desktop") {
                    std::exit(program.Launch() == ENOENT ? 0 : 1);
                }
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

// The only paint program there is, with a command line longer than the system takes: it was
// found, and is said as a program that cannot start, not as a missing file.
TEST_F(FreshDatabaseTest, AnApplicationThatCannotRunIsNoMissingFile) {
    EXPECT_EXIT(
        {
            fs::remove(Root() / "data/applications/raster-one.desktop");
            fs::remove(Root() / "data/applications/raster-two.desktop");
            g_desktop->Entry(
                "long.desktop", "Long",
                (Root() / "windows/raster-one").string() + " " + std::string(200000, 'x'),
                "Graphics;RasterGraphics;");
            try {
                StartStandIn("mspaint.exe");
            } catch (const RuntimeError& error) {
                std::fputs(error.what(), stderr);
                std::exit(0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0),
        "「mspaint.exe」を起動できません。コマンドラインが長すぎます。");
}

TEST_F(StandInsTest, WithNothingOfTheKindTheNameIsNotFound) {
    ::setenv("PATH", (Root() / "mine").c_str(), 1);
    try {
        StartStandIn("calc.exe");
        ADD_FAILURE() << "something was started";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "ファイル「calc.exe」が見つかりません。");
    }
}

}  // namespace
}  // namespace platform::xdg

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::xdg::g_desktop = new platform::xdg::Desktop;
    ::testing::AddGlobalTestEnvironment(platform::xdg::g_desktop);
    return RUN_ALL_TESTS();
}
