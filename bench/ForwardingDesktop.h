#pragma once

#include "platform/Desktop.h"
#include "platform/Values.h"

namespace bench {

// Passes every operation on to another desktop; a measurement overrides what it watches.
class ForwardingDesktop : public platform::Desktop {
public:
    explicit ForwardingDesktop(platform::Desktop& inner) : inner_(inner) {}

    int ShowMessage(std::string_view text, int style) override {
        return inner_.ShowMessage(text, style);
    }
    void PumpEvents() override { inner_.PumpEvents(); }
    void Sleep(std::uint32_t milliseconds) override { inner_.Sleep(milliseconds); }
    void SeedRandom() override { inner_.SeedRandom(); }
    float NextRandom() override { return inner_.NextRandom(); }
    std::unique_ptr<platform::FileSystemObject> CreateFileSystemObject() override {
        return inner_.CreateFileSystemObject();
    }
    void StartProgram(std::string_view name, int style) override {
        inner_.StartProgram(name, style);
    }
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override {
        return inner_.GetWindowsDirectoryA(buffer, size);
    }
    std::uint32_t GetSystemDirectoryA(char* buffer, std::uint32_t size) override {
        return inner_.GetSystemDirectoryA(buffer, size);
    }
    float Left() override { return inner_.Left(); }
    float Top() override { return inner_.Top(); }
    float Width() override { return inner_.Width(); }
    float Height() override { return inner_.Height(); }
    void SetLeft(float twips) override { inner_.SetLeft(twips); }
    void SetTop(float twips) override { inner_.SetTop(twips); }
    void SetWidth(float twips) override { inner_.SetWidth(twips); }
    void SetHeight(float twips) override { inner_.SetHeight(twips); }
    void Move(float l, float t, float w, float h) override { inner_.Move(l, t, w, h); }
    void Refresh() override { inner_.Refresh(); }
    void Show() override { inner_.Show(); }
    int WindowState() override { return inner_.WindowState(); }
    void SetWindowState(int state) override { inner_.SetWindowState(state); }
    void SetMousePointer(int pointer) override { inner_.SetMousePointer(pointer); }
    void SetCommand1Enabled(bool enabled) override { inner_.SetCommand1Enabled(enabled); }
    void SetLabel1Visible(bool visible) override { inner_.SetLabel1Visible(visible); }
    void SetProgressBar1Visible(bool visible) override { inner_.SetProgressBar1Visible(visible); }
    void SetProgressBar1Value(float value) override { inner_.SetProgressBar1Value(value); }

protected:
    // Enters by the wrapped desktop's EndProgram, not its EndProgramNow, so whatever EndProgram
    // does around that hook is done for the wrapped desktop too. The failure report below follows
    // the same pattern.
    void EndProgramNow() override { inner_.EndProgram(); }
    void ReportFailureAndEndNow(std::string_view error) override {
        inner_.ReportFailureAndEnd(error);
    }

private:
    // Held by reference and not owned: the wrapped desktop must outlive this object.
    platform::Desktop& inner_;
};

// Answers every box at once, Yes/No boxes with the given answer, and starts no program: what
// a measurement of the program's own work needs.
class AnsweringDesktop : public ForwardingDesktop {
public:
    AnsweringDesktop(platform::Desktop& inner, int yesNoAnswer)
        : ForwardingDesktop(inner), yesNoAnswer_(yesNoAnswer) {}

    // The mask drops the style bits outside the button set, so a Yes/No box still matches when its
    // style carries other flags. Every other button set gets kIdOk, even one that has no OK
    // button.
    int ShowMessage(std::string_view, int style) override {
        return (style & platform::kButtonSetMask) == platform::kMbYesNo ? yesNoAnswer_
                                                                        : platform::kIdOk;
    }
    // Returns normally, so the caller goes on as after a start that succeeded.
    void StartProgram(std::string_view, int) override {}

private:
    int yesNoAnswer_;
};

}  // namespace bench
