#include "platform/win32/Win32Desktop.h"

#include <windows.h>
// after windows.h, which they need
#include <commctrl.h>
#include <dwmapi.h>

#include <string>

#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowProcedure.h"
#include "platform/win32/Wine.h"
#include "resources/Errors.h"

// The window Form1 and its controls.
namespace platform::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"NuraponForm1";
constexpr int kIconResource = 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

Win32Desktop::Win32Desktop(std::unique_ptr<System> system, const WindowDesign& design)
    : DesktopBase(design, std::move(system)), design_(design) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    icon32_ = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 32, 32, 0));
    icon16_ = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 16, 16, 0));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure::Receive;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon32_;
    windowClass.hIconSm = icon16_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    const HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);

    const ControlPixels pixels = LayOutControls();
    RECT outer{0, 0, pixels.clientWidth, pixels.clientHeight};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    window_ = CreateWindowExW(0, kWindowClass, Wide(design.caption).c_str(), kStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                              nullptr, nullptr, instance, this);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon32_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon16_));
    CreateControls();
}

Win32Desktop::~Win32Desktop() {
    DestroyWindow(window_);
    DeleteObject(buttonFont_);
    DeleteObject(labelFont_);
    DestroyIcon(icon16_);
    DestroyIcon(icon32_);
}

void Win32Desktop::CreateControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    auto create = [&](const wchar_t* kind, std::string_view caption, DWORD style, int id) {
        return CreateWindowExW(0, kind, Wide(caption).c_str(), WS_CHILD | style, 0, 0, 0, 0,
                               window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
    };
    // Created in the design's tab order: the button, the bar, the label.
    create(L"BUTTON", design_.command1.caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER,
           kCommand1);
    const HWND bar = create(PROGRESS_CLASSW, "", 0, kProgressBar1);
    create(L"STATIC", design_.label1.caption, SS_CENTER, kLabel1);
    labelColour_ = RGB(design_.label1.textColour.red, design_.label1.textColour.green,
                       design_.label1.textColour.blue);
    SendMessageW(bar, PBM_SETRANGE32, WPARAM(design_.progressBar1.minimum),
                 LPARAM(design_.progressBar1.maximum));
    SendMessageW(bar, PBM_SETPOS, WPARAM(design_.progressBar1.minimum), 0);
    ScaleControls();
}

void Win32Desktop::ScaleControls() {
    auto place = [&](int id, const PixelFrame& bounds) {
        SetWindowPos(Control(id), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const ControlPixels pixels = LayOutControls();
    place(kCommand1, pixels.command1);
    place(kProgressBar1, pixels.progressBar1);
    place(kLabel1, pixels.label1);
    const HFONT oldButtonFont = buttonFont_;
    const HFONT oldLabelFont = labelFont_;
    buttonFont_ = CreateDesignFont(design_.command1.font, dpi_);
    labelFont_ = CreateDesignFont(design_.label1.font, dpi_);
    SendMessageW(Control(kCommand1), WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_), TRUE);
    SendMessageW(Control(kLabel1), WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), TRUE);
    DeleteObject(oldButtonFont);
    DeleteObject(oldLabelFont);
}

HWND Win32Desktop::Control(int id) const {
    return GetDlgItem(window_, id);
}

std::optional<BoxAnswer> Win32Desktop::ShowBox(std::string_view text, const MessageStyle& style) {
    return ShowMessageBox(window_, text, style);
}

// GDI's drawing sent, and the compositor's next frame, which DwmFlush waits for by itself
// (a frame at most; at once where nothing composites).
void Win32Desktop::AwaitPresented(int /*milliseconds*/) {
    GdiFlush();
    DwmFlush();
}

