#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finding and starting programs on Windows.
namespace platform::win32 {

// The folders a bare program name is searched in: the System and Windows directories, then
// the absolute entries of PATH (quotes removed). The current directory, and any relative
// entry that would stand for it, is never searched.
std::vector<std::wstring> SearchFolders(std::wstring_view systemDirectory,
                                        std::wstring_view windowsDirectory, std::wstring_view path);

// True when a regular file (not a folder) exists at the path.
bool IsFile(const std::wstring& path);

// Starts the program a bare name stands for, found in the search folders, in a window of the
// style; throws RuntimeError when nothing could be started.
void StartFromSearchFolders(std::string_view bareName, int windowStyle);

}  // namespace platform::win32
