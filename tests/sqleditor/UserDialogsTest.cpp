// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL history window, the favourites dialog and the record limit dialog over a temporary
// configuration directory.
#include "sqleditor/frmFavorite.h"
#include "sqleditor/frmRecords.h"
#include "sqleditor/frmSQLHistory.h"

#include "core/SqlHistory.h"
#include "core/StartupSettings.h"
#include "core/TextFile.h"
#include "core/UserFiles.h"
#include "platform/CodeEditor.h"
#include "support/EventLoop.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using platform::ui::Answer;
using Kind = RecordLimitInput::Kind;

namespace {

// Drives the dialogs through their named child widgets and checks what reaches the files, the
// editor and the Module1 globals. UserDirTest points those globals at a fresh temporary directory
// before each of its tests; HistoryWindow and FavoriteDialog build on it with helpers that open a
// window or run a dialog. Message boxes go through the UiHarness, which hands out queued answers
// and records what was shown. History entries must be written before open(), and an answer queued
// before the click that asks for it.
class UserDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Module1 keeps its state in globals that outlive a test, so directory, user name and
        // favourites are set anew each time. Without this, one test would see the favourites of
        // the one before.
        Module1::userDirectory = dir.path();
        Module1::winUserName = QStringLiteral("tester");
        for (Module1::Favorite& row : Module1::favTable)
            row = {};
        Module1::favCount = 0;
    }

    // Each test gets its own fixture object and so its own directory, which is removed with its
    // files when the fixture goes.
    QTemporaryDir dir;
    test::UiHarness ui;
};

// --- history window

class HistoryWindow : public UserDirTest {
protected:
    // ASSERT_NE can only be used in a function returning void, hence the helper hands its results
    // over in the members.
    void open()
    {
        editor = std::make_unique<platform::CodeEditor>();
        // The tests look for this text afterwards to tell whether a double click has replaced it.
        editor->setText(QStringLiteral("old text"));
        window = std::make_unique<frmSQLHistory>();
        window->setTxt(editor.get(), editor.get());
        window->show();
        grid = window->findChild<widgets::FlexGrid*>(QStringLiteral("msfgSQL"));
        ASSERT_NE(grid, nullptr);
    }

    void doubleClick(int row)
    {
        // Emitting the signal does not move the current cell. Row and column are set first, so
        // that the grid's current cell and the index in the signal agree, as after a real double
        // click.
        grid->setRow(row);
        grid->setCol(1);
        emit grid->doubleClicked(grid->model()->index(row, 1));
    }

    // Declared before the window, so it is destroyed after it; the window holds a pointer to this
    // editor.
    std::unique_ptr<platform::CodeEditor> editor;
    std::unique_ptr<frmSQLHistory> window;
    // Not owned here: it is a child of the window and is set by open().
    widgets::FlexGrid* grid = nullptr;
};

TEST_F(HistoryWindow, WithoutAHistoryFileTheGridIsEmptyAndTheFileIsCreated)
{
    open();
    EXPECT_EQ(grid->textMatrix(1, 1), QString());
    EXPECT_TRUE(QFile::exists(Module1::sqlHistoryFile()));
    EXPECT_EQ(QFileInfo(Module1::sqlHistoryFile()).size(), 0);
    // Row 1 exists but is blank, and a double click on a blank row must leave the editor alone.
    doubleClick(1);
    EXPECT_EQ(editor->text(), QStringLiteral("old text"));
}

TEST_F(HistoryWindow, RepeatedStatementsShowOnceNewestFirstAndADoubleClickFillsTheEditor)
{
    const QString file = Module1::sqlHistoryFile();
    // Fixed times a minute apart make the order certain, which the clock would not do for calls
    // this close together.
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    Module1::appendSqlHistory(file, QStringLiteral("select * from emp"), start);
    Module1::appendSqlHistory(file, QStringLiteral("select ename\nfrom emp\nwhere deptno = 10"), start.addSecs(60));
    Module1::appendSqlHistory(file, QStringLiteral("select * from emp"), start.addSecs(120));
    Module1::appendSqlHistory(file, QStringLiteral("select * from emp"), start.addSecs(180));
    open();

    EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("SQL_Statement"));
    EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral("SQL_Time"));
    // The three runs of "select * from emp" share one row, placed by a later run. Placed by the
    // first, at 0 seconds, it would stand below the other statement, run at 60 seconds. Only the
    // start is compared, which leaves room for text after the statement.
    EXPECT_TRUE(grid->textMatrix(1, 1).startsWith(QStringLiteral("select * from emp")));
    EXPECT_TRUE(grid->textMatrix(2, 1).startsWith(QStringLiteral("select ename\nfrom emp")));
    EXPECT_EQ(grid->textMatrix(3, 1), QString());

    doubleClick(2);
    EXPECT_EQ(editor->text().trimmed(), QStringLiteral("select ename\nfrom emp\nwhere deptno = 10"));
}

