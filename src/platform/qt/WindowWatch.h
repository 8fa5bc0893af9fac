#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace platform::qt {

// Reads what the X server says of the launcher window before Qt does: that another client
// destroyed it, which Qt takes no notice of, and each answer to a change of its place or
// size (a ConfigureNotify), which Qt's geometry does not tell from the request it made itself.
class WindowWatch final : public QAbstractNativeEventFilter {
public:
    WindowWatch(const QWidget& window, std::function<void()> onDestroyed);

    bool nativeEventFilter(const QByteArray& type, void* event, qintptr* result) override;

    // How many answers have come so far.
    [[nodiscard]] std::uint64_t Configurations() const { return configurations_; }

private:
    const QWidget& window_;
    std::function<void()> onDestroyed_;
    std::uint64_t configurations_ = 0;
};

}  // namespace platform::qt
