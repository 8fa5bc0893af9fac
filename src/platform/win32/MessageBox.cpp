#include "platform/win32/MessageBox.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string_view>

#include "platform/Values.h"
#include "platform/win32/Text.h"
#include "platform/win32/Wine.h"

namespace platform::win32 {
namespace {

// Asks a box that was minimised to show again.
constexpr UINT kShowAgain = WM_APP + 1;

// A box that a window manager minimises (its title bar's button, under Wine) shows again at
// once, with the focus: the launcher under it is disabled, and a box out of sight would leave
// nothing to click. With buttonsOnly, Escape, Alt+F4 and the close box, which the system's box
// would answer with IDCANCEL, do nothing.
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                              DWORD_PTR buttonsOnly) {
    if (buttonsOnly != 0 &&
        ((message == WM_COMMAND && LOWORD(w) == IDCANCEL) ||
         (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) || message == WM_CLOSE)) {
        return 0;
    }
    if (message == WM_SIZE && w == SIZE_MINIMIZED) {
        PostMessageW(box, kShowAgain, 0, 0);
    } else if (message == kShowAgain) {
        ShowWindow(box, SW_RESTORE);
        SetForegroundWindow(box);
        return 0;
    }
    return DefSubclassProc(box, message, w, l);
}

// The system's box as it is activated (each activation comes here; a second subclassing
// changes nothing).
void Subclass(WPARAM activated, bool buttonsOnly) {
    const auto box = reinterpret_cast<HWND>(activated);
    wchar_t kind[16] = {};
    GetClassNameW(box, kind, 16);
    if (std::wstring_view(kind) != L"#32770") {
        return;
    }
    SetWindowSubclass(box, BoxProcedure, 1, buttonsOnly ? 1 : 0);
    // Under Wine the X window manager offers to minimise any window, and Wine passes that on
    // only to a window with a minimise box: without one the box stays out of sight while Windows
    // takes it for shown. Windows itself offers no minimising to a box that has no such box.
    if (UnderWine()) {
        SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_MINIMIZEBOX);
    }
    if (buttonsOnly) {
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
}

LRESULT CALLBACK OnButtonsOnlyBox(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE) {
        Subclass(w, true);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK OnBox(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE) {
        Subclass(w, false);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

UINT IconFlag(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return MB_ICONERROR;
        case BoxIcon::Question:
            return MB_ICONQUESTION;
        case BoxIcon::Exclamation:
            return MB_ICONWARNING;
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::None:
            break;
    }
    return 0;
}

UINT Flags(const MessageStyle& style) {
    return (style.buttons == BoxButtons::YesNo ? MB_YESNO : MB_OK) | IconFlag(style.icon) |
           (style.secondIsDefault ? MB_DEFBUTTON2 : 0);
}

}  // namespace

// A box that Escape or its close box ends may answer IDCANCEL (Wine's does): where the style
// lets them end it, that is its OK.
std::optional<BoxAnswer> ShowMessageBox(HWND owner, std::string_view text,
                                        const MessageStyle& style) {
    const HHOOK hook = SetWindowsHookExW(WH_CBT, style.leavesByEscape ? OnBox : OnButtonsOnlyBox,
                                         nullptr, GetCurrentThreadId());
    const int answer =
        MessageBoxW(owner, Wide(text).c_str(), Wide(kApplicationTitle).c_str(), Flags(style));
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    switch (answer) {
        case IDOK:
            return BoxAnswer::Ok;
        case IDCANCEL:
            return style.leavesByEscape ? std::optional(BoxAnswer::Ok) : std::nullopt;
        case IDYES:
            return BoxAnswer::Yes;
        case IDNO:
            return BoxAnswer::No;
        default:
            return std::nullopt;
    }
}

}  // namespace platform::win32
