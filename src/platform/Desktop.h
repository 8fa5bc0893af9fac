#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// The one interface through which the program reaches the desktop. Every operation may fail
// with platform::RuntimeError.
namespace platform {

// A file-system object, created for one file test and released right after it.
class FileSystemObject {
public:
    virtual ~FileSystemObject() = default;
    // True when a file exists at the path; a missing file is no failure.
    virtual bool FileExists(std::string_view path) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal box with the application title as caption; answers kIdYes or kIdNo for a
    // Yes/No box and kIdOk for an OK box.
    virtual int ShowMessage(std::string_view text, int style) = 0;
    // Dispatches the window events pending now, running the program's handlers inside.
    virtual void PumpEvents() = 0;
    // Blocks the GUI thread: no handler runs and no input is taken meanwhile; only the window
    // system's own events (paints, the window manager's answers) are let through.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual void SeedRandom() = 0;
    // Uniform in [0, 1).
    virtual float NextRandom() = 0;
    virtual std::unique_ptr<FileSystemObject> CreateFileSystemObject() = 0;
    // Starts a program by its bare file name through the program search, without waiting.
    virtual void StartProgram(std::string_view name, int windowStyle) = 0;
    // Write the path and a NUL at the start of the buffer when they fit in size bytes and
    // return the path's length; otherwise write nothing and return the size they need.
    virtual std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) = 0;
    virtual std::uint32_t GetSystemDirectoryA(char* buffer, std::uint32_t size) = 0;
    // Ends the program at once: no close request, no further event.
    [[noreturn]] void EndProgram() {
        EndProgramNow();
        std::abort();  // a desktop's EndProgramNow never returns
    }
    // What the desktop does with a failure that leaves an event handler: one report in a
    // stop box, then the end of the program with a failure status.
    [[noreturn]] void ReportFailureAndEnd(std::string_view error) {
        ReportFailureAndEndNow(error);
        std::abort();
    }

    // The window Form1, geometry in twips as the window system has realised it.
    virtual float Left() = 0;
    virtual float Top() = 0;
    virtual float Width() = 0;
    virtual float Height() = 0;
    virtual void SetLeft(float twips) = 0;
    virtual void SetTop(float twips) = 0;
    virtual void SetWidth(float twips) = 0;
    virtual void SetHeight(float twips) = 0;
    virtual void Move(float left, float top, float width, float height) = 0;
    // Paints the window and its controls now, without handling other pending events.
    virtual void Refresh() = 0;
    // Makes the window visible; the first showing centres it on the screen.
    virtual void Show() = 0;
    virtual int WindowState() = 0;
    virtual void SetWindowState(int state) = 0;
    virtual void SetMousePointer(int pointer) = 0;

    // The controls.
    virtual void SetCommand1Enabled(bool enabled) = 0;
    virtual void SetLabel1Visible(bool visible) = 0;
    virtual void SetProgressBar1Visible(bool visible) = 0;
    // Fails for a value outside the bar's range.
    virtual void SetProgressBar1Value(float value) = 0;

protected:
    // Neither returns.
    virtual void EndProgramNow() = 0;
    virtual void ReportFailureAndEndNow(std::string_view error) = 0;
};

// The handlers of the window, called by the desktop on the GUI thread.
class FormEvents {
public:
    virtual void Form_Load() = 0;
    virtual void Command1_Click() = 0;
    virtual void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) = 0;

protected:
    ~FormEvents() = default;
};

}  // namespace platform
