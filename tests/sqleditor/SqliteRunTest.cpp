// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window over the real ODBC path: the SQLite ODBC driver through unixODBC.
#include "SqlEditorFixture.h"

#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "support/TextTurns.h"

#include <QTest>
#include <QTimer>


namespace {

// A value of the text output, as a person counts it: 20 characters, cut or filled with blanks.
QString column(const QString& value)
{
    return value.leftJustified(20, QLatin1Char(' '), true);
}

class SqliteSqlWindow : public sqltest::SqlWindowTest {
protected:
    static constexpr int wideRows = 150'000;

    // `wide`: 150,000 rows of five columns, some 15 MB as the Text Output tab writes them.
    void makeWideTable()
    {
        conn->execute(QStringLiteral("create table wide (n integer, a varchar(20), b varchar(20), c varchar(20), "
                                     "d varchar(20))"));
        conn->execute(QStringLiteral("insert into wide with recursive r(x) as (select 1 union all select x + 1 "
                                     "from r where x < %1) select x, 'first ' || x, 'second ' || x, 'third ' || x, "
                                     "'fourth ' || x from r")
                          .arg(wideRows));
        conn->commitTrans();
        conn->beginTrans();
    }

    void SetUp() override
    {
        conn = openDatabase();
        conn->execute(QStringLiteral("create table emp (empno integer primary key, ename varchar(20))"));
        conn->execute(QStringLiteral("insert into emp values (7369, 'SMITH')"));
        conn->execute(QStringLiteral("insert into emp values (7499, 'ALLEN')"));
        conn->commitTrans();
        conn->beginTrans();
        openWindow(conn);
    }

    db::ConnectionPtr openDatabase() const
    {
        auto connection = db::Connection::create(std::make_shared<db::OdbcDriver>());
        connection->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;Timeout=2000")
                             .arg(m_dir.filePath(QStringLiteral("test.db"))));
        connection->beginTrans();
        return connection;
    }

    qint64 countOnOtherSession(const QString& table) const
    {
        auto other = openDatabase();
        auto rs = other->openRecordset(QStringLiteral("select count(*) from ") + table);
        return rs->value(0, 0).toLongLong();
    }

    QTemporaryDir m_dir;
    db::ConnectionPtr conn;
};

TEST_F(SqliteSqlWindow, QueriesDmlCommitAndRollbackRunEndToEnd)
{
    run(QStringLiteral("select empno, ename from emp order by empno;"));
    EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));
    ASSERT_EQ(gridRows(), 2);
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
    render(QStringLiteral("grid"));

    // Rollback and Commit do what was pressed, with nothing asked (SQLite cannot say whether
    // work is pending, and need not).
    run(QStringLiteral("insert into emp values (7521, 'WARD')"));
    EXPECT_EQ(panel(4), QStringLiteral("Records inserted: 1"));
    window->tbrSqlW_ButtonClick(7);
    EXPECT_EQ(countOnOtherSession(QStringLiteral("emp")), 2);

    run(QStringLiteral("update emp set ename = lower(ename)"));
    EXPECT_EQ(panel(4), QStringLiteral("Records updated: 2"));
    window->tbrSqlW_ButtonClick(6);
    run(QStringLiteral("select ename from emp where ename = 'smith'"));
    EXPECT_EQ(gridRows(), 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join('\n').toStdString();
}

TEST_F(SqliteSqlWindow, AServerErrorIsShownAsAFailure)
{
    run(QStringLiteral("select * from nosuch"));
    EXPECT_EQ(panel(2), QStringLiteral("Error..."));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("no such table")));
}

// SQLite's dictionary has none of the views the name lookups read: Esc behind the first letters
// of a name, and a dot behind an alias, say the failed lookup in the status bar, and every key
// typed after them goes into the editor, so Execute runs what was typed.
TEST_F(SqliteSqlWindow, EscAndADotOverADictionaryThatCannotBeReadKeepEveryKey)
{
    focusEditor();
    test::fromEventLoop([] {
        test::typeWhereTheKeyboardIs(QStringLiteral("select empn"));
        test::pressWhereTheKeyboardIs({Qt::Key_Escape});
        test::typeWhereTheKeyboardIs(QStringLiteral("o, e.ename from emp e order by 1"));
    });
    EXPECT_EQ(editor()->text(), QStringLiteral("select empno, e.ename from emp e order by 1"));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_TRUE(panel(2).startsWith(QStringLiteral("Names could not be looked up: ")) &&
                panel(2).contains(QStringLiteral("no such table")))
        << panel(2).toStdString();

    click(1);
    waitIdle();
    ASSERT_EQ(gridRows(), 2);
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
}

