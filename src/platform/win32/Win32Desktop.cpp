#include "platform/win32/Win32Desktop.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <string>

#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/win32/ProgramSearch.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowProcedure.h"
#include "resources/Errors.h"

// The window Form1 and its controls.
namespace platform::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"NuraponForm1";
constexpr int kIconResource = 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class Win32FileSystemObject final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override { return IsFile(Wide(path)); }
};

std::string AnsiDirectory(UINT (*call)(LPSTR, UINT)) {
    std::string path(MAX_PATH, '\0');
    UINT length = call(path.data(), UINT(path.size()));
    if (length >= path.size()) {
        path.resize(length);
        length = call(path.data(), UINT(path.size()));
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace

Win32Desktop::Win32Desktop(const WindowDesign& design) : DesktopBase(design) {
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

    RECT outer{0, 0, ToPixels(float(design.clientWidth)), ToPixels(float(design.clientHeight))};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    window_ = CreateWindowExW(0, kWindowClass, Wide(design.caption).c_str(), kStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                              nullptr, nullptr, instance, this);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon32_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon16_));
    CreateControls(design);
}

Win32Desktop::~Win32Desktop() {
    DestroyWindow(window_);
    DeleteObject(buttonFont_);
    DeleteObject(labelFont_);
    DestroyIcon(icon16_);
    DestroyIcon(icon32_);
}

void Win32Desktop::CreateControls(const WindowDesign& design) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    auto create = [&](const wchar_t* kind, std::string_view caption, DWORD style,
                      const Bounds& bounds, int id) {
        return CreateWindowExW(0, kind, Wide(caption).c_str(), WS_CHILD | style,
                               ToPixels(float(bounds.left)), ToPixels(float(bounds.top)),
                               ToPixels(float(bounds.width)), ToPixels(float(bounds.height)),
                               window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
    };
    auto font = [&](const FontDesign& font) {
        return CreateFontW(-MulDiv(font.pixelSize, dpi_, 96), 0, 0, 0, font.weight, FALSE, FALSE,
                           FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, Wide(font.face).c_str());
    };
    // Created in the design's tab order: the button, the bar, the label.
    const HWND button = create(L"BUTTON", design.command1.caption,
                               WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER,
                               design.command1.bounds, kCommand1);
    const HWND bar = create(PROGRESS_CLASSW, "", 0, design.progressBar1.bounds, kProgressBar1);
    const HWND label =
        create(L"STATIC", design.label1.caption, SS_CENTER, design.label1.bounds, kLabel1);
    buttonFont_ = font(design.command1.font);
    labelFont_ = font(design.label1.font);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_), FALSE);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);
    labelColour_ = RGB(design.label1.textColour.red, design.label1.textColour.green,
                       design.label1.textColour.blue);
    SendMessageW(bar, PBM_SETRANGE32, WPARAM(design.progressBar1.minimum),
                 LPARAM(design.progressBar1.maximum));
    SendMessageW(bar, PBM_SETPOS, WPARAM(design.progressBar1.minimum), 0);
}

HWND Win32Desktop::Control(int id) const {
    return GetDlgItem(window_, id);
}

int Win32Desktop::ShowMessage(std::string_view text, int style) {
    const int answer = MessageBoxW(window_, Wide(text).c_str(), Wide(kApplicationTitle).c_str(),
                                   static_cast<UINT>(style));
    if (answer == 0) {
        throw RuntimeError(std::string(resources::kMessageBoxFailed));
    }
    return answer;
}

void Win32Desktop::Sleep(std::uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

std::unique_ptr<FileSystemObject> Win32Desktop::CreateFileSystemObject() {
    return std::make_unique<Win32FileSystemObject>();
}

void Win32Desktop::StartProgram(std::string_view name, int windowStyle) {
    StartFromSearchFolders(name, windowStyle);
}

std::string Win32Desktop::WindowsDirectory() {
    return AnsiDirectory(::GetWindowsDirectoryA);
}

std::string Win32Desktop::SystemDirectory() {
    return AnsiDirectory(::GetSystemDirectoryA);
}

void Win32Desktop::ExitNow(int status, Exit /*exit*/) {
    ExitProcess(static_cast<UINT>(status));
}

PixelFrame Win32Desktop::Frame() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Desktop::SetFrame(const PixelFrame& frame) {
    if (SetWindowPos(window_, nullptr, frame.left, frame.top, frame.width, frame.height,
                     SWP_NOZORDER | SWP_NOACTIVATE) == FALSE) {
        throw RuntimeError(std::string(resources::kWindowNotPlaced));
    }
}

void Win32Desktop::Refresh() {
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    GdiFlush();
}

void Win32Desktop::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        PixelFrame frame = Frame();
        frame.left = (GetSystemMetrics(SM_CXSCREEN) - frame.width) / 2;
        frame.top = (GetSystemMetrics(SM_CYSCREEN) - frame.height) / 2;
        SetFrame(frame);
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(Control(kCommand1));
    UpdateWindow(window_);
}

NativeWindowState Win32Desktop::NativeState() {
    if (IsIconic(window_) != FALSE) {
        return NativeWindowState::Minimised;
    }
    return IsZoomed(window_) != FALSE ? NativeWindowState::Maximised : NativeWindowState::Normal;
}

void Win32Desktop::SetNativeState(NativeWindowState state) {
    ShowWindow(window_, state == NativeWindowState::Minimised ? SW_MINIMIZE
                        : state == NativeWindowState::Normal  ? SW_RESTORE
                                                              : SW_MAXIMIZE);
}

void Win32Desktop::SetBusyPointer(bool busy) {
    busyPointer_ = busy;
    POINT where{};
    GetCursorPos(&where);
    if (WindowFromPoint(where) == window_ || IsChild(window_, WindowFromPoint(where)) != FALSE) {
        SetCursor(LoadCursorW(nullptr, busyPointer_ ? IDC_WAIT : IDC_ARROW));
    }
}

void Win32Desktop::SetCommand1Enabled(bool enabled) {
    EnableWindow(Control(kCommand1), enabled ? TRUE : FALSE);
}

void Win32Desktop::SetLabel1Visible(bool visible) {
    ShowWindow(Control(kLabel1), visible ? SW_SHOW : SW_HIDE);
}

void Win32Desktop::SetProgressBar1Visible(bool visible) {
    ShowWindow(Control(kProgressBar1), visible ? SW_SHOW : SW_HIDE);
}

void Win32Desktop::SetBarPosition(int value) {
    SendMessageW(Control(kProgressBar1), PBM_SETPOS, WPARAM(value), 0);
}

}  // namespace platform::win32
