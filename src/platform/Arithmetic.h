#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/RuntimeError.h"
#include "resources/Errors.h"

// Arithmetic whose faults are run-time errors.
namespace platform {

// A single-precision sum, faulting on an invalid operation or an overflow.
inline float CheckedSum(float a, float b) {
    const float sum = a + b;
    if (!std::isfinite(sum)) {
        throw RuntimeError(std::string(resources::kFloatingPointFault));
    }
    return sum;
}

// Narrows a whole number to a 16-bit signed integer, faulting when it does not fit.
inline std::int16_t CheckedInt16(std::int64_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw RuntimeError(std::string(resources::kOverflow));
    }
    return static_cast<std::int16_t>(value);
}

// Narrows a whole number to a 32-bit signed integer, faulting when it does not fit.
inline std::int32_t CheckedInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw RuntimeError(std::string(resources::kOverflow));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace platform
