#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The fixed design of a window and its controls, which a desktop builds the window from.
// Positions and sizes are in twips, control positions relative to the client area.
namespace platform {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The standard 16-colour palette; an icon pixel is one of these or transparent.
inline constexpr std::array<Rgb, 16> kStandardPalette{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// A square image, one text row per pixel row: '0'-'9' and 'a'-'f' index kStandardPalette,
// '.' is transparent.
struct IconImage {
    int size = 0;
    std::span<const std::string_view> rows;
};

struct FontDesign {
    std::string_view face;
    int pixelSize = 0;  // at 96 dots per inch
    int weight = 400;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ButtonDesign {
    std::string_view caption;
    Bounds bounds;
    FontDesign font;
    int tabIndex = 0;
};

struct LabelDesign {
    std::string_view caption;
    Bounds bounds;
    FontDesign font;
    Rgb textColour;
    int tabIndex = 0;
};

struct ProgressBarDesign {
    Bounds bounds;
    int minimum = 0;
    int maximum = 0;
    int tabIndex = 0;
};

// Created hidden; the button starts visible and enabled with the focus, the label and the
// bar hidden, the bar at its minimum.
struct WindowDesign {
    std::string_view caption;
    int clientWidth = 0;
    int clientHeight = 0;
    // The frame the opening leaves the window at (its height at least this), in twips.
    int workingWidth = 0;
    int workingHeight = 0;
    IconImage icon16;
    IconImage icon32;
    ButtonDesign command1;
    LabelDesign label1;
    ProgressBarDesign progressBar1;
};

}  // namespace platform
