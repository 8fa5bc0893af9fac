#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace platform {

// A standard generator giving single-precision values in [0, 1): 24 random bits scaled by
// 2^-24, so that every value is exact and none rounds up to 1.
class UniformSingles final {
public:
    void SeedFromClock() {
        engine_.seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    }
    float Next() {
        constexpr float kScale = 1.0F / 16777216.0F;
        return static_cast<float>(engine_() >> 8U) * kScale;
    }

private:
    std::mt19937 engine_{std::random_device{}()};
};

}  // namespace platform
