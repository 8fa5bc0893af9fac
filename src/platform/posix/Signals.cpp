#include "platform/posix/Signals.h"

#include <signal.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>

#include "platform/Values.h"
#include "platform/posix/SystemCalls.h"

namespace platform::posix {

std::int16_t CloseReasonOf(int signal) {
    return signal == SIGHUP ? kUnloadAppWindows : kUnloadAppTaskManager;
}

// Every signal, not only those the launcher handles: whoever started the launcher may have
// left others ignored (SIGQUIT, SIGUSR1), which a new program must not inherit.
void ResetSignalsToDefaults() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP && ::signal(signal, SIG_DFL) == SIG_ERR) {
            system_calls::SetDefaultAction(signal);
        }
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
