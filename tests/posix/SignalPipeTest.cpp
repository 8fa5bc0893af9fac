#include "platform/posix/SignalPipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace platform::posix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

bool Readable(int descriptor) {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

TEST(SignalPipeTest, EachSignalArrivesAsItsNumberInOrderAndWakesTheReadingEnd) {
    const SignalPipe pipe;
    ASSERT_GE(pipe.ReadEnd(), 0);
    EXPECT_FALSE(Readable(pipe.ReadEnd()));
    EXPECT_THAT(pipe.Drain(), IsEmpty()) << "an empty pipe never blocks";
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::raise(SIGINT);
    EXPECT_TRUE(Readable(pipe.ReadEnd()));
    EXPECT_THAT(pipe.Drain(), ElementsAre(SIGTERM, SIGHUP, SIGINT));
    EXPECT_FALSE(Readable(pipe.ReadEnd()));
}

TEST(SignalPipeTest, TheDefaultActionsComeBackWithItsEnd) {
    { const SignalPipe pipe; }
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
}  // namespace platform::posix
