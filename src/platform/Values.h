#pragma once

#include <cstdint>
#include <string_view>

// The fixed values that cross between the program and the desktop.
namespace platform {

// The caption of every message box.
inline constexpr std::string_view kApplicationTitle = "QUAZ";

// Message box styles: one button set, one icon and optionally kMbDefButton2. The names
// follow the Win32 ones, spelled apart from windows.h's macros so that any include order works.
inline constexpr int kMbOk = 0x0;
inline constexpr int kMbYesNo = 0x4;
inline constexpr int kMbIconError = 0x10;
inline constexpr int kMbIconQuestion = 0x20;
inline constexpr int kMbIconWarning = 0x30;
inline constexpr int kMbIconInformation = 0x40;
inline constexpr int kMbDefButton2 = 0x100;

inline constexpr int kButtonSetMask = 0xF;
inline constexpr int kIconMask = 0xF0;

// Message box answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// WindowState of the window: anything but the first two is maximised.
inline constexpr int kStateNormal = 0;
inline constexpr int kStateMinimized = 1;
inline constexpr int kStateMaximized = 2;

// MousePointer of the window.
inline constexpr int kDefaultPointer = 0;
inline constexpr int kHourglassPointer = 11;

// Window style for StartProgram: a normal window that receives the focus.
inline constexpr int kSwShowNormal = 1;

// Geometry is in twips, 1/1440 inch: 15 twips to a pixel at 96 dots per inch.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;

// Why a close request came (the UnloadMode of the close handler).
inline constexpr std::int16_t kUnloadFormControlMenu = 0;  // the user: close box, Alt+F4
inline constexpr std::int16_t kUnloadFormCode = 1;
inline constexpr std::int16_t kUnloadAppWindows = 2;      // logging off, shutting down
inline constexpr std::int16_t kUnloadAppTaskManager = 3;  // a task manager ending the program
inline constexpr std::int16_t kUnloadFormMdiForm = 4;

}  // namespace platform
