#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/RuntimeError.h"
#include "platform/posix/ProgramSearch.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

// A stub that writes what it was given: its descriptors, its standard input and an
// environment variable.
class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nurapon-spawn-XXXXXX";
        root_ = ::mkdtemp(pattern);
        stub_ = root_ / "stub";
        std::ofstream(stub_) << "#!/bin/sh\n"
                             << "{ echo \"input $(/bin/readlink /proc/$$/fd/0)\"\n"
                             << "  echo \"marker ${NURAPON_SPAWN_MARKER:-unset}\"\n"
                             << "  /bin/ls /proc/self/fd\n"
                             << "} > " << Report() << ".part && mv " << Report() << ".part "
                             << Report() << "\n";
        fs::permissions(stub_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Report() const { return root_ / "report"; }
    std::string WaitForReport() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!fs::exists(Report()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::stringstream text;
        text << std::ifstream(Report()).rdbuf();
        return text.str();
    }

    fs::path root_;
    fs::path stub_;
};

TEST_F(SpawnTest, TheProgramStartsWithOnlyTheStandardDescriptorsAndInputFromDevNull) {
    // A descriptor the launcher holds without close-on-exec, as an inherited one would be.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    ::setenv("NURAPON_SPAWN_MARKER", "inherited", 1);
    EXPECT_EQ(SpawnDetached(stub_.string(), {"stub"}), 0);
    ::close(leaked);
    ::unsetenv("NURAPON_SPAWN_MARKER");

    std::istringstream report(WaitForReport());
    std::string line;
    std::getline(report, line);
    EXPECT_EQ(line, "input /dev/null");
    std::getline(report, line);
    EXPECT_EQ(line, "marker inherited") << "the launcher's environment goes on";
    std::set<int> descriptors;
    while (report >> line) {
        descriptors.insert(std::stoi(line));
    }
    // ls itself holds one more: the folder it lists.
    EXPECT_EQ(descriptors.size(), 4U) << ::testing::PrintToString(descriptors);
    EXPECT_TRUE(descriptors.contains(0) && descriptors.contains(1) && descriptors.contains(2));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left to reap";
}

// The kernel's form of a signal action, to set one that the C library keeps to itself.
struct KernelAction {
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    unsigned long mask = 0;
};

// Whatever the launcher ignores or blocks (as inherited from whoever started it: a package
// build ignores glibc's own 32 and 33), the program has every default action, an empty mask
// and a session of its own.
TEST_F(SpawnTest, TheProgramHasTheDefaultSignalActionsAnEmptyMaskAndItsOwnSession) {
    const fs::path stub = root_ / "signals";
    // Builtins only: a shell waiting for a command of its own blocks its signals meanwhile.
    std::ofstream(stub) << "#!/bin/sh\n"
                        << "{ while read -r key value; do\n"
                        << "    case $key in SigBlk:|SigIgn:) echo \"$key $value\";; esac\n"
                        << "  done < /proc/$$/status\n"
                        << "  read -r stat < /proc/$$/stat; set -- $stat; echo \"$6\"\n"
                        << "  echo $$\n"
                        << "} > " << Report() << ".part && mv " << Report() << ".part " << Report()
                        << "\n";
    fs::permissions(stub, fs::perms::owner_all);
    const auto oldQuit = ::signal(SIGQUIT, SIG_IGN);
    const auto oldUser = ::signal(SIGUSR1, SIG_IGN);
    KernelAction ignore;
    ignore.handler = SIG_IGN;
    KernelAction oldReserved[2];
    for (const int reserved : {32, 33}) {
        ::syscall(SYS_rt_sigaction, reserved, &ignore, &oldReserved[reserved - 32],
                  sizeof ignore.mask);
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    EXPECT_EQ(SpawnDetached(stub.string(), {"signals"}), 0);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::signal(SIGQUIT, oldQuit);
    ::signal(SIGUSR1, oldUser);
    for (const int reserved : {32, 33}) {
        ::syscall(SYS_rt_sigaction, reserved, &oldReserved[reserved - 32], nullptr,
                  sizeof ignore.mask);
    }

    std::istringstream report(WaitForReport());
    std::string ignored, mask, session, pid;
    std::getline(report, mask);
    std::getline(report, ignored);
    std::getline(report, session);
    std::getline(report, pid);
    EXPECT_EQ(ignored, "SigIgn: 0000000000000000");
    EXPECT_EQ(mask, "SigBlk: 0000000000000000");
    EXPECT_EQ(session, pid) << "the program leads a session of its own";
}

// The second fork happens in the first child: a fork that fails from its second call on fails
// there, as a process limit reached in between would.
pid_t ForkOnce() {
    static int calls = 0;
    if (++calls > 1) {
        errno = EAGAIN;
        return -1;
    }
    return ::fork();
}

TEST_F(SpawnTest, AFailedSecondForkIsAFailureAndStartsNothing) {
    const SpawnCalls failingSecondFork{ForkOnce, SystemSpawnCalls().pipe};
    EXPECT_EQ(SpawnDetached(stub_.string(), {"stub"}, {}, failingSecondFork), EAGAIN);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(Report()));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(SpawnTest, NoDescriptorLeftIsAFailureThatSaysWhatItIs) {
    ::setenv("PATH", root_.c_str(), 1);
    fs::rename(stub_, root_ / "notepad");
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // One descriptor more than those open now: the start's pipe, which takes two, cannot be
    // made (the one left lets a sanitizer's runtime read what it must).
    const int next = ::dup(0);
    ::close(next);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(next) + 1;
    ::setrlimit(RLIMIT_NOFILE, &tight);
    std::exception_ptr failure;
    try {
        (void)StartFirstOnPath({"notepad"}, "NOTEPAD.EXE");
    } catch (const RuntimeError&) {
        failure = std::current_exception();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    std::string what;
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const RuntimeError& error) {
        what = error.what();
    }
    EXPECT_EQ(what, "プログラム「NOTEPAD.EXE」を起動できません。開いているファイルが多すぎます。");
    EXPECT_FALSE(fs::exists(Report()));
}

TEST(SpawnErrorTest, OnlyTheSystemsLackOfResourcesIsAResourceError) {
    for (const int error : {EMFILE, ENFILE, EAGAIN, ENOMEM}) {
        EXPECT_TRUE(IsResourceError(error)) << error;
    }
    for (const int error : {ENOENT, EACCES, ENOEXEC, 0}) {
        EXPECT_FALSE(IsResourceError(error)) << error;
    }
}

}  // namespace
}  // namespace platform::posix
