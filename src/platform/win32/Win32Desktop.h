#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DesktopBase.h"
#include "platform/WindowDesign.h"

// The handles this header names, so that windows.h stays with the backend's own sources.
struct HWND__;
struct HFONT__;
struct HICON__;

namespace platform::win32 {

// The desktop on Windows through the plain Win32 API and Common Controls 6: the native
// primitives only, the shared rules being DesktopBase's. The window and its controls are in
// Win32Desktop.cpp, the message loop in MessageLoop.cpp, the boxes in MessageBox.cpp, the
// fonts in Fonts.cpp; the operating system's services are the WindowsSystem's it is given.
class Win32Desktop final : public DesktopBase {
public:
    Win32Desktop(std::unique_ptr<System> system, const WindowDesign& design);
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    void Refresh() override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;

    // For the backend's own tests.
    [[nodiscard]] HWND__* Window() const { return window_; }
    [[nodiscard]] HWND__* Control(int id) const;
    static constexpr int kCommand1 = 101;
    static constexpr int kLabel1 = 102;
    static constexpr int kProgressBar1 = 103;

protected:
    [[nodiscard]] int PixelsPerInch() const override { return dpi_; }
    [[nodiscard]] PixelFrame ClientArea() override;
    [[nodiscard]] PixelMargins Decoration() override;
    void SetClientArea(const PixelFrame& client) override;
    [[nodiscard]] PixelFrame ScreenFrame() override;
    void MapWindow() override;
    [[nodiscard]] bool Exposed() override;
    void ActivateWindow() override;
    [[nodiscard]] NativeWindowState NativeState() override;
    void SetNativeState(NativeWindowState state) override;
    [[nodiscard]] bool ShownNormal() override;
    [[nodiscard]] bool ShownMinimised() override;
    [[nodiscard]] std::chrono::milliseconds UnseenStateChange(NativeWindowState from,
                                                              NativeWindowState to) override;
    void SetBusyPointer(bool busy) override;
    void EnableButton(bool enabled) override;
    [[nodiscard]] bool WindowActive() override;
    void FocusButton() override;
    void SetBarPosition(int value) override;
    [[nodiscard]] std::optional<BoxAnswer> ShowBox(std::string_view text,
                                                   const MessageStyle& style) override;
    void DispatchPendingEvents() override;
    void DispatchWindowSystemEvents() override;
    void WaitForWindowSystemEvents(int milliseconds) override;
    void PaintNow() override;
    void PostWake() override;
    // Never called: the WindowsSystem gives no descriptor.
    void WatchReadable(int /*descriptor*/, std::function<void()> /*onReadable*/) override {}
    void RunEventLoop() override;
    void AwaitPresented(int milliseconds) override;

private:
    friend struct WindowProcedure;
    // The window procedure's answer to one message.
    std::intptr_t Receive(unsigned message, std::uintptr_t w, std::intptr_t l);
    // One message from the queue, dispatched; Enter on the focused button presses it.
    void DispatchWithButtonKeys(const void* message) const;
    void CreateControls();
    // The controls' fonts and places at the window's resolution, again when it changes.
    void ScaleControls();
    // The outer frame, as Windows has it.
    [[nodiscard]] PixelFrame WindowRect() const;
    // Moves and sizes the window as the program does (see Place).
    [[nodiscard]] bool Place(int left, int top, int width, int height);

    const WindowDesign& design_;
    HWND__* window_ = nullptr;
    HFONT__* buttonFont_ = nullptr;
    HFONT__* labelFont_ = nullptr;
    HICON__* icon16_ = nullptr;
    HICON__* icon32_ = nullptr;
    std::uint32_t labelColour_ = 0x0000FF;
    int dpi_ = 96;
    // The time the X window manager's de-iconify or iconify is given under Wine (see
    // UnseenStateChange).
    static constexpr std::chrono::milliseconds kWineIconifyTime{250};
    bool placing_ = false;
    bool busyPointer_ = false;
    bool closeFromUser_ = false;
};

}  // namespace platform::win32
