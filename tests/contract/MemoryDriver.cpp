/*
 * Runs the shared contract suites against one in-memory desktop. Whichever driver call first needs
 * that desktop builds it and plays the form's whole load, and later calls find the result. Input
 * methods queue events on it, Settle pumps them through the form's handlers, and the queries read
 * the screen state left behind. Tests in one process share this state, so what one leaves changed
 * the next one finds.
 */
#include <utility>

#include "BackendContract.h"
#include "MemoryDesktop.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"

// The contract kept by the memory backend: every shared rule of DesktopBase, with no display.
namespace {

using contract::BoxAction;
using contract::Closer;
using testing_desktop::MemoryDesktop;

MemoryDesktop& TheDesktop() {
    // The desktop is never deleted, so it outlives the static form, which holds on to it until the
    // process exits.
    static auto* desktop = [] {
        auto* made = new MemoryDesktop(launcher::kForm1Design);
        static launcher::Form1 form(*made);
        // The load runs while the outer static is still being initialised, so nothing it calls may
        // come back to TheDesktop().
        form.Form_Load();
        return made;
    }();
    return *desktop;
}

class MemoryDriver final : public contract::BackendDriver {
public:
    platform::DesktopBase& Desktop() override { return TheDesktop(); }
    // No form is loaded here, and the driver's other methods keep acting on the shared desktop, so
    // a test must work through the returned reference.
    platform::DesktopBase& NewDesktop() override {
        return *new MemoryDesktop(launcher::kForm1Design);  // lives until the process ends
    }
    std::string ExpectedWindowsDirectory() override { return TheDesktop().system.windowsDirectory; }
    std::string ExpectedSystemDirectory() override { return TheDesktop().system.systemDirectory; }
    platform::PixelFrame Screen() override { return MemoryDesktop::kScreen; }
    bool WindowShown() override { return Shown().windowShown; }
    bool ButtonHasFocus() override { return Shown().buttonFocused; }
    bool LabelShown() override { return Shown().labelShown; }
    bool BarShown() override { return Shown().barShown; }
    int BarPosition() override { return Shown().barPosition; }
    // The key only waits in the queue: the click handler runs at the next Settle.
    void PressEnter() override { TheDesktop().Arrive(MemoryDesktop::Input::Enter); }
    void PressSpace() override { TheDesktop().Arrive(MemoryDesktop::Input::Space); }
    void RequestClose(Closer closer) override {
        TheDesktop().Arrive(closer == Closer::User          ? MemoryDesktop::Input::CloseBox
                            : closer == Closer::TaskManager ? MemoryDesktop::Input::TaskManagerClose
                                                            : MemoryDesktop::Input::SessionEnd);
    }
    void Settle() override { TheDesktop().PumpEvents(); }
    // The memory desktop's window manager answers each change as it is made.
    void AwaitWindowManager() override { Settle(); }
    // Set this before the pump that opens the box; a second call before then replaces the first
    // action.
    void WhileBoxShows(std::function<void()> action) override {
        TheDesktop().whileNextBoxShows = std::move(action);
    }
    // A minimised box is still open and unanswered, yet counts as not showing.
    bool BoxShowing() override { return Shown().box.has_value() && !Shown().boxMinimised; }
    // A box in memory has no text to measure: it is as wide as its style's least width.
    int BoxWidth() override { return Shown().box.value_or(platform::MessageStyle{}).leastWidth; }
    void ActOnBox(BoxAction action) override {
        using Memory = MemoryDesktop::BoxAction;
        switch (action) {
            case BoxAction::Enter:
                return TheDesktop().ActOnBox(Memory::Enter);
            case BoxAction::Escape:
                return TheDesktop().ActOnBox(Memory::Escape);
            case BoxAction::CloseBox:
                return TheDesktop().ActOnBox(Memory::CloseBox);
            // A box in memory takes a letter as the button it names.
            case BoxAction::KeyY:
            case BoxAction::Yes:
                return TheDesktop().ActOnBox(Memory::Yes);
            case BoxAction::KeyN:
            case BoxAction::No:
                return TheDesktop().ActOnBox(Memory::No);
            case BoxAction::Minimise:
                return TheDesktop().ActOnBox(Memory::Minimise);
        }
    }

private:
    static const MemoryDesktop::Screen& Shown() { return TheDesktop().Shown(); }
};

contract::BackendDriver& Driver() {
    static MemoryDriver driver;
    return driver;
}

using contract::BackendContract;
using contract::FirstShowContract;
// The suites receive the function's address, so registering them builds nothing; the driver is
// made when a test first calls it.
INSTANTIATE_TEST_SUITE_P(Memory, BackendContract, ::testing::Values(&Driver));
INSTANTIATE_TEST_SUITE_P(Memory, FirstShowContract, ::testing::Values(&Driver));

}  // namespace
