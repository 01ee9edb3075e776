// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/ExcelExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Module1;

namespace {

// Runs query results through the spreadsheet export and checks the file, the message boxes and the
// statements sent. A fake server supplies the rows, and a replaced opener notes each URL instead
// of launching a program, answering success or failure as the test chooses. The export therefore
// writes real files, which the tests read back from disk and TearDown removes.
const QString sessionsSql = QStringLiteral("select sid, username from v$session");

// Records what the export asks to open instead of starting a program.
class ExcelExportTest : public test::RoutinesTest {
protected:
    void SetUp() override
    {
        RoutinesTest::SetUp();
        // The lambda captures this, so TearDown must put the previous opener back before the
        // fixture is destroyed. Through the same capture it reads openSucceeds at each call, which
        // lets a test change the answer between two exports.
        m_previous = setSpreadsheetOpener([this](const QUrl& url) {
            opened.append(url);
            return openSucceeds;
        });
    }

    void TearDown() override
    {
        setSpreadsheetOpener(std::move(m_previous));
        for (const QUrl& url : std::as_const(opened))
            QFile::remove(url.toLocalFile());
        RoutinesTest::TearDown();
    }

    QList<QUrl> opened;
    bool openSucceeds = true;

private:
    DocumentOpener m_previous;
};

} // namespace

TEST_F(ExcelExportTest, WritesAWorkbookAndOpensIt)
{
    server.on(sessionsSql).columns({"SID", "USERNAME"}).rows({{12, "SCOTT"}, {13, QVariant()}});

    exportSqlToExcel(sessionsSql, conn);

    ASSERT_EQ(opened.size(), 1);
    const QString path = opened[0].toLocalFile();
    EXPECT_TRUE(path.endsWith(".xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An .xlsx file is a ZIP archive, which starts with this signature. ZIP keeps entry names
    // uncompressed, so the sheet's path can be found in the raw bytes below.
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_EQ(server.statements(), QStringList{sessionsSql});
}

// A workbook that nothing could open is the user's only copy: the box names it, and it is still
// there, whole, once the program has ended.
TEST_F(ExcelExportTest, AWorkbookNothingOpenedOutlivesTheProgram)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The optional keeps an unset variable apart from one set to an empty value, so the guard can
    // restore either state.
    const std::optional<QByteArray> previousTemp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restoreTemp = qScopeGuard([&previousTemp] {
        if (previousTemp)
            qputenv("TMPDIR", *previousTemp);
        else
            qunsetenv("TMPDIR");
    });
    server.on(sessionsSql).columns({"SID", "USERNAME"}).rows({{12, "SCOTT"}, {13, QVariant()}});
    const auto rs = conn->openRecordset(sessionsSql);
    // The child process gets this value and the open recordset from here, but nothing it changes
    // comes back, so its messages travel over stderr. They are joined with a bar, and the pattern
    // excludes bars to keep the path inside one message. std::exit runs exit handlers and static
    // destructors, so any cleanup done there has happened before the folder is listed.
    openSucceeds = false;

    // The export and the program's end run in a process of their own, which tells its box.
    EXPECT_EXIT(
        {
            exportResultToExcel(*rs);
            std::fputs(qPrintable(ui.messages().join(u'|')), stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "The spreadsheet could not be opened: [^|]*/tavik-export-[^/|]*\\.xlsx");

    const QStringList kept = QDir(temp.path()).entryList({QStringLiteral("tavik-export-*.xlsx")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile file(temp.filePath(kept[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
}

TEST_F(ExcelExportTest, AQueryWithoutRowsOpensNothing)
{
    server.on(sessionsSql).columns({"SID", "USERNAME"});

    exportSqlToExcel(sessionsSql, conn);

    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(ExcelExportTest, FailuresAreShown)
{
    // Limited to one use, so the first export gets the error and the second falls through to the
    // rule below.
    server.on(sessionsSql).error("ORA-00942: table or view does not exist").times(1);
    server.on(sessionsSql).columns({"SID"}).row({1});

    exportSqlToExcel(sessionsSql, conn);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"ORA-00942: table or view does not exist"});

    ui.clear();
    openSucceeds = false;
    exportSqlToExcel(sessionsSql, conn);
    // The opener was asked and recorded the URL before refusing, so a failed opening still counts
    // here.
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("The spreadsheet could not be opened"));
}

TEST_F(ExcelExportTest, BindValuesTravelWithTheQuery)
{
    // The named :name has to arrive as a positional question mark, with O'HARA sent separately and
    // its apostrophe not doubled.
    server.onRegex("username = \\?").columns({"SID"}).row({1});

    exportSqlToExcel("select sid from v$session where username = :name", conn, {{"name", "O'HARA"}});

    const test::FakeEvent* sent = server.lastMatching("username = \\?");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->binds, QVariantList{"O'HARA"});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ExcelExportTest, ATextNoCellHoldsIsRefusedNamingItsRowAndColumn)
{
    // Each replacement character takes two UTF-16 units, so the text has 16384 * 2 = 32768 units,
    // one over the limit of 32,767. Counting whole characters would give 16384 and let it through.
    const QString wide = QString(16384, u'x').replace(u'x', QString::fromUtf8("\xF0\x9F\x98\x80"));
    server.on(sessionsSql).columns({"SID", "USERNAME"}).rows({{12, "SCOTT"}, {13, wide}});

    exportSqlToExcel(sessionsSql, conn);

    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Row 2, column USERNAME: the text is longer than the 32,767 characters a "
                                         "spreadsheet cell holds. No workbook was written."});
}
