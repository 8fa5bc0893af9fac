#include "platform/posix/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/posix/Signals.h"
#include "platform/posix/SystemCalls.h"

namespace platform::posix {
namespace {

// The data the signal handlers reach, and nothing else.
int g_writeEnd = -1;                          // NOLINT
int g_readEnd = -1;                           // NOLINT
volatile std::sig_atomic_t g_toPipe = 0;      // NOLINT
volatile std::sig_atomic_t g_status = 0;      // NOLINT
volatile std::sig_atomic_t g_graceArmed = 0;  // NOLINT
bool g_posixTimer = false;                    // NOLINT
// The end signals that whoever started the program ignores (nohup): they stay ignored.
bool g_keptIgnored[std::size(kEndSignals)]{};  // NOLINT

// The grace timer: a POSIX timer where one can be made, else the process's interval timer,
// which needs no resource of its own. Both are async-signal-safe.
void SetGrace(long milliseconds) {
    if (g_posixTimer) {
        system_calls::SetAlarmTimer(milliseconds);
        return;
    }
    itimerval when{};
    when.it_value.tv_sec = milliseconds / 1000;
    when.it_value.tv_usec = (milliseconds % 1000) * 1000L;
    ::setitimer(ITIMER_REAL, &when, nullptr);
}

// The grace time starts at the first signal that the GUI thread has not taken: more signals
// do not put the end off.
extern "C" void OnSignal(int signal) {
    if (g_toPipe == 0) {
        ::_exit(g_status);
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    if (g_graceArmed == 0) {
        g_graceArmed = 1;
        SetGrace(SignalPipe::kGraceMilliseconds);
    }
    errno = saved;
}

// Only our own timer's expiry ends the process: the same signal sent by another process
// (SI_USER, SI_QUEUE, SI_TKILL) is not ours.
extern "C" void OnGraceOver(int /*signal*/, siginfo_t* info, void* /*context*/) {
    const bool fromAProcess =
        info != nullptr &&
        (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL);
    if (g_graceArmed != 0 && !fromAProcess) {
        ::_exit(g_status);
    }
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

bool Ignored(int signal) {
    struct sigaction action = {};
    ::sigaction(signal, nullptr, &action);
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

SignalPipe::SignalPipe() {
    g_toPipe = 0;
    g_status = 0;
    g_graceArmed = 0;
    // A launcher may have started the program with them blocked.
    sigset_t ours;
    sigemptyset(&ours);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        g_keptIgnored[i] = Ignored(kEndSignals[i]);
        if (!g_keptIgnored[i]) {
            Handle(kEndSignals[i], OnSignal);
        }
        sigaddset(&ours, kEndSignals[i]);
    }
    struct sigaction grace = {};
    grace.sa_sigaction = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    grace.sa_flags = SA_RESTART | SA_SIGINFO;
    ::sigaction(kGraceSignal, &grace, nullptr);
    sigaddset(&ours, kGraceSignal);
    ::signal(SIGPIPE, SIG_IGN);
    ::sigprocmask(SIG_UNBLOCK, &ours, nullptr);

    g_posixTimer = system_calls::CreateAlarmTimer(kGraceSignal);
    int ends[2];
    if (system_calls::MakePipe(ends, O_NONBLOCK) == 0) {
        g_readEnd = ends[0];
        g_writeEnd = ends[1];
    }
}

SignalPipe::~SignalPipe() {
    g_toPipe = 0;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        ::signal(kEndSignals[i], g_keptIgnored[i] ? SIG_IGN : SIG_DFL);
    }
    ::signal(SIGPIPE, SIG_DFL);
    SetGrace(0);
    g_graceArmed = 0;
    system_calls::DeleteAlarmTimer();
    g_posixTimer = false;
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
        SetGrace(0);
        g_graceArmed = 0;
    }
    return arrived;
}

}  // namespace platform::posix
