#pragma once

#include <cstdint>
#include <string_view>

#include "launcher/Form1State.h"
#include "platform/Desktop.h"

namespace launcher {

// The launcher window: its three handlers and the procedures they call, written against the
// desktop interface alone.
class Form1 final : public platform::FormEvents {
public:
    explicit Form1(platform::Desktop& desktop) : desktop_(desktop) {}

    // Start-up: zero size, the two directories, the first showing, the opening animation.
    void Form_Load() override;
    // The button: the request dialogs, then a launch with Busy raised.
    void Command1_Click() override;
    // Every request to close the window.
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

    // The procedures the handlers call; public so that each can be driven on its own.
    void GrowWindow();
    [[noreturn]] void ShrinkAndQuit();
    void LaunchSequence();

    [[nodiscard]] Form1State& State() { return state_; }
    [[nodiscard]] const Form1State& State() const { return state_; }

private:
    // LaunchSequence, stage one: the simulated start-up run.
    void StartRun();
    void TickLoop();
    void DrawIncrement();
    // LaunchSequence, stage two: the ready question, the choice and start of a program.
    void FinishingStage();
    std::string_view ChoosePaint();
    bool FoundInEitherDirectory(std::string_view suffix);
    void IdleReset();

    platform::Desktop& desktop_;
    Form1State state_;
};

}  // namespace launcher
