// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"

#include "admin/storage/StorageQueries.h"
#include "admin/storage/frmManageTablespace.h"
#include "widgets/ListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

using namespace admin::storage;
using storagetest::sent;

namespace {

const QString fileError = QStringLiteral("ORA-00942: table or view does not exist");

class frmManageTablespaceTest : public storagetest::StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        server.on(schemaListSql).columns({"USERNAME"}).rows({{"HR"}, {"SCOTT"}});
        server.on(tablespaceListSql).columns({"TABLESPACE_NAME"}).rows({{"SYSTEM"}, {"USERS"}});
    }

    // Opens the window the way the launcher does.
    std::unique_ptr<frmManageTablespace> open()
    {
        auto window = std::make_unique<frmManageTablespace>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        return window;
    }

    template <class T>
    static T* child(const QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QStringList headers(const widgets::ListView& list)
    {
        QStringList texts;
        for (int i = 0; i < list.columnHeaderCount(); ++i)
            texts << list.columnHeaderText(i);
        return texts;
    }
};

} // namespace

TEST_F(frmManageTablespaceTest, OpeningFillsTheCombosAndTheFreeSpaceTab)
{
    server.on(dataFileSpaceSql())
        .columns({"TABLE_SPACE", "STATUS", "FREEBYTES_MB"})
        .rows({{"SYSTEM", "AVAILABLE", 12.5}, {"USERS", "AVAILABLE", QVariant()}});
    server.on(tablespaceSummarySql()).columns({"TABLE_SPACE", "STATUS"}).row({"SYSTEM", "ONLINE"});

    auto window = open();

    EXPECT_EQ(statements(), (QStringList{schemaListSql, tablespaceListSql, dataFileSpaceSql(), tablespaceSummarySql()}));
    for (const char* name : {"cmbSchema", "cmbObjectTypeSchema"}) {
        auto* combo = child<QComboBox>(*window, name);
        EXPECT_EQ(combo->count(), 2) << name;
        EXPECT_EQ(combo->currentText(), QString()) << name;
    }
    EXPECT_EQ(child<QComboBox>(*window, "cmbTablespace")->itemText(1), "USERS");
    auto* files = child<widgets::ListView>(*window, "lvTablespaceDataFile");
    EXPECT_EQ(headers(*files), (QStringList{"TABLE_SPACE", "STATUS", "FREEBYTES_MB"}));
    ASSERT_EQ(files->itemCount(), 2);
    EXPECT_EQ(files->item(1)->text(2), "NULL");
    EXPECT_EQ(child<widgets::ListView>(*window, "lvTablespaceSummary")->itemCount(), 1);
    EXPECT_FALSE(window->hasRefreshScreen());
}

TEST_F(frmManageTablespaceTest, DisplaySpaceBeforeTheTagLoadsOnce)
{
    auto window = std::make_unique<frmManageTablespace>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("orcl"));
    window->setDbc(conn);
    window->displaySpace();
    window->setTag(QStringLiteral("1"));
    EXPECT_EQ(statements().count(dataFileSpaceSql()), 1);
    EXPECT_EQ(statements().count(schemaListSql), 1);

    window->displaySpace();
    EXPECT_EQ(statements().count(dataFileSpaceSql()), 2);
    EXPECT_EQ(statements().count(schemaListSql), 1);
}

TEST_F(frmManageTablespaceTest, AFailingFileQueryStillFillsTheSummary)
{
    server.on(dataFileSpaceSql()).error(fileError);
    server.on(tablespaceSummarySql()).columns({"TABLE_SPACE"}).row({"USERS"});

    auto window = open();

    EXPECT_EQ(ui.messages(), QStringList{fileError});
    EXPECT_EQ(child<widgets::ListView>(*window, "lvTablespaceSummary")->itemCount(), 1);
}

