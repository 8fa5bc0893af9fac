/*
 * Answers a close request by setting Cancel to 1 or by ending the program; no path returns with
 * the close allowed. The first answer against quitting stops the questions. The third can start
 * another launch in place of quitting.
 */
#include "launcher/Form1.h"
#include "platform/Values.h"
#include "resources/Messages.h"

// The close chain: up to five questions, in which almost every answer keeps the window.
namespace launcher {

using namespace platform;

namespace {

// No is the default where No keeps the window; kQuestion leaves the default on Yes, where Yes
// keeps it.
constexpr int kQuestionNoDefault = kMbYesNo + kMbIconQuestion + kMbDefButton2;
constexpr int kQuestion = kMbYesNo + kMbIconQuestion;

void KeepWindow(std::int16_t& Cancel) {
    Cancel = 1;
}

}  // namespace

void Form1::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) {
    if (UnloadMode == kUnloadAppWindows || UnloadMode == kUnloadAppTaskManager) {
        desktop_.EndProgram();
    }
    // A launch pumps events, so a close request can arrive in the middle of one.
    if (state_.Busy) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kQuitQuestion, kQuestionNoDefault) != kIdYes) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kReallyQuitQuestion, kQuestionNoDefault) != kIdYes) {
        return KeepWindow(Cancel);
    }
    if (desktop_.ShowMessage(resources::kOneMoreTimeQuestion, kQuestion) == kIdYes) {
        desktop_.ShowMessage(resources::kPleaseWait, kMbIconInformation);
        Cancel = 1;
        LaunchSequence();
        return;
    }
    const auto thankAndKeepWindow = [&] {
        desktop_.ShowMessage(resources::kThanks, kMbIconInformation);
        KeepWindow(Cancel);
    };
    // The sense turns here: only No goes on towards quitting.
    if (desktop_.ShowMessage(resources::kCancelCloseQuestion, kQuestion) != kIdNo) {
        return thankAndKeepWindow();
    }
    if (desktop_.ShowMessage(resources::kGoodbyeQuestion, kQuestionNoDefault) == kIdNo) {
        return thankAndKeepWindow();
    }
    desktop_.ShowMessage(resources::kByeBye, kMbIconWarning);
    // The shrink steps from the reported geometry, so a minimised or maximised window is restored
    // first.
    if (desktop_.WindowState() != kStateNormal) {
        desktop_.SetWindowState(kStateNormal);
    }
    ShrinkAndQuit();
}

}  // namespace launcher
