// Memory and handles after 1, 10 and 100 launch cycles, through the scripted desktop and
// through the real window (with the boxes answered at once and no pause, so that 100 cycles
// take seconds, not minutes).
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ForwardingDesktop.h"
#include "ScriptedDesktop.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"
#include "platform/qt/QtDesktop.h"

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

int OpenHandles() {
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds) != nullptr) {
            ++count;
        }
        ::closedir(fds);
    }
    return count - 3;  // ".", ".." and the folder's own handle
}

class QuickDesktop final : public bench::ForwardingDesktop {
public:
    using ForwardingDesktop::ForwardingDesktop;
    int ShowMessage(std::string_view, int style) override {
        return (style & platform::kButtonSetMask) == platform::MB_YESNO ? platform::IDNO
                                                                         : platform::IDOK;
    }
    void Sleep(std::uint32_t) override {}
    void StartProgram(std::string_view, int) override {}
};

template <typename Cycle>
void Measure(const char* through, Cycle&& cycle) {
    int done = 0;
    for (const int target : {1, 10, 100}) {
        while (done < target) {
            cycle();
            ++done;
        }
        std::printf("%-16s %4d cycles: %7ld KiB resident, %3d handles\n", through, done,
                    ResidentKiB(), OpenHandles());
    }
}

}  // namespace

int main(int argc, char** argv) {
    {
        testing_desktop::ScriptedDesktop scripted;
        launcher::Form1 form(scripted);
        scripted.Attach(form);
        Measure("scripted desktop", [&] {
            scripted.Answer({platform::IDNO, platform::IDNO});
            form.Command1_Click();
            scripted.ClearTranscript();  // the harness's own record, not the program's
        });
    }
    platform::qt::QtDesktop real(argc, argv, launcher::kForm1Design);
    QuickDesktop desktop(real);
    launcher::Form1 form(desktop);
    real.Attach(form);
    form.Form_Load();
    Measure("real window", [&] { form.Command1_Click(); });
    std::fflush(stdout);
    std::_Exit(0);
}