TEST_F(SqliteSqlWindow, ALargeResultShowsItsFirstRowsAtOnceAndFillsWhileTheWindowStaysLive)
{
    conn->execute(QStringLiteral("create table big (n integer, label varchar(30))"));
    conn->execute(QStringLiteral("insert into big with recursive c(x) as (select 1 union all select x + 1 from c "
                                 "where x < 100000) select x, 'row ' || x from c"));
    conn->commitTrans();
    conn->beginTrans();
    Module1::settings.sqlrecords = 100;

    run(QStringLiteral("select n, label from big"));
    EXPECT_EQ(gridRows(), 100);

    int ticks = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
    heartbeat.start(0);
    window->tbrData_ButtonClick(3);
    EXPECT_TRUE(window->isBusy());
    waitIdle();
    EXPECT_EQ(gridRows(), 100000);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 100000"));
    // The window's event loop kept turning while the rows arrived.
    EXPECT_GT(ticks, 2);
}

// A Stop of "Retrieve all" ends the rows whenever it lands: every row that arrived before it,
// or as its cancel landed, is in the grid and counted, no further set is offered, and the status
// says that a new run gives the rest.
TEST_F(SqliteSqlWindow, StopEndsRetrievalOfAllRowsAndKeepsTheRowsSoFar)
{
    conn->execute(QStringLiteral("create table big (n integer)"));
    conn->execute(QStringLiteral("insert into big with recursive c(x) as (select 1 union all select x + 1 from c "
                                 "where x < 200000) select x from c"));
    conn->commitTrans();
    conn->beginTrans();
    run(QStringLiteral("select n from big"));
    auto* data = child<QToolBar>("tbrData");
    test::clickToolButton(*data, 3);
    QTimer::singleShot(0, window, [data] { test::clickToolButton(*data, 4); });
    ASSERT_TRUE(test::waitFor([&] { return !window->isBusy() && !toolButton("tbrData", 3)->isEnabled(); }, 10000));
    test::drainEvents();
    EXPECT_LT(gridRows(), 200000);
    EXPECT_GE(gridRows(), 3);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(gridRows()));
    EXPECT_EQ(panel(2), QStringLiteral("Stopped: run the query again for the rest of the rows."));
    EXPECT_FALSE(toolButton("tbrData", 2)->isEnabled());
}

// Every character of the Text Output tab for a result written as a person writes it: the run's
// page, "Next 25 records" and "Retrieve All Records" over several of the fetch's blocks, with
// NULLs, cut texts, a 25-character name, letters beyond ASCII and a value holding a line break.
TEST_F(SqliteSqlWindow, TheTextOutputShowsEveryCharacterOfEveryRow)
{
    conn->execute(QStringLiteral("create table shown (n integer, a_label_column_of_25_chrs varchar(40))"));
    conn->execute(QStringLiteral(
        "insert into shown with recursive c(x) as (select 1 union all select x + 1 from c where x < 4500) "
        "select x, case x % 6 when 0 then null when 1 then 'M' || char(252) || 'ller ' || x "
        "when 2 then 'abcdefghijklmnopqrstuvw' when 3 then 'exactly twenty chars' "
        "when 4 then 'two' || char(10) || 'lines ' || x else 'smile ' || char(128512) || ' ' || x end from c"));
    conn->commitTrans();
    conn->beginTrans();
    const auto label = [](int n) -> QString {
        switch (n % 6) {
        case 0:
            return {};
        case 1:
            return QStringLiteral("M\u00fcller %1").arg(n);
        case 2:
            return QStringLiteral("abcdefghijklmnopqrstuvw");
        case 3:
            return QStringLiteral("exactly twenty chars");
        case 4:
            return QStringLiteral("two\nlines %1").arg(n);
        default:
            return QStringLiteral("smile \U0001F600 %1").arg(n);
        }
    };
    const auto rows = [&label](int first, int last) {
        QString lines;
        for (int n = first; n <= last; ++n)
            lines += column(QString::number(n)) + column(label(n)) + u'\n';
        return lines;
    };
    const QString header = column(QStringLiteral("n")) + QStringLiteral("a_label_column_of_25") + u'\n'
        + QString(40, u'_') + u'\n';
    const QString sql = QStringLiteral("select n, a_label_column_of_25_chrs from shown");
    auto* text = child<platform::CodeEditor>("txtTextOutput");

    run(sql, frmSql::TextTab);
    test::clickToolButton(*child<QToolBar>("tbrTextOut"), 1);
    waitIdle();
    test::clickToolButton(*child<QToolBar>("tbrTextOut"), 2);
    waitIdle();

    const QString expected = u'\n' + QStringLiteral("SQL> ") + sql + u'\n' + header + rows(1, 3) + QStringLiteral("\n\n")
        + header + rows(4, 6) + QStringLiteral("\n\n") + header + rows(7, 4500);
    EXPECT_EQ(text->text(), expected);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 4500"));
    EXPECT_FALSE(toolButton("tbrTextOut", 1)->isEnabled());
    EXPECT_FALSE(toolButton("tbrTextOut", 2)->isEnabled());
}

