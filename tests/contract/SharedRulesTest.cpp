#include <gtest/gtest.h>

#include "MemoryDesktop.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"

// The shared rules that a backend's own tests cannot reach, against the memory backend.
namespace {

using testing_desktop::MemoryDesktop;

// The goodbye's shrink starts from the normal window: a restore from minimised or maximised
// returns once the window manager shows it, and setting the state it has waits for nothing.
TEST(SharedRulesTest, ARestoreReturnsOnceTheWindowManagerShowsTheNormalWindow) {
    for (const int from : {platform::kStateMinimized, platform::kStateMaximized}) {
        MemoryDesktop desktop(launcher::kForm1Design);
        desktop.Show();
        desktop.SetWindowState(from);
        desktop.SetWindowState(platform::kStateNormal);
        EXPECT_TRUE(desktop.RestoreShown()) << "from state " << from;
        EXPECT_EQ(desktop.WindowState(), platform::kStateNormal);
    }
}

}  // namespace
