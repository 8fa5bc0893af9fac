#pragma once

#include <windows.h>

namespace platform::win32 {

// The window procedure of Form1's class: hands each message to the desktop that created the
// window.
struct WindowProcedure {
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM w, LPARAM l);
};

}  // namespace platform::win32
