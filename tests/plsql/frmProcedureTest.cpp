// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "core/ConnTable.h"
#include "core/DescribeOpener.h"
#include "core/DialogRegistry.h"
#include "plsql/LineNumberGutter.h"
#include "plsql/frmProcedure.h"
#include "sqleditor/frmFind.h"
#include "sqleditor/frmObject.h"
#include "sqleditor/frmObjectColumn.h"
#include "support/EventLoop.h"
#include "support/ServerWaitProbe.h"
#include "support/Input.h"
#include "widgets/ListView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QPointer>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <chrono>
#include <functional>

namespace {

// Tests the frmProcedure editor window through real key and mouse events: its undo history,
// colouring, name lookups, line gutter, compile run and dialogs. SetUp fills slot 1 of the shared
// connection table and opens a window tagged with that slot; tests that need another text or owner
// replace it through open(). Key helpers drain the event queue after each key, because the
// colouring is queued and would otherwise not be there to read. Compile tests wait until
// isCompiling() turns false before they read panels, error pane or the server's log.
class RichTextEditorTest : public plsqltest::PlsqlTest {
protected:
    void SetUp() override
    {
        PlsqlTest::SetUp();
        // The slot number must equal the tag that open() gives the window. The captions checked
        // further down show this connection as SCOTT@ORCL.
        Module1::connTable[1] = ConnEntry{conn, "scott", "tiger", "ORCL", {}, "DSN=ORCL;Uid=scott;Pwd=tiger", 2, "SCOTT"};
        window = open(QStringLiteral("scott"));
    }

    // The table is shared by the tests of the process, so the slot is emptied again. The window
    // itself is still alive here and goes with the fixture.
    void TearDown() override { Module1::connTable[1] = ConnEntry{}; }

    // Makes a window for the given owner on the fixture's connection. The text goes in last; a
    // text that isn't empty counts as a second history state after the empty box, while an empty
    // one leaves a single state.
    std::unique_ptr<frmProcedure> open(const QString& owner, const QString& text = {})
    {
        auto created = std::make_unique<frmProcedure>();
        created->setUserPwd(owner, owner, QStringLiteral("orcl"));
        created->setDbc(conn);
        created->setTag(QStringLiteral("1"));
        created->richTextEditor()->setPlainText(text);
        return created;
    }

public:
    // Public, like the key helpers after it, because the edits in UndoCase are lambdas outside the
    // class that call them on the fixture.
    QTextEdit& box() const { return *window->richTextEditor(); }
    std::string text() const { return box().toPlainText().toStdString(); }
    // Each key, then what the window queued for it (the colouring).
    void type(const QString& keys) const
    {
        for (const QChar c : keys) {
            QTest::keyClicks(&box(), QString(c));
            test::drainEvents();
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&box(), k, modifiers);
        test::drainEvents();
    }
    void undo() const { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() const { key(Qt::Key_Y, Qt::ControlModifier); }
    // Anchors the selection at from and leaves the caret at to; equal values just place the caret,
    // as in select(8, 8).
    void select(int from, int to) const
    {
        QTextCursor cursor = box().textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        box().setTextCursor(cursor);
    }
protected:
    // The colour the box shows at a position: its highlighting, else black.
    QColor colourAt(int position) const
    {
        const QTextBlock block = box().document()->findBlock(position);
        // Format ranges count from the start of their block, not of the document: in "a\nb",
        // position 2 becomes 0 in the second block.
        const int inBlock = position - block.position();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // The end is exclusive: a range with start 0 and length 6 colours 0 to 5, so the blank
            // behind "select" isn't part of it.
            if (inBlock >= range.start && inBlock < range.start + range.length)
                return range.format.foreground().color();
        }
        return QColor(Qt::black);
    }
    // Counts panels from 1, in the order of the labels in the status bar. The index must name an
    // existing label, since value() yields a null pointer outside the list.
    QString panel(int index) const
    {
        return child<QStatusBar>(*window, "sbSql")->findChildren<QLabel*>().value(index - 1)->text();
    }

    std::unique_ptr<frmProcedure> window;
};

// Each case edits the box from its start text, then Undo must give back that text exactly,
// with the caret or selection where the change was, and Redo the edited text.
struct UndoCase {
    // Names the case in the output of a failing run, through PrintTo.
    const char* what;
    const char* start;
    // Gets the fixture with the caret already at the end of the start text.
    std::function<void(RichTextEditorTest&)> edit;
    const char* edited;
    // Selection expected after Undo. Equal start and end mean a bare caret with nothing selected.
    int undoSelStart;
    int undoSelEnd;
};

class UndoTest : public RichTextEditorTest, public ::testing::WithParamInterface<UndoCase> {};

// GoogleTest finds this by argument lookup and prints the case's description instead of the raw
// bytes of the struct.
void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.what;
}

