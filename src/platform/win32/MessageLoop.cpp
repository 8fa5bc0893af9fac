#include <windows.h>
// after windows.h, which it needs
#include <dwmapi.h>

#include "platform/Values.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/WindowProcedure.h"

// The message loop: the window procedure, the keys a focused button takes, the pump.
namespace platform::win32 {
namespace {

// Posted by PostWake, after the messages already in the queue.
constexpr UINT kWakeMessage = WM_APP + 1;

}  // namespace

LRESULT CALLBACK WindowProcedure::Receive(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* desktop = reinterpret_cast<Win32Desktop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (desktop == nullptr || desktop->window_ != window) {
        return DefWindowProcW(window, message, w, l);
    }
    return desktop->Receive(message, w, l);
}

std::intptr_t Win32Desktop::Receive(unsigned message, std::uintptr_t w, std::intptr_t l) {
    switch (message) {
        case kWakeMessage:
            Wake();
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) == kCommand1 && HIWORD(w) == BN_CLICKED) {
                RaiseClick();
            }
            return 0;
        case WM_SYSCOMMAND:
            // The close box, Alt+F4 and Close on the window menu: the user's own request.
            if ((w & 0xFFF0) == SC_CLOSE) {
                closeFromUser_ = true;
                const LRESULT result = DefWindowProcW(window_, message, w, l);
                closeFromUser_ = false;
                return result;
            }
            break;
        case WM_CLOSE: {
            // A WM_CLOSE without the user's command comes from another program, as a task
            // manager or taskkill sends it.
            const std::int16_t mode =
                closeFromUser_ ? kUnloadFormControlMenu : kUnloadAppTaskManager;
            closeFromUser_ = false;
            RaiseClose(mode);
            return 0;
        }
        case WM_QUERYENDSESSION:
            RaiseClose(kUnloadAppWindows);
            return TRUE;
        case WM_ENDSESSION:
            if (w != 0) {
                RaiseClose(kUnloadAppWindows);
            }
            return 0;
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(l) == Control(kLabel1)) {
                const HDC dc = reinterpret_cast<HDC>(w);
                SetTextColor(dc, labelColour_);
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        case WM_SETCURSOR:
            if (busyPointer_) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        // Moved to a screen of another resolution: the fonts, the controls, the twips and the
        // window's rectangle that the system suggests.
        case WM_DPICHANGED: {
            dpi_ = HIWORD(w);
            ScaleControls();
            const auto* suggested = reinterpret_cast<const RECT*>(l);
            static_cast<void>(Place(suggested->left, suggested->top,
                                    suggested->right - suggested->left,
                                    suggested->bottom - suggested->top));
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto* changed = reinterpret_cast<const WINDOWPOS*>(l);
            if (!placing_ && (changed->flags & SWP_NOSIZE) == 0) {
                FrameChangedByWindowSystem();
            }
            break;
        }
        case WM_ACTIVATE:
            if (LOWORD(w) != WA_INACTIVE && IsWindowEnabled(Control(kCommand1)) != FALSE) {
                SetFocus(Control(kCommand1));
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

// Enter presses the focused button, as Space does.
void Win32Desktop::DispatchWithButtonKeys(const void* queued) const {
    const MSG& message = *static_cast<const MSG*>(queued);
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        message.hwnd == Control(kCommand1)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Win32Desktop::RunEventLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchWithButtonKeys(&message);
    }
}

void Win32Desktop::DispatchPendingEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (message.message == WM_QUIT) {
            EndProgram();
        }
        DispatchWithButtonKeys(&message);
    }
}

// Only the messages other threads and processes send, which Windows delivers to the window
// procedure while the queue is looked at, and the paint of what has been uncovered or changed;
// posted messages and input stay queued.
void Win32Desktop::DispatchWindowSystemEvents() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) != FALSE) {
        DispatchMessageW(&message);
    }
}

void Win32Desktop::WaitForWindowSystemEvents(int milliseconds) {
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(milliseconds), QS_PAINT | QS_SENDMESSAGE, 0);
    DispatchWindowSystemEvents();
}

void Win32Desktop::PostWake() {
    PostMessageW(window_, kWakeMessage, 0, 0);
}

// The window and its controls painted now, and the compositor given the frame.
void Win32Desktop::PaintNow() {
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    DwmFlush();
}

}  // namespace platform::win32