// The rows of the table `wide` as the Text Output tab writes them, without the line end.
QString wideRow(int n)
{
    return column(QString::number(n)) + column(QStringLiteral("first %1").arg(n))
        + column(QStringLiteral("second %1").arg(n)) + column(QStringLiteral("third %1").arg(n))
        + column(QStringLiteral("fourth %1").arg(n));
}

// "Retrieve All Records" of a large result into the Text Output tab: each block of rows costs
// the window what its rows cost, however much text is already there, and the 15 MB of text find
// their room away from the window thread: no turn of its event loop moves the text into a larger
// buffer or takes in more than a megabyte or two of it, and every row is written.
TEST_F(SqliteSqlWindow, TheTextOutputTakesALargeResultInShortSteps)
{
    const QString sql = QStringLiteral("select n, a, b, c, d from wide");
    makeWideTable();
    // The run's page of three rows, then the rest under an empty caption.
    QString header;
    for (const char* name : {"n", "a", "b", "c", "d"})
        header += column(QString::fromLatin1(name));
    header += u'\n' + QString(100, u'_') + u'\n';
    QString expected = u'\n' + QStringLiteral("SQL> ") + sql + u'\n' + header;
    expected.reserve(wideRows * 101 + 1000);
    for (int n = 1; n <= wideRows; ++n) {
        if (n == 4)
            expected += QStringLiteral("\n\n") + header;
        expected += wideRow(n) + u'\n';
    }
    const qsizetype bytes = expected.toUtf8().size();
    run(sql, frmSql::TextTab);
    auto* text = child<platform::CodeEditor>("txtTextOutput");

    const test::TextTurns turns(*text);
    test::clickToolButton(*child<QToolBar>("tbrTextOut"), 2);
    ASSERT_TRUE(test::waitFor([this] { return !window->isBusy(); }, 60'000));
    // Rows that would have outgrown the pane's room before its next one was ready show a moment
    // after the last row came.
    ASSERT_TRUE(test::waitFor([&] { return text->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == bytes; }));
    EXPECT_TRUE(text->text() == expected);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(wideRows));
    EXPECT_EQ(turns.largeTextMoves(), 0);
    EXPECT_LT(turns.mostInOneTurn(), 2L << 20);
}

// A person who clears the Text Output tab while a large result streams into it, then types at
// its start, at once or once more rows came, while the rows go on coming: the pane keeps what was
// typed, followed by every row written after the clear, whole and in order, up to the last.
TEST_F(SqliteSqlWindow, TheTextOutputKeepsWhatIsTypedAndClearedWhileRowsCome)
{
    makeWideTable();
    const struct {
        const char* when;
        long rowsAfterClear; // bytes of rows written after the clear before the typing
    } cases[] = {{"right after the clear", 0}, {"once rows came after the clear", 2L << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        run(QStringLiteral("select n, a, b, c, d from wide"), frmSql::TextTab);
        auto* text = child<platform::CodeEditor>("txtTextOutput");
        auto* toolbar = child<QToolBar>("tbrTextOut");
        test::clickToolButton(*toolbar, 4);

        test::clickToolButton(*toolbar, 2);
        const auto textPasses = [&](long bytes) {
            return test::waitFor(
                [&] { return text->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) > bytes || !window->isBusy(); },
                60'000);
        };
        ASSERT_TRUE(textPasses(3L << 20));
        ASSERT_TRUE(window->isBusy()) << "the rows came too fast to clear the pane while they came";
        test::clickToolButton(*toolbar, 4);
        if (c.rowsAfterClear > 0)
            ASSERT_TRUE(textPasses(c.rowsAfterClear));
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(text, QStringLiteral("typed"));
        ASSERT_TRUE(test::waitFor([this] { return !window->isBusy(); }, 60'000));
        const QString last = wideRow(wideRows) + u'\n';
        ASSERT_TRUE(test::waitFor([&] { return text->text().endsWith(last); }));

        QStringList lines = text->text().split(u'\n');
        ASSERT_TRUE(lines.first().startsWith(QStringLiteral("typed"))) << lines.first().toStdString();
        lines.first().remove(0, 5);
        EXPECT_EQ(lines.takeLast(), QString());
        const int first = wideRows - int(lines.size()) + 1;
        EXPECT_GT(first, 1);
        for (int n = first; n <= wideRows; ++n)
            ASSERT_EQ(lines.at(n - first), wideRow(n));
        EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(wideRows));
    }
}

} // namespace