TEST_P(UndoTest, UndoRestoresTheTextExactlyAndRedoReappliesIt)
{
    const UndoCase& c = GetParam();
    // Replaces the window from SetUp, so that the start text is a loaded state of the history and
    // not itself an edit under test.
    window = open(QStringLiteral("scott"), QLatin1String(c.start));
    // Setting the text leaves the caret at the start; the cases without a selection of their own
    // expect to type or delete at the end.
    QTextCursor end = box().textCursor();
    end.movePosition(QTextCursor::End);
    box().setTextCursor(end);
    c.edit(*this);
    ASSERT_EQ(text(), c.edited);

    undo();
    EXPECT_EQ(text(), c.start);
    EXPECT_EQ(box().textCursor().selectionStart(), c.undoSelStart);
    EXPECT_EQ(box().textCursor().selectionEnd(), c.undoSelEnd);

    redo();
    EXPECT_EQ(text(), c.edited);
}

// Cases are named by index because test names may not hold the blanks of the descriptions. The
// expected selections separate two outcomes: text that was deleted or replaced as a longer
// selection comes back selected, while a change of a single character brings back only a caret.
INSTANTIATE_TEST_SUITE_P(
    Changes, UndoTest,
    ::testing::Values(
        UndoCase{"one typed letter", "ab", [](auto& t) { t.type("c"); }, "abc", 2, 2},
        UndoCase{"backspace", "abc", [](auto& t) { t.key(Qt::Key_Backspace); }, "ab", 3, 3},
        UndoCase{"a deleted selection comes back selected", "select x",
                 [](auto& t) {
                     // Covers "select " with its blank, seven characters, so that just the x
                     // remains.
                     t.select(0, 7);
                     t.key(Qt::Key_Delete);
                 },
                 "x", 0, 7},
        UndoCase{"enter", "ab", [](auto& t) { t.key(Qt::Key_Return); }, "ab\n", 2, 2},
        UndoCase{"a deleted line end comes back unselected", "a\nb",
                 [](auto& t) {
                     // Position 1 is the line break of "a\nb". Deleting it joins the lines, and
                     // Undo leaves the caret at 2, just behind the restored break.
                     t.select(1, 2);
                     t.key(Qt::Key_Delete);
                 },
                 "ab", 2, 2},
        UndoCase{"one letter typed over one of the same length", "abc",
                 [](auto& t) {
                     // Replaces b by x, one character by one, so the length can't show that
                     // something changed. Undo puts the caret at 2 with nothing selected.
                     t.select(1, 2);
                     t.type("x");
                 },
                 "axc", 2, 2},
        UndoCase{"one letter typed over five", "hello world",
                 [](auto& t) {
                     // Selects "world", positions 6 to 11. The typed Z and the removal of the five
                     // letters have to be undone together, in one step.
                     t.select(6, 11);
                     t.type("Z");
                 },
                 "hello Z", 6, 11}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(RichTextEditorTest, EveryKeyIsOneSnapshotAndUndoWalksBackToTheLoadedText)
{
    type(QStringLiteral("abc"));
    // The empty text the window started with, plus one state for each of the three keys.
    EXPECT_EQ(window->history().undoList().size(), 4u);
    for (const char* expected : {"ab", "a", ""}) {
        undo();
        EXPECT_EQ(text(), expected);
        EXPECT_EQ(box().textCursor().position(), int(std::strlen(expected)));
    }
    // One Undo too many: the history is at its first state, so neither the text nor the three redo
    // states may change.
    undo();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(window->history().redoList().size(), 3u);

    // Goes back from the empty text to "a", which leaves two states to redo. The x typed next
    // branches off, and the last redo therefore finds nothing to apply.
    redo();
    EXPECT_EQ(text(), "a");
    type(QStringLiteral("x"));
    EXPECT_TRUE(window->history().redoList().empty()) << "a new edit forgets what was undone";
    redo();
    EXPECT_EQ(text(), "ax");
}

// Typing in a long unit: the history holds the text once and each key by what it changed,
// and undoing every key gives back the loaded text exactly.
TEST_F(RichTextEditorTest, HistoryOfALongUnitGrowsWithTheKeysNotWithTheText)
{
    // Built up to at least 98000 characters; the current length goes into each procedure name, so
    // no two lines are alike.
    QString unit = QStringLiteral("create or replace package body big as\n");
    while (unit.size() < 98000)
        unit += QStringLiteral("  procedure p%1 is begin null; end;\n").arg(unit.size());
    window = open(QStringLiteral("scott"), unit);
    // Typing in the middle leaves long unchanged text on both sides of each change, which a
    // history must not store again.
    select(int(unit.size() / 2), int(unit.size() / 2));

    QString typed;
    // Adds 12 characters a round and stops at 300, the first multiple of 12 that is not below 290.
    while (typed.size() < 290)
        typed += QStringLiteral("x := x + 1; ");
    type(typed);
    key(Qt::Key_Return);
    // The first Backspace takes the line break just entered, the other eight take typed
    // characters.
    for (int i = 0; i < 9; ++i)
        key(Qt::Key_Backspace);
    const QString edited = box().toPlainText();
    // The first two states: the empty box and the loaded unit.
    const qsizetype changes = qsizetype(window->history().undoList().size()) - 2;
    ASSERT_EQ(changes, typed.size() + 1 + 9) << "one change per key";
    // With 300 + 1 + 9 = 310 changes the allowance above two copies of the unit is 1240
    // characters. A full copy for each key would come to some 30 million.
    EXPECT_LE(window->history().heldCharacters(), 2 * unit.size() + 4 * changes);

    for (qsizetype i = 0; i < changes; ++i)
        undo();
    EXPECT_EQ(box().toPlainText(), unit);
    for (qsizetype i = 0; i < changes; ++i)
        redo();
    EXPECT_EQ(box().toPlainText(), edited);
    // Checked again because the states have by now moved to the redo side and back, which must not
    // make them hold more text.
    EXPECT_LE(window->history().heldCharacters(), 2 * unit.size() + 4 * changes);
}

TEST_F(RichTextEditorTest, KeywordsAndDataTypesTakeTheirColoursAndUndoRedoKeepThem)
{
    type(QStringLiteral("sel"));
    // The colour depends on the whole word, so it has to be worked out again as letters join it:
    // black at "sel", blue at "select", black again at "selectx".
    EXPECT_EQ(colourAt(0), QColor(Qt::black));
    type(QStringLiteral("ect"));
    EXPECT_EQ(colourAt(0), QColor(0, 0, 255));
    type(QStringLiteral("x"));
    EXPECT_EQ(colourAt(0), QColor(Qt::black)) << "selectx is no keyword";
    key(Qt::Key_Backspace);
    type(QStringLiteral(" x VarChar2(10)"));
    EXPECT_EQ(colourAt(0), QColor(0, 0, 255));
    // In "select x VarChar2(10)" the keyword fills 0 to 5, x stands at 7 and the data type begins
    // at 9. The mixed case of VarChar2 doesn't keep it from being recognised.
    EXPECT_EQ(colourAt(7), QColor(Qt::black));
    EXPECT_EQ(colourAt(9), QColor(255, 0, 0));

    // Removes "select x " including its last blank, so Undo has to insert text whose formats were
    // lost with it.
    select(0, 9);
    key(Qt::Key_Delete);
    undo();
    EXPECT_EQ(text(), "select x VarChar2(10)");
    EXPECT_EQ(colourAt(0), QColor(0, 0, 255));
    // Takes the text out and puts it in a second time, since colours could survive the first Undo
    // and still be lost on the next.
    redo();
    undo();
    EXPECT_EQ(colourAt(0), QColor(0, 0, 255)) << "re-applied text is never white";
    EXPECT_EQ(colourAt(9), QColor(255, 0, 0));
}

TEST_F(RichTextEditorTest, TabIndentsASelectionOnceAndCommentsWork)
{
    box().setPlainText(QStringLiteral("a\nb\nc"));
    // Five characters, the whole text with both line breaks. The Tab key must indent these lines
    // and not replace them by a tab.
    select(0, 5);
    key(Qt::Key_Tab);
    EXPECT_EQ(text(), "   a\n   b\n   c");

    box().setPlainText(QStringLiteral("x := 1;\n  -- y := '--z';"));
    select(0, int(box().toPlainText().size()));
    // Button 12 puts -- at the very start of each selected line, even in front of blanks or an
    // existing comment, so that button 13 can take back exactly that.
    window->tbrProcW_ButtonClick(12);
    EXPECT_EQ(text(), "--x := 1;\n--  -- y := '--z';");
    window->tbrProcW_ButtonClick(13);
    EXPECT_EQ(text(), "x := 1;\n  -- y := '--z';") << "uncomment takes one leading -- per line";
    // The first line has no -- left and stays as it is. The second loses the one behind its two
    // blanks, while the -- inside the quoted literal survives.
    window->tbrProcW_ButtonClick(13);
    EXPECT_EQ(text(), "x := 1;\n   y := '--z';");

    select(0, 1);
    window->tbrProcW_ButtonClick(7);
    EXPECT_EQ(text().substr(0, 1), "X");
}

TEST_F(RichTextEditorTest, ADotBehindAnAliasOffersTheColumnsOfItsTable)
{
    // The first query counts the objects of that name; the answer 1 lets the lookup go on to the
    // columns.
    server.onRegex(QStringLiteral("object_type in \\('VIEW','TABLE'\\)")).columns({QStringLiteral("CNT")}).row({1});
    server.onRegex(QStringLiteral("from sys.all_tab_columns"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"), QStringLiteral("L"),
                  QStringLiteral("S")})
        .row({QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), 4, 22, 0});
    QStringList listed;
    // Must be in place before the dot is typed, because the list opens as a modal dialog during
    // that key. Rejecting it closes the list without a choice.
    ui.answerNextModal([&listed](QDialog& dialog) {
        if (auto* list = dialog.findChild<widgets::ListView*>(QStringLiteral("lstPopUp")))
            for (int i = 0; i < list->itemCount(); ++i)
                listed << list->item(i)->text(0);
        return int(QDialog::Rejected);
    });
    box().setPlainText(QStringLiteral("SELECT e FROM hr.emp e"));
    // Position 8 is right behind the e of "SELECT e", so the dot makes it "e." and the alias has
    // to be resolved from the FROM part further on.
    select(8, 8);
    type(QStringLiteral("."));

    EXPECT_EQ(listed, QStringList{"EMPNO"});
    const test::FakeEvent* counted = server.lastMatching(QStringLiteral("object_type in"));
    ASSERT_NE(counted, nullptr);
    // The alias e has led to hr.emp; owner and table are bound separately and in capitals.
    EXPECT_EQ(counted->binds, (QVariantList{QStringLiteral("HR"), QStringLiteral("EMP")}));
}

// A lookup that fails after a dot is said in the status bar; no box stands in the way of typing.
TEST_F(RichTextEditorTest, ALookupThatFailsAfterADotKeepsTheTypingGoing)
{
    server.onRegex(QStringLiteral("all_objects")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    box().setPlainText(QStringLiteral("x := "));
    select(5, 5);
    // Contains two dots, one behind a digit and one behind a name. All later keys must still
    // arrive in the box.
    type(QStringLiteral("0.5 + emp.sal;"));
    EXPECT_EQ(text(), "x := 0.5 + emp.sal;");
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(panel(2), QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
}

TEST_F(RichTextEditorTest, DescribingANameOfAnIndexAndATableOpensTheTable)
{
    std::vector<DescribeRequest> requests;
    // Records the requests instead of opening a window. The lambda refers to a local vector, so
    // the opener is taken out again before the test ends.
    Module1::setDescribeOpener([&requests](const DescribeRequest& request, QWidget*) { requests.push_back(request); });
    server.onRegex(QStringLiteral("SELECT object_type FROM sys.all_objects WHERE object_name = \\?"))
        .columns({QStringLiteral("OBJECT_TYPE")})
        .rows({{QStringLiteral("INDEX")}, {QStringLiteral("TABLE")}});
    box().setPlainText(QStringLiteral("SELECT * FROM orders"));
    // Puts the caret inside "orders", which spans 14 to 19; the word is found around the caret
    // without a selection.
    select(16, 16);

    QString word = window->GetCurrentWord2();
    window->getObjType(word);
    Module1::setDescribeOpener(nullptr);

    // The server names the index first, so taking the first row would describe the wrong object.
    // One request for the table is expected, not one for each row.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().name, QStringLiteral("ORDERS"));
    EXPECT_EQ(requests.front().typeWord, QStringLiteral("TABLE"));
}

TEST_F(RichTextEditorTest, StatusBarShowsLineAndColumn)
{
    box().setPlainText(QStringLiteral("a\nb\ncd"));
    select(4, 4);
    // Position 4 is the c, the first character of the third line; both numbers count from 1.
    EXPECT_EQ(panel(1), QStringLiteral(" Line: 3 Col: 1"));
}

TEST_F(RichTextEditorTest, GutterShowsAtMostOneHundredAndOneNumbersFromTheFirstVisibleLine)
{
    QStringList lines;
    for (int i = 1; i <= 500; ++i)
        lines << QStringLiteral("line %1").arg(i);
    box().setPlainText(lines.join('\n'));
    // The window needs a size and must be shown before lines can be visible to the gutter.
    window->resize(800, 600);
    window->show();
    test::drainEvents();
    auto* gutter = window->findChild<plsql::LineNumberGutter*>(QStringLiteral("picLines"));
    ASSERT_NE(gutter, nullptr);
    EXPECT_EQ(gutter->GetTotalLines(), 500);
    EXPECT_EQ(gutter->shownNumbers().first(), 1);

    // The box lays a long text out as it scrolls into view: scroll towards line 200 until it
    // is the first visible line.
    const auto* layout = box().document()->documentLayout();
    const QTextBlock line200 = box().document()->findBlockByNumber(199);
    ASSERT_TRUE(test::waitFor([&] {
        box().verticalScrollBar()->setValue(int(layout->blockBoundingRect(line200).top()));
        return gutter->GetFirstVisibleLine() >= 200;
    }));
    const QList<int> shown = gutter->shownNumbers();
    // From 200 to 300 with both ends included makes 101 numbers, although 500 lines exist.
    ASSERT_EQ(shown.size(), 101);
    EXPECT_EQ(shown.first(), 200);
    EXPECT_EQ(shown.last(), 300);

    window->setLineNumbering(false);
    EXPECT_FALSE(window->LineNumbering());
}

class RichTextCompileTest : public RichTextEditorTest {
protected:
    // Starts a compile through the toolbar handler and returns when it is over. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void compile()
    {
        window->tbrProcW_ButtonClick(1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isCompiling(); }));
        test::drainEvents();
    }
};

// Closing or deleting the window while its compile session still logs in: the window goes at
// once, and the session it gave up ends by itself without the statement.
TEST_F(RichTextCompileTest, ClosedWhileTheCompileSessionLogsInTheWindowGoesAtOnce)
{
    for (const bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "close" : "delete");
        // The first round ends with the window gone, so the second needs a new one.
        if (!window)
            window = open(QStringLiteral("scott"));
        window->show();
        server.clearEvents();
        server.holdConnects(true);
        box().setPlainText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        auto* toolbar = child<QToolBar>(*window, "tbrProcW");
        // The first toolbar action starts the compile. It is clicked as a widget so that the start
        // runs through the same events as a user's click.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 1; }));
        test::LoopWatch watch;
        {
            // The login answers once the window has gone: nothing waits for it.
            test::SlowLogin slowLogin(server);
            EXPECT_TRUE(test::closeOrDeleteAndWait(window, byClose));
            // The window has gone while the login is still unanswered, which shows that its end
            // did not wait for the session.
            EXPECT_EQ(server.connectsWaiting(), 1);
            slowLogin.answer();
            EXPECT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 0; }));
        }
        EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
        EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
        // Session 1 is the fixture's own connection. A statement in a higher session would mean
        // that the abandoned compile had run after all.
        for (const test::FakeEvent& event : server.events())
            EXPECT_FALSE(event.kind == test::FakeEvent::Kind::Statement && event.session > 1) << event.sql.toStdString();
    }
}

