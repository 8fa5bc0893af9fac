#include "platform/posix/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::posix {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};

// The data the signal handlers reach, and nothing else.
int g_writeEnd = -1;                      // NOLINT
int g_readEnd = -1;                       // NOLINT
volatile std::sig_atomic_t g_toPipe = 0;  // NOLINT
volatile std::sig_atomic_t g_status = 0;  // NOLINT
timer_t g_grace{};                        // NOLINT
bool g_graceTimer = false;                // NOLINT

void ArmGrace(long milliseconds) {
    if (g_graceTimer) {
        itimerspec when{};
        when.it_value.tv_sec = milliseconds / 1000;
        when.it_value.tv_nsec = (milliseconds % 1000) * 1000000L;
        ::timer_settime(g_grace, 0, &when, nullptr);
    }
}

extern "C" void OnSignal(int signal) {
    if (g_toPipe == 0) {
        ::_exit(g_status);
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    ArmGrace(SignalPipe::kGraceMilliseconds);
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
    for (const int signal : kSignals) {
        Handle(signal, OnSignal);
    }
    Handle(SIGALRM, OnGraceOver);
    ::signal(SIGPIPE, SIG_IGN);
    // A launcher may have started the program with them blocked.
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGALRM}) {
        sigaddset(&ours, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &ours, nullptr);

    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    g_graceTimer = ::timer_create(CLOCK_MONOTONIC, &expiry, &g_grace) == 0;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_readEnd = ends[0];
        g_writeEnd = ends[1];
    }
}

SignalPipe::~SignalPipe() {
    g_toPipe = 0;
    for (const int signal : kSignals) {
        ::signal(signal, SIG_DFL);
    }
    ::signal(SIGPIPE, SIG_DFL);
    if (g_graceTimer) {
        ::timer_delete(g_grace);
        g_graceTimer = false;
    }
    ::signal(SIGALRM, SIG_DFL);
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
        ArmGrace(0);
    }
    return arrived;
}

}  // namespace platform::posix
