/*
 * Detects Wine by an export that its ntdll.dll has and Windows's own lacks.
 */
#include "platform/win32/Wine.h"

#include <windows.h>

namespace platform::win32 {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace platform::win32
