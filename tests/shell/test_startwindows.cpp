// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StartupSettings.h"
#include "platform/Paths.h"
#include "shell/ProgramVersion.h"
#include "shell/frmSplash.h"
#include "shell/frmTip.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Points the shipped-resources folder elsewhere for one test.
class ResourceDirectory {
public:
    // The old value is read in the initialiser, before the body overwrites it, and the destructor
    // puts it back. An object of this class must exist before the window that is to read from the
    // folder.
    explicit ResourceDirectory(const QString& path)
        : m_previous(qgetenv("TAVIK_RESOURCE_DIR"))
    {
        qputenv("TAVIK_RESOURCE_DIR", path.toLocal8Bit());
    }
    ~ResourceDirectory() { qputenv("TAVIK_RESOURCE_DIR", m_previous); }

private:
    QByteArray m_previous;
};

// Sets the application version for the lifetime of the object. The destructor runs even when an
// ASSERT leaves the test early, so the version does not leak into other tests.
class VersionOverride {
public:
    explicit VersionOverride(const QString& version)
        : m_previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~VersionOverride() { QCoreApplication::setApplicationVersion(m_previous); }

private:
    QString m_previous;
};

// Returns the path even if writing failed; the failure is recorded without ending the test. The
// file is closed on return, so its content is on disk before the caller opens it.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& contents)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// --- splash --------------------------------------------------------------------------------

TEST(VersionText, JoinsTheThreeNumbers)
{
    EXPECT_EQ(shell::versionText(2, 1, 3), "Version 2.1.3");
    const VersionOverride version("4.12.7");
    EXPECT_EQ(shell::programVersionText(), "Version 4.12.7");
    // Missing parts of a version count as 0, so "5" reads as 5.0.0. The override above still
    // restores the version it saved at the start, not "4.12.7".
    QCoreApplication::setApplicationVersion("5");
    EXPECT_EQ(shell::programVersionText(), "Version 5.0.0");
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        splash.show();
        frame = splash.findChild<QFrame*>("Frame1");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `frame`
        // without checking it.
        ASSERT_NE(frame, nullptr);
    }

    // Sends the move straight to the splash window, with a position in its own coordinates,
    // whichever child lies at that point. The real mouse pointer plays no part.
    void moveTo(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, splash.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&splash, &move);
    }

    // Must stay above `splash`, so that the version is already set when the window is constructed.
    VersionOverride version{"2.1.3"};
    frmSplash splash;
    QFrame* frame = nullptr;
};

TEST_F(SplashTest, ShowsProductAndVersion)
{
    EXPECT_EQ(splash.findChild<QLabel*>("lblProductName")->text(), "Tavik for Oracle");
    EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version 2.1.3");
    EXPECT_EQ(splash.findChild<QLabel*>("Label1")->text(), "Press any key or click to continue");
    EXPECT_FALSE(splash.findChild<QLabel*>("imgLogo")->pixmap().isNull());
}

