#pragma once

#include <cstdint>

namespace platform {

// A size in device pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window system's answers to changes of the frame so far.
struct FrameAnswers {
    std::uint64_t count = 0;
    friend bool operator==(const FrameAnswers&, const FrameAnswers&) = default;
};

// What a window manager's frame adds around the client area on each side (its title bar, its
// border, an X border), in device pixels.
struct PixelMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelMargins&, const PixelMargins&) = default;
};

// The window's outer frame, title bar and border included, in device pixels.
struct PixelFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelFrame&, const PixelFrame&) = default;
};
// One of a frame's four values.
using FrameValue = int PixelFrame::*;

}  // namespace platform
