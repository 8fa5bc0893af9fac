#include "platform/DesktopBase.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/DirectoryBuffer.h"
#include "platform/EventDelivery.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "resources/Errors.h"

namespace platform {

DesktopBase::DesktopBase(const WindowDesign& design)
    : barMinimum_(design.progressBar1.minimum), barMaximum_(design.progressBar1.maximum) {}

void DesktopBase::Run(FormEvents& events) {
    Attach(events);
    RaiseLoad();
    RunEventLoop();
    EndProgram();
}

template <typename Handler>
void DesktopBase::RunHandler(Handler&& handler) {
    if (events_ == nullptr) {
        return;
    }
    ++handlerDepth_;
    handler(*events_);
    if (--handlerDepth_ == 0) {
        HandlersReturned();
    }
}

void DesktopBase::RaiseLoad() {
    RunHandler([this](FormEvents& events) { DeliverLoad(*this, events); });
}

void DesktopBase::RaiseClick() {
    RunHandler([this](FormEvents& events) { DeliverClick(*this, events); });
}

void DesktopBase::RaiseClose(std::int16_t unloadMode) {
    if (failing_) {
        ExitNow(EXIT_FAILURE, Exit::AtOnce);
    }
    const std::int16_t outer = std::exchange(closing_, unloadMode);
    RunHandler([this, unloadMode](FormEvents& events) { DeliverClose(*this, events, unloadMode); });
    closing_ = outer;
}

// Logging off and a task manager end the program at once, waiting for nothing; every other end
// is the goodbye's.
void DesktopBase::EndProgramNow() {
    const bool fromOutside = closing_ == kUnloadAppWindows || closing_ == kUnloadAppTaskManager;
    ExitNow(EXIT_SUCCESS, fromOutside ? Exit::AtOnce : Exit::AfterLastFrame);
    std::abort();  // a backend's ExitNow never returns
}

// One report in a stop box, then the failure status. A box that cannot be shown changes
// nothing about the end.
void DesktopBase::ReportFailureAndEndNow(std::string_view error) {
    failing_ = true;
    FailureReportShowing();
    std::string report(resources::kRuntimeErrorReport);
    report.append("\n\n").append(error);
    try {
        ShowMessage(report, kMbOk + kMbIconError);
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the end follows anyway
    }
    ExitNow(EXIT_FAILURE, Exit::AtOnce);
    std::abort();
}

int DesktopBase::ToPixels(float twips) const {
    return static_cast<int>(std::lround(double(twips) * PixelsPerInch() / kTwipsPerInch));
}

float DesktopBase::ToTwips(int pixels) const {
    return static_cast<float>(double(pixels) * kTwipsPerInch / PixelsPerInch());
}

void DesktopBase::SeedRandom() {
    random_.SeedFromClock();
}

float DesktopBase::NextRandom() {
    return random_.Next();
}

std::uint32_t DesktopBase::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(WindowsDirectory(), buffer, size);
}

std::uint32_t DesktopBase::GetSystemDirectoryA(char* buffer, std::uint32_t size) {
    return WriteDirectory(SystemDirectory(), buffer, size);
}

float DesktopBase::Left() {
    return ToTwips(Frame().left);
}
float DesktopBase::Top() {
    return ToTwips(Frame().top);
}
float DesktopBase::Width() {
    return ToTwips(Frame().width);
}
float DesktopBase::Height() {
    return ToTwips(Frame().height);
}

// Each setter changes its own value alone; the others stay as the window system has them.
void DesktopBase::SetFrameValue(int PixelFrame::*value, float twips) {
    PixelFrame frame = Frame();
    frame.*value = ToPixels(twips);
    SetFrame(frame);
}

void DesktopBase::SetLeft(float twips) {
    SetFrameValue(&PixelFrame::left, twips);
}
void DesktopBase::SetTop(float twips) {
    SetFrameValue(&PixelFrame::top, twips);
}
void DesktopBase::SetWidth(float twips) {
    SetFrameValue(&PixelFrame::width, twips);
}
void DesktopBase::SetHeight(float twips) {
    SetFrameValue(&PixelFrame::height, twips);
}

void DesktopBase::Move(float left, float top, float width, float height) {
    SetFrame({ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)});
}

int DesktopBase::WindowState() {
    switch (NativeState()) {
        case NativeWindowState::Minimised:
            return kStateMinimized;
        case NativeWindowState::Maximised:
            return kStateMaximized;
        case NativeWindowState::Normal:
            break;
    }
    return kStateNormal;
}

void DesktopBase::SetWindowState(int state) {
    SetNativeState(state == kStateNormal      ? NativeWindowState::Normal
                   : state == kStateMinimized ? NativeWindowState::Minimised
                                              : NativeWindowState::Maximised);
}

void DesktopBase::SetMousePointer(int pointer) {
    SetBusyPointer(pointer == kHourglassPointer);
}

void DesktopBase::SetProgressBar1Value(float value) {
    if (!(value >= float(barMinimum_) && value <= float(barMaximum_))) {
        throw RuntimeError(std::string(resources::kInvalidPropertyValue));
    }
    SetBarPosition(static_cast<int>(value));
}

}  // namespace platform
