#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The run-time error: a desktop operation that failed, a floating-point fault in the window
// arithmetic, or the overflow of a 16-bit counter. It is the only error the program's failure
// paths trap.
class RuntimeError final : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform
