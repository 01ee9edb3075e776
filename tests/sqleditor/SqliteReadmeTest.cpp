// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite data source the README offers for a first try, through the SQL window: its rows
// must stream, so a newcomer sees them at once and can stop a long fill.
#include "SqlEditorFixture.h"

#include "db/OdbcDriver.h"
#include "support/PacedRows.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The odbc.ini lines of the README's sample, from its "[tavik-sqlite]" line to the end of
// the indented block.
QStringList readmeDataSourceLines()
{
    QFile readme(QStringLiteral(TAVIK_TEST_DATA_DIR "/../../README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        if (lines.isEmpty() && line.trimmed() != QLatin1String("[tavik-sqlite]"))
            continue;
        if (!line.startsWith(QLatin1String("    ")))
            break;
        lines << line.trimmed();
    }
    return lines;
}

// The data source and its database are made once: the driver manager reads odbc.ini once. Its
// connections load the pace extension too, which counts the rows the driver makes.
class SqliteReadmeDataSource : public sqltest::SqlWindowTest {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString database = s_dir->filePath(QStringLiteral("tavik.db"));
        QStringList lines = readmeDataSourceLines();
        ASSERT_FALSE(lines.isEmpty()) << "the README has no [tavik-sqlite] sample";
        lines.replaceInStrings(QRegularExpression(QStringLiteral("^Database\\s*=.*$")),
                               QStringLiteral("Database = ") + database);
        lines << QStringLiteral("LoadExt = ") + test::PacedSqlite::extensionPath();
        const QString ini = s_dir->filePath(QStringLiteral("odbc.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.close();
        qputenv("ODBCINI", QFile::encodeName(ini));

        // 200,000 rows that each take a scan of a small table: a view whose rows take time, each
        // counted as the driver makes it.
        auto setup = db::Connection::create(std::make_shared<db::OdbcDriver>());
        setup->open(QStringLiteral("DSN=tavik-sqlite"));
        setup->beginTrans();
        setup->execute(QStringLiteral("create table step (v integer)"));
        setup->execute(QStringLiteral("insert into step with recursive c(x) as (select 1 union all select x + 1 "
                                      "from c where x < 500) select x from c"));
        setup->execute(QStringLiteral("create view slow_rows as with recursive c(x) as (select 1 union all "
                                      "select x + 1 from c where x < 200000) select x as n, (select count(*) "
                                      "from step where v <= c.x % 500) as below, handed_at(0) as handed from c"));
        setup->commitTrans();
        setup->close();
    }

    static void TearDownTestSuite()
    {
        qunsetenv("ODBCINI");
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        // As the login opens it: by its name, in manual-commit mode.
        conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(QStringLiteral("DSN=tavik-sqlite"));
        conn->beginTrans();
        openWindow(conn);
        Module1::settings.sqlrecords = 100;
    }

    static QString database() { return s_dir->filePath(QStringLiteral("tavik.db")); }

    static inline QTemporaryDir* s_dir = nullptr;
    db::ConnectionPtr conn;
    // Counts the rows the driver made, on a database of its own.
    test::PacedSqlite pace;
};

TEST_F(SqliteReadmeDataSource, TheFirstRowsOfASlowViewShowBeforeTheDriverReadsTheLastAndStopEndsTheFill)
{
    const qint64 madeBefore = pace.rowsHanded();
    const auto rowsMade = [&] { return pace.rowsHanded() - madeBefore; };
    focusEditor();
    QTest::keyClicks(editor(), QStringLiteral("select n, below, handed from slow_rows"));
    click(1);
    ASSERT_TRUE(test::waitFor([this] { return gridRows() > 0; }, 10000));
    EXPECT_LT(rowsMade(), 200000) << "the first rows came only after the driver had read the whole view";
    waitIdle();
    EXPECT_EQ(gridRows(), 100);

    test::clickToolButton(*child<QToolBar>("tbrData"), 3);
    ASSERT_TRUE(test::waitFor([this] { return gridRows() > 100; }, 10000));
    test::clickToolButton(*child<QToolBar>("tbrData"), 4);
    ASSERT_TRUE(test::waitFor([this] { return !window->isBusy(); }, 10000)) << "Stop did not end the fill";
    test::drainEvents();
    EXPECT_LT(gridRows(), 200000);
    EXPECT_LT(rowsMade(), 200000) << "the driver read on after the Stop";
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(gridRows()));
}

// At the row limit a fresh installation has, Retrieve all brings every row of a longer result,
// counted; the statement then lets go of what it read, so another connection's INSERT into the
// same table goes through at once instead of waiting for the reader's lock.
TEST_F(SqliteReadmeDataSource, AtTheDefaultRowLimitRetrieveAllBringsEveryRowAndLetsAnotherConnectionWrite)
{
    Module1::rowLimit = Module1::defaultStartupSettings().maxnorecords;
    ASSERT_EQ(Module1::rowLimit, 100);
    focusEditor();
    QTest::keyClicks(editor(), QStringLiteral("select v from step"));
    click(1);
    waitIdle();
    EXPECT_EQ(gridRows(), 100);
    EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));
    test::clickToolButton(*child<QToolBar>("tbrData"), 3);
    waitIdle();
    EXPECT_EQ(gridRows(), 500);
    EXPECT_EQ(grid()->model()->index(499, 0).data().toString(), QStringLiteral("500"));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 500"));
    EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));

    // The other connection gives up with an error on a lock it does not get within a second.
    auto writer = db::Connection::create(std::make_shared<db::OdbcDriver>());
    writer->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;Timeout=1000").arg(database()));
    writer->beginTrans();
    EXPECT_NO_THROW({
        writer->execute(QStringLiteral("insert into step values (501)"));
        writer->commitTrans();
    });
    writer->close();
    Module1::rowLimit = 0;
}

} // namespace
