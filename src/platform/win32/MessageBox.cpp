#include "platform/win32/MessageBox.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string_view>

#include "platform/Values.h"
#include "platform/win32/Text.h"

namespace platform::win32 {
namespace {

// Escape, Alt+F4 and the close box, which the system's box would answer with IDCANCEL, do
// nothing.
LRESULT CALLBACK ButtonsOnly(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                             DWORD_PTR /*data*/) {
    if ((message == WM_COMMAND && LOWORD(w) == IDCANCEL) ||
        (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) || message == WM_CLOSE) {
        return 0;
    }
    return DefSubclassProc(box, message, w, l);
}

LRESULT CALLBACK OnBoxCreated(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(w);
        wchar_t kind[16] = {};
        GetClassNameW(box, kind, 16);
        // Each activation of the box comes here; a second subclassing changes nothing.
        if (std::wstring_view(kind) == L"#32770") {
            SetWindowSubclass(box, ButtonsOnly, 1, 0);
            EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        }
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
    const HHOOK hook = style.leavesByEscape
                           ? nullptr
                           : SetWindowsHookExW(WH_CBT, OnBoxCreated, nullptr, GetCurrentThreadId());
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
