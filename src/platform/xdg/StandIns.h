#pragma once

#include <string_view>

// The programs that stand for the Windows programs the launcher asks for, on a freedesktop
// desktop. Each is tried in this order:
//  1. the name's own forms on PATH ("NOTEPAD.EXE", "notepad"), so that a user's choice wins;
//  2. the desktop's applications for the job: for Notepad the default application for plain
//     text, for Paint ("mspaint.exe", "paint.exe") those of the category RasterGraphics;
//  3. the known native programs of posix/ProgramNames.h.
namespace platform::xdg {

// Whether a stand-in's executable lies in the folder of the Windows-style path
// ("<folder>\mspaint.exe").
bool StandInExists(std::string_view windowsPath);

// Starts the first stand-in that starts; a RuntimeError when none could be.
void StartStandIn(std::string_view bareName);

}  // namespace platform::xdg
