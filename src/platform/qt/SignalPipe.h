#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace platform::qt {

// Brings SIGHUP, SIGTERM and SIGINT to the GUI thread: the handler only writes the signal's
// number into a pipe, whose reading end the event loop watches.
class SignalPipe final : public QObject {
public:
    explicit SignalPipe(std::function<void(int signal)> onSignal);
    ~SignalPipe() override;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

private:
    void Drain();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::qt