// A unit typed key by key shows in the caption with its passwords masked: 30 characters from
// its tenth on activation, 70 on compile.
TEST_F(RichTextCompileTest, CaptionsShowTheUnitsStartWithoutItsPasswords)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    box().setFocus();
    test::drainEvents();
    ASSERT_EQ(QApplication::focusWidget(), &box());
    type(QStringLiteral("alter user x identified by T9 account unlock"));

    // The caption is refreshed on activation, and the first activation came while the box was
    // empty. Moving to another window and back triggers it again with the typed text.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    test::drainEvents();
    QApplication::setActiveWindow(window.get());
    test::drainEvents();
    // The r is the tenth character of the text, and "r x identified by ******** acc" is exactly 30
    // long. The count is thus taken after masking, with the eight stars in place of the
    // two-character password.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SCOTT@ORCL - PL/SQL Editor: r x identified by ******** acc..."));

    auto* toolbar = child<QToolBar>(*window, "tbrProcW");
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return !window->isCompiling(); }));
    test::drainEvents();
    // The masked rest is 41 characters, below the limit of 70, so it appears whole; the dots
    // follow all the same.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("SCOTT@ORCL - PL/SQL Editor: r x identified by ******** account unlock..."));
}

TEST_F(RichTextCompileTest, FailedCompileSaysSoAndTheArrowsStepThroughTheErrors)
{
    // The line numbers count from the CREATE line, as the server sees the unit, and not from the
    // top of the editor.
    server.onRegex(QStringLiteral("FROM sys.all_errors"))
        .columns({"TEXT", "LINE", "POSITION"})
        .rows({{"PLS-00103: first", 2, 3}, {"PLS-00103: second", 3, 1}, {"PLS-00201: third", 5, 5}});
    server.onRegex(QStringLiteral("FROM sys.all_objects")).columns({"STATUS"}).row({"INVALID"});
    box().setPlainText(QStringLiteral("-- saved\n\n\nCREATE OR REPLACE PROCEDURE p1 AS\nBEGIN\n  nul;\n  x;\nEND;"));

    compile();

    EXPECT_EQ(panel(2), QStringLiteral("INVALID"));
    EXPECT_EQ(panel(3), QStringLiteral("Procedure Compilation Failed"));
    auto* pane = child<QTextEdit>(*window, "txtError");
    EXPECT_EQ(pane->toPlainText(), QString()) << "the first error waits for an arrow";

    auto* next = child<QToolButton>(*window, "Image1");
    auto* previous = child<QToolButton>(*window, "Image2");
    next->click();
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("Line 2  Column  3 Error:  PLS-00103: first\n"));
    EXPECT_EQ(box().textCursor().selectedText(), QStringLiteral("BEGIN")) << "editor line 5: 3 lines above CREATE + 2";
    next->click();
    previous->click();
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("third")));
    EXPECT_EQ(box().textCursor().selectedText(), QStringLiteral("END;"));
}

