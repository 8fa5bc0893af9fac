#pragma once

#include <QApplication>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/Desktop.h"
#include "platform/Random.h"
#include "platform/WindowDesign.h"
#include "platform/qt/LauncherWindow.h"
#include "platform/qt/SignalPipe.h"

namespace platform::qt {

// The desktop on Linux through Qt Widgets (X11; under Wayland through XWayland).
class QtDesktop final : public Desktop {
public:
    QtDesktop(int& argc, char** argv, const WindowDesign& design);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // Loads the window, then dispatches its events to the handlers until the program ends.
    [[noreturn]] void Run(FormEvents& events);
    // The handlers that the window's events go to.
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
    [[nodiscard]] LauncherWindow& Window() { return *window_; }

protected:
    [[noreturn]] void EndProgramNow() override;
    [[noreturn]] void ReportFailureAndEndNow(std::string_view error) override;

private:
    class Waker;
    // Runs a handler of the program, counting how deep handlers are nested.
    template <typename Delivery>
    void Dispatch(Delivery&& delivery);
    void QueueClose(std::int16_t unloadMode);
    void DeliverQueuedCloses();
    void WakeIfIdle();
    // Lets the window system answer without running any handler of the program.
    void WaitFor(const std::function<bool()>& done, int milliseconds);
    void SetFrame(QRect frame);
    void PushToScreen();

    QApplication application_;
    std::unique_ptr<LauncherWindow> window_;
    std::unique_ptr<SignalPipe> signals_;
    std::unique_ptr<QObject> waker_;
    FormEvents* events_ = nullptr;
    std::deque<std::int16_t> queuedCloses_;
    int handlerDepth_ = 0;
    bool wakePosted_ = false;
    bool shownOnce_ = false;
    bool failing_ = false;
    UniformSingles random_;
};

}  // namespace platform::qt
