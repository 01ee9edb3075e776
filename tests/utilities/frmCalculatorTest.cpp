// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalculatorKeys.h"

#include "support/UiHarness.h"
#include "core/DialogRegistry.h"
#include "platform/Ui.h"
#include "utilities/RegisterUtilities.h"
#include "utilities/frmCalculator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Presses the calculator's keys by object name and compares the text in its display, so the window
// and the engine behind it are tested together. Each test gets a new window that is never shown;
// click() plays a row of keys, key() finds each one, and display() reads the result. The last test
// instead takes the dialog from the registry and runs it modally. Computed numbers appear with a
// leading blank in place of a plus sign.
class CalculatorWindow : public ::testing::Test {
protected:
    QPushButton* key(const char* name) const
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // Takes several key names in one string, separated by blanks, and presses them from left to
    // right.
    void click(const char* names) const
    {
        for (const QString& name : test::captions(names))
            key(name.toLatin1().constData())->click();
    }
    QString display() const { return window.findChild<QLineEdit*>(QStringLiteral("txtDisplay"))->text(); }

    frmCalculator window;
};

TEST_F(CalculatorWindow, StartsAsLoaded)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("frmCalculator"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Scientific Calculator"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(display().isEmpty());
    EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("optRadian"))->isChecked());
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("txtDisplay"))->toolTip(),
              QStringLiteral("DISPLAYS THE NUMBERS"));
    EXPECT_TRUE(key("Equal")->isDefault());
}

TEST_F(CalculatorWindow, KeysDriveTheDisplay)
{
    // The number in ButtonNum() is one below its digit, so this is 2 + 3 = 5.
    click("ButtonNum(1) cmdPlus ButtonNum(2) Equal");
    EXPECT_EQ(display(), QStringLiteral(" 5"));
    // A repeated Equal adds the first operand again: 5 + 2 = 7, not 5 + 3.
    click("Equal");
    EXPECT_EQ(display(), QStringLiteral(" 7"));
    click("Memory Clear Recall");
    EXPECT_EQ(display(), QStringLiteral(" 7"));
    // Typed digits appear as entered, with the leading zero and no blank; results lack that zero.
    click("Button_Zero Poin Button_Zero ButtonNum(4)");
    EXPECT_EQ(display(), QStringLiteral("0.05"));
    // ClearAll also empties the memory, so Recall gives 0 and no longer the stored 7.
    click("ClearAll Recall");
    EXPECT_EQ(display(), QStringLiteral(" 0"));
    // 5 percent is .05, and the display puts it with its blank behind a "0".
    click("Clear ButtonNum(4) Percent");
    EXPECT_EQ(display(), QStringLiteral("0 .05"));
}

TEST_F(CalculatorWindow, TypedTextIsAnOperand)
{
    // The text is set without any key press, so the operator must read the display itself: 12 * 3
    // = 36.
    window.findChild<QLineEdit*>(QStringLiteral("txtDisplay"))->setText(QStringLiteral("12"));
    click("cmdMul ButtonNum(2) Equal");
    EXPECT_EQ(display(), QStringLiteral(" 36"));
}

TEST_F(CalculatorWindow, ATypedNumberTooLargeForTheCalculatorIsAnOverflow)
{
    // The first two values, 5e399 and -1e397, exceed a double's range of about 1.8e308. The last
    // two lie below its smallest positive value and count as 0, so adding 1 gives 1.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0.5e400", "Overflow"}, {"-.001e400", "Overflow"}, {"0.5e-400", " 1"}, {"25e-330", " 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtDisplay"));
        box->clear();
        box->setFocus();
        // Real key events pass through the box's own input handling, which setText() would skip.
        QTest::keyClicks(box, QLatin1String(c.typed));
        click("cmdPlus ButtonNum(0) Equal");
        EXPECT_EQ(display(), QLatin1String(c.shown));
        click("Clear");
    }
}

TEST_F(CalculatorWindow, DegreeOptionScalesAngles)
{
    window.findChild<QRadioButton*>(QStringLiteral("optDegree"))->click();
    // Types 30, whose sine in degrees is .5; in radians it would be about -.99.
    click("ButtonNum(2) Button_Zero cmdSin");
    EXPECT_EQ(display(), QStringLiteral(" .5"));
    window.findChild<QRadioButton*>(QStringLiteral("optRadian"))->click();
    click("cmdPi cmdCos");
    EXPECT_EQ(display(), QStringLiteral("-1"));
}

TEST_F(CalculatorWindow, ModeKeysShowTheirState)
{
    QPushButton* second = key("cmd2ndHalf");
    EXPECT_TRUE(second->styleSheet().contains(QLatin1String("white")));
    click("cmd2ndHalf");
    EXPECT_TRUE(second->styleSheet().contains(QLatin1String("yellow")));
    // A second press leads on to a third state, red, and not back to white.
    click("cmd2ndHalf");
    EXPECT_TRUE(second->styleSheet().contains(QLatin1String("red")));
    click("cmdShift");
    EXPECT_TRUE(key("cmdShift")->styleSheet().contains(QLatin1String("yellow")));
    EXPECT_TRUE(window.engine().inverse());
}

TEST(CalculatorRegistration, OpensModallyFromTheRegistry)
{
    DialogRegistry registry;
    registerUtilityDialogs(registry);
    std::unique_ptr<QDialog> dialog = registry.create(QStringLiteral("frmCalculator"));
    ASSERT_NE(dynamic_cast<frmCalculator*>(dialog.get()), nullptr);

    test::UiHarness ui;
    QString shownThen;
    // The answer must be queued before showModal(), which returns only when the dialog has ended.
    // The display is read inside it, while the dialog is up.
    ui.answerNextModal([&shownThen](QDialog& shown) {
        shown.findChild<QPushButton*>(QStringLiteral("cmdPi"))->click();
        shownThen = shown.findChild<QLineEdit*>(QStringLiteral("txtDisplay"))->text();
        return int(QDialog::Accepted);
    });
    platform::ui::showModal(*dialog);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().front().kind, test::UiHarness::Kind::Modal);
    EXPECT_EQ(ui.shown().front().text, QStringLiteral("frmCalculator"));
    EXPECT_EQ(shownThen, QStringLiteral(" 3.14159265358979"));
}

} // namespace
