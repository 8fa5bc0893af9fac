#pragma once

#include <cstdint>
#include <string>

// The handles this header names, without windows.h, whose macros would replace the names of
// platform/Values.h (MB_OK, IDYES, ...) wherever both are seen.
struct HWND__;
struct HFONT__;
struct HICON__;

#include "platform/Desktop.h"
#include "platform/Random.h"
#include "platform/WindowDesign.h"

namespace platform::win32 {

// The desktop on Windows through the plain Win32 API and Common Controls 6.
class Win32Desktop final : public Desktop {
public:
    Win32Desktop(int argc, char** argv, const WindowDesign& design);
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    // Loads the window, then dispatches its messages to the handlers until the program ends.
    [[noreturn]] void Run(FormEvents& events);
    void Attach(FormEvents& events) { events_ = &events; }

    int ShowMessage(std::string_view text, int style) override;
    void PumpEvents() override;
    void Sleep(std::uint32_t milliseconds) override;
    void SeedRandom() override;
    float NextRandom() override;
    std::unique_ptr<FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;
    std::uint32_t GetSystemDirectoryA(char* buffer, std::uint32_t size) override;
    float Left() override;
    float Top() override;
    float Width() override;
    float Height() override;
    void SetLeft(float twips) override;
    void SetTop(float twips) override;
    void SetWidth(float twips) override;
    void SetHeight(float twips) override;
    void Move(float left, float top, float width, float height) override;
    void Refresh() override;
    void Show() override;
    int WindowState() override;
    void SetWindowState(int state) override;
    void SetMousePointer(int pointer) override;
    void SetCommand1Enabled(bool enabled) override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;
    void SetProgressBar1Value(float value) override;

    // For the backend's own tests.
    [[nodiscard]] HWND__* Window() const { return window_; }
    [[nodiscard]] HWND__* Control(int id) const;
    static constexpr int kCommand1 = 101;
    static constexpr int kLabel1 = 102;
    static constexpr int kProgressBar1 = 103;

protected:
    [[noreturn]] void EndProgramNow() override;
    [[noreturn]] void ReportFailureAndEndNow(std::string_view error) override;

private:
    friend struct WindowProcedure;
    std::intptr_t Handle(unsigned message, std::uintptr_t w, std::intptr_t l);
    // One message from the queue: Enter on the focused button presses it.
    void Dispatch(const void* message);
    int ToPixels(float twips) const;
    float ToTwips(int pixels) const;
    struct Rect {
        int left, top, right, bottom;
    };
    Rect Frame() const;
    void SetFrame(const Rect& frame);
    void CreateControls(const WindowDesign& design);

    HWND__* window_ = nullptr;
    HFONT__* buttonFont_ = nullptr;
    HFONT__* labelFont_ = nullptr;
    HICON__* icon16_ = nullptr;
    HICON__* icon32_ = nullptr;
    std::uint32_t labelColour_ = 0x0000FF;
    int dpi_ = 96;
    int barMinimum_ = 0;
    int barMaximum_ = 0;
    bool busyPointer_ = false;
    bool closeFromUser_ = false;
    bool shownOnce_ = false;
    FormEvents* events_ = nullptr;
    UniformSingles random_;
};

// UTF-8 to the wide text that Windows takes.
std::wstring Wide(std::string_view text);

}  // namespace platform::win32
