#include "platform/posix/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};

int g_writeEnd = -1;  // NOLINT: the one datum a signal handler may reach
int g_readEnd = -1;   // NOLINT

extern "C" void OnSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

SignalPipe::~SignalPipe() {
    for (const int signal : kSignals) {
        ::signal(signal, SIG_DFL);
    }
    if (g_readEnd >= 0) {
        ::close(g_readEnd);
        ::close(g_writeEnd);
        g_readEnd = g_writeEnd = -1;
    }
}

int SignalPipe::ReadEnd() const {
    return g_readEnd;
}

std::vector<int> SignalPipe::Drain() const {
    std::vector<int> arrived;
    unsigned char byte = 0;
    while (g_readEnd >= 0 && ::read(g_readEnd, &byte, 1) == 1) {
        arrived.push_back(byte);
    }
    return arrived;
}

}  // namespace platform::posix
