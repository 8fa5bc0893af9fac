/*
 * Puts the window in its busy look and runs a launch, whichever answer the first box gets.
 */
#include "launcher/Form1.h"
#include "platform/Values.h"
#include "resources/Messages.h"

namespace launcher {

using namespace platform;

void Form1::Command1_Click() {
    if (desktop_.ShowMessage(resources::kOpenNotepadQuestion, kMbYesNo + kMbIconQuestion) ==
        kIdNo) {
        desktop_.ShowMessage(resources::kRefusalOverruled, kMbIconWarning);
    }
    desktop_.ShowMessage(resources::kPleaseWait, kMbIconInformation);

    desktop_.SetProgressBar1Visible(true);
    desktop_.SetCommand1Enabled(false);
    desktop_.SetLabel1Visible(true);
    desktop_.SetMousePointer(kHourglassPointer);

    // While this is set, Form_QueryUnload refuses close requests that the run's event pump
    // delivers.
    state_.Busy = true;
    LaunchSequence();
    state_.Busy = false;
}

}  // namespace launcher
