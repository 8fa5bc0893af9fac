#include "launcher/Form1.h"
#include "platform/Values.h"
#include "resources/Messages.h"

// The close chain: up to five questions, in which almost every answer keeps the window.
namespace launcher {

using namespace platform;

namespace {

constexpr int kQuestionNoDefault = MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2;
constexpr int kQuestion = MB_YESNO + MB_ICONQUESTION;

void KeepWindow(std::int16_t& Cancel) {
    Cancel = 1;
}

}  // namespace

void Form1::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) {
    if (UnloadMode == kUnloadAppWindows || UnloadMode == kUnloadAppTaskManager) {
        desktop_.EndProgram();
    }
    if (state_.Busy) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kQuitQuestion, kQuestionNoDefault) != IDYES) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kReallyQuitQuestion, kQuestionNoDefault) != IDYES) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kOneMoreTimeQuestion, kQuestion) == IDYES) {
        desktop_.ShowMessage(resources::kPleaseWait, MB_ICONINFORMATION);
        Cancel = 1;
        LaunchSequence();
        return;
    }
    const auto thankAndKeepWindow = [&] {
        desktop_.ShowMessage(resources::kThanks, MB_ICONINFORMATION);
        KeepWindow(Cancel);
    };
    if (desktop_.ShowMessage(resources::kCancelCloseQuestion, kQuestion) != IDNO) {
        return thankAndKeepWindow();
    }
    if (desktop_.ShowMessage(resources::kGoodbyeQuestion, kQuestionNoDefault) == IDNO) {
        return thankAndKeepWindow();
    }
    desktop_.ShowMessage(resources::kByeBye, MB_ICONWARNING);
    if (desktop_.WindowState() != kStateNormal) {
        desktop_.SetWindowState(kStateNormal);
    }
    ShrinkAndQuit();
}

}  // namespace launcher
