#pragma once

#include "platform/win32/Win32Desktop.h"

namespace win32_tests {

// The one desktop of the test program, with its window loaded by the program's Form_Load;
// never ended.
platform::win32::Win32Desktop& TheDesktop();

}  // namespace win32_tests
