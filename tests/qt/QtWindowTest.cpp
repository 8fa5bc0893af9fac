/*
 * Checks the Qt window itself: its title, frame, control geometry, fonts, icon sizes and its
 * handling of a close request. The tests share one desktop, built on first use, so the window and
 * its state carry over from one test to the next. Each test attaches its own event counter, which
 * refuses closes and so keeps the window open for the tests that follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QWindow>

#include "CountingEvents.h"
#include "ExpectedTexts.h"
#include "QtDriver.h"
#include "platform/Values.h"
#include "platform/qt/QtDesktop.h"

namespace {

using platform::qt::QtDesktop;

QString Text(std::string_view text) {
    // The length goes along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QtDesktop& Desktop() {
    return qt_tests::TheDesktop();
}

using testing_desktop::CountingEvents;

class QtWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Desktop(); }
    // The counter belongs to the fixture, which is made anew for each test, so the shared desktop
    // must get the new one before the body runs.
    void SetUp() override { Desktop().Attach(events); }

    platform::qt::LauncherWindow& Window() { return Desktop().Window(); }
    CountingEvents events;
};

// What the contract cannot see: the caption, the frame in Qt's pixels, the fixed size.
TEST_F(QtWindowTest, TheWindowOpensCaptionedAtItsWorkingWidthAndCannotBeResized) {
    EXPECT_EQ(Window().windowTitle(), Text(testing_desktop::kCaption));
    EXPECT_TRUE(Window().windowHandle()->isExposed());
    EXPECT_EQ(Window().frameGeometry().width(), 318);
    EXPECT_TRUE(Window().command1.isVisible());
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
}

// The design's twips rounded to the nearest pixel, as the frame's are.
TEST_F(QtWindowTest, TheControlsFollowTheDesign) {
    EXPECT_EQ(Window().command1.text(), Text(testing_desktop::kButtonCaption));
    EXPECT_EQ(Window().command1.geometry(), QRect(48, 32, 217, 41));
    // QFontInfo tells the font in use after matching, where QFont would tell the one asked for.
    EXPECT_EQ(QFontInfo(Window().command1.font()).pixelSize(), 13);
    EXPECT_EQ(Window().label1.text(), Text(testing_desktop::kLabelCaption));
    EXPECT_EQ(Window().label1.geometry(), QRect(12, 80, 289, 25));
    EXPECT_EQ(QFontInfo(Window().label1.font()).pixelSize(), 19);
    EXPECT_EQ(Window().label1.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(Window().label1.autoFillBackground());
    // The mask leaves out the vertical flags, so only the centring across is checked.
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
    // The handler runs only in this pass of the event loop; until then the list of closes must
    // stay empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.closes, std::vector<std::int16_t>{platform::kUnloadFormControlMenu});
}

}  // namespace