TEST_F(frmManageTablespaceTest, RefreshRunsTheShownTabsQueryWithTheTypedName)
{
    struct Case {
        int tab;
        const char* combo;
        const char* check; // nullptr: the tab has none
        bool allSchemas;
        const char* list;
        BoundQuery expected;
    };
    const QString typed = QStringLiteral("O'Brien");
    const Case cases[] = {
        {1, "cmbSchema", "chkObjectSpace", false, "lvObjectSpace", objectsBySchemaQuery(false, typed)},
        {1, "cmbSchema", "chkObjectSpace", true, "lvObjectSpace", objectsBySchemaQuery(true, typed)},
        {2, "cmbTablespace", nullptr, false, "lvTablespaceObject", objectsByTablespaceQuery(typed)},
        {3, "cmbObjectTypeSchema", "chkObjectTypeSpace", false, "lvObjectType", segmentTypesQuery(false, typed)},
        {3, "cmbObjectTypeSchema", "chkObjectTypeSpace", true, "lvObjectType", segmentTypesQuery(true, typed)},
    };
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + (c.allSchemas ? " all" : " one"));
        server.onRegex(QRegularExpression::escape(sent(c.expected.sql)))
            .columns({"Object Type", "Space used (MB)"})
            .row({"TABLE", 0.0625})
            .times(1);
        child<QTabWidget>(*window, "tbManageTablespace")->setCurrentIndex(c.tab);
        child<QComboBox>(*window, c.combo)->setEditText(typed);
        if (c.check)
            child<QCheckBox>(*window, c.check)->setChecked(c.allSchemas);
        server.clearEvents();

        window->ButtonClick(1);

        ASSERT_EQ(statements(), QStringList{sent(c.expected.sql)});
        const QVariantList binds = server.events().constLast().binds;
        EXPECT_EQ(binds, c.expected.binds.isEmpty() ? QVariantList{} : QVariantList{typed});
        auto* list = child<widgets::ListView>(*window, c.list);
        EXPECT_EQ(headers(*list), (QStringList{"Object Type", "Space used (MB)"}));
        EXPECT_EQ(list->itemCount(), 1);
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(frmManageTablespaceTest, TheAllSchemasBoxCountsOnlyAtTheNextLoad)
{
    auto window = open();
    auto* combo = child<QComboBox>(*window, "cmbSchema");
    server.clearEvents();

    child<QCheckBox>(*window, "chkObjectSpace")->setChecked(true);
    EXPECT_TRUE(statements().isEmpty());

    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(statements(), QStringList{objectsBySchemaQuery(true, {}).sql});
}

TEST_F(frmManageTablespaceTest, PickingAComboEntryLoadsItsTab)
{
    auto window = open();
    auto* combo = child<QComboBox>(*window, "cmbTablespace");
    server.clearEvents();

    combo->setCurrentIndex(1);
    emit combo->activated(1);

    EXPECT_EQ(statements(), QStringList{sent(objectsByTablespaceQuery({}).sql)});
    EXPECT_EQ(server.events().constLast().binds, QVariantList{"USERS"});
}

TEST_F(frmManageTablespaceTest, ExportWritesTwoWorkbooksOnTheFreeSpaceTabAndOneElsewhere)
{
    server.on(dataFileSpaceSql()).columns({"TABLE_SPACE"}).row({"SYSTEM"});
    server.on(tablespaceSummarySql()).columns({"TABLE_SPACE"}).row({"SYSTEM"});
    server.onRegex(QRegularExpression::escape(sent(segmentTypesQuery(false, {}).sql)))
        .columns({"Object Type"})
        .row({"INDEX"});
    auto window = open();
    server.clearEvents();

    window->ButtonClick(2);
    EXPECT_EQ(statements(), (QStringList{dataFileSpaceSql(), tablespaceSummarySql()}));
    EXPECT_EQ(workbooks.size(), 2);

    child<QTabWidget>(*window, "tbManageTablespace")->setCurrentIndex(3);
    child<QComboBox>(*window, "cmbObjectTypeSchema")->setEditText(QStringLiteral("HR"));
    server.clearEvents();
    window->ButtonClick(2);
    EXPECT_EQ(statements(), QStringList{sent(segmentTypesQuery(false, {}).sql)});
    EXPECT_EQ(server.events().constLast().binds, QVariantList{"HR"});
    EXPECT_EQ(workbooks.size(), 3);
}

