#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding and starting programs on a POSIX desktop by the Windows names the program asks for.
namespace platform::posix {

// The name in lower case, as names are compared without regard to case.
std::string LowerCase(std::string_view name);

// The name's own forms: the literal name, then its lower-case stem ("NOTEPAD.EXE", "notepad").
std::vector<std::string> OwnNames(std::string_view windowsName);
// The native programs known to do the same job, the last resort (posix/ProgramNames.h).
std::vector<std::string> KnownPrograms(std::string_view windowsName);
// Both, in the order they are tried.
std::vector<std::string> CandidateNames(std::string_view windowsName);

// The absolute entries of PATH; an empty, "." or relative entry would mean the current
// directory and is never searched.
std::vector<std::string> SearchFolders();
bool IsExecutableFile(const std::string& path);
// The first executable file of that name in the search folders.
std::optional<std::string> FindOnPath(std::string_view name);

// A Windows-style candidate path ("\" separates; "\mspaint.exe" alone is the root folder)
// names a program that exists when one of its candidate names is an executable regular file
// in that folder.
bool ProgramFileExists(std::string_view windowsPath);

// Starts the first of the names found in the search folders that starts, detached (see
// SpawnDetached); false when none did. A lack of resources is a RuntimeError about the
// program asked for.
bool StartFirstOnPath(const std::vector<std::string>& names, std::string_view askedFor);

// Starts the program a bare name stands for, by its candidate names; throws RuntimeError when
// nothing could be started.
void StartDetached(std::string_view bareName);

// The folder a Windows-style path names, and its last component.
struct SplitPath {
    std::string folder;
    std::string name;
};
SplitPath SplitWindowsPath(std::string_view windowsPath);

}  // namespace platform::posix
