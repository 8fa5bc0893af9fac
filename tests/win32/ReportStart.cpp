// A stand-in for Paint in the Wine tests: writes the folder it was started in to the file
// that NURAPON_REPORT names, then ends at once, showing no window.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/) {
    wchar_t report[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"NURAPON_REPORT", report, MAX_PATH) == 0) {
        return 2;
    }
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    const HANDLE file = CreateFileW(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, folder, length * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
    return 0;
}
