/*
 * Wraps the Linux calls for pipes, descriptors, signal actions and a single process-wide alarm
 * timer. CreateAlarmTimer has to succeed before SetAlarmTimer has any effect, and DeleteAlarmTimer
 * makes it do nothing again.
 */
#include "platform/posix/SystemCalls.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform::system_calls {
namespace {

// The signal handlers reach the timer, and nothing else does.
timer_t g_alarm{};            // NOLINT
bool g_alarmCreated = false;  // NOLINT

}  // namespace

int MakePipe(int ends[2], int flags) {
    return ::pipe2(ends, O_CLOEXEC | flags);
}

// The descriptors stay open in this process and close only at a successful exec.
void CloseOnExecFrom(unsigned lowest) {
    ::syscall(SYS_close_range, lowest, ~0U, CLOSE_RANGE_CLOEXEC);
}

// The kernel's own form of the action: no C library in between.
struct KernelAction {
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    unsigned long mask = 0;
};

void SetDefaultAction(int signal) {
    const KernelAction action;
    ::syscall(SYS_rt_sigaction, signal, &action, nullptr, sizeof action.mask);
}

bool CreateAlarmTimer(int signal) {
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = signal;
    g_alarmCreated = ::timer_create(CLOCK_MONOTONIC, &expiry, &g_alarm) == 0;
    return g_alarmCreated;
}

void SetAlarmTimer(long milliseconds) {
    if (g_alarmCreated) {
        itimerspec when{};
        when.it_value.tv_sec = milliseconds / 1000;
        // 1500 milliseconds become 1 second and 500000000 nanoseconds. Zero disarms the timer, and
        // the interval left at zero makes it expire once.
        when.it_value.tv_nsec = (milliseconds % 1000) * 1000000L;
        ::timer_settime(g_alarm, 0, &when, nullptr);
    }
}

void DeleteAlarmTimer() {
    if (g_alarmCreated) {
        ::timer_delete(g_alarm);
        g_alarmCreated = false;
    }
}

std::size_t OwnExecutable(char* buffer, std::size_t size) {
    // readlink adds no NUL and cuts a long path silently, so a result that fills the buffer counts
    // as failure.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, size);
    return length > 0 && static_cast<std::size_t>(length) < size ? std::size_t(length) : 0;
}

}  // namespace platform::system_calls
