#include "Win32Driver.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <functional>
#include <memory>
#include <utility>

#include "BackendContract.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/win32/WindowsSystem.h"

namespace win32_tests {

using platform::win32::Win32Desktop;

Win32Desktop& TheDesktop() {
    static auto* desktop = [] {
        auto* made = new Win32Desktop(std::make_unique<platform::win32::WindowsSystem>(),
                                      launcher::kForm1Design);
        static launcher::Form1 form(*made);
        form.Form_Load();
        return made;
    }();
    return *desktop;
}

namespace {

using contract::BoxAction;
using contract::Closer;

HWND Control(int id) {
    return TheDesktop().Control(id);
}

HWND MessageBoxShowing() {
    const HWND box = FindWindowW(L"#32770", L"QUAZ");
    return box != nullptr && IsWindowVisible(box) != FALSE ? box : nullptr;
}

std::function<void()>& PendingAction() {
    static std::function<void()> action;
    return action;
}

void CALLBACK PollForBox(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    if (MessageBoxShowing() != nullptr) {
        KillTimer(nullptr, timer);
        std::exchange(PendingAction(), nullptr)();
    }
}

class Win32Driver final : public contract::BackendDriver {
public:
    platform::DesktopBase& Desktop() override { return TheDesktop(); }
    platform::DesktopBase& NewDesktop() override {
        return *new Win32Desktop(std::make_unique<platform::win32::WindowsSystem>(),
                                 launcher::kForm1Design);  // lives until the process ends
    }
    platform::PixelFrame Screen() override {
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    std::string ExpectedWindowsDirectory() override { return "C:\\windows"; }
    std::string ExpectedSystemDirectory() override { return "C:\\windows\\system32"; }
    bool WindowShown() override { return IsWindowVisible(TheDesktop().Window()) != FALSE; }
    bool ButtonHasFocus() override { return GetFocus() == Control(Win32Desktop::kCommand1); }
    bool LabelShown() override { return IsWindowVisible(Control(Win32Desktop::kLabel1)) != FALSE; }
    bool BarShown() override {
        return IsWindowVisible(Control(Win32Desktop::kProgressBar1)) != FALSE;
    }
    int BarPosition() override {
        return static_cast<int>(
            SendMessageW(Control(Win32Desktop::kProgressBar1), PBM_GETPOS, 0, 0));
    }
    void PressEnter() override {
        PostMessageW(Control(Win32Desktop::kCommand1), WM_KEYDOWN, VK_RETURN, 0);
    }
    void PressSpace() override {
        PostMessageW(Control(Win32Desktop::kCommand1), WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(Control(Win32Desktop::kCommand1), WM_KEYUP, VK_SPACE, 0xC0000000);
    }
    // The close box and Alt+F4 come as the window's own close command; a task manager sends
    // WM_CLOSE; the end of the session asks first.
    void RequestClose(Closer closer) override {
        const HWND window = TheDesktop().Window();
        switch (closer) {
            case Closer::User:
                SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case Closer::TaskManager:
                SendMessageW(window, WM_CLOSE, 0, 0);
                break;
            case Closer::Session:
                SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
                break;
        }
    }
    void Settle() override { TheDesktop().PumpEvents(); }
    // Windows changes a frame before the call that asks for it returns.
    void AwaitWindowManager() override { Settle(); }
    void WhileBoxShows(std::function<void()> action) override {
        PendingAction() = std::move(action);
        SetTimer(nullptr, 0, 20, PollForBox);
    }
    bool BoxShowing() override {
        const HWND box = MessageBoxShowing();
        return box != nullptr && IsIconic(box) == FALSE;
    }
    int BoxWidth() override {
        RECT client{};
        const HWND box = MessageBoxShowing();
        return box != nullptr && GetClientRect(box, &client) != FALSE ? client.right : 0;
    }
    // Enter as the keyboard sends it; Escape as the dialog manager turns it into a command,
    // IDCANCEL; the close box and Alt+F4 as the box's close command.
    void ActOnBox(BoxAction action) override {
        const HWND box = MessageBoxShowing();
        switch (action) {
            case BoxAction::Enter: {
                // The box focuses its default button, which the dialog manager presses. A box
                // shown while another process's window has the focus (a death test's, under
                // Wine 10) is activated first, as a person's click would.
                if (IsChild(box, GetFocus()) == FALSE) {
                    SetForegroundWindow(box);
                    SetActiveWindow(box);
                }
                const HWND focus = GetFocus();
                PostMessageW(IsChild(box, focus) != FALSE ? focus : box, WM_KEYDOWN, VK_RETURN, 0);
                break;
            }
            case BoxAction::Escape:
                SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
                break;
            case BoxAction::CloseBox:
                SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                SendMessageW(box, WM_CLOSE, 0, 0);
                break;
            // A letter as the keyboard sends it to the focused button; the dialog manager presses
            // the button whose mnemonic it is.
            case BoxAction::KeyY:
                PostMessageW(GetFocus(), WM_CHAR, 'y', 0);
                break;
            case BoxAction::KeyN:
                PostMessageW(GetFocus(), WM_CHAR, 'n', 0);
                break;
            // A button clicked.
            case BoxAction::Yes:
                PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
                break;
            case BoxAction::No:
                PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
                break;
            // The title bar's minimise, as the system menu's command; then the messages until
            // the box has been minimised and shows again, for a second at most.
            case BoxAction::Minimise: {
                PostMessageW(box, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                const ULONGLONG start = GetTickCount64();
                bool minimised = false;
                while (GetTickCount64() - start < 1000 && (!minimised || IsIconic(box) != FALSE)) {
                    minimised = minimised || IsIconic(box) != FALSE;
                    MSG message{};
                    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
                        TranslateMessage(&message);
                        DispatchMessageW(&message);
                    }
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                }
                break;
            }
        }
    }
};

contract::BackendDriver& Driver() {
    static Win32Driver driver;
    return driver;
}

using contract::BackendContract;
using contract::FirstShowContract;
INSTANTIATE_TEST_SUITE_P(Win32, BackendContract, ::testing::Values(&Driver));
INSTANTIATE_TEST_SUITE_P(Win32, FirstShowContract, ::testing::Values(&Driver));

}  // namespace
}  // namespace win32_tests
