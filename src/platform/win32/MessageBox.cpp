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
// The style of the box being shown, handed to the hook through a property of its owner.
constexpr wchar_t kStyleProperty[] = L"NuraponBoxStyle";

// The system's box sizes itself to its text: one whose client area is narrower than the
// style's least width grows about its centre, its controls moved with the centre.
void KeepLeastWidth(HWND box, int leastWidth) {
    RECT client{};
    GetClientRect(box, &client);
    const int missing = leastWidth - (client.right - client.left);
    if (missing <= 0) {
        return;
    }
    const int shift = missing / 2;
    for (HWND control = GetWindow(box, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(control, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(control, nullptr, place.left + shift, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, frame.left - shift, frame.top, frame.right - frame.left + missing,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once the box has laid itself out: its least width; under Wine a minimise box, since the X
// window manager offers to minimise any window, and Wine passes that on only to a window with
// such a box (without one the box stays out of sight while Windows takes it for shown; Windows
// itself offers no minimising to a box that has none); a close command greyed out where only
// the buttons answer.
void Prepare(HWND box, const MessageStyle& style) {
    KeepLeastWidth(box, style.leastWidth);
    if (UnderWine()) {
        SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | WS_MINIMIZEBOX);
    }
    if (!style.leavesByEscape) {
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
}

// A box that a window manager minimises (its title bar's button, under Wine) shows again at
// once, with the focus, where the style says so (MessageStyle::showsAgainWhenMinimised). Where
// only its buttons answer, Escape, Alt+F4 and the close box, which the system's box would answer
// with IDCANCEL, do nothing.
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                              DWORD_PTR data) {
    const auto& style = *reinterpret_cast<const MessageStyle*>(data);
    if (!style.leavesByEscape &&
        ((message == WM_COMMAND && LOWORD(w) == IDCANCEL) ||
         (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) || message == WM_CLOSE)) {
        return 0;
    }
    if (message == WM_INITDIALOG) {
        const LRESULT result = DefSubclassProc(box, message, w, l);
        Prepare(box, style);
        return result;
    }
    if (style.showsAgainWhenMinimised && message == WM_SIZE && w == SIZE_MINIMIZED) {
        PostMessageW(box, kShowAgain, 0, 0);
    } else if (message == kShowAgain) {
        ShowWindow(box, SW_RESTORE);
        SetForegroundWindow(box);
        return 0;
    }
    return DefSubclassProc(box, message, w, l);
}

// The system's box as it is made, with the style its owner holds.
LRESULT CALLBACK OnBox(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
        const auto box = reinterpret_cast<HWND>(w);
        const HWND owner = reinterpret_cast<const CBT_CREATEWNDW*>(l)->lpcs->hwndParent;
        wchar_t kind[16] = {};
        GetClassNameW(box, kind, 16);
        const HANDLE style = owner != nullptr ? GetPropW(owner, kStyleProperty) : nullptr;
        if (std::wstring_view(kind) == L"#32770" && style != nullptr) {
            SetWindowSubclass(box, BoxProcedure, 1, reinterpret_cast<DWORD_PTR>(style));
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
    // A box shown from inside another's modal loop (the failure report) hands the outer box's
    // style back when it ends.
    const HANDLE outer = GetPropW(owner, kStyleProperty);
    SetPropW(owner, kStyleProperty, const_cast<MessageStyle*>(&style));
    const HHOOK hook = SetWindowsHookExW(WH_CBT, OnBox, nullptr, GetCurrentThreadId());
    const int answer =
        MessageBoxW(owner, Wide(text).c_str(), Wide(kApplicationTitle).c_str(), Flags(style));
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    if (outer != nullptr) {
        SetPropW(owner, kStyleProperty, outer);
    } else {
        RemovePropW(owner, kStyleProperty);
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
