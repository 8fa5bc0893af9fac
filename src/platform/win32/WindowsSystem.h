#pragma once

#include "platform/System.h"

namespace platform::win32 {

// The operating system on Windows: its own files, directories and program search. A close
// request from outside (the session's end, a task manager) comes as a window message, so none
// comes through a descriptor.
class WindowsSystem final : public System {
public:
    WindowsSystem() = default;

    [[nodiscard]] std::unique_ptr<FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    [[nodiscard]] std::string WindowsDirectory() override;
    [[nodiscard]] std::string SystemDirectory() override;
    [[nodiscard]] std::optional<int> CloseRequestsDescriptor() const override {
        return std::nullopt;
    }
    [[nodiscard]] std::vector<std::int16_t> TakeCloseRequests() override { return {}; }
    void DeliverCloseRequestsToEventLoop() override {}
    void SetEndStatus(int /*status*/) override {}
    [[noreturn]] void EndProcess(int status) override;
};

}  // namespace platform::win32
