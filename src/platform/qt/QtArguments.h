#pragma once

#include <vector>

namespace platform::qt {

// The arguments Qt gets: the program's own, with "-platform xcb" added when the program must
// go through X11 (under Wayland, XWayland), so that the choice stays out of the environment
// that started programs inherit. A missing platform plugin is said on standard error and ends
// the program (a missing X display is NoDisplayWatch's).
class QtArguments final {
public:
    QtArguments(int argc, char** argv);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& Count() { return count_; }
    char** Values() { return values_.data(); }

private:
    std::vector<char*> values_;
    int count_ = 0;
};

}  // namespace platform::qt