// A refused login or CREATE is shown in the error pane; the errors an earlier compile left in
// the dictionary are not read, and the arrows have nothing to point at.
TEST_F(RichTextCompileTest, ARefusedCompileShowsTheRefusalNotAnEarlierCompilesErrors)
{
    // An old error lies ready on the server, so a window that read the dictionary after the
    // refusal would show it and fail the test.
    server.onRegex(QStringLiteral("FROM sys.all_errors")).columns({"TEXT", "LINE", "POSITION"}).row({"PLS-00103: old", 2, 3});
    server.onRegex(QStringLiteral("FROM sys.all_objects")).columns({"STATUS"}).row({"INVALID"});
    auto* toolbar = child<QToolBar>(*window, "tbrProcW");
    auto* pane = child<QTextEdit>(*window, "txtError");
    // The refused CREATE is answered once and then used up, so it can't interfere with the login
    // round that follows.
    for (const bool loginRefused : {false, true}) {
        SCOPED_TRACE(loginRefused ? "login refused" : "CREATE refused");
        const QString message = loginRefused ? QStringLiteral("ORA-01017: invalid username/password; logon denied")
                                             : QStringLiteral("ORA-01031: insufficient privileges");
        // A refused login ends the compile before the CREATE is sent, a refused CREATE after the
        // session is open. Both have to end in the same pane and the same panel text.
        if (loginRefused)
            server.failConnects(message);
        else
            server.onRegex(QStringLiteral("^CREATE OR REPLACE PROCEDURE")).times(1).error(message);
        box().setPlainText(QStringLiteral("CREATE OR REPLACE PROCEDURE p1 AS\nBEGIN\n  null;\nEND;"));
        server.clearEvents();

        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([this] { return !window->isCompiling(); }));
        test::drainEvents();

        EXPECT_TRUE(pane->toPlainText().contains(message)) << pane->toPlainText().toStdString();
        EXPECT_EQ(panel(3), QStringLiteral("Procedure Compilation Failed"));
        EXPECT_EQ(server.lastMatching(QStringLiteral("sys\\.all_errors")), nullptr);
        for (const char* arrow : {"Image1", "Image2"}) {
            child<QToolButton>(*window, arrow)->click();
            EXPECT_TRUE(pane->toPlainText().contains(message)) << arrow;
            // A selection would mean that the arrow had jumped to a line of some error, though the
            // server gave no position with its refusal.
            EXPECT_FALSE(box().textCursor().hasSelection()) << arrow;
        }
        server.failConnects(QString());
    }
}

