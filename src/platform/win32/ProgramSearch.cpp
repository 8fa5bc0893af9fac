/*
 * Starts a program by bare name without leaving the lookup to CreateProcessW.
 * StartFromSearchFolders has SearchFolders turn the two system directories and PATH into an
 * ordered list, then tries the name in each folder until a start succeeds. CreateProcessW is given
 * the joined path, so it does no searching itself.
 */
#include "platform/win32/ProgramSearch.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/RuntimeError.h"
#include "platform/win32/Text.h"
#include "resources/Errors.h"

namespace platform::win32 {
namespace {

// A drive letter without a slash, as in C:tools, is refused, since it depends on that drive's
// current directory.
bool IsAbsolute(std::wstring_view folder) {
    return (folder.size() >= 3 && std::iswalpha(folder[0]) != 0 && folder[1] == L':' &&
            (folder[2] == L'\\' || folder[2] == L'/')) ||
           folder.starts_with(L"\\\\");
}

std::wstring Directory(UINT (*call)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH] = {};
    // Too small a buffer yields the size needed, not below MAX_PATH; that and a failure's 0 become
    // an empty string, which SearchFolders skips.
    const UINT length = call(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring PathVariable() {
    // This size counts the terminator and the second call's result does not, so the resize trims
    // it.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    return path;
}

bool Start(const std::wstring& file, const std::wstring& program, int windowStyle) {
    // CreateProcessW may write to this buffer; the quotes keep a name with spaces one argument.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(windowStyle);
    PROCESS_INFORMATION started{};
    // The program runs in the launcher's current directory, as one started by name does.
    if (CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &started) == FALSE) {
        return false;
    }
    AllowSetForegroundWindow(started.dwProcessId);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

}  // namespace

std::vector<std::wstring> SearchFolders(std::wstring_view systemDirectory,
                                        std::wstring_view windowsDirectory,
                                        std::wstring_view path) {
    std::vector<std::wstring> folders;
    for (const std::wstring_view directory : {systemDirectory, windowsDirectory}) {
        if (!directory.empty()) {
            folders.emplace_back(directory);
        }
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        // For C:\a;D:\b, 9 long, end is 4 then 9, and start 5 then 10, which ends the loop.
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring entry(path.substr(start, end - start));
        entry.erase(std::remove(entry.begin(), entry.end(), L'"'), entry.end());
        if (IsAbsolute(entry)) {
            folders.push_back(entry);
        }
        start = end + 1;
    }
    return folders;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void StartFromSearchFolders(std::string_view bareName, int windowStyle) {
    const std::wstring program = Wide(bareName);
    for (const std::wstring& folder : SearchFolders(
             Directory(GetSystemDirectoryW), Directory(GetWindowsDirectoryW), PathVariable())) {
        const std::wstring file = std::wstring(folder).append(L"\\").append(program);
        // A file that exists but does not start lets the search go on to the next folder.
        if (IsFile(file) && Start(file, program, windowStyle)) {
            return;
        }
    }
    throw RuntimeError(resources::FileNotFound(bareName));
}

}  // namespace platform::win32
