// Our own headers come before windows.h: its macros of the same names and values (MB_OK,
// IDYES, SW_SHOWNORMAL) then stand in for the constants below them.
#include "platform/win32/Win32Desktop.h"

#include "platform/Dispatch.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "resources/Messages.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

namespace platform::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"NuraponForm1";
constexpr int kIconResource = 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class Win32FileSystemObject final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override {
        const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
};

bool IsAbsolute(const std::wstring& folder) {
    return (folder.size() >= 3 && std::iswalpha(folder[0]) != 0 && folder[1] == L':' &&
            (folder[2] == L'\\' || folder[2] == L'/')) ||
           folder.starts_with(L"\\\\");
}

std::wstring Directory(UINT (*call)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = call(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

// The folders a bare program name is searched in: the System and Windows directories, then
// the absolute entries of PATH. The current directory, and any relative entry that would
// stand for it, is never searched.
std::vector<std::wstring> SearchFolders() {
    std::vector<std::wstring> folders{Directory(GetSystemDirectoryW),
                                      Directory(GetWindowsDirectoryW)};
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring entry = path.substr(start, end - start);
        entry.erase(std::remove(entry.begin(), entry.end(), L'"'), entry.end());
        if (IsAbsolute(entry)) {
            folders.push_back(entry);
        }
        start = end + 1;
    }
    folders.erase(std::remove(folders.begin(), folders.end(), std::wstring()), folders.end());
    return folders;
}

}  // namespace

struct WindowProcedure {
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* desktop = reinterpret_cast<Win32Desktop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (desktop == nullptr || desktop->window_ != window) {
            return DefWindowProcW(window, message, w, l);
        }
        return desktop->Handle(message, w, l);
    }
};

std::wstring Wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

Win32Desktop::Win32Desktop(int /*argc*/, char** /*argv*/, const WindowDesign& design) {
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
    barMinimum_ = design.progressBar1.minimum;
    barMaximum_ = design.progressBar1.maximum;
    SendMessageW(bar, PBM_SETRANGE32, WPARAM(barMinimum_), LPARAM(barMaximum_));
    SendMessageW(bar, PBM_SETPOS, WPARAM(barMinimum_), 0);
}

HWND Win32Desktop::Control(int id) const {
    return GetDlgItem(window_, id);
}

std::intptr_t Win32Desktop::Handle(unsigned message, std::uintptr_t w, std::intptr_t l) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(w) == kCommand1 && HIWORD(w) == BN_CLICKED && events_ != nullptr) {
                DeliverClick(*this, *events_);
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
            if (events_ != nullptr) {
                DeliverClose(*this, *events_, mode);
            }
            return 0;
        }
        case WM_QUERYENDSESSION:
            if (events_ != nullptr) {
                DeliverClose(*this, *events_, kUnloadAppWindows);
            }
            return TRUE;
        case WM_ENDSESSION:
            if (w != 0 && events_ != nullptr) {
                DeliverClose(*this, *events_, kUnloadAppWindows);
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
void Win32Desktop::Dispatch(const void* queued) {
    const MSG& message = *static_cast<const MSG*>(queued);
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        message.hwnd == Control(kCommand1)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Win32Desktop::Run(FormEvents& events) {
    Attach(events);
    DeliverLoad(*this, events);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        Dispatch(&message);
    }
    EndProgram();
}

int Win32Desktop::ShowMessage(std::string_view text, int style) {
    const int answer = MessageBoxW(window_, Wide(text).c_str(), Wide(kApplicationTitle).c_str(),
                                   static_cast<UINT>(style));
    if (answer == 0) {
        throw RuntimeError("MessageBox failed");
    }
    return answer;
}

void Win32Desktop::PumpEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (message.message == WM_QUIT) {
            EndProgram();
        }
        Dispatch(&message);
    }
}

void Win32Desktop::Sleep(std::uint32_t milliseconds) {
    ::Sleep(milliseconds);
}
void Win32Desktop::SeedRandom() {
    random_.SeedFromClock();
}
float Win32Desktop::NextRandom() {
    return random_.Next();
}

std::unique_ptr<FileSystemObject> Win32Desktop::CreateFileSystemObject() {
    return std::make_unique<Win32FileSystemObject>();
}

