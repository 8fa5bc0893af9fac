// The pace of launch runs on the real desktop: the wall time of each run against its tick
// count times the 100 ms pause, with where a tick's overhead goes. The boxes are answered at
// once and no program is started, so what is measured is the run itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "ForwardingDesktop.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"
#include "platform/Values.h"
#include "platform/qt/QtDesktop.h"
#include "platform/xdg/FreedesktopSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the whole process, all threads together, so work done off the main thread counts
// too. 2 s and 500,000 ns give 2000.5.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Adds to the total instead of setting it, so repeated calls build up a sum and the caller must
// zero it first.
template <typename Operation>
void Timed(double& total, Operation&& operation) {
    const auto start = Clock::now();
    operation();
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class PacedDesktop final : public bench::AnsweringDesktop {
public:
    explicit PacedDesktop(platform::Desktop& inner) : AnsweringDesktop(inner, platform::kIdYes) {}
    // Still sleeps for real. Each call counts as one tick whatever its length, which the 100 ms a
    // tick in main relies on.
    void Sleep(std::uint32_t milliseconds) override {
        ++ticks;
        Timed(sleeping, [&] { ForwardingDesktop::Sleep(milliseconds); });
    }
    void PumpEvents() override {
        Timed(pumping, [&] { ForwardingDesktop::PumpEvents(); });
    }
    void SetProgressBar1Value(float value) override {
        Timed(setting, [&] { ForwardingDesktop::SetProgressBar1Value(value); });
    }
    // Shares its sum with the progress bar, as both are reported in one column.
    void SetLabel1Visible(bool visible) override {
        Timed(setting, [&] { ForwardingDesktop::SetLabel1Visible(visible); });
    }

    int ticks = 0;
    double sleeping = 0;
    double pumping = 0;
    double setting = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    platform::qt::QtDesktop real(std::make_unique<platform::xdg::FreedesktopSystem>(), argc, argv,
                                 launcher::kForm1Design);
    PacedDesktop desktop(real);
    // The form is built on the timing wrapper, so the calls it makes are counted, while Attach
    // goes to the real desktop itself.
    launcher::Form1 form(desktop);
    real.Attach(form);
    form.Form_Load();
    double totalOverhead = 0;
    int totalTicks = 0;
    std::vector<double> overshoots;
    double totalCpu = 0;
    std::printf(
        "run  ticks  wall ms  paced ms  overhead/tick ms  of it: sleep  pump  bar+label  "
        "cpu/tick ms\n");
    for (int run = 1; run <= runs; ++run) {
        // Clears the last run's sums and, before the first run, whatever Form_Load added.
        desktop.ticks = 0;
        desktop.sleeping = desktop.pumping = desktop.setting = 0;
        double wall = 0;
        const double cpuBefore = CpuMilliseconds();
        Timed(wall, [&] { form.Command1_Click(); });
        const double cpu = CpuMilliseconds() - cpuBefore;
        // With 55 ticks the pauses alone come to 5500 ms; a wall time of 5511 ms then leaves 11 /
        // 55 = 0.2 ms of overhead a tick.
        const double paced = desktop.ticks * 100.0;
        const double ticks = desktop.ticks;
        // The sleep column is only the time slept beyond 100 ms. The three parts need not add up
        // to the overhead, since the form's own work falls in none of them.
        std::printf("%3d  %5d  %7.1f  %8.1f  %16.3f  %12.3f  %4.3f  %9.3f  %11.3f\n", run,
                    desktop.ticks, wall, paced, (wall - paced) / ticks,
                    desktop.sleeping / ticks - 100, desktop.pumping / ticks,
                    desktop.setting / ticks, cpu / ticks);
        overshoots.push_back((wall - paced) / ticks);
        totalCpu += cpu;
        totalOverhead += wall - paced;
        totalTicks += desktop.ticks;
    }
    // One number serves as both milliseconds and per cent because the pause is 100 ms. Dividing
    // the sums weighs each run by its ticks, unlike the median below.
    std::printf("overall: %.3f ms a tick over its 100 ms pause (%.2f %%)\n",
                totalOverhead / totalTicks, totalOverhead / totalTicks);
    // The median and the range are read by position, so they need the sorted order. Five runs take
    // the third value; four also take the third, the upper of the middle two.
    std::sort(overshoots.begin(), overshoots.end());
    std::printf("median of runs: %.3f ms a tick over (%.2f %%), range %.3f-%.3f ms\n",
                overshoots[overshoots.size() / 2], overshoots[overshoots.size() / 2],
                overshoots.front(), overshoots.back());
    std::printf("cpu a tick: %.3f ms\n", totalCpu / totalTicks);
    // _Exit neither flushes stdio nor runs destructors, so the output must be flushed first or it
    // could be lost when piped.
    std::fflush(stdout);
    std::_Exit(0);
}