PixelFrame Win32Desktop::WindowRect() const {
    RECT frame{};
    GetWindowRect(window_, &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

PixelFrame Win32Desktop::ClientArea() {
    RECT client{};
    GetClientRect(window_, &client);
    POINT corner{0, 0};
    ClientToScreen(window_, &corner);
    return {corner.x, corner.y, client.right - client.left, client.bottom - client.top};
}

// The window's non-client area: its caption and border, as Windows draws them.
PixelMargins Win32Desktop::Decoration() {
    const PixelFrame frame = WindowRect();
    const PixelFrame client = ClientArea();
    return {client.left - frame.left, client.top - frame.top,
            frame.left + frame.width - (client.left + client.width),
            frame.top + frame.height - (client.top + client.height)};
}

void Win32Desktop::SetClientArea(const PixelFrame& client) {
    const PixelMargins margins = Decoration();
    if (!Place(client.left - margins.left, client.top - margins.top,
               client.width + margins.left + margins.right,
               client.height + margins.top + margins.bottom)) {
        throw RuntimeError(std::string(resources::kWindowNotPlaced));
    }
}

// The window's border is fixed, so that a user cannot resize it. A change the program makes
// itself is told from one the window system makes (under Wine, an X window manager's answer
// that differs from what Windows has).
bool Win32Desktop::Place(int left, int top, int width, int height) {
    placing_ = true;
    const BOOL placed =
        SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    return placed != FALSE;
}

void Win32Desktop::Refresh() {
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    GdiFlush();
}

PixelFrame Win32Desktop::ScreenFrame() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor) == FALSE) {
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const RECT& screen = monitor.rcMonitor;
    return {screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top};
}

void Win32Desktop::MapWindow() {
    ::ShowWindow(window_, SW_SHOW);
}

// Windows shows a window at once.
bool Win32Desktop::Exposed() {
    return IsWindowVisible(window_) != FALSE;
}

void Win32Desktop::ActivateWindow() {
    SetForegroundWindow(window_);
}

NativeWindowState Win32Desktop::NativeState() {
    if (IsIconic(window_) != FALSE) {
        return NativeWindowState::Minimised;
    }
    return IsZoomed(window_) != FALSE ? NativeWindowState::Maximised : NativeWindowState::Normal;
}

// ShowWindow shows a hidden window whatever the state it is given: a hidden window already in
// the state asked for is left as it is, so that it first shows where the opening puts it.
void Win32Desktop::SetNativeState(NativeWindowState state) {
    if (IsWindowVisible(window_) == FALSE && NativeState() == state) {
        return;
    }
    ::ShowWindow(window_, state == NativeWindowState::Minimised ? SW_MINIMIZE
                          : state == NativeWindowState::Normal  ? SW_RESTORE
                                                                : SW_MAXIMIZE);
}

bool Win32Desktop::ShownNormal() {
    return IsWindowVisible(window_) != FALSE && IsIconic(window_) == FALSE &&
           IsZoomed(window_) == FALSE;
}

bool Win32Desktop::ShownMinimised() {
    return IsIconic(window_) != FALSE;
}

// Under Wine the window is minimised or normal for Windows at once, and Wine says nothing when
// the X window manager has iconified it or shown it again: such a change is given the time the
// window manager's iconify and de-iconify take (openbox: 100 to 150 ms; the goodbye's shrink,
// 30 ms in all, showed none of its steps before the de-iconify's end).
std::chrono::milliseconds Win32Desktop::UnseenStateChange(NativeWindowState from,
                                                          NativeWindowState to) {
    const bool iconify = from == NativeWindowState::Minimised || to == NativeWindowState::Minimised;
    return iconify && UnderWine() ? kWineIconifyTime : std::chrono::milliseconds(0);
}

void Win32Desktop::SetBusyPointer(bool busy) {
    busyPointer_ = busy;
    POINT where{};
    GetCursorPos(&where);
    if (WindowFromPoint(where) == window_ || IsChild(window_, WindowFromPoint(where)) != FALSE) {
        SetCursor(LoadCursorW(nullptr, busyPointer_ ? IDC_WAIT : IDC_ARROW));
    }
}

void Win32Desktop::EnableButton(bool enabled) {
    EnableWindow(Control(kCommand1), enabled ? TRUE : FALSE);
}
bool Win32Desktop::WindowActive() {
    return GetActiveWindow() == window_;
}
void Win32Desktop::FocusButton() {
    SetFocus(Control(kCommand1));
}

void Win32Desktop::SetLabel1Visible(bool visible) {
    ::ShowWindow(Control(kLabel1), visible ? SW_SHOW : SW_HIDE);
}

void Win32Desktop::SetProgressBar1Visible(bool visible) {
    ::ShowWindow(Control(kProgressBar1), visible ? SW_SHOW : SW_HIDE);
}

void Win32Desktop::SetBarPosition(int value) {
    SendMessageW(Control(kProgressBar1), PBM_SETPOS, WPARAM(value), 0);
}

}  // namespace platform::win32
