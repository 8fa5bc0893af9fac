#include "QtDriver.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>

#include "BackendContract.h"
#include "launcher/Form1.h"
#include "launcher/Form1Design.h"

namespace qt_tests {

platform::qt::QtDesktop& TheDesktop() {
    static auto* desktop = [] {
        static int argc = 1;
        static char name[] = "qt_backend_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new platform::qt::QtDesktop(argc, argv, launcher::kForm1Design);
        static launcher::Form1 form(*made);
        form.Form_Load();
        return made;
    }();
    return *desktop;
}

namespace {

using contract::Closer;

class QtDriver final : public contract::BackendDriver {
public:
    platform::DesktopBase& Desktop() override { return TheDesktop(); }
    std::string ExpectedWindowsDirectory() override {
        qunsetenv("NURAPON_WINDOWS_DIR");
        return "/usr/bin";
    }
    std::string ExpectedSystemDirectory() override {
        qunsetenv("NURAPON_SYSTEM_DIR");
        return "/usr/local/bin";
    }
    bool WindowShown() override {
        return Window().isVisible() && Window().windowHandle()->isExposed();
    }
    bool ButtonHasFocus() override { return Window().command1.hasFocus(); }
    bool LabelShown() override { return Window().label1.isVisible(); }
    bool BarShown() override { return Window().progressBar1.isVisible(); }
    int BarPosition() override { return Window().progressBar1.value(); }
    void PressEnter() override { QTest::keyClick(&Window().command1, Qt::Key_Return); }
    void PressSpace() override { QTest::keyClick(&Window().command1, Qt::Key_Space); }
    // The window manager's close box arrives as a close event; a task manager and the end of
    // the session send signals.
    void RequestClose(Closer closer) override {
        switch (closer) {
            case Closer::User:
                Window().close();
                break;
            case Closer::TaskManager:
                std::raise(SIGTERM);
                break;
            case Closer::Session:
                std::raise(SIGHUP);
                break;
        }
    }
    void Settle() override {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }
    void WhileBoxShows(std::function<void()> action) override {
        auto* poll = new QTimer(&Window());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
            if (QApplication::activeModalWidget() != nullptr) {
                poll->stop();
                action();
            }
        });
        poll->start(20);
    }
    void DismissBox() override {
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    }

private:
    static platform::qt::LauncherWindow& Window() { return TheDesktop().Window(); }
};

contract::BackendDriver& Driver() {
    static QtDriver driver;
    return driver;
}

using contract::BackendContract;
INSTANTIATE_TEST_SUITE_P(Qt, BackendContract, ::testing::Values(&Driver));

}  // namespace
}  // namespace qt_tests
