#include "platform/xdg/FreedesktopSystem.h"

#include "platform/posix/Signals.h"
#include "platform/xdg/StandIns.h"

namespace platform::xdg {

std::unique_ptr<FileSystemObject> FreedesktopSystem::CreateFileSystemObject() {
    return CreateStandInFileTest();
}

// A freedesktop program has no window style to be started with.
void FreedesktopSystem::StartProgram(std::string_view name, int /*windowStyle*/) {
    StartStandIn(name);
}

std::string FreedesktopSystem::WindowsDirectory() {
    // Qualified, as the bare name would find this method and call itself without end.
    return xdg::WindowsDirectory();
}

std::string FreedesktopSystem::SystemDirectory() {
    return xdg::SystemDirectory();
}

std::optional<int> FreedesktopSystem::CloseRequestsDescriptor() const {
    // A negative read end means there is no descriptor to watch.
    const int readEnd = signals_.ReadEnd();
    return readEnd >= 0 ? std::optional<int>(readEnd) : std::nullopt;
}

std::vector<std::int16_t> FreedesktopSystem::TakeCloseRequests() {
    std::vector<std::int16_t> modes;
    // One mode for each signal, in the order drained; no signals give an empty list.
    for (const int signal : signals_.Drain()) {
        modes.push_back(posix::CloseReasonOf(signal));
    }
    return modes;
}

void FreedesktopSystem::DeliverCloseRequestsToEventLoop() {
    signals_.DeliverToEventLoop();
}

void FreedesktopSystem::SetEndStatus(int status) {
    signals_.SetEndStatus(status);
}

void FreedesktopSystem::EndProcess(int status) {
    posix::EndProcess(status);
}

}  // namespace platform::xdg