namespace {

// Written out from the dictionary views' documented columns: data and temporary files each
// with their own free space, auto-extension from the file views, one megabyte of 1048576
// bytes, sums before rounding, segments folded by owner, name and type.
TEST(StorageQueries, FileAndSegmentFiguresComeFromTheRightViews)
{
    const QString files =
        " from (select 'DATA' kind, file_id, status, blocks, bytes, file_name, autoextensible, maxbytes,"
        " increment_by, tablespace_name from sys.dba_data_files"
        " union all select 'TEMP' kind, file_id, status, blocks, bytes, file_name, autoextensible, maxbytes,"
        " increment_by, tablespace_name from sys.dba_temp_files) d,"
        " (select 'DATA' kind, file_id, sum(bytes) freebytes from sys.dba_free_space group by file_id"
        " union all select 'TEMP' kind, file_id, sum(bytes_free) freebytes from v$temp_space_header group by file_id) f,"
        " sys.dba_tablespaces tbl where d.kind = f.kind(+) and d.file_id = f.file_id(+)"
        " and tbl.tablespace_name = d.tablespace_name";
    EXPECT_EQ(dataFileSpaceSql(),
              "select d.tablespace_name Table_Space, d.status, d.blocks, round(d.bytes/1048576,2) Total_Space_MB,"
              " round((d.bytes-nvl(f.freebytes,0))/1048576,2) Used_MB, round(nvl(f.freebytes,0)/1048576,2) freebytes_MB,"
              " decode(d.autoextensible,'YES','Yes','No') Auto_Extend,"
              " round(d.increment_by*tbl.block_size/1048576,2) increment_by_MB,"
              " round(d.maxbytes/1048576,2) Max_Size_MB, d.file_name File_Name"
                  + files + " order by 1 asc, d.file_name");
    EXPECT_EQ(tablespaceSummarySql(),
              "select tbl.tablespace_name Table_Space, tbl.status, tbl.extent_management,"
              " tbl.segment_space_management, tbl.contents, tbl.logging, round(sum(d.bytes)/1048576,2) Total_Space_MB,"
              " round(sum(d.bytes-nvl(f.freebytes,0))/1048576,2) Used_MB,"
              " round(sum(nvl(f.freebytes,0))/1048576,2) freebytes_MB"
                  + files
                  + " group by tbl.tablespace_name, tbl.status, tbl.extent_management, tbl.segment_space_management,"
                    " tbl.contents, tbl.logging order by 1 asc");
    EXPECT_FALSE(dataFileSpaceSql().contains("filext$", Qt::CaseInsensitive));

    const QString type = "decode(s.segment_type, 'TABLE PARTITION', 'TABLE', 'TABLE SUBPARTITION', 'TABLE',"
                         " 'INDEX PARTITION', 'INDEX', 'INDEX SUBPARTITION', 'INDEX', 'LOB PARTITION', 'LOBSEGMENT',"
                         " 'LOB SUBPARTITION', 'LOBSEGMENT', s.segment_type)";
    const BoundQuery bySchema = objectsBySchemaQuery(false, "SCOTT");
    EXPECT_EQ(bySchema.sql, "select " + type
                                + " \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
                                  " round(sum(s.bytes)/1048576,2) \"Space used (MB)\" from dba_segments s"
                                  " where s.owner = :owner group by s.owner, "
                                + type + ", s.segment_name, s.tablespace_name order by 1, 2");
    EXPECT_EQ(objectsByTablespaceQuery("USERS").sql,
              "select " + type
                  + " \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
                    " round(sum(s.bytes)/1048576,2) \"Space used (MB)\", sum(s.extents) extents, sum(s.blocks) blocks"
                    " from dba_segments s where s.tablespace_name = :tablespace group by s.owner, "
                  + type + ", s.segment_name, s.tablespace_name order by 1, 2");
}

} // namespace
