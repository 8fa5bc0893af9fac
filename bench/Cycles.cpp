// Memory and handles after 1, 10 and 100 launch cycles, through the scripted desktop and
// through the real window (with the boxes answered at once and no pause, so that 100 cycles
// take seconds, not minutes).
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "ForwardingDesktop.h"
#include "ScriptedDesktop.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"
#include "platform/qt/QtDesktop.h"
#include "platform/xdg/FreedesktopSystem.h"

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

// Open handles, less the event handles that Qt's pooled worker threads hold: the pool starts
// and retires them on its own (at most one a core, each gone after 30 s unused).
int OpenHandles() {
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds)) {
            char target[256] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const auto length = ::readlink(link.c_str(), target, sizeof target - 1);
            if (length > 0 && std::string_view(target) != "anon_inode:[eventfd]") {
                ++count;
            }
        }
        ::closedir(fds);
    }
    return count - 1;  // the folder's own handle
}

int PooledThreads() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            std::ifstream name(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string comm;
            std::getline(name, comm);
            count += comm == "Thread (pooled)" ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

// No at every question, so that each cycle searches for Paint too; no pause.
class QuickDesktop final : public bench::AnsweringDesktop {
public:
    explicit QuickDesktop(platform::Desktop& inner) : AnsweringDesktop(inner, platform::kIdNo) {}
    void Sleep(std::uint32_t) override {}
};

template <typename Cycle>
void Measure(const char* through, Cycle&& cycle) {
    int done = 0;
    for (const int target : {1, 10, 100}) {
        while (done < target) {
            cycle();
            ++done;
        }
        std::printf("%-16s %4d cycles: %7ld KiB resident, %3d handles, %2d pooled threads\n",
                    through, done, ResidentKiB(), OpenHandles(), PooledThreads());
    }
}

}  // namespace

int main(int argc, char** argv) {
    {
        testing_desktop::ScriptedDesktop scripted;
        launcher::Form1 form(scripted);
        scripted.Attach(form);
        Measure("scripted desktop", [&] {
            scripted.Answer({platform::kIdNo, platform::kIdNo});
            form.Command1_Click();
            scripted.ClearTranscript();  // the harness's own record, not the program's
        });
    }
    platform::qt::QtDesktop real(std::make_unique<platform::xdg::FreedesktopSystem>(), argc, argv,
                                 launcher::kForm1Design);
    QuickDesktop desktop(real);
    launcher::Form1 form(desktop);
    real.Attach(form);
    form.Form_Load();
    Measure("real window", [&] { form.Command1_Click(); });
    std::fflush(stdout);
    std::_Exit(0);
}
