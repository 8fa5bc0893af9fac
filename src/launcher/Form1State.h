#pragma once

#include <cstdint>
#include <string>

namespace launcher {

// The state of the window, created with it and living as long as the program runs.
struct Form1State {
    // Simulated amount loaded in the current run; whole numbers.
    float Progress = 0;
    // Counter of the label blink, 0 to 3; carries over from one run to the next.
    int BlinkPhase = 0;
    // The step drawn for the current tick, 1 to 500; carries over as well.
    float Increment = 0;
    // Ticks completed in the current run.
    std::int16_t LoopCount = 0;
    // The Windows and System directories as the start-up read them: the path, a NUL and the
    // rest of the buffer, and the length the directory call returned.
    std::string WinDir;
    std::string SysDir;
    std::int32_t WinDirLen = 0;
    std::int16_t SysDirLen = 0;
    // True exactly while a launch started from the button runs.
    bool Busy = false;
};

}  // namespace launcher
