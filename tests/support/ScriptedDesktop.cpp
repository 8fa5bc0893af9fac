/*
 * Runs a program's desktop calls in memory and keeps one text line for each recorded step, so a
 * test can compare the order of what happened. A test first queues answers, random values,
 * failures and events, then lets the program run. Most operations go through Call, which counts,
 * records and may throw, and only then change the fields, so a failed write leaves the old value.
 * PumpEvents is where scripted clicks and close requests enter the program, and Attach must have
 * been called before one is due. The end of the program is a thrown ProgramEnded.
 */
#include "ScriptedDesktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/DirectoryBuffer.h"
#include "platform/EventDelivery.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"

namespace testing_desktop {
namespace {

std::string Bool(bool value) {
    return value ? "True" : "False";
}

std::string AnswerName(int answer) {
    switch (answer) {
        case platform::kIdOk:
            return "IDOK";
        case platform::kIdYes:
            return "IDYES";
        case platform::kIdNo:
            return "IDNO";
        default:
            return std::to_string(answer);
    }
}

std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Holds a reference to the desktop, which must outlive it because the destructor still writes
// there. The release goes through Record and not Call, so no injected failure can throw out of a
// destructor, and with copying deleted each object records one release.
class ScriptedFileSystemObject final : public platform::FileSystemObject {
public:
    explicit ScriptedFileSystemObject(ScriptedDesktop& desktop) : desktop_(desktop) {}
    ScriptedFileSystemObject(const ScriptedFileSystemObject&) = delete;
    ScriptedFileSystemObject& operator=(const ScriptedFileSystemObject&) = delete;
    ~ScriptedFileSystemObject() override { desktop_.Record("ReleaseFileSystemObject()"); }

    bool FileExists(std::string_view path) override {
        const bool exists = desktop_.existingFiles.contains(std::string(path));
        desktop_.Call("FileExists", "FileExists(\"" + std::string(path) + "\")->" + Bool(exists));
        return exists;
    }

private:
    ScriptedDesktop& desktop_;
};

void ScriptedDesktop::Answer(const std::vector<int>& answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void ScriptedDesktop::Randoms(std::initializer_list<float> values) {
    randoms_.insert(randoms_.end(), values);
}

void ScriptedDesktop::FailCall(const std::string& operation, int nth) {
    failures_[operation].insert(nth);
}

// Events given for the same pump keep the order in which they were added. One given for a pump
// that has already run is not delivered, as the count only rises.
void ScriptedDesktop::AtPump(int nth, Event event) {
    pumpEvents_.emplace(nth, event);
}

// Sets the fields directly: nothing is recorded, and neither rounding nor the size limits apply.
void ScriptedDesktop::SetGeometry(float newLeft, float newTop, float newWidth, float newHeight) {
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
}

// Keeps transcript order and takes a line once even if several prefixes match. "Width" matches
// both reads ("Width:") and writes ("Width=").
std::vector<std::string> ScriptedDesktop::Lines(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> lines;
    for (const std::string& line : transcript_) {
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const std::string& prefix) { return line.starts_with(prefix); })) {
            lines.push_back(line);
        }
    }
    return lines;
}

int ScriptedDesktop::Calls(const std::string& operation) const {
    const auto found = calls_.find(operation);
    return found == calls_.end() ? 0 : found->second;
}

bool ScriptedDesktop::UnusedFailures() const {
    return std::any_of(failures_.begin(), failures_.end(), [&](const auto& entry) {
        // Injected failures stay in their set after they fire, so the highest call number decides.
        // With failures at calls 1 and 3 and two calls made, 3 > 2 reports one unused.
        return !entry.second.empty() && *entry.second.rbegin() > Calls(entry.first);
    });
}

void ScriptedDesktop::Call(const std::string& operation, const std::string& line) {
    // The count rises before the failure check, so a failed call counts too: with a failure at 2,
    // the second call throws and the third goes through.
    const int nth = ++calls_[operation];
    const auto failing = failures_.find(operation);
    if (failing != failures_.end() && failing->second.contains(nth)) {
        Record(line + " !failed");
        throw platform::RuntimeError(operation + " failed");
    }
    Record(line);
}

float ScriptedDesktop::Realise(float requested, float minimum, std::optional<float> maximum) const {
    float realised = requested;
    if (geometry == Geometry::WholePixels) {
        // With pixels of 15 twips, 100 becomes 6.67 pixels, rounds to 7 and gives 105.
        realised = std::round(requested / platform::kTwipsPerPixel) * platform::kTwipsPerPixel;
    }
    // The limits come after the rounding, so a limit that is not a whole pixel is kept exactly.
    // The maximum is applied last and wins over a larger minimum.
    realised = std::max(realised, minimum);
    if (maximum) {
        realised = std::min(realised, *maximum);
    }
    return realised;
}

