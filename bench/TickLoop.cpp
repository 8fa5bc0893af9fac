// The least Qt loop that does what a launch run does, in the program's window as it stands at
// the working size: the button, the label and the bar of the design, in its faces and colours,
// the pixels over the X connection as the program sends them. The run's start (the bar shown,
// the button disabled, the busy pointer); each tick the window's events pumped, the bar moved
// and the label's blink toggled, the window repainted, then a sleep to the end of the 100 ms
// pause; the run's end. What the program's run is measured against: CPU time a tick.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "DesignControls.h"
#include "platform/qt/DesignLabel.h"

namespace {

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The client area of the program's window at the working width under openbox.
constexpr int kClientWidth = 316;
constexpr int kClientHeight = 136;
// A run's bar advances by a few hundredths a tick, then by 500 from the 51st.
constexpr int kBarStep = 190;

}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 55;
    // The program's window sends its pixels over the connection, not through shared memory.
    qputenv("QT_XCB_NO_MITSHM", "1");
    const QApplication application(argc, argv);
    const platform::WindowDesign& design = launcher::kForm1Design;
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(bench::Text(design.caption));
    window.setFixedSize(kClientWidth, kClientHeight);
    QPushButton button(bench::Text(design.command1.caption), &window);
    button.setGeometry(bench::ButtonRect());
    button.setFont(bench::ButtonFont());
    QLabel label(bench::Text(design.label1.caption), &window);
    label.setGeometry(bench::DesignRect(design.label1.bounds));
    platform::qt::DressLabel(label, design.label1);
    label.setVisible(false);
    QProgressBar bar(&window);
    bar.setGeometry(bench::DesignRect(design.progressBar1.bounds));
    bar.setRange(design.progressBar1.minimum, design.progressBar1.maximum);
    bar.setTextVisible(false);
    bar.setVisible(false);
    window.show();
    button.setFocus();
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuMilliseconds();
    bar.setValue(design.progressBar1.minimum);
    bar.setVisible(true);
    button.setEnabled(false);
    label.setVisible(true);
    window.setCursor(Qt::WaitCursor);
    for (int tick = 0; tick < ticks; ++tick) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        QApplication::processEvents();
        bar.setValue(std::min(design.progressBar1.maximum, tick * kBarStep));
        label.setVisible(tick % 4 == 3);
        window.repaint();
        std::this_thread::sleep_until(end);
    }
    bar.setVisible(false);
    button.setEnabled(true);
    button.setFocus();
    label.setVisible(false);
    window.setCursor(Qt::ArrowCursor);
    window.repaint();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("ticks %d wall/tick %.3f ms cpu/tick %.3f ms\n", ticks, wall / ticks,
                (CpuMilliseconds() - cpu) / ticks);
    return 0;
}