TEST_F(HistoryWindow, DeletingAsksFirstAndEmptiesFileAndGrid)
{
    Module1::appendSqlHistory(Module1::sqlHistoryFile(), QStringLiteral("select 1 from dual"),
                              QDateTime::currentDateTime());
    open();
    // The action is picked by position, so the tooltip check makes sure that it is the right one.
    QAction* deleteAll = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions().at(0);
    EXPECT_EQ(deleteAll->toolTip(), QStringLiteral("Delete all history records"));

    // The question comes up inside trigger(), so its answer has to be waiting by then. After No,
    // both file and grid must be as before.
    ui.answerNext(Answer::No);
    deleteAll->trigger();
    EXPECT_GT(QFileInfo(Module1::sqlHistoryFile()).size(), 0);
    EXPECT_FALSE(grid->textMatrix(1, 1).isEmpty());

    ui.answerNext(Answer::Yes);
    deleteAll->trigger();
    // Both questions are counted, the refused one too, so index 1 is the one answered with Yes.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.shown()[1].text, QStringLiteral("Do you want clear entire SQL history?"));
    EXPECT_EQ(ui.shown()[1].title, QStringLiteral("Tavik: SQL Editor"));
    EXPECT_TRUE(QFile::exists(Module1::sqlHistoryFile()));
    // Deleting empties the file but leaves it in place.
    EXPECT_EQ(QFileInfo(Module1::sqlHistoryFile()).size(), 0);
    EXPECT_TRUE(grid->textMatrix(1, 1).isEmpty());
    doubleClick(1);
    EXPECT_EQ(editor->text(), QStringLiteral("old text"));
}

// --- favourites

TEST(FavoriteFileName, IsAPlainFileNameOfItsOwn)
{
    struct Case {
        QString name;
        QStringList taken;
        QString file;
    };
    // Blanks are dropped, and characters such as slashes, colons and quotes become "_". Leading
    // dots go as well, so "../../etc/passwd" ends as "_.._etc_passwd.sql", a name without any
    // path, and ".." leaves nothing and falls back to "favorite". Taken names are compared without
    // regard to case: "x" meets "X.sql", then "x_2.sql", and gets "x_3.sql".
    const Case cases[] = {
        {QStringLiteral("My Query"), {}, QStringLiteral("MyQuery.sql")},
        {QStringLiteral("  lead blanks"), {}, QStringLiteral("leadblanks.sql")},
        {QStringLiteral("my query"), {QStringLiteral("myquery.sql")}, QStringLiteral("myquery_2.sql")},
        {QStringLiteral("x"), {QStringLiteral("X.sql"), QStringLiteral("x_2.sql")}, QStringLiteral("x_3.sql")},
        {QStringLiteral("../../etc/passwd"), {}, QStringLiteral("_.._etc_passwd.sql")},
        {QStringLiteral("a\\b:c*d?\"e<f>|"), {}, QStringLiteral("a_b_c_d__e_f__.sql")},
        {QStringLiteral(".."), {}, QStringLiteral("favorite.sql")},
        {QStringLiteral("Prüfung"), {}, QStringLiteral("Prüfung.sql")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(favoriteFileName(c.name, c.taken), c.file) << c.name.toStdString();
}

class FavoriteDialog : public UserDirTest {
protected:
    // Runs the dialog with a name and a statement; true when it closed.
    bool add(const QString& name, const QString& statement)
    {
        // click() returns after the handler has run, so visibility tells the outcome at once: an
        // accepted favourite closes the dialog and a refused one leaves it open.
        frmFavorite dialog;
        dialog.setStr(statement);
        dialog.show();
        dialog.findChild<QLineEdit*>(QStringLiteral("txtFav"))->setText(name);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return !dialog.isVisible();
    }

    QString statementFile(const QString& file) const { return Module1::favoritesFolder() + u'/' + file; }
};

TEST_F(FavoriteDialog, AddsTheStatementFileAndTheListLineThatReadBack)
{
    ASSERT_TRUE(add(QStringLiteral(" My Query"), QStringLiteral("  select sysdate from dual  ")));
    EXPECT_EQ(core::textfile::readLines(statementFile(QStringLiteral("MyQuery.sql"))),
              QStringList{QStringLiteral("select sysdate from dual")});
    // A list line is the name as typed, "@" and the file name. The leading blank survives in the
    // name, while the statement is trimmed and the file name has no blanks.
    EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile()),
              QStringList{QStringLiteral(" My Query@MyQuery.sql")});

    // Names that differ only in blanks keep files of their own; the backup is the list before.
    ASSERT_TRUE(add(QStringLiteral("MyQuery"), QStringLiteral("select 2 from dual")));
    EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile() + QStringLiteral(".old")),
              QStringList{QStringLiteral(" My Query@MyQuery.sql")});
    EXPECT_EQ(core::textfile::readLines(statementFile(QStringLiteral("MyQuery.sql"))),
              QStringList{QStringLiteral("select sysdate from dual")});
    EXPECT_EQ(core::textfile::readLines(statementFile(QStringLiteral("MyQuery_2.sql"))),
              QStringList{QStringLiteral("select 2 from dual")});

    // Reads the list back from disk into the table, whose rows count from 1.
    Module1::loadFavorites();
    ASSERT_EQ(Module1::favCount, 2);
    EXPECT_EQ(Module1::favTable[1].name, QStringLiteral(" My Query"));
    EXPECT_EQ(Module1::favTable[2].file, QStringLiteral("MyQuery_2.sql"));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FavoriteDialog, RefusesWhatTheListCannotHold)
{
    EXPECT_FALSE(add(QStringLiteral("   "), QStringLiteral("select 1 from dual")));
    EXPECT_FALSE(add(QStringLiteral("empty"), QStringLiteral("  ")));
    // "@" separates name and file in a list line, so a name containing it could not be read back.
    EXPECT_FALSE(add(QStringLiteral("me@work"), QStringLiteral("select 1 from dual")));
    EXPECT_EQ(Module1::favCount, 0);
    EXPECT_FALSE(QFile::exists(Module1::favoritesFile()));

    // The table is filled directly, without files, from row 1 up to and including maxFavorites.
    for (int i = 1; i <= Module1::maxFavorites; ++i)
        Module1::favTable[std::size_t(i)] = {QStringLiteral("f%1").arg(i), QStringLiteral("f%1.sql").arg(i)};
    Module1::favCount = Module1::maxFavorites;
    // Forgets the messages of the three refusals above, so that the comparison below sees the last
    // one alone.
    ui.clear();
    EXPECT_FALSE(add(QStringLiteral("one more"), QStringLiteral("select 1 from dual")));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Maximum number of favorites exceeded")});
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Tavik: Favorites Message"));
    EXPECT_EQ(Module1::favCount, Module1::maxFavorites);
    // A refused favourite must not leave a statement file behind; this is the name it would have
    // had.
    EXPECT_FALSE(QFile::exists(statementFile(QStringLiteral("onemore.sql"))));
}

