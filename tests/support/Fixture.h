#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedDesktop.h"
#include "launcher/Form1.h"

namespace testing_desktop {

// A window on a scripted desktop, with its events attached.
class FormTest : public ::testing::Test {
protected:
    FormTest() { desktop.Attach(form); }
    // A failure a test injects must have happened, or the test shows nothing.
    void TearDown() override {
        EXPECT_FALSE(desktop.UnusedFailures()) << "an injected failure never came";
    }

    // Runs a procedure of the program to its end; the status when it ends the program.
    template <typename Procedure>
    std::optional<int> Ends(Procedure&& procedure) {
        try {
            procedure();
        } catch (const ProgramEnded& ended) {
            return ended.status;
        }
        return std::nullopt;
    }

    ScriptedDesktop desktop;
    launcher::Form1 form{desktop};
};

inline std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t count) {
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

}  // namespace testing_desktop
