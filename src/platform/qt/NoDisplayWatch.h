#pragma once

namespace platform::qt {

// While Qt opens its X display: a display that does not open is told in one line on standard
// error with status 1, where Qt would write four lines and abort. The display is checked by
// Qt's own connection, so no second one is opened for it.
class NoDisplayWatch final {
public:
    NoDisplayWatch();
    ~NoDisplayWatch();
    NoDisplayWatch(const NoDisplayWatch&) = delete;
    NoDisplayWatch& operator=(const NoDisplayWatch&) = delete;
};

}  // namespace platform::qt
