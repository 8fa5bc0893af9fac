#pragma once

#include <string>
#include <string_view>

// Finding and starting programs on a POSIX desktop.
namespace platform::posix {

// A Windows-style candidate path ("\" separates; "\mspaint.exe" alone is the root folder)
// names a program that exists when one of its candidate names is an executable regular file
// in that folder.
bool ProgramFileExists(std::string_view windowsPath);

// Starts the program a bare name stands for, searched in the absolute entries of PATH only,
// detached, with its standard streams on /dev/null; throws RuntimeError when nothing could be
// started.
void StartDetached(std::string_view bareName);

// The folder a Windows-style path names, and its last component.
struct SplitPath {
    std::string folder;
    std::string name;
};
SplitPath SplitWindowsPath(std::string_view windowsPath);

}  // namespace platform::posix
