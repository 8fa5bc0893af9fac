/*
 * Checks how a session bus that accepts connections but never answers is detected, and how it is
 * hidden from the launcher while the programs it starts still see the original address. FakeBus
 * plays the bus on a real Unix socket, and SessionBusSilent is asked about its address directly.
 * The guard tests then put an address into the environment through BusVariable, create a
 * SessionBusGuard, and compare the launcher's own variable with what a started shell script
 * reports. Declaration order matters in them: the guard must go before the variable it changed is
 * restored, and the variable before its bus.
 */
#include "platform/posix/SessionBus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/posix/Spawn.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// How long a bus may stay without an answer before it counts as silent; each check of a hung bus
// can take this long, so it is kept short.
constexpr milliseconds kTime{200};

// A Unix socket that takes connections into its queue and never reads from them, as a hung
// bus does; or one that answers every greeting with a line, as a bus does.
class FakeBus final {
public:
    // The hung kind only listens: the kernel completes a connection into the backlog without an
    // accept, so the client connects and then waits for a reply in vain.
    FakeBus(const std::string& name, bool abstract, bool answers) : answers_(answers) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (socket_ < 0) {
            ADD_FAILURE() << "no socket";
            // Keeps the destructor from joining a thread that was never started.
            answers_ = false;
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name starts after a leading zero byte, a path at the first byte. The limit
        // of two bytes less than the array leaves room for that zero and for a terminating one.
        name.copy(address.sun_path + (abstract ? 1 : 0), sizeof address.sun_path - 2);
        // The length must be exact for an abstract name, since every byte within it belongs to the
        // name, trailing zeros included.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                                   (abstract ? 1 : 0));
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_, 8), 0);
        if (answers_) {
            // Serves a single client with a single reply, then ends.
            server_ = std::thread([this] {
                const int client = ::accept(socket_, nullptr, nullptr);
                char greeting[256];
                if (client >= 0 && ::read(client, greeting, sizeof greeting) > 0) {
                    const char ok[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                    (void)!::write(client, ok, sizeof ok - 1);
                }
                if (client >= 0) {
                    ::close(client);
                }
            });
        }
    }
    // The join waits until the server thread has had its client, so a test that makes an answering
    // bus must connect to it once, or this blocks in accept.
    ~FakeBus() {
        if (answers_) {
            server_.join();
        }
        ::close(socket_);
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

private:
    bool answers_;
    int socket_ = -1;
    std::thread server_;
};