TEST_F(SplashTest, AnyKeyCloses)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&splash, &key);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(SplashTest, AClickOnTheFrameCloses)
{
    // Sent to the frame, not to the window, and in the frame's coordinates: a click on a child has
    // to close the splash too.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), frame->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &press);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashTest, MovingOverTheFrameKeepsItMovingOverTheMarginCloses)
{
    // The window has to tell the two moves apart by position alone: the centre of the frame keeps
    // it open, while (1, 1) lies in the margin outside the frame.
    moveTo(frame->geometry().center());
    EXPECT_TRUE(splash.isVisible());
    moveTo(QPoint(1, 1));
    EXPECT_FALSE(splash.isVisible());
}

// --- tip of the day --------------------------------------------------------------------------

TEST(TipsFile, EveryLineIsOneTip)
{
    // A line break ends a line and does not start another one: "one\n" is one tip, "\n" is one
    // empty tip and empty content is none. An empty line in between counts, so "one\n\nthree"
    // gives three tips. A carriage return before the break is dropped, and the bytes are read as
    // UTF-8.
    const struct {
        QByteArray contents;
        QStringList tips;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\n\nthree", {"one", "", "three"}},
        {"\n", {""}},
        {"one\r\n\r\n", {"one", ""}},
        {"caf\xc3\xa9\n", {QString::fromUtf8("café")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmTip::parseTips(c.contents), c.tips) << c.contents.toStdString();
}

TEST(TipsFile, RandomValuesCoverEveryTipNumber)
{
    // Numbers start at 1 and each tip gets an equal share of the range from 0 up to 1. With 5
    // tips, 0.1999 * 5 = 0.9995 gives tip 1, 0.2 * 5 = 1 gives tip 2 and 0.99999 * 5 = 4.99995
    // gives tip 5. A count of 0 still gives 1, so callers must check for an empty list.
    const struct {
        double random;
        int count;
        int number;
    } cases[] = {{0.0, 5, 1}, {0.1999, 5, 1}, {0.2, 5, 2}, {0.99999, 5, 5}, {0.5, 1, 1}, {0.7, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(frmTip::tipNumberFor(c.random, c.count), c.number) << c.random << " of " << c.count;
}

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // With 0 here the tip window would unload itself while being constructed and load no tips.
        Module1::settings.tipofday = 1;
    }
    void TearDown() override { Module1::settings.tipofday = m_savedTipOfDay; }

    QLabel* tipText(frmTip& tip) const { return tip.findChild<QLabel*>("lblTipText"); }

    QTemporaryDir dir;

private:
    // Initialised when the fixture is constructed, which is before SetUp changes the setting.
    const qint32 m_savedTipOfDay = Module1::settings.tipofday;
};

TEST_F(TipWindowTest, ShippedTipsLoadAtStart)
{
    frmTip tip;
    EXPECT_FALSE(tip.isUnloaded());
    EXPECT_EQ(tip.windowTitle(), "Tip of the Day");
    // These bounds hold for the shipped tips file; adding tips beyond 30 means changing them here.
    EXPECT_GE(tip.tips().size(), 20);
    EXPECT_LE(tip.tips().size(), 30);
    for (const QString& line : tip.tips())
        EXPECT_FALSE(line.trimmed().isEmpty());
    // Tip numbers start at 1 and list positions at 0; a number of 0 would make the next line read
    // position -1.
    ASSERT_GE(tip.currentTip(), 1);
    EXPECT_EQ(tipText(tip)->text(), tip.tips().at(tip.currentTip() - 1));
}

TEST_F(TipWindowTest, MissingFileShowsTheNotFoundText)
{
    // Needs to come before the window, which loads its tips in the constructor. The folder is
    // empty, so no file is found.
    const ResourceDirectory resources(dir.path());
    frmTip tip;
    EXPECT_TRUE(tip.tips().isEmpty());
    EXPECT_EQ(tipText(tip)->text(), "That the TIPOFDAY.TXT file was not found? ");
    // With no tips there is nothing to pick, so the button must leave the text alone.
    tip.findChild<QPushButton*>("cmdNextTip")->click();
    EXPECT_EQ(tipText(tip)->text(), "That the TIPOFDAY.TXT file was not found? ");
    EXPECT_FALSE(tip.LoadTips(""));
    EXPECT_FALSE(tip.LoadTips(dir.filePath("nothing.txt")));
}

TEST_F(TipWindowTest, OneLineAlwaysShowsThatLine)
{
    frmTip tip;
    // Replaces the tips loaded by the constructor and shows one at once, since the first round of
    // the loop checks the label before any click.
    ASSERT_TRUE(tip.LoadTips(writeFile(dir, "one.txt", "The only tip\r\n")));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(tipText(tip)->text(), "The only tip");
        tip.findChild<QPushButton*>("cmdNextTip")->click();
    }
}

TEST_F(TipWindowTest, NextTipReachesEveryLineEmptyOnesIncluded)
{
    frmTip tip;
    ASSERT_TRUE(tip.LoadTips(writeFile(dir, "three.txt", "first\n\nthird\n")));
    ASSERT_EQ(tip.tips(), (QStringList{"first", "", "third"}));
    QSet<QString> seen;
    QPushButton* next = tip.findChild<QPushButton*>("cmdNextTip");
    // The choice is random, so the loop stops once all three were seen and gives up after 500
    // clicks. With even chances, a tip is missed that often with a probability of (2/3)^500, which
    // is practically zero.
    for (int i = 0; i < 500 && seen.size() < 3; ++i) {
        next->click();
        seen.insert(tipText(tip)->text());
        EXPECT_EQ(tipText(tip)->text(), tip.tips().at(tip.currentTip() - 1));
    }
    EXPECT_EQ(seen, (QSet<QString>{"first", "", "third"}));
}

TEST_F(TipWindowTest, OkCloses)
{
    frmTip tip;
    tip.show();
    tip.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.result(), QDialog::Accepted);
    EXPECT_TRUE(tip.findChild<QPushButton*>("cmdOK")->isDefault());
}

TEST_F(TipWindowTest, SettingZeroUnloadsAtOnceWithoutShowing)
{
    // Has to be set before the window is constructed, as that is when it is read. TearDown
    // restores the setting.
    Module1::settings.tipofday = 0;
    frmTip tip;
    EXPECT_TRUE(tip.isUnloaded());
    EXPECT_TRUE(tip.tips().isEmpty());
    bool shown = false;
    // Fires only if exec starts an event loop. It then records that and closes the window, so the
    // test fails instead of hanging.
    QTimer::singleShot(0, &tip, [&] {
        shown = true;
        tip.reject();
    });
    // The result alone would not tell the two cases apart, as the timer's reject gives Rejected as
    // well; the flag does.
    EXPECT_EQ(tip.exec(), QDialog::Rejected);
    EXPECT_FALSE(shown);
}

} // namespace