// A text of no known unit kind has no errors to step through: the arrows no longer show the
// previous compile's, which would point into the new text.
TEST_F(RichTextCompileTest, ATextOfNoKnownKindLeavesNoEarlierErrorsOnTheArrows)
{
    server.onRegex(QStringLiteral("FROM sys.all_errors")).columns({"TEXT", "LINE", "POSITION"}).row({"PLS-00103: old", 2, 3});
    server.onRegex(QStringLiteral("FROM sys.all_objects")).columns({"STATUS"}).row({"INVALID"});
    box().setPlainText(QStringLiteral("CREATE OR REPLACE PROCEDURE p1 AS\nBEGIN\n  nul;\nEND;"));
    // Leaves one error in the window's list, which the next text must not inherit.
    compile();
    box().setPlainText(QStringLiteral("begin\n  dbms_output.put_line('x');\nend;"));
    // Starts from a bare caret at 0, so that a selection found later can only come from an arrow.
    QTextCursor start = box().textCursor();
    start.setPosition(0);
    box().setTextCursor(start);
    auto* toolbar = child<QToolBar>(*window, "tbrProcW");
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return !window->isCompiling(); }));
    test::drainEvents();

    auto* pane = child<QTextEdit>(*window, "txtError");
    for (const char* arrow : {"Image1", "Image2"}) {
        child<QToolButton>(*window, arrow)->click();
        EXPECT_EQ(pane->toPlainText(), QString()) << arrow;
        EXPECT_FALSE(box().textCursor().hasSelection()) << arrow;
    }
}

