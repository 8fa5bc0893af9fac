#pragma once

#include <cstdint>
#include <vector>

#include "platform/Desktop.h"

namespace testing_desktop {

// Stands in for the program's handlers in a backend's tests: counts the clicks, and records
// each close request's reason while keeping the window.
class CountingEvents final : public platform::FormEvents {
public:
    void Form_Load() override {}
    void Command1_Click() override { ++clicks; }
    void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override {
        cancel = 1;
        closes.push_back(unloadMode);
    }

    int clicks = 0;
    std::vector<std::int16_t> closes;
};

}  // namespace testing_desktop
