// The least Qt loop that does what a run's tick does: the window's events pumped, the bar
// moved and the label's blink toggled, the window repainted, then a sleep to the end of the
// 100 ms pause. What the program's tick is measured against: wall and CPU time a tick.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 50;
    const QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(316, 136);
    QLabel label(QStringLiteral("起動中..."), &window);
    label.setGeometry(12, 72, 290, 25);
    QProgressBar bar(&window);
    bar.setGeometry(12, 100, 290, 17);
    bar.setTextVisible(false);
    window.show();
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuMilliseconds();
    for (int tick = 0; tick < ticks; ++tick) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        QApplication::processEvents();
        bar.setValue(tick % 100);
        label.setVisible(tick % 4 == 0);
        window.repaint();
        std::this_thread::sleep_until(end);
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("ticks %d wall/tick %.3f ms cpu/tick %.3f ms\n", ticks, wall / ticks,
                (CpuMilliseconds() - cpu) / ticks);
    return 0;
}
