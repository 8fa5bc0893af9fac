#include <algorithm>
#include <array>
#include <string>

#include "launcher/Form1.h"
#include "platform/Values.h"
#include "resources/Messages.h"

// The finishing stage of a launch: the bar full, the ready question, Notepad or Paint, the
// program's start and the window's idle look.
namespace launcher {
namespace {

using namespace platform;

constexpr std::string_view kNotepad = "NOTEPAD.EXE";

struct PaintProgram {
    std::string_view suffix;  // appended to each directory for the file test
    std::string_view name;    // what is started
};

constexpr std::array<PaintProgram, 2> kPaintPrograms{{
    {"\\mspaint.exe", "mspaint.exe"},
    {"\\paint.exe", "paint.exe"},
}};

// The first length characters of a directory text, or all of it when it is shorter.
std::string Prefix(const std::string& text, std::int32_t length) {
    return text.substr(0, static_cast<std::size_t>(std::max<std::int32_t>(length, 0)));
}

}  // namespace

void Form1::FinishingStage() {
    desktop_.SetProgressBar1Value(10000);
    std::string_view program = kNotepad;
    if (desktop_.ShowMessage(resources::kReadyQuestion, kMbYesNo + kMbIconInformation) == kIdNo) {
        desktop_.ShowMessage(resources::kPaintNotice, kMbIconError);
        program = ChoosePaint();
    }
    desktop_.StartProgram(program, kSwShowNormal);
    IdleReset();
}

std::string_view Form1::ChoosePaint() {
    for (const PaintProgram& paint : kPaintPrograms) {
        if (FoundInEitherDirectory(paint.suffix)) {
            return paint.name;
        }
    }
    desktop_.ShowMessage(resources::kPaintNotFound, kMbIconError);
    return kNotepad;
}

// Both directories are always tested, each on a file-system object of its own.
bool Form1::FoundInEitherDirectory(std::string_view suffix) {
    const std::string inWindows = Prefix(state_.WinDir, state_.WinDirLen).append(suffix);
    const std::string inSystem = Prefix(state_.SysDir, state_.SysDirLen).append(suffix);
    const auto windowsTest = desktop_.CreateFileSystemObject();
    const auto systemTest = desktop_.CreateFileSystemObject();
    const bool foundInWindows = windowsTest->FileExists(inWindows);
    const bool foundInSystem = systemTest->FileExists(inSystem);
    return foundInWindows || foundInSystem;
}

void Form1::IdleReset() {
    desktop_.SetProgressBar1Value(0);
    desktop_.SetProgressBar1Visible(false);
    desktop_.SetCommand1Enabled(true);
    desktop_.SetLabel1Visible(false);
    state_.Progress = 0;
    desktop_.SetMousePointer(kDefaultPointer);
    state_.LoopCount = 0;
}

}  // namespace launcher