int ScriptedDesktop::ShowMessage(std::string_view text, int style) {
    int answer = platform::kIdOk;
    const bool yesNo = (style & platform::kButtonSetMask) == platform::kMbYesNo;
    if (yesNo) {
        if (answers_.empty()) {
            Record("ShowMessage(" + Hex(style) + ",\"" + std::string(text) + "\") unanswered");
            // A missing answer is an error in the test's script, so it throws a logic_error in
            // place of the RuntimeError used for injected failures, and the box is not counted as
            // a call.
            throw std::logic_error("no scripted answer for: " + std::string(text));
        }
        answer = answers_.front();
    }
    Call("ShowMessage",
         "ShowMessage(" + Hex(style) + ",\"" + std::string(text) + "\")->" + AnswerName(answer));
    // The answer leaves the queue only after Call has returned, so a box that fails keeps its
    // answer for the next Yes/No box.
    if (yesNo) {
        answers_.pop_front();
    }
    return answer;
}

void ScriptedDesktop::PumpEvents() {
    Call("PumpEvents", "PumpEvents()");
    const int nth = Calls("PumpEvents");
    const auto range = pumpEvents_.equal_range(nth);
    // The due events are copied out and erased before any is delivered, because a handler may pump
    // again. That inner pump has its own number and may change the map, which must not disturb
    // this loop.
    std::vector<Event> due;
    for (auto it = range.first; it != range.second; ++it) {
        due.push_back(it->second);
    }
    pumpEvents_.erase(range.first, range.second);
    for (const Event& event : due) {
        if (std::holds_alternative<Click>(event)) {
            // A click on a disabled button is dropped, not kept for a later pump.
            if (!command1Enabled) {
                Record("Command1_Click not delivered: disabled");
                continue;
            }
            Record("Command1_Click");
            platform::DeliverClick(*this, *events_);
        } else {
            const auto mode = std::get<CloseRequest>(event).unloadMode;
            const std::string request = "Form_QueryUnload(" + std::to_string(mode) + ")";
            Record(request);
            platform::DeliverClose(*this, *events_, mode);
            // Reached only when DeliverClose returns. If the delivery ends the program,
            // ProgramEnded passes through here and the remaining due events are lost.
            Record(request + " kept the window");
        }
    }
}

void ScriptedDesktop::Sleep(std::uint32_t milliseconds) {
    Call("Sleep", "Sleep(" + std::to_string(milliseconds) + ")");
}

void ScriptedDesktop::SeedRandom() {
    Call("SeedRandom", "SeedRandom()");
}

float ScriptedDesktop::NextRandom() {
    const float value = randoms_.empty() ? randomFallback : randoms_.front();
    Call("NextRandom", "NextRandom()->" + Number(value));
    // As with the answers, a failed draw leaves its value queued. The fallback is never used up.
    if (!randoms_.empty()) {
        randoms_.pop_front();
    }
    return value;
}

std::unique_ptr<platform::FileSystemObject> ScriptedDesktop::CreateFileSystemObject() {
    Call("CreateFileSystemObject", "CreateFileSystemObject()");
    return std::make_unique<ScriptedFileSystemObject>(*this);
}

void ScriptedDesktop::StartProgram(std::string_view name, int windowStyle) {
    Call("StartProgram",
         "StartProgram(\"" + std::string(name) + "\"," + std::to_string(windowStyle) + ")");
}

std::uint32_t ScriptedDesktop::Directory(const std::string& operation, const std::string& path,
                                         char* buffer, std::uint32_t size) {
    // Written to a scratch buffer first, so an injected failure or a result that does not fit
    // leaves the caller's buffer untouched. The copy takes result + 1 bytes to include the
    // terminator; a size of 0 copies nothing.
    std::string written(size, '\0');
    const std::uint32_t result = platform::WriteDirectory(path, written.data(), size);
    Call(operation, operation + "(" + std::to_string(size) + ")->" + std::to_string(result));
    if (result < size) {
        std::memcpy(buffer, written.data(), result + 1);
    }
    return result;
}

std::uint32_t ScriptedDesktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
    return Directory("GetWindowsDirectoryA", windowsDirectory, buffer, size);
}