// --- record limit

TEST(RecordLimit, ReadsNumbersRoundsAndRefusesTheRest)
{
    struct Case {
        QString text;
        Kind kind;
        qint32 limit;
    };
    // 10000 is the highest limit taken over; 10001 and anything above it that still fits 32 bits
    // gives 0. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Numbers
    // beyond 32 bits are a kind of their own, TooLarge, and an empty text means Keep.
    const Case cases[] = {
        {QStringLiteral("500"), Kind::Limit, 500},
        {QStringLiteral(" 10000 "), Kind::Limit, 10000},
        {QStringLiteral("10001"), Kind::Limit, 0},
        {QStringLiteral("2147483647"), Kind::Limit, 0},
        {QStringLiteral("0"), Kind::Limit, 0},
        {QStringLiteral("12.5"), Kind::Limit, 12},
        {QStringLiteral("13.5"), Kind::Limit, 14},
        {QStringLiteral("1e3"), Kind::Limit, 1000},
        {QStringLiteral(""), Kind::Keep, 0},
        {QStringLiteral("abc"), Kind::NotNumeric, 0},
        {QStringLiteral("12345678901"), Kind::TooLarge, 0},
        {QStringLiteral("-5"), Kind::Negative, 0},
    };
    for (const Case& c : cases) {
        const RecordLimitInput input = readRecordLimit(c.text);
        EXPECT_EQ(input.kind, c.kind) << c.text.toStdString();
        // The limit means something for this kind only; the zeros in the other rows are fillers.
        if (c.kind == Kind::Limit) {
            EXPECT_EQ(input.limit, c.limit) << c.text.toStdString();
        }
    }
}

TEST_F(UserDirTest, RecordDialogSetsTheLimitOrStaysOpenWithTheReason)
{
    Module1::rowLimit = 250;
    frmRecords dialog;
    dialog.show();
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtRecords"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    EXPECT_TRUE(box->text().isEmpty());

    // One text for each kind of refusal: not numeric, negative, too large. The text stays in the
    // box and the limit stays at 250.
    for (const QString& refused : {QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("99999999999")}) {
        box->setText(refused);
        ok->click();
        EXPECT_TRUE(dialog.isVisible()) << refused.toStdString();
        EXPECT_EQ(box->text(), refused);
        EXPECT_EQ(Module1::rowLimit, 250);
    }
    ASSERT_EQ(ui.shown().size(), 3);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Value entered should be numeric"));
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Set records"));

    box->setText(QStringLiteral("750"));
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Module1::rowLimit, 750);

    // An empty box is accepted and closes the dialog, with the limit still at the 750 set before.
    frmRecords blank;
    blank.show();
    blank.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(blank.isVisible());
    EXPECT_EQ(Module1::rowLimit, 750);
}

} // namespace
