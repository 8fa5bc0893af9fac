#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Desktop.h"

// What stands for Windows on a freedesktop desktop, all in one place: the Windows and System
// directories, the file test and the programs for the Windows names the launcher asks for.
// A name stands for, in this order:
//  1. its own forms on PATH ("NOTEPAD.EXE", "notepad"), so that a user's choice wins;
//  2. the desktop's applications for the job: for Notepad the default application for plain
//     text, for Paint ("mspaint.exe", "paint.exe") those of the category RasterGraphics;
//  3. the native programs known to do the same job.
namespace platform::xdg {

// The folders that stand for the Windows and System directories: NURAPON_WINDOWS_DIR and
// NURAPON_SYSTEM_DIR where they are set, /usr/bin and /usr/local/bin otherwise.
std::string WindowsDirectory();
std::string SystemDirectory();

// The name's own forms: the literal name, then its lower-case stem ("NOTEPAD.EXE", "notepad").
std::vector<std::string> OwnNames(std::string_view windowsName);
// The native programs known to do the same job, compared without regard to case.
std::vector<std::string> KnownPrograms(std::string_view windowsName);

// The folder a Windows-style path names ("\" separates; "\mspaint.exe" alone is the root
// folder), and its last component.
struct SplitPath {
    std::string folder;
    std::string name;
};
SplitPath SplitWindowsPath(std::string_view windowsPath);

// Whether a stand-in for the Windows-style path's name lies in its folder
// ("<folder>\mspaint.exe"): one of the name's own forms or known programs as an executable
// file there, or the executable of one of the desktop's applications for the job.
bool StandInExists(std::string_view windowsPath);
// The file test of the Windows Script runtime, answered by StandInExists.
std::unique_ptr<FileSystemObject> CreateStandInFileTest();

// Starts the first stand-in that starts; a RuntimeError when none could be.
void StartStandIn(std::string_view bareName);

}  // namespace platform::xdg
