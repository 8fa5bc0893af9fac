#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/Desktop.h"

namespace testing_desktop {

// Thrown by EndProgram and by the failure report: the program is over. No failure path of
// the program catches it.
struct ProgramEnded {
    int status = 0;
};

// How the window system realises a requested geometry.
enum class Geometry {
    Exact,        // as requested
    WholePixels,  // rounded to whole pixels of 15 twips
};

struct Click {};
struct CloseRequest {
    std::int16_t unloadMode = 0;
};
using Event = std::variant<Click, CloseRequest>;

// A desktop in memory: geometry, scripted answers and random values, failures injected at
// the Nth call of any operation, and a transcript of every call.
class ScriptedDesktop final : public platform::Desktop {
public:
    // Set-up.
    Geometry geometry = Geometry::Exact;
    float minimumWidth = 0;
    float minimumHeight = 0;
    std::optional<float> maximumWidth;
    std::string windowsDirectory = "C:\\WINDOWS";
    std::string systemDirectory = "C:\\WINDOWS\\system32";
    std::set<std::string> existingFiles;
    // The first showing centres the window on this screen.
    float screenWidth = 15360;
    float screenHeight = 11520;
    // Random values once the script has run out.
    float randomFallback = 0;

    void Attach(platform::FormEvents& events) { events_ = &events; }
    // Answers to the Yes/No boxes, in order; an OK box answers kIdOk by itself.
    void Answer(const std::vector<int>& answers);
    void Randoms(std::initializer_list<float> values);
    // The nth call (from 1) of the named operation fails; the names are those of the
    // transcript, with "=" for a property write ("Width=", "Command1.Enabled=").
    void FailCall(const std::string& operation, int nth);
    // An event that the nth pump (from 1) delivers.
    void AtPump(int nth, Event event);
    void SetGeometry(float left, float top, float width, float height);

    // What happened.
    [[nodiscard]] const std::vector<std::string>& Transcript() const { return transcript_; }
    void ClearTranscript() { transcript_.clear(); }
    // The transcript lines that start with one of the prefixes.
    [[nodiscard]] std::vector<std::string> Lines(std::initializer_list<std::string> prefixes) const;
    [[nodiscard]] int Calls(const std::string& operation) const;
    [[nodiscard]] std::size_t UnansweredQuestions() const { return answers_.size(); }
    // Whether a failure was injected for a call that was never made.
    [[nodiscard]] bool UnusedFailures() const;

    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    int windowState = 0;
    int mousePointer = 0;
    bool shown = false;
    bool command1Enabled = true;
    bool label1Visible = false;
    bool progressBar1Visible = false;
    float progressBar1Value = 0;

    // platform::Desktop
    int ShowMessage(std::string_view text, int style) override;
    void PumpEvents() override;
    void Sleep(std::uint32_t milliseconds) override;
    void SeedRandom() override;
    float NextRandom() override;
    std::unique_ptr<platform::FileSystemObject> CreateFileSystemObject() override;
    void StartProgram(std::string_view name, int windowStyle) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;
    std::uint32_t GetSystemDirectoryA(char* buffer, std::uint32_t size) override;
    float Left() override;
    float Top() override;
    float Width() override;
    float Height() override;
    void SetLeft(float twips) override;
    void SetTop(float twips) override;
    void SetWidth(float twips) override;
    void SetHeight(float twips) override;
    void Move(float left, float top, float width, float height) override;
    void Refresh() override;
    void Show() override;
    int WindowState() override;
    void SetWindowState(int state) override;
    void SetMousePointer(int pointer) override;
    void SetCommand1Enabled(bool enabled) override;
    void SetLabel1Visible(bool visible) override;
    void SetProgressBar1Visible(bool visible) override;
    void SetProgressBar1Value(float value) override;

protected:
    [[noreturn]] void EndProgramNow() override;
    [[noreturn]] void ReportFailureAndEndNow(std::string_view error) override;

private:
    friend class ScriptedFileSystemObject;
    // Counts the call, records the line and throws when the call is to fail.
    void Call(const std::string& operation, const std::string& line);
    void Record(const std::string& line) { transcript_.push_back(line); }
    float Realise(float requested, float minimum, std::optional<float> maximum) const;
    std::uint32_t Directory(const std::string& operation, const std::string& path, char* buffer,
                            std::uint32_t size);

    platform::FormEvents* events_ = nullptr;
    std::deque<int> answers_;
    std::deque<float> randoms_;
    std::map<std::string, int> calls_;
    std::map<std::string, std::set<int>> failures_;
    std::multimap<int, Event> pumpEvents_;
    std::vector<std::string> transcript_;
};

// Text of a number as the transcript shows it: whole numbers without a fraction.
std::string Number(double value);

}  // namespace testing_desktop
