/*
 * Checks how end signals are turned into data for an event loop, and how they end the process when
 * no loop takes them. A SignalPipe first ends the process itself on a signal; after
 * DeliverToEventLoop the signals go through the pipe, to be taken with Drain within a grace time.
 * The first two tests run in the test process and must leave it alive. The others run their block
 * in a child process and tell the outcomes apart by exit status.
 */
#include "platform/posix/SignalPipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace platform::posix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A timeout of zero makes this a check of the present state, not a wait.
bool Readable(int descriptor) {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

TEST(SignalPipeTest, EachSignalArrivesAsItsNumberInOrderAndWakesTheReadingEnd) {
    SignalPipe pipe;
    pipe.DeliverToEventLoop();
    ASSERT_GE(pipe.ReadEnd(), 0);
    EXPECT_FALSE(Readable(pipe.ReadEnd()));
    EXPECT_THAT(pipe.Drain(), IsEmpty()) << "an empty pipe never blocks";
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::raise(SIGINT);
    EXPECT_TRUE(Readable(pipe.ReadEnd()));
    // Drain empties the pipe, which the next check relies on, and taking the signals is also what
    // calls off the end after the grace time.
    EXPECT_THAT(pipe.Drain(), ElementsAre(SIGTERM, SIGHUP, SIGINT));
    EXPECT_FALSE(Readable(pipe.ReadEnd()));
    // Taken in time: the grace time is over and nothing ended the process.
    std::this_thread::sleep_for(std::chrono::milliseconds(SignalPipe::kGraceMilliseconds + 100));
}

// Held by pointer so that its end can be chosen and the actions read afterwards.
TEST(SignalPipeTest, TheDefaultActionsComeBackWithItsEnd) {
    auto pipe = std::make_unique<SignalPipe>();
    pipe.reset();
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGPIPE}) {
        // The keyword struct is needed, because the function sigaction hides the type of the same
        // name.
        struct sigaction action = {};
        ::sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

class SignalEndTest : public ::testing::Test {
protected:
    // This style runs the test binary anew for each child rather than continuing from a plain
    // fork, so the child starts without threads or signal state left by other tests.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SignalEndTest, BeforeTheEventLoopWatchesASignalEndsTheProcessAtOnceWithTheEndStatus) {
    // In these blocks the sleep is only an upper bound: if the signal does not end the process,
    // the block returns and EXPECT_EXIT fails. Without SetEndStatus the status is 0.
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                const SignalPipe pipe;
                ::raise(signal);
                std::this_thread::sleep_for(std::chrono::seconds(5));
            },
            ::testing::ExitedWithCode(0), "")
            << signal;
    }
    // A status other than the default shows that the end uses the value set before the signal.
    EXPECT_EXIT(
        {
            SignalPipe pipe;
            pipe.SetEndStatus(1);
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(SignalEndTest, ASignalTheEventLoopDoesNotTakeInTimeEndsTheProcessAfterTheGraceTime) {
    // Nothing calls Drain here, so only the grace time can end the process, and it must do so
    // before the five seconds are over.
    EXPECT_EXIT(
        {
            SignalPipe pipe;
            pipe.DeliverToEventLoop();
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(5));  // a GUI thread that hangs
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalEndTest, SignalsBlockedByWhoeverStartedTheProgramAreUnblocked) {
    // The mask is set before the pipe is built, as it would be inherited. If the constructor left
    // it alone, SIGHUP would stay pending and the sleep would run out.
    EXPECT_EXIT(
        {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTERM);
            sigaddset(&blocked, SIGHUP);
            ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
            const SignalPipe pipe;
            ::raise(SIGHUP);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalEndTest, AClosedPipeOfTheLaunchersOwnEndsNothing) {
    // The default action of SIGPIPE would kill the process, so status 3 shows that execution went
    // on past the raise.
    EXPECT_EXIT(
        {
            const SignalPipe pipe;
            ::raise(SIGPIPE);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// No queued signal, hence no POSIX timer (ulimit -i 0).
void ForbidQueuedSignals() {
    // Value-initialised, so both the soft and the hard limit are zero.
    const rlimit none{};
    ::setrlimit(RLIMIT_SIGPENDING, &none);
}

// Signals arriving faster than the GUI thread takes them (it takes none here) start the grace
// time once: the end comes within it of the first, whether or not a POSIX timer can be made.
TEST_F(SignalEndTest, AStormOfSignalsDoesNotPutTheEndOff) {
    for (const bool timers : {true, false}) {
        EXPECT_EXIT(
            {
                if (!timers) {
                    // Must precede the pipe, which is to find no timer available. The limit is set
                    // in the child process, so it does not reach the other tests.
                    ForbidQueuedSignals();
                }
                SignalPipe pipe;
                pipe.DeliverToEventLoop();
                const auto start = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
                    ::raise(SIGTERM);
                    // At 100 microseconds apart, up to about 30000 signals arrive in three
                    // seconds. If each one started the grace time again, it could not run out
                    // during the storm, and the block would reach status 2.
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
                std::exit(2);  // the storm outlived the grace time
            },
            ::testing::ExitedWithCode(0), "")
            << (timers ? "with" : "without") << " a POSIX timer";
    }
}

TEST_F(SignalEndTest, AnotherProcesssAlarmSignalIsNoEnd) {
    // An alarm sent with kill must not be taken for the end of the grace time, and the default
    // action of SIGALRM would kill the process too; status 3 rules out both.
    EXPECT_EXIT(
        {
            SignalPipe pipe;
            pipe.DeliverToEventLoop();
            ::kill(::getpid(), SIGALRM);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// nohup: the terminal's hang-up is ignored as whoever started the program asked; the others
// still end it.
TEST_F(SignalEndTest, AnEndSignalIgnoredByWhoeverStartedTheProgramStaysIgnored) {
    // The inner pipe must neither act on SIGHUP nor lose the ignored action when it goes. The
    // second pipe then shows that SIGTERM still ends the process, with its own status 5.
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            {
                const SignalPipe pipe;
                ::raise(SIGHUP);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            struct sigaction after = {};
            ::sigaction(SIGHUP, nullptr, &after);
            if (after.sa_handler != SIG_IGN) {
                // A status of its own, so a lost SIG_IGN is not mistaken for the expected end.
                std::exit(4);
            }
            SignalPipe pipe;
            pipe.SetEndStatus(5);
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace platform::posix