TEST_F(RichTextCompileTest, BodiesReadTheirStatusAndErrorsUnderTheirOwnType)
{
    // Both units are called point, so the name alone can't tell them apart. The type has to keep
    // the word BODY, or the status and errors of the specification would be read.
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE OR REPLACE TYPE BODY point AS\n  MEMBER FUNCTION x RETURN NUMBER IS BEGIN RETURN 1 END;\nEND;",
         "TYPE BODY"},
        {"CREATE OR REPLACE PACKAGE BODY point AS\n  PROCEDURE x IS BEGIN NULL END;\nEND;", "PACKAGE BODY"},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(type);
        server.onRegex(QStringLiteral("FROM sys.all_errors"))
            .columns({"TEXT", "LINE", "POSITION"})
            .row({"PLS-00103: Encountered the symbol \"END\"", 2, 49});
        server.onRegex(QStringLiteral("FROM sys.all_objects")).columns({"STATUS"}).row({"INVALID"});
        box().setPlainText(QLatin1String(text));

        compile();

        const test::FakeEvent* status = server.lastMatching(QStringLiteral("FROM sys.all_objects"));
        ASSERT_NE(status, nullptr);
        // The name is looked up in capitals although the text has it in small letters, as the
        // dictionary holds unquoted names.
        EXPECT_EQ(status->binds.value(0), QVariant("POINT"));
        EXPECT_EQ(status->binds.value(2), QVariant(type));
        const test::FakeEvent* errors = server.lastMatching(QStringLiteral("FROM sys.all_errors"));
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->sql, QStringLiteral("SELECT text, line, position FROM sys.all_errors WHERE name = ? "
                                              "AND owner = ? AND type = ? ORDER BY sequence"));
        EXPECT_EQ(errors->binds.value(2), QVariant(type));
    }
}

