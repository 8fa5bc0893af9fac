/*
 * Checks which folders a program search looks in and what counts as a program file. The folder
 * cases are plain strings compared in order, while the file case creates and deletes a real file
 * in the temporary folder.
 */
#include "platform/win32/ProgramSearch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {
namespace {

using Folders = std::vector<std::wstring>;

TEST(Win32ProgramSearchTest, TheSystemAndWindowsDirectoriesComeFirstThenAbsolutePathEntries) {
    struct Case {
        const wchar_t* path;
        Folders expected;
    };
    const Folders directories{L"C:\\windows\\system32", L"C:\\windows"};
    // C:relative names a drive but depends on that drive's current directory, so it is dropped
    // too. Quotes around an entry are removed, and a network share counts as absolute.
    const Case cases[] = {
        {L"", directories},
        {L"C:\\bin;D:/tools", {L"C:\\windows\\system32", L"C:\\windows", L"C:\\bin", L"D:/tools"}},
        // The current directory, and entries that stand for it, are never searched.
        {L".;;bin;..\\bin;C:relative", directories},
        {L"\"C:\\Program Files\\Editor\";\\\\server\\share",
         {L"C:\\windows\\system32", L"C:\\windows", L"C:\\Program Files\\Editor",
          L"\\\\server\\share"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchFolders(L"C:\\windows\\system32", L"C:\\windows", c.path), c.expected)
            << std::string(c.path, c.path + wcslen(c.path));
    }
    EXPECT_EQ(SearchFolders(L"", L"C:\\windows", L"C:\\bin"), (Folders{L"C:\\windows", L"C:\\bin"}))
        << "a directory the system did not give is left out";
}

TEST(Win32ProgramSearchTest, AFileIsARegularFileThatExists) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its path with a backslash, so the name is appended directly.
    const std::wstring file = std::wstring(folder) + L"nurapon-search-test.exe";
    const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    // Opened without sharing, so the handle must be closed before DeleteFileW can succeed.
    CloseHandle(created);
    EXPECT_TRUE(IsFile(file));
    EXPECT_FALSE(IsFile(folder)) << "a folder is no program file";
    DeleteFileW(file.c_str());
    EXPECT_FALSE(IsFile(file));
}

}  // namespace
}  // namespace platform::win32
