/*
 * Carries signals from the handler, where little is allowed, to onSignal_ on the event loop.
 * OnSignal writes one byte into the pipe, the notifier wakes, and Drain reads the bytes back in
 * order.
 */
#include "platform/qt/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::qt {
namespace {

int g_writeEnd = -1;  // NOLINT: the one datum a signal handler may reach
int g_readEnd = -1;   // NOLINT

extern "C" void OnSignal(int signal) {
    // The interrupted code may be about to read errno, which the write can change.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    int ends[2];
    // Without O_NONBLOCK, Drain's last read would hang on the empty pipe, and a full one would
    // block the handler.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(g_readEnd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

SignalPipe::~SignalPipe() {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        ::signal(signal, SIG_DFL);
    }
}

void SignalPipe::Drain() {
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1) {
        onSignal_(byte);
    }
}

}  // namespace platform::qt
