#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Desktop.h"

namespace platform {

// What the operating system gives the program apart from its toolkit: the files, folders and
// programs that stand for Windows's, the close requests that come from outside the window
// system (on POSIX, signals) and the end of the process. A backend is given one and never
// reaches the system past it; DesktopBase alone calls it. The start (CreateDesktop) makes it
// first, before the toolkit, and answers the command line where the system has answers of its
// own (--help and --version on POSIX).
class System {
public:
    System() = default;
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    [[nodiscard]] virtual std::unique_ptr<FileSystemObject> CreateFileSystemObject() = 0;
    // Starts the program the Windows name stands for; a RuntimeError when none starts.
    virtual void StartProgram(std::string_view name, int windowStyle) = 0;
    // The paths in the ANSI code page's bytes.
    [[nodiscard]] virtual std::string WindowsDirectory() = 0;
    [[nodiscard]] virtual std::string SystemDirectory() = 0;

    // A descriptor that becomes readable when a close request has come from outside; none
    // where the system sends none that way.
    [[nodiscard]] virtual std::optional<int> CloseRequestsDescriptor() const = 0;
    // The close requests that came since the last call, as unload modes, in order.
    [[nodiscard]] virtual std::vector<std::int16_t> TakeCloseRequests() = 0;
    // Until this is called a close request from outside ends the process at once; from then
    // on it waits, for a grace time, for the event loop to take it.
    virtual void DeliverCloseRequestsToEventLoop() = 0;
    // From now on a close request that ends the process itself ends it with this status.
    virtual void SetEndStatus(int status) = 0;
    // Ends the process now with the status: no close request, no further event.
    [[noreturn]] virtual void EndProcess(int status) = 0;
};

}  // namespace platform