std::uint32_t ScriptedDesktop::GetSystemDirectoryA(char* buffer, std::uint32_t size) {
    return Directory("GetSystemDirectoryA", systemDirectory, buffer, size);
}

// Uses Record, so the end is neither counted nor open to an injected failure. Throwing keeps the
// promise not to return.
void ScriptedDesktop::EndProgramNow() {
    Record("EndProgram()");
    throw ProgramEnded{0};
}

void ScriptedDesktop::ReportFailureAndEndNow(std::string_view error) {
    Record("ReportFailureAndEnd(\"" + std::string(error) + "\")");
    throw ProgramEnded{1};
}

float ScriptedDesktop::Left() {
    Call("Left", "Left:" + Number(left));
    return left;
}

float ScriptedDesktop::Top() {
    Call("Top", "Top:" + Number(top));
    return top;
}

float ScriptedDesktop::Width() {
    Call("Width", "Width:" + Number(width));
    return width;
}

float ScriptedDesktop::Height() {
    Call("Height", "Height:" + Number(height));
    return height;
}

void ScriptedDesktop::SetLeft(float twips) {
    Call("Left=", "Left=" + Number(twips));
    // A position has no real lower limit, hence the hugely negative minimum; negative places are
    // allowed.
    left = Realise(twips, -1e30F, std::nullopt);
}

void ScriptedDesktop::SetTop(float twips) {
    Call("Top=", "Top=" + Number(twips));
    top = Realise(twips, -1e30F, std::nullopt);
}

void ScriptedDesktop::SetWidth(float twips) {
    Call("Width=", "Width=" + Number(twips));
    width = Realise(twips, minimumWidth, maximumWidth);
}

void ScriptedDesktop::SetHeight(float twips) {
    Call("Height=", "Height=" + Number(twips));
    height = Realise(twips, minimumHeight, std::nullopt);
}

void ScriptedDesktop::Move(float newLeft, float newTop, float newWidth, float newHeight) {
    // One call for all four values: a failure injected for "Width=" does not touch it, and a
    // failed Move changes none of them.
    Call("Move", "Move(" + Number(newLeft) + "," + Number(newTop) + "," + Number(newWidth) + "," +
                     Number(newHeight) + ")");
    left = Realise(newLeft, -1e30F, std::nullopt);
    top = Realise(newTop, -1e30F, std::nullopt);
    width = Realise(newWidth, minimumWidth, maximumWidth);
    height = Realise(newHeight, minimumHeight, std::nullopt);
}

void ScriptedDesktop::Refresh() {
    Call("Refresh", "Refresh()");
}

void ScriptedDesktop::Show() {
    Call("Show", "Show()");
    // Only the first showing centres: a width of 4800 on a screen of 15360 gives a left of 5280.
    // Later ones keep the place.
    if (!shown) {
        left = Realise((screenWidth - width) / 2, -1e30F, std::nullopt);
        top = Realise((screenHeight - height) / 2, -1e30F, std::nullopt);
    }
    shown = true;
}

int ScriptedDesktop::WindowState() {
    Call("WindowState", "WindowState:" + std::to_string(windowState));
    return windowState;
}

void ScriptedDesktop::SetWindowState(int state) {
    Call("WindowState=", "WindowState=" + std::to_string(state));
    windowState = state;
}

void ScriptedDesktop::SetMousePointer(int pointer) {
    Call("MousePointer=", "MousePointer=" + std::to_string(pointer));
    mousePointer = pointer;
}

void ScriptedDesktop::SetCommand1Enabled(bool enabled) {
    Call("Command1.Enabled=", "Command1.Enabled=" + Bool(enabled));
    command1Enabled = enabled;
}

void ScriptedDesktop::SetLabel1Visible(bool visible) {
    Call("Label1.Visible=", "Label1.Visible=" + Bool(visible));
    label1Visible = visible;
}

void ScriptedDesktop::SetProgressBar1Visible(bool visible) {
    Call("ProgressBar1.Visible=", "ProgressBar1.Visible=" + Bool(visible));
    progressBar1Visible = visible;
}

void ScriptedDesktop::SetProgressBar1Value(float value) {
    const std::string line = "ProgressBar1.Value=" + Number(value);
    // NaN needs its own test because both comparisons are false for it. 0 and 10000 are accepted.
    // A refused value throws before Call, so it is not counted.
    if (std::isnan(value) || value < 0 || value > 10000) {
        Record(line + " !out of range");
        throw platform::RuntimeError("ProgressBar1.Value out of range");
    }
    Call("ProgressBar1.Value=", line);
    progressBar1Value = value;
}

}  // namespace testing_desktop
