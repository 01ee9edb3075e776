// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window's status bar: its panels tell of the run on screen, and how the rows of a run
// ended is read whole at the window's own size.
#include "SqlEditorFixture.h"

#include "support/FakeServer.h"
#include "support/WholeText.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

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

// The row limit is the data grids': whatever it is, the window brings a block per run and every
// row with Retrieve all, a query with binds too, and says it is complete, whole at its own size.
TEST_F(SqlWindowStatus, TheRowLimitEndsNoneOfTheWindowsRowsAndTheEndIsToldWhole)
{
    server.on(QStringLiteral("select * from big where n > ?"))
        .columns({QStringLiteral("N")})
        .rows({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
    window->resize(window->sizeHint());
    for (const qint32 limit : {3, 5, 0, 100}) {
        for (const bool binds : {false, true}) {
            SCOPED_TRACE(std::to_string(limit) + (binds ? ", with a bind" : ""));
            Module1::rowLimit = limit;
            if (binds) {
                ui.answerNextModal([](QDialog& dialog) {
                    dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"))->item(0, 1)->setText(QStringLiteral("0"));
                    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                    return dialog.result();
                });
            }
            run(binds ? QStringLiteral("select * from big where n > :low") : QStringLiteral("select * from big"));
            EXPECT_EQ(gridRows(), 3);
            EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));
            test::clickToolButton(*child<QToolBar>("tbrData"), 3);
            waitIdle();
            EXPECT_EQ(gridRows(), 7);
            EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));
            EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 7"));
            EXPECT_TRUE(test::showsWholeText(*child<QLabel>("Panel2")));
            EXPECT_TRUE(test::showsWholeText(*child<QLabel>("Panel4")));
            EXPECT_FALSE(toolButton("tbrData", 3)->isEnabled());
        }
    }
    const test::FakeEvent* bound = server.lastMatching(QStringLiteral("^select \\* from big where"));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->binds, QVariantList{QStringLiteral("0")});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    Module1::rowLimit = 0;
}

} // namespace