void Win32Desktop::StartProgram(std::string_view name, int windowStyle) {
    const std::wstring program = Wide(name);
    for (const std::wstring& folder : SearchFolders()) {
        const std::wstring file = folder + L"\\" + program;
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(windowStyle);
        PROCESS_INFORMATION started{};
        if (CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.c_str(), &startup, &started) != FALSE) {
            AllowSetForegroundWindow(started.dwProcessId);
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
            return;
        }
    }
    throw RuntimeError("ファイルが見つかりません。: " + std::string(name));
}

std::uint32_t Win32Desktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return ::GetWindowsDirectoryA(buffer, size);
}

std::uint32_t Win32Desktop::GetSystemDirectoryA(char* buffer, std::uint32_t size) {
    return ::GetSystemDirectoryA(buffer, size);
}

void Win32Desktop::EndProgramNow() {
    ExitProcess(0);
}

void Win32Desktop::ReportFailureAndEndNow(std::string_view error) {
    std::string report(resources::kRuntimeErrorReport);
    report.append("\n\n").append(error);
    MessageBoxW(window_, Wide(report).c_str(), Wide(kApplicationTitle).c_str(),
                MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

int Win32Desktop::ToPixels(float twips) const {
    return static_cast<int>(std::lround(twips * float(dpi_) / 1440.0F));
}

float Win32Desktop::ToTwips(int pixels) const {
    return float(pixels) * 1440.0F / float(dpi_);
}

Win32Desktop::Rect Win32Desktop::Frame() const {
    RECT frame{};
    GetWindowRect(window_, &frame);
    return {frame.left, frame.top, frame.right, frame.bottom};
}

void Win32Desktop::SetFrame(const Rect& frame) {
    if (SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE) == FALSE) {
        throw RuntimeError("SetWindowPos failed");
    }
}

float Win32Desktop::Left() {
    return ToTwips(Frame().left);
}
float Win32Desktop::Top() {
    return ToTwips(Frame().top);
}
float Win32Desktop::Width() {
    return ToTwips(Frame().right - Frame().left);
}
float Win32Desktop::Height() {
    return ToTwips(Frame().bottom - Frame().top);
}

void Win32Desktop::SetLeft(float twips) {
    Rect frame = Frame();
    const int shift = ToPixels(twips) - frame.left;
    frame.left += shift;
    frame.right += shift;
    SetFrame(frame);
}

void Win32Desktop::SetTop(float twips) {
    Rect frame = Frame();
    const int shift = ToPixels(twips) - frame.top;
    frame.top += shift;
    frame.bottom += shift;
    SetFrame(frame);
}

void Win32Desktop::SetWidth(float twips) {
    Rect frame = Frame();
    frame.right = frame.left + ToPixels(twips);
    SetFrame(frame);
}

void Win32Desktop::SetHeight(float twips) {
    Rect frame = Frame();
    frame.bottom = frame.top + ToPixels(twips);
    SetFrame(frame);
}

void Win32Desktop::Move(float left, float top, float width, float height) {
    const int x = ToPixels(left);
    const int y = ToPixels(top);
    SetFrame(Rect{x, y, x + ToPixels(width), y + ToPixels(height)});
}

void Win32Desktop::Refresh() {
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    GdiFlush();
}

void Win32Desktop::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        const Rect frame = Frame();
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        SetFrame(Rect{left, top, left + width, top + height});
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(Control(kCommand1));
    UpdateWindow(window_);
}

int Win32Desktop::WindowState() {
    if (IsIconic(window_) != FALSE) {
        return kStateMinimized;
    }
    return IsZoomed(window_) != FALSE ? 2 : kStateNormal;
}

void Win32Desktop::SetWindowState(int state) {
    ShowWindow(window_, state == kStateMinimized ? SW_MINIMIZE
                        : state == kStateNormal  ? SW_RESTORE
                                                 : SW_MAXIMIZE);
}

void Win32Desktop::SetMousePointer(int pointer) {
    busyPointer_ = pointer == kHourglassPointer;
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

void Win32Desktop::SetProgressBar1Value(float value) {
    if (!(value >= float(barMinimum_) && value <= float(barMaximum_))) {
        throw RuntimeError("プロパティの値が無効です。");
    }
    SendMessageW(Control(kProgressBar1), PBM_SETPOS, WPARAM(value), 0);
}

}  // namespace platform::win32
