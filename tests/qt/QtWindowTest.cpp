#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QWindow>

#include "CountingEvents.h"
#include "ExpectedTexts.h"
#include "QtDriver.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/qt/QtDesktop.h"

namespace {

using platform::qt::QtDesktop;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QtDesktop& Desktop() {
    return qt_tests::TheDesktop();
}

using testing_desktop::CountingEvents;

class QtWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Desktop(); }
    void SetUp() override { Desktop().Attach(events); }

    platform::qt::LauncherWindow& Window() { return Desktop().Window(); }
    CountingEvents events;
};

TEST_F(QtWindowTest, TheWindowOpensGrownToItsWorkingWidthWithOnlyTheFocusedButtonShowing) {
    QtDesktop& desktop = Desktop();
    EXPECT_EQ(Window().windowTitle(), Text(testing_desktop::kCaption));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().windowHandle()->isExposed());
    EXPECT_FLOAT_EQ(desktop.Width(), 4770);
    EXPECT_EQ(Window().frameGeometry().width(), 318);
    EXPECT_TRUE(Window().command1.isVisible());
    EXPECT_TRUE(Window().command1.hasFocus());
    EXPECT_FALSE(Window().label1.isVisible());
    EXPECT_FALSE(Window().progressBar1.isVisible());
    EXPECT_EQ(desktop.WindowState(), platform::kStateNormal);
    // The frame cannot be resized by dragging.
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
}

TEST_F(QtWindowTest, TheControlsFollowTheDesign) {
    EXPECT_EQ(Window().command1.text(), Text(testing_desktop::kButtonCaption));
    EXPECT_EQ(Window().command1.geometry(), QRect(47, 32, 217, 41));
    EXPECT_EQ(QFontInfo(Window().command1.font()).pixelSize(), 13);
    EXPECT_EQ(Window().label1.text(), Text(testing_desktop::kLabelCaption));
    EXPECT_EQ(Window().label1.geometry(), QRect(11, 80, 289, 25));
    EXPECT_EQ(QFontInfo(Window().label1.font()).pixelSize(), 19);
    EXPECT_EQ(Window().label1.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(Window().label1.autoFillBackground());
    EXPECT_EQ(Window().label1.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(Window().progressBar1.minimum(), 0);
    EXPECT_EQ(Window().progressBar1.maximum(), 10000);
    // The bar keeps the width of the client area at creation and runs past its right edge.
    EXPECT_EQ(Window().progressBar1.geometry(), QRect(0, 0, 409, 17));
    EXPECT_LT(Window().width(), Window().progressBar1.width());
    EXPECT_EQ(Window().label1.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Window().progressBar1.focusPolicy(), Qt::NoFocus);
    const QIcon icon = Window().windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
}

TEST_F(QtWindowTest, AJapaneseGothicFaceStandsInForTheDesignFace) {
    const QString family = QFontInfo(Window().command1.font()).family();
    EXPECT_TRUE(family.contains("Gothic") || family.contains("ゴシック")) << family.toStdString();
}

TEST_F(QtWindowTest, ACloseRequestIsRefusedAtOnceAndReachesTheHandlerFromTheEventLoop) {
    Window().close();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(events.closes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(events.closes, std::vector<std::int16_t>{platform::kUnloadFormControlMenu});
}

TEST_F(QtWindowTest, TheDirectoriesAreTheProgramFoldersWithTheWindowsBufferRules) {
    qunsetenv("NURAPON_WINDOWS_DIR");
    std::string buffer(50, ' ');
    EXPECT_EQ(Desktop().GetWindowsDirectoryA(buffer.data(), 50), 8U);
    EXPECT_EQ(buffer, std::string("/usr/bin") + '\0' + std::string(41, ' '));
    qputenv("NURAPON_SYSTEM_DIR", "/opt/programs");
    EXPECT_EQ(Desktop().GetSystemDirectoryA(buffer.data(), 50), 13U);
    EXPECT_EQ(buffer.substr(0, 14), std::string("/opt/programs") + '\0');
    qputenv("NURAPON_SYSTEM_DIR", QByteArray(60, 'x'));
    std::string untouched(50, ' ');
    EXPECT_EQ(Desktop().GetSystemDirectoryA(untouched.data(), 50), 61U);
    EXPECT_EQ(untouched, std::string(50, ' '));
    qunsetenv("NURAPON_SYSTEM_DIR");
}

}  // namespace
