/*
 * Checks the message box as the user meets it: its title, text, icon, buttons and default for a
 * given style number, and which keys answer it. ShowMessageBox blocks until the box closes, so
 * WithBox schedules the test's own code to run inside the box's event loop, and that code has to
 * close the box. The style tests press the default button; the key tests send real key events and
 * press a button themselves only if the box stayed open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/MessageStyle.h"
#include "platform/Values.h"
#include "platform/qt/MessageBox.h"

namespace platform::qt {
namespace {

QApplication& Application() {
    // Static, because QApplication keeps references to argc and argv for as long as it exists.
    static int argc = 1;
    static char name[] = "message_box_tests";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);  // lives until the process ends
    return *application;
}

// Shows a box and, once it is open, hands it to the test, which must close it.
int WithBox(std::string_view text, int style, const std::function<void(QMessageBox&)>& act) {
    Application();
    // A zero timer fires only once an event loop runs, which is the box's own, so the box is
    // already the active modal widget. Capturing by reference works because WithBox has not
    // returned by then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
    const MessageStyle decoded = DecodeMessageStyle(style);
    // A box without an answer gives 0.
    return AnswerId(decoded, ShowMessageBox(nullptr, text, decoded)).value_or(0);
}

QStringList ButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) {
        texts << button->text();
    }
    return texts;
}

struct StyleCase {
    int style;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString defaultButton;
};

void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << "style 0x" << std::hex << c.style;
}

class MessageBoxStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyleTest, TheStyleGivesTheIconButtonsAndDefaultUnderTheTitle) {
    const StyleCase& expected = GetParam();
    // Only the text is passed in; the title is expected to come from ShowMessageBox itself.
    WithBox("テキスト", expected.style, [&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("QUAZ"));
        EXPECT_EQ(box.text(), QStringLiteral("テキスト"));
        EXPECT_EQ(box.icon(), expected.icon);
        EXPECT_EQ(ButtonTexts(box), expected.buttons);
        ASSERT_NE(box.defaultButton(), nullptr);
        EXPECT_EQ(box.defaultButton()->text(), expected.defaultButton);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        // Closes the box so that its event loop ends and WithBox can return.
        box.defaultButton()->click();
    });
}

// The ampersand marks the mnemonic letter, Y or N, that the key tests press.
const QStringList kYesNo{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};

// 0x24 and 0x124 differ only by 0x100, which moves the default from the first button to the
// second. 0x44 and 0x40 differ by 4, which gives Yes and No in place of OK.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxStyleTest,
    ::testing::Values(StyleCase{0x24, QMessageBox::Question, kYesNo, kYesNo[0]},
                      StyleCase{0x124, QMessageBox::Question, kYesNo, kYesNo[1]},
                      StyleCase{0x44, QMessageBox::Information, kYesNo, kYesNo[0]},
                      StyleCase{0x10, QMessageBox::Critical, {"OK"}, "OK"},
                      StyleCase{0x30, QMessageBox::Warning, {"OK"}, "OK"},
                      StyleCase{0x40, QMessageBox::Information, {"OK"}, "OK"}));

struct KeyCase {
    int style;
    std::vector<Qt::Key> keys;
    Qt::KeyboardModifiers modifiers;
    int answer;  // 0: neither the keys nor the close box answer it
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << "style 0x" << std::hex << c.style << " after " << std::dec << c.keys.size() << " keys";
}

// The mnemonic cases aim at the button that is not the default: Y where 0x124 makes No the
// default, N where 0x24 makes Yes the default. The default button alone could not produce the
// expected answer.
class MessageBoxKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MessageBoxKeyTest, KeysAnswerAsOnTheSystemTheProgramWasDesignedFor) {
    const KeyCase& c = GetParam();
    bool stayedOpen = false;
    const int answer = WithBox("キー", c.style, [&](QMessageBox& box) {
        // Through the window, as the window system delivers keys, shortcuts included.
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(box.windowHandle(), key, c.modifiers);
        }
        // A mnemonic presses its button with a short animation.
        (void)QTest::qWaitFor([&] { return !box.isVisible(); }, c.answer == 0 ? 200 : 1000);
        // Where no answer is expected, the close box is tried as well, and it too must leave the
        // box open.
        if (box.isVisible() && c.answer == 0) {
            box.close();
        }
        // Ends a box that is still open, as the test would otherwise hang, and records that it had
        // to.
        if (box.isVisible()) {
            stayedOpen = true;
            box.buttons().constFirst()->click();
        }
    });
    if (c.answer == 0) {
        EXPECT_TRUE(stayedOpen);
    } else {
        // The rescue click presses the first button, Yes, which could match the expected answer by
        // accident; this check excludes that.
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(answer, c.answer);
    }
}

// Enter, Escape and the close box are the contract's (BackendContract); here the mnemonics,
// with and without Alt, and keys that are no answer.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeyTest,
                         ::testing::Values(KeyCase{0x124, {Qt::Key_Y}, Qt::NoModifier, kIdYes},
                                           KeyCase{0x24, {Qt::Key_N}, Qt::NoModifier, kIdNo},
                                           KeyCase{0x24, {Qt::Key_N}, Qt::AltModifier, kIdNo},
                                           KeyCase{0x124, {Qt::Key_Y}, Qt::AltModifier, kIdYes},
                                           KeyCase{0x24, {Qt::Key_Y}, Qt::ControlModifier, 0}));

}  // namespace
}  // namespace platform::qt
