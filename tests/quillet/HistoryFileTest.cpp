// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SqlHistory.h"
#include "db/Recordset.h"
#include "platform/Paths.h"
#include "quillet/HistoryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests how quillet's history file is created, parsed and appended to. The fixture points the
// platform's data directory at a temporary folder, so each test begins without a history file.
// writeFile puts raw bytes in place of a past run's file, and read goes through
// Module1::readHistoryFile and flattens the recordset to strings, so that a test can compare text
// and order in one go.
class QuilletHistory : public ::testing::Test {
protected:
    void SetUp() override { platform::setDataDirectory(m_dir.path()); }
    // Undoes SetUp, so that later tests are not pointed at a folder that goes with m_dir.
    void TearDown() override { platform::setDataDirectory({}); }

    void writeFile(const QByteArray& content) const
    {
        QFile file(QDir(m_dir.path()).filePath(Module1::quilletHistoryFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Each row as "statement|time".
    QStringList read() const
    {
        db::Recordset rs;
        Module1::readHistoryFile(Module1::quilletHistoryFileName, rs);
        EXPECT_EQ(rs.field(0).name, QStringLiteral("SQL Statement"));
        EXPECT_EQ(rs.field(1).name, QStringLiteral("SQL_Time"));
        QStringList rows;
        // A row without a time ends in a bare bar, as in "select a from t\n|", because an invalid
        // date formats as empty text.
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            rows << rs.value(row, 0).toString() + QLatin1Char('|')
                    + rs.value(row, 1).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return rows;
    }

    QTemporaryDir m_dir;
};

TEST_F(QuilletHistory, AMissingFileIsCreatedEmpty)
{
    // Has to come first: reading is what creates the file that the next two lines look for.
    EXPECT_TRUE(read().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Module1::quilletHistoryPath()));
    EXPECT_EQ(QFileInfo(Module1::quilletHistoryPath()).size(), 0);
}

TEST_F(QuilletHistory, RowsComeNewestFirstByTimeAndRepeatsStay)
{
    writeFile("select 1 from dual\r\nSQLTIME\r\n2026-09-30 10:00:00\r\nSQLEND\r\n"
              "select 2\r\nfrom dual\r\nSQLTIME\r\n2026-12-01 09:00:00\r\nSQLEND\r\n"
              "select 1 from dual\r\nsqltime\r\n2026-10-15 08:00:00\r\n  SQLend\r\n");
    // Each statement line comes back ended by a plain line feed, and the markers count in either
    // case and with blanks before them.
    EXPECT_EQ(read(), (QStringList{"select 2\nfrom dual\n|2026-12-01 09:00:00", "select 1 from dual\n|2026-10-15 08:00:00",
                                   "select 1 from dual\n|2026-09-30 10:00:00"}));
}

TEST_F(QuilletHistory, BrokenRecordsKeepWhatTheyHave)
{
    // A record without SQLEND keeps its statement without a time; its date line begins the next
    // statement. Lines after the last SQLTIME make no row. A marker with a trailing blank is text.
    writeFile("select a from t\nSQLTIME\n2026-12-01 09:00:00\n"
              "select b from t\nSQLTIME\n2026-12-02 09:00:00\nSQLEND\n"
              "select c from t\nSQLEND \n");
    EXPECT_EQ(read(), (QStringList{"2026-12-01 09:00:00\nselect b from t\n|2026-12-02 09:00:00", "select a from t\n|"}));
}

TEST_F(QuilletHistory, RecordsAppendedByTheRunAreReadBack)
{
    const QDateTime time(QDate(2026, 12, 16), QTime(23, 59, 59));
    Module1::appendSqlHistory(Module1::quilletHistoryPath(), QStringLiteral("alter user x identified by secret"), time);
    // One second after 23:59:59 is the next day, so this record sorts first although it was
    // appended last.
    Module1::appendSqlHistory(Module1::quilletHistoryPath(), QStringLiteral("select 'a;b'\nfrom dual"),
                              time.addSecs(1));
    const QStringList rows = read();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("select 'a;b'\nfrom dual\n|2026-12-17 00:00:00"));
    EXPECT_FALSE(rows[1].contains(QStringLiteral("secret")));
}

} // namespace
