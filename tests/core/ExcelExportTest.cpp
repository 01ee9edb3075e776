// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/ExcelExport.h"

#include <QFile>
#include <QFileInfo>

using namespace Module1;

namespace {

const QString sessionsSql = QStringLiteral("select sid, username from v$session");

// Records what the export asks to open instead of starting a program.
class ExcelExportTest : public test::RoutinesTest {
protected:
    void SetUp() override
    {
        RoutinesTest::SetUp();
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
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_EQ(server.statements(), QStringList{sessionsSql});
    file.close();

    // The file stays while the spreadsheet program may read it, and goes when the program ends.
    removeExportedWorkbooks();
    EXPECT_FALSE(QFile::exists(path));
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
    server.on(sessionsSql).error("ORA-00942: table or view does not exist").times(1);
    server.on(sessionsSql).columns({"SID"}).row({1});

    exportSqlToExcel(sessionsSql, conn);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"ORA-00942: table or view does not exist"});

    ui.clear();
    openSucceeds = false;
    exportSqlToExcel(sessionsSql, conn);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("The spreadsheet could not be opened"));
}

TEST_F(ExcelExportTest, BindValuesTravelWithTheQuery)
{
    server.onRegex("username = \\?").columns({"SID"}).row({1});

    exportSqlToExcel("select sid from v$session where username = :name", conn, {{"name", "O'HARA"}});

    const test::FakeEvent* sent = server.lastMatching("username = \\?");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->binds, QVariantList{"O'HARA"});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ExcelExportTest, ATextNoCellHoldsIsRefusedNamingItsRowAndColumn)
{
    const QString wide = QString(16384, u'x').replace(u'x', QString::fromUtf8("\xF0\x9F\x98\x80"));
    server.on(sessionsSql).columns({"SID", "USERNAME"}).rows({{12, "SCOTT"}, {13, wide}});

    exportSqlToExcel(sessionsSql, conn);

    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Row 2, column USERNAME: the text is longer than the 32,767 characters a "
                                         "spreadsheet cell holds. No workbook was written."});
}