TEST_F(RichTextCompileTest, CleanCompileOfAnotherSchemasUnitIsQualifiedWithItsOwner)
{
    // The window belongs to hr while the connection is scott's; an unqualified CREATE would put
    // the function into the wrong schema.
    window = open(QStringLiteral("hr"), QStringLiteral("create or replace function f1 return number is\nbegin\n  return 1;\nend;"));
    server.onRegex(QStringLiteral("FROM sys.all_objects")).columns({"STATUS"}).row({"VALID"});

    compile();

    const test::FakeEvent* create = server.lastMatching(QStringLiteral("^create or replace"));
    ASSERT_NE(create, nullptr);
    // Only the name gains its owner; the keywords and the name itself keep the case in which they
    // were written.
    EXPECT_TRUE(create->sql.startsWith(QStringLiteral("create or replace function HR.f1 return number")))
        << create->sql.toStdString();
    EXPECT_NE(create->session, 1) << "compiled in a session of its own";
    EXPECT_EQ(server.lastMatching(QStringLiteral("FROM sys.all_errors"))->binds.value(1), QVariant("HR"));
    EXPECT_EQ(panel(3), QStringLiteral("Function Compiled"));
}

} // namespace

// Replace All from the window's Find button over a long unit is one step of the window's own
// history: one Ctrl+Z gives back the unit as it was, and the caret stays on its text.
TEST_F(RichTextEditorTest, ReplaceAllFromTheFindButtonIsOneStepOfTheHistory)
{
    // The Find button gets its dialog from the registry, so the form has to be registered here. It
    // is created with a parent, which is why it can be found below the window afterwards.
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmFind"),
                                             [](QWidget* parent) { return std::make_unique<frmFind>(parent); });
    QString unit = QStringLiteral("create or replace package body big as\n");
    for (int i = 0; i < 2000; ++i)
        unit += QStringLiteral("  procedure p%1 is begin update emp set sal = sal + 1; end;\n").arg(i);
    window = open(QStringLiteral("scott"), unit);
    window->show();
    // Stands in front of procedure 1000, behind 1000 procedure lines that will all grow.
    const int caret = int(unit.indexOf(QStringLiteral("p1000 is")));
    select(caret, caret);
    box().setFocus();
    // Counted after loading, so the difference at the end belongs to the replacement alone.
    const std::size_t steps = window->history().undoList().size();

    test::clickToolButton(*child<QToolBar>(*window, "tbrProcW"), 11);
    auto* find = window->findChild<frmFind*>();
    ASSERT_NE(find, nullptr);
    auto* txtFind = find->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    // Selected first, so that the typed word replaces whatever the field already holds.
    txtFind->selectAll();
    QTest::keyClicks(txtFind, QStringLiteral("sal"));
    QTest::keyClicks(find->findChild<QLineEdit*>(QStringLiteral("txtReplace")), QStringLiteral("salary"));
    test::fromEventLoop([find] {
        QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("cmdReplaceAll")), Qt::LeftButton);
    });
    EXPECT_EQ(box().toPlainText(), QString(unit).replace(QStringLiteral("sal"), QStringLiteral("salary")));
    // Two matches in each of 2000 lines make 4000 replacements, yet the history may grow by a
    // single state.
    EXPECT_EQ(window->history().undoList().size(), steps + 1);
    const int moved = caret + 1000 * 2 * 3; // two matches a line before it, each three longer
    EXPECT_EQ(box().textCursor().position(), moved);
    EXPECT_EQ(box().toPlainText().mid(moved, 8), QStringLiteral("p1000 is"));

    undo();
    EXPECT_EQ(box().toPlainText(), unit);
}

