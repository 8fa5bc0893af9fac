#include "platform/posix/Signals.h"

#include <signal.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>

#include "platform/Values.h"

namespace platform::posix {

std::int16_t CloseReasonOf(int signal) {
    return signal == SIGHUP ? kUnloadAppWindows : kUnloadAppTaskManager;
}

void ResetSignalsToDefaults() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : kEndSignals) {
        ::signal(signal, SIG_DFL);
    }
    for (const int signal : {kGraceSignal, SIGPIPE, SIGCHLD}) {
        ::signal(signal, SIG_DFL);
    }
}

void EndProcess(int status) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace platform::posix
