#pragma once

#include "platform/System.h"
#include "platform/posix/SignalPipe.h"

namespace platform::xdg {

// The operating system on a freedesktop desktop: Windows's files and programs stood for as
// xdg/StandIns has it, and the end signals (posix/SignalPipe), which from its construction on
// end the process, as close requests.
class FreedesktopSystem final : public System {
public:
    FreedesktopSystem() = default;

    [[nodiscard]] std::unique_ptr<FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    [[nodiscard]] std::string WindowsDirectory() override;
    [[nodiscard]] std::string SystemDirectory() override;
    [[nodiscard]] std::optional<int> CloseRequestsDescriptor() const override;
    [[nodiscard]] std::vector<std::int16_t> TakeCloseRequests() override;
    void DeliverCloseRequestsToEventLoop() override;
    void SetEndStatus(int status) override;
    [[noreturn]] void EndProcess(int status) override;

private:
    posix::SignalPipe signals_;
};

}  // namespace platform::xdg