TEST_F(RichTextEditorTest, BothSchemaPickersListTheSchemasWithTheWindowsUserChosen)
{
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmObject"),
                                             [](QWidget* parent) { return std::make_unique<frmObject>(parent); });
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmObjectColumn"),
                                             [](QWidget* parent) { return std::make_unique<frmObjectColumn>(parent); });
    server.on(QStringLiteral("SELECT username from SYS.ALL_USERS order by username"))
        .columns({QStringLiteral("USERNAME")})
        .rows({{"HR"}, {"SCOTT"}, {"SYS"}});
    server.onRegex(QStringLiteral("FROM SYS.ALL_TABLES WHERE owner = \\?"))
        .columns({QStringLiteral("TABLE_NAME")})
        .rows({{"EMP"}, {"DEPT"}});
    window->show();
    box().setFocus();
    auto& toolbar = *child<QToolBar>(*window, "tbrProcW");
    for (const int button : {17, 18}) {
        SCOPED_TRACE(button);
        QStringList schemas;
        QString chosen;
        // Set before the click, because the dialog is modal and the click does not return until it
        // is answered.
        ui.answerNextModal([&](QDialog& dialog) {
            // A missing box leaves the list and the choice empty, so the comparisons below fail
            // instead of a null pointer being used.
            const auto* cmbSchema = dialog.findChild<QComboBox*>(QStringLiteral("cmbSchema"));
            for (int i = 0; cmbSchema && i < cmbSchema->count(); ++i)
                schemas << cmbSchema->itemText(i);
            chosen = cmbSchema ? cmbSchema->currentText() : QString();
            return int(QDialog::Rejected);
        });
        test::clickToolButton(toolbar, button);
        EXPECT_EQ(schemas, (QStringList{"HR", "SCOTT", "SYS"}));
        // The list begins with HR, so SCOTT can't be a mere first entry; it comes from the owner
        // the window was opened for, turned to capitals.
        EXPECT_EQ(chosen, QStringLiteral("SCOTT"));
    }
}