class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/nurapon-bus-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Path(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(SessionBusTest, OnlyABusThatTakesTheConnectionAndNeverAnswersIsSilent) {
    const FakeBus hung(Path("hung"), false, false);
    // The temporary path serves as the abstract name merely to be unique; no file is created for
    // it.
    const FakeBus abstract(Path("abstract-hung"), true, false);
    EXPECT_TRUE(SessionBusSilent("unix:path=" + Path("hung"), kTime));
    EXPECT_TRUE(SessionBusSilent("unix:abstract=" + Path("abstract-hung") + ",guid=00", kTime));
    // Its first Unix entry, whatever comes before it; its escapes undone.
    EXPECT_TRUE(SessionBusSilent("tcp:host=localhost,port=1;unix:path=" + Path("hung"), kTime));
    // %6e is the character 0x6e, an n, so the escaped path names the same socket, hung.
    const std::string escaped = root_.string() + "/hu%6eg";
    EXPECT_TRUE(SessionBusSilent("unix:path=" + escaped, kTime));
    {
        // The block ends the bus, and joins its thread, right after the one connection it serves.
        const FakeBus answering(Path("bus"), false, true);
        EXPECT_FALSE(SessionBusSilent("unix:path=" + Path("bus"), kTime));
    }
    // Its connection fails at once: no wait for the library either.
    EXPECT_FALSE(SessionBusSilent("unix:path=" + Path("missing"), kTime));
    // No Unix entry, an escape that is not hexadecimal, and an empty address give nothing to
    // connect to, and so are not silent.
    EXPECT_FALSE(SessionBusSilent("tcp:host=localhost,port=1", kTime));
    EXPECT_FALSE(SessionBusSilent("unix:path=%zz" + Path("bad-escape"), kTime));
    EXPECT_FALSE(SessionBusSilent("", kTime));
}

// The bus variable that the programs started see, as the launcher's own is hidden and given
// back; read by a started shell.
class BusVariable final {
public:
    // The old value is copied before Set, as setenv may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one, so the destructor can restore
    // either.
    explicit BusVariable(const char* value) {
        const char* saved = std::getenv(kName);
        saved_ = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
        Set(value);
    }
    ~BusVariable() { Set(saved_ ? saved_->c_str() : nullptr); }
    BusVariable(const BusVariable&) = delete;
    BusVariable& operator=(const BusVariable&) = delete;

    static constexpr const char* kName = "DBUS_SESSION_BUS_ADDRESS";

private:
    static void Set(const char* value) {
        if (value != nullptr) {
            ::setenv(kName, value, 1);
        } else {
            ::unsetenv(kName);
        }
    }
    std::optional<std::string> saved_;
};

class SessionBusGuardTest : public SessionBusTest {
protected:
    // What a started program sees of the variable: its value, or "unset".
    std::string SeenByAProgram() const {
        // The script writes to a .part file and renames it, so the report appears only when
        // complete. The expansion with a plain hyphen prints "unset" for a missing variable only;
        // an empty one gives an empty line.
        const fs::path stub = root_ / "stub";
        const fs::path report = root_ / "report";
        // A report left by an earlier call would end the wait below at once.
        fs::remove(report);
        std::ofstream(stub) << "#!/bin/sh\necho \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > "
                            << report.string() << ".part && mv " << report.string() << ".part "
                            << report.string() << "\n";
        fs::permissions(stub, fs::perms::owner_all);
        EXPECT_EQ(SpawnDetached(stub.string(), {"stub"}), 0);
        // The program is detached and cannot be waited for, so the file is polled. After three
        // seconds without it the line stays empty, and the caller's comparison fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!fs::exists(report) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        std::string line;
        std::getline(std::ifstream(report), line);
        return line;
    }
    static std::string Launchers() {
        const char* value = std::getenv(BusVariable::kName);
        return value != nullptr ? value : "unset";
    }
};

TEST_F(SessionBusGuardTest, ASilentBusIsHiddenFromTheLauncherAndKeptForItsPrograms) {
    const FakeBus hung(Path("hung"), false, false);
    const std::string address = "unix:path=" + Path("hung");
    const BusVariable session(address.c_str());
    {
        const SessionBusGuard guard(kTime);
        EXPECT_NE(Launchers(), address);
        // The launcher's variable is replaced by an address that is refused immediately, so the
        // library does not hang on it.
        EXPECT_FALSE(SessionBusSilent(Launchers(), kTime)) << "its connection fails at once";
        EXPECT_EQ(SeenByAProgram(), address);
    }
    EXPECT_EQ(Launchers(), address);
}

// Where the session names none, the library would start a bus of its own.
TEST_F(SessionBusGuardTest, NoBusIsNoneForTheLauncherAndItsPrograms) {
    const BusVariable session(nullptr);
    {
        const SessionBusGuard guard(kTime);
        // The guard sets an address even here: with the variable missing, the library would look
        // for a bus by itself. The started program must still see it missing.
        EXPECT_NE(Launchers(), "unset");
        EXPECT_EQ(SeenByAProgram(), "unset");
    }
    EXPECT_EQ(Launchers(), "unset");
}

TEST_F(SessionBusGuardTest, ABusThatAnswersIsLeftAsItIs) {
    const FakeBus bus(Path("bus"), false, true);
    const std::string address = "unix:path=" + Path("bus");
    const BusVariable session(address.c_str());
    // Destroyed in reverse order: the guard first, then the variable, then the bus, whose thread
    // has already served the guard's connection.
    const SessionBusGuard guard(kTime);
    EXPECT_EQ(Launchers(), address);
    EXPECT_EQ(SeenByAProgram(), address);
}

}  // namespace
}  // namespace platform::posix
