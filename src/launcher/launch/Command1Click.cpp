#include "launcher/Form1.h"
#include "platform/Values.h"
#include "resources/Messages.h"

namespace launcher {

using namespace platform;

void Form1::Command1_Click() {
    if (desktop_.ShowMessage(resources::kOpenNotepadQuestion, MB_YESNO + MB_ICONQUESTION) == IDNO) {
        desktop_.ShowMessage(resources::kRefusalOverruled, MB_ICONWARNING);
    }
    desktop_.ShowMessage(resources::kPleaseWait, MB_ICONINFORMATION);

    desktop_.SetProgressBar1Visible(true);
    desktop_.SetCommand1Enabled(false);
    desktop_.SetLabel1Visible(true);
    desktop_.SetMousePointer(kHourglassPointer);

    state_.Busy = true;
    LaunchSequence();
    state_.Busy = false;
}

}  // namespace launcher
