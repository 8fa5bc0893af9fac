#include "platform/posix/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/LinuxCalls.h"
#include "platform/posix/Signals.h"

namespace platform::posix {
namespace {

// The data the signal handlers reach, and nothing else.
int g_writeEnd = -1;                      // NOLINT
int g_readEnd = -1;                       // NOLINT
volatile std::sig_atomic_t g_toPipe = 0;  // NOLINT
volatile std::sig_atomic_t g_status = 0;  // NOLINT

extern "C" void OnSignal(int signal) {
    if (g_toPipe == 0) {
        ::_exit(g_status);
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    linux_calls::SetAlarmTimer(SignalPipe::kGraceMilliseconds);
    errno = saved;
}

extern "C" void OnGraceOver(int /*signal*/) {
    ::_exit(g_status);
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

SignalPipe::SignalPipe() {
    g_toPipe = 0;
    g_status = 0;
    // A launcher may have started the program with them blocked.
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : kEndSignals) {
        Handle(signal, OnSignal);
        sigaddset(&ours, signal);
    }
    Handle(kGraceSignal, OnGraceOver);
    sigaddset(&ours, kGraceSignal);
    ::signal(SIGPIPE, SIG_IGN);
    ::sigprocmask(SIG_UNBLOCK, &ours, nullptr);

    linux_calls::CreateAlarmTimer(kGraceSignal);
    int ends[2];
    if (linux_calls::MakePipe(ends, O_NONBLOCK) == 0) {
        g_readEnd = ends[0];
        g_writeEnd = ends[1];
    }
}

SignalPipe::~SignalPipe() {
    g_toPipe = 0;
    for (const int signal : kEndSignals) {
        ::signal(signal, SIG_DFL);
    }
    ::signal(SIGPIPE, SIG_DFL);
    linux_calls::DeleteAlarmTimer();
    ::signal(kGraceSignal, SIG_DFL);
    if (g_readEnd >= 0) {
        ::close(g_readEnd);
        ::close(g_writeEnd);
        g_readEnd = g_writeEnd = -1;
    }
}

int SignalPipe::ReadEnd() const {
    return g_readEnd;
}

void SignalPipe::DeliverToEventLoop() {
    if (g_readEnd >= 0) {
        g_toPipe = 1;
    }
}

void SignalPipe::SetEndStatus(int status) {
    g_status = status;
}

std::vector<int> SignalPipe::Drain() const {
    std::vector<int> arrived;
    unsigned char byte = 0;
    while (g_readEnd >= 0 && ::read(g_readEnd, &byte, 1) == 1) {
        arrived.push_back(byte);
    }
    if (!arrived.empty()) {
        linux_calls::SetAlarmTimer(0);
    }
    return arrived;
}

}  // namespace platform::posix
