// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window's status bar: its panels tell of the run on screen, and how the rows of a run
// ended is read whole at the window's own size.
#include "SqlEditorFixture.h"

#include "support/FakeServer.h"
#include "support/WholeText.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

class SqlWindowStatus : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        server.on(QStringLiteral("select * from big"))
            .columns({QStringLiteral("N")})
            .rows({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
        server.on(QStringLiteral("insert into t values (1)")).rowsAffected(1).takes(300ms);
        server.on(QStringLiteral("update t set n = 2")).takes(300ms);
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
    }

    test::FakeServer server;
    db::ConnectionPtr conn;
};

// After a query's rows, every kind of run shows only its own time and count: none of the
// query's, while it runs or after it.
TEST_F(SqlWindowStatus, ThePanelsTellOfTheRunOnScreen)
{
    struct Case {
        const char* name;
        QString text;
        bool script;
        QString ended;         // panel 2 once the run has ended
        bool timed;            // panel 3 shows the run's time once it has ended
        QString count;         // panel 4 once the run has ended
    };
    const Case cases[] = {
        {"DML", QStringLiteral("insert into t values (1)"), false, QStringLiteral("Query Complete."), false,
         QStringLiteral("Records inserted: 1")},
        {"script", QStringLiteral("insert into t values (1);\nupdate t set n = 2;"), true,
         QStringLiteral("Script Complete."), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete window.data();
        openWindow(conn);
        run(QStringLiteral("select * from big"));
        ASSERT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
        ASSERT_FALSE(panel(3).isEmpty());
        editor()->setText(c.text);
        // What the panels show while the server works on the run.
        QStringList during;
        const test::Poll poll = test::actWhen([&] { return server.lastMatching(QStringLiteral("^insert")) != nullptr; },
                                              [&] { during = {panel(2), panel(3), panel(4)}; });
        if (c.script) {
            // A script's run keeps its handler on the stack until it ends.
            QString errors;
            test::fromEventLoop([&] { window->execScript(errors); });
        } else {
            click(1);
        }
        waitIdle();
        EXPECT_EQ(during, QStringList({QStringLiteral("Executing..."), QString(), QString()}));
        EXPECT_EQ(panel(2), c.ended);
        EXPECT_EQ(!panel(3).isEmpty(), c.timed);
        EXPECT_EQ(panel(4), c.count);
        EXPECT_TRUE(panel(5).startsWith(QStringLiteral("Query executed at "))) << panel(5).toStdString();
        server.clearEvents();
    }
}

// A result the row limit ended says so, and where the limit is set, whole at the window's own
// size; one that ended by itself is complete.
TEST_F(SqlWindowStatus, ARowLimitThatEndedTheRowsIsToldWhole)
{
    window->resize(window->sizeHint());
    struct Case {
        qint32 limit;
        bool retrieveAll;
        qsizetype rows;
        QString status;
    };
    const Case cases[] = {
        {3, false, 3, QStringLiteral("Query Complete: the first 3 rows (row limit; Set Records).")},
        {5, true, 5, QStringLiteral("Query Complete: the first 5 rows (row limit; Set Records).")},
        {0, true, 7, QStringLiteral("Query Complete.")},
        {100, true, 7, QStringLiteral("Query Complete.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Module1::rowLimit = c.limit;
        run(QStringLiteral("select * from big"));
        if (c.retrieveAll) {
            test::clickToolButton(*child<QToolBar>("tbrData"), 3);
            waitIdle();
        }
        EXPECT_EQ(gridRows(), c.rows);
        EXPECT_EQ(panel(2), c.status);
        EXPECT_TRUE(test::showsWholeText(*child<QLabel>("Panel2")));
        EXPECT_TRUE(test::showsWholeText(*child<QLabel>("Panel4")));
        EXPECT_FALSE(toolButton("tbrData", 3)->isEnabled());
    }
    Module1::rowLimit = 0;
}

} // namespace
