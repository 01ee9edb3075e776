// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"

#include "admin/storage/StorageQueries.h"
#include "admin/storage/frmManageTablespace.h"
#include "widgets/ListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace admin::storage;
using storagetest::sent;

namespace {

// Drives the tablespace window through its tabs: opening, refreshing, picking a combo entry and
// exporting, each checked by the statements and binds the server receives and by what the lists
// show. Opening fills the combos and the free space tab; the other tabs load on request, using the
// name in their own combo. The window tests mostly take the expected SQL from the query builders,
// while a separate test compares the builders with statements written out in full. The last test
// uses those written statements as script keys and follows figures from the server's reply to the
// cells.
const QString fileError = QStringLiteral("ORA-00942: table or view does not exist");

class frmManageTablespaceTest : public storagetest::StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // Only the two combo lists are scripted for all tests. A test that cares about the rows of
        // the free space tab scripts those queries itself, before it opens the window.
        server.on(schemaListSql).columns({"USERNAME"}).rows({{"HR"}, {"SCOTT"}});
        server.on(tablespaceListSql).columns({"TABLESPACE_NAME"}).rows({{"SYSTEM"}, {"USERS"}});
    }

    // Opens the window the way the launcher does.
    std::unique_ptr<frmManageTablespace> open()
    {
        auto window = std::make_unique<frmManageTablespace>();
        // The unique_ptr owns the window; if it also deleted itself on closing, it would be freed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("orcl"));
        window->setDbc(conn);
        // Set last, after the credentials and the connection, because the opening queries have run
        // once the tag is set. No show() is needed for that.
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
    // The empty QVariant stands for a database NULL, here the free space of a file that has none.
    server.on(dataFileSpaceSql())
        .columns({"TABLE_SPACE", "STATUS", "FREEBYTES_MB"})
        .rows({{"SYSTEM", "AVAILABLE", 12.5}, {"USERS", "AVAILABLE", QVariant()}});
    server.on(tablespaceSummarySql()).columns({"TABLE_SPACE", "STATUS"}).row({"SYSTEM", "ONLINE"});

    auto window = open();

    // The order counts as well: both combo lists first, then the files, then the summary. The
    // schema list is read once although it fills two combos.
    EXPECT_EQ(statements(), (QStringList{schemaListSql, tablespaceListSql, dataFileSpaceSql(), tablespaceSummarySql()}));
    for (const char* name : {"cmbSchema", "cmbObjectTypeSchema"}) {
        auto* combo = child<QComboBox>(*window, name);
        EXPECT_EQ(combo->count(), 2) << name;
        // The entries are there but no schema is preselected, so the edit field starts empty.
        EXPECT_EQ(combo->currentText(), QString()) << name;
    }
    EXPECT_EQ(child<QComboBox>(*window, "cmbTablespace")->itemText(1), "USERS");
    auto* files = child<widgets::ListView>(*window, "lvTablespaceDataFile");
    EXPECT_EQ(headers(*files), (QStringList{"TABLE_SPACE", "STATUS", "FREEBYTES_MB"}));
    ASSERT_EQ(files->itemCount(), 2);
    // A NULL is shown as the word and not as a blank cell or a zero.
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
    // Called while the window has a connection but no tag yet, this does the whole opening load.
    // Setting the tag afterwards must not repeat it, so each query is counted once.
    window->displaySpace();
    window->setTag(QStringLiteral("1"));
    EXPECT_EQ(statements().count(dataFileSpaceSql()), 1);
    EXPECT_EQ(statements().count(schemaListSql), 1);

    // A later call reads the space figures again, taking their count from 1 to 2, but leaves the
    // combos alone, so the schema list stays at 1.
    window->displaySpace();
    EXPECT_EQ(statements().count(dataFileSpaceSql()), 2);
    EXPECT_EQ(statements().count(schemaListSql), 1);
}

TEST_F(frmManageTablespaceTest, AFailingFileQueryStillFillsTheSummary)
{
    // The two lists of the tab load independently: the error of the first query is reported once,
    // and the second query still runs and fills its list.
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
        // Taken from the same builders the window uses, so this test shows which query a tab picks
        // and what it binds. The SQL text itself is checked in the StorageQueries test.
        BoundQuery expected;
    };
    // The apostrophe would end a string literal if the name were pasted into the SQL, so it has to
    // arrive unchanged as a bind. The name is also not in the combo's list, which shows that free
    // text is accepted.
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
        // The SQL contains parentheses, asterisks and question marks, which a regular expression
        // would read as operators, so it is escaped. sent() comes first because the server sees
        // '?' where the builder wrote a named bind. Each reply serves one refresh, so every case
        // scripts its own.
        server.onRegex(QRegularExpression::escape(sent(c.expected.sql)))
            .columns({"Object Type", "Space used (MB)"})
            .row({"TABLE", 0.0625})
            .times(1);
        child<QTabWidget>(*window, "tbManageTablespace")->setCurrentIndex(c.tab);
        child<QComboBox>(*window, c.combo)->setEditText(typed);
        if (c.check)
            child<QCheckBox>(*window, c.check)->setChecked(c.allSchemas);
        // Cleared only after tab, name and box are set, so that the list below holds nothing but
        // what the refresh sent.
        server.clearEvents();

        window->ButtonClick(1);

        ASSERT_EQ(statements(), QStringList{sent(c.expected.sql)});
        const QVariantList binds = server.events().constLast().binds;
        // With all schemas the query has no bind, even though a name is still typed in the combo;
        // otherwise there is exactly one, the typed text.
        EXPECT_EQ(binds, c.expected.binds.isEmpty() ? QVariantList{} : QVariantList{typed});
        auto* list = child<widgets::ListView>(*window, c.list);
        // The list takes its titles from the columns of the reply, so they match the scripted
        // names and not a fixed set.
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
    // Qt emits activated() only when a user picks an entry, not when code sets the index, so the
    // test emits it after setting the index.
    emit combo->activated(1);
    // The ticked box wins over the picked SCOTT. The query for all schemas has no named bind, so
    // its text needs no sent(), and the empty name passed to the builder makes no difference.
    EXPECT_EQ(statements(), QStringList{objectsBySchemaQuery(true, {}).sql});
}

TEST_F(frmManageTablespaceTest, PickingAComboEntryLoadsItsTab)
{
    auto window = open();
    auto* combo = child<QComboBox>(*window, "cmbTablespace");
    server.clearEvents();

    combo->setCurrentIndex(1);
    emit combo->activated(1);

    // The name travels only as a bind, so a builder call with an empty name gives the same text.
    // The test switches no tab: the combo that was used decides which query runs.
    EXPECT_EQ(statements(), QStringList{sent(objectsByTablespaceQuery({}).sql)});
    EXPECT_EQ(server.events().constLast().binds, QVariantList{"USERS"});
}

TEST_F(frmManageTablespaceTest, ExportWritesTwoWorkbooksOnTheFreeSpaceTabAndOneElsewhere)
{
    // These replies have no use limit, because each query runs twice: once when the window opens
    // and again for the export.
    server.on(dataFileSpaceSql()).columns({"TABLE_SPACE"}).row({"SYSTEM"});
    server.on(tablespaceSummarySql()).columns({"TABLE_SPACE"}).row({"SYSTEM"});
    server.onRegex(QRegularExpression::escape(sent(segmentTypesQuery(false, {}).sql)))
        .columns({"Object Type"})
        .row({"INDEX"});
    auto window = open();
    server.clearEvents();

    // The export runs the queries again instead of copying the lists on screen, and each statement
    // gives its own workbook. The opener installed by the fixture records them.
    window->ButtonClick(2);
    EXPECT_EQ(statements(), (QStringList{dataFileSpaceSql(), tablespaceSummarySql()}));
    EXPECT_EQ(workbooks.size(), 2);

    child<QTabWidget>(*window, "tbManageTablespace")->setCurrentIndex(3);
    child<QComboBox>(*window, "cmbObjectTypeSchema")->setEditText(QStringLiteral("HR"));
    server.clearEvents();
    window->ButtonClick(2);
    EXPECT_EQ(statements(), QStringList{sent(segmentTypesQuery(false, {}).sql)});
    EXPECT_EQ(server.events().constLast().binds, QVariantList{"HR"});
    // The list of workbooks is never cleared, so this is the two from the free space tab plus one
    // from here.
    EXPECT_EQ(workbooks.size(), 3);
}

namespace {

// Written out from the dictionary views' documented columns. Data and temporary files each
// with their own free space, auto-extension from the file views, segments folded by owner,
// name and type. Two megabytes: total, used and free space of the files and tablespaces in
// decimal megabytes rounded to 2 places (a file without free space has NULL there), a file's
// increment and every segment's space in binary megabytes, unrounded.
const QString fileSources =
    " from (select 'DATA' kind, file_id, status, blocks, bytes, file_name, autoextensible, increment_by,"
    " tablespace_name from sys.dba_data_files"
    " union all select 'TEMP' kind, file_id, status, blocks, bytes, file_name, autoextensible, increment_by,"
    " tablespace_name from sys.dba_temp_files) d,"
    " (select 'DATA' kind, file_id, sum(bytes) freebytes from sys.dba_free_space group by file_id"
    " union all select 'TEMP' kind, file_id, sum(bytes_free) freebytes from v$temp_space_header group by file_id) f,"
    " sys.dba_tablespaces tbl where d.kind = f.kind(+) and d.file_id = f.file_id(+)"
    " and tbl.tablespace_name = d.tablespace_name";
// nvl counts missing free space as 0 for the used figure only, so a full file is used completely
// while its free space stays NULL. For a file of 52428800 bytes with 1000000 free, used is
// 51428800 / 1000000 = 51.43 and free is 1. The file name as second sort key gives the files of
// one tablespace a fixed order.
const QString dataFileSql =
    "select d.tablespace_name Table_Space, d.status, d.blocks, round(d.bytes/1000000,2) Total_Space_MB,"
    " round((d.bytes-nvl(f.freebytes,0))/1000000,2) Used_MB, round(f.freebytes/1000000,2) freebytes_MB,"
    " decode(d.autoextensible,'YES','Yes','No') Auto_Extend,"
    " d.increment_by*tbl.block_size/(1024*1024) increment_by_MB, d.file_name File_Name"
    + fileSources + " order by 1 asc, d.file_name";
// nvl sits inside the sum, so it works file by file. Take two files of 10000000 bytes, one without
// free space and one with 1000000 free: used is 10 + 9 = 19. Without nvl the full file's
// difference would be NULL, sum() would skip it, and used would come out as 9. Free space is 1
// here, and NULL only if no file of the tablespace has a figure.
const QString summarySql =
    "select tbl.tablespace_name Table_Space, tbl.status, tbl.extent_management,"
    " tbl.segment_space_management, tbl.contents, tbl.logging, round(sum(d.bytes)/1000000,2) Total_Space_MB,"
    " round(sum(d.bytes-nvl(f.freebytes,0))/1000000,2) Used_MB, round(sum(f.freebytes)/1000000,2) freebytes_MB"
    + fileSources
    + " group by tbl.tablespace_name, tbl.status, tbl.extent_management, tbl.segment_space_management,"
      " tbl.contents, tbl.logging order by 1 asc";
// Partitions and subpartitions take the type of the object they belong to; a type not listed
// passes unchanged. The expression stands in both the select list and the group by, so a table
// with three partitions of 1 MB in one tablespace becomes a single TABLE row of 3 MB.
const QString objectType = "decode(s.segment_type, 'TABLE PARTITION', 'TABLE', 'TABLE SUBPARTITION', 'TABLE',"
                           " 'INDEX PARTITION', 'INDEX', 'INDEX SUBPARTITION', 'INDEX', 'LOB PARTITION', 'LOBSEGMENT',"
                           " 'LOB SUBPARTITION', 'LOBSEGMENT', s.segment_type)";
// The tablespace is part of the grouping, so an object whose partitions lie in two tablespaces
// gives two rows, each with its own share.
const QString schemaObjectsSql = "select " + objectType
    + " \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
      " sum(s.bytes)/(1024*1024) \"Space used (MB)\" from dba_segments s where s.owner = ? group by s.owner, "
    + objectType + ", s.segment_name, s.tablespace_name order by 1, 2";
// Grouped by owner although the owner is not shown: tables of the same name in two schemas stay
// two rows and are not added together.
const QString tablespaceObjectsSql = "select " + objectType
    + " \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
      " sum(s.bytes)/(1024*1024) \"Space used (MB)\", sum(s.extents) extents, sum(s.blocks) blocks"
      " from dba_segments s where s.tablespace_name = ? group by s.owner, "
    + objectType + ", s.segment_name, s.tablespace_name order by 1, 2";
// Uses the raw segment type without the folding above, so TABLE PARTITION is a row of its own
// beside TABLE.
const QString segmentTypesSql = "select s.segment_type \"Object Type\", sum(s.bytes)/(1024*1024) \"Space used (MB)\""
                                " from dba_segments s where s.owner = ? group by s.segment_type order by 1";

// Needs no fixture, since the builders only return text and binds and are compared without a
// server or a window.
TEST(StorageQueries, FileAndSegmentFiguresComeFromTheRightViewsInTheirOwnMegabytes)
{
    EXPECT_EQ(dataFileSpaceSql(), dataFileSql);
    EXPECT_EQ(tablespaceSummarySql(), summarySql);
    EXPECT_FALSE(dataFileSpaceSql().contains("filext$", Qt::CaseInsensitive));
    EXPECT_EQ(sent(objectsBySchemaQuery(false, "SCOTT").sql), schemaObjectsSql);
    // With all schemas the name passed in leaves no trace in the text: there is no where clause.
    // The owner becomes the first column instead, which is why the sort runs over three columns
    // and not two.
    EXPECT_EQ(objectsBySchemaQuery(true, "SCOTT").sql,
              "select s.owner \"Owner\", " + objectType
                  + " \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
                    " sum(s.bytes)/(1024*1024) \"Space used (MB)\" from dba_segments s group by s.owner, "
                  + objectType + ", s.segment_name, s.tablespace_name order by 1, 2, 3");
    EXPECT_EQ(sent(objectsByTablespaceQuery("USERS").sql), tablespaceObjectsSql);
    EXPECT_EQ(sent(segmentTypesQuery(false, "SCOTT").sql), segmentTypesSql);
    EXPECT_EQ(segmentTypesQuery(true, "SCOTT").sql,
              "select s.owner \"Owner\", s.segment_type \"Object Type\", sum(s.bytes)/(1024*1024)"
              " \"Space used (MB)\" from dba_segments s group by s.owner, s.segment_type order by 1, 2");
}

} // namespace

// A small database: USERS holds one full file of 104857600 bytes (12800 blocks of 8192, no
// free space, growing by 1280 blocks) and SYSTEM one of 52428800 bytes with 1000000 free; the
// schema SCOTT has one table of 1000000 bytes. Each tab sends its statement and shows the
// figures the server works out from it: decimal megabytes rounded on the "Free Space" tab
// (104.86, not 100), NULL as a full file's free space, the increment in binary megabytes (10),
// and every "Space used (MB)" unrounded in binary megabytes (0.95367431640625, not 0.95 or 1).
TEST_F(frmManageTablespaceTest, EachTabShowsItsFiguresInItsOwnMegabytes)
{
    // The values below are scripted as text, so the declared types are what marks a column as
    // numeric.
    const QList<db::FieldInfo> fileColumns = {
        {"TABLE_SPACE", db::DataType::VarChar},      {"STATUS", db::DataType::VarChar},
        {"BLOCKS", db::DataType::Numeric},           {"TOTAL_SPACE_MB", db::DataType::Numeric},
        {"USED_MB", db::DataType::Numeric},          {"FREEBYTES_MB", db::DataType::Numeric},
        {"AUTO_EXTEND", db::DataType::VarChar},      {"INCREMENT_BY_MB", db::DataType::Numeric},
        {"FILE_NAME", db::DataType::VarChar}};
    // Keyed to the statement written out above and not to the builder's result, so a builder that
    // drifts from it would miss this reply. The fake server calculates nothing; the figures are
    // worked out by hand. For SYSTEM, 6400 blocks of 8192 are 52428800 bytes, which gives 52.43 in
    // total and, less 1000000 free, 51.43 used.
    server.on(dataFileSql)
        .typedColumns(fileColumns)
        .rows({{"SYSTEM", "AVAILABLE", "6400", "52.43", "51.43", "1", "No", "0", "/u01/system01.dbf"},
               {"USERS", "AVAILABLE", "12800", "104.86", "104.86", QVariant(), "Yes", "10", "/u01/users01.dbf"}});
    server.on(summarySql)
        .typedColumns({{"TABLE_SPACE", db::DataType::VarChar}, {"TOTAL_SPACE_MB", db::DataType::Numeric},
                       {"USED_MB", db::DataType::Numeric}, {"FREEBYTES_MB", db::DataType::Numeric}})
        .rows({{"SYSTEM", "52.43", "51.43", "1"}, {"USERS", "104.86", "104.86", QVariant()}});
    const QList<db::FieldInfo> spaceColumns = {{"Object Type", db::DataType::VarChar},
                                               {"Space used (MB)", db::DataType::Numeric}};
    // One reply fits all three tabs, because the only segment has 1000000 bytes and 1000000 /
    // 1048576 = 0.95367431640625.
    for (const QString& sql : {schemaObjectsSql, tablespaceObjectsSql, segmentTypesSql})
        server.on(sql).typedColumns(spaceColumns).row({"TABLE", "0.95367431640625"});

    auto window = open();

    EXPECT_EQ(statements(), (QStringList{schemaListSql, tablespaceListSql, dataFileSql, summarySql}));
    auto* files = child<widgets::ListView>(*window, "lvTablespaceDataFile");
    EXPECT_EQ(headers(*files), (QStringList{"TABLE_SPACE", "STATUS", "BLOCKS", "TOTAL_SPACE_MB", "USED_MB",
                                            "FREEBYTES_MB", "AUTO_EXTEND", "INCREMENT_BY_MB", "FILE_NAME"}));
    ASSERT_EQ(files->itemCount(), 2);
    QStringList full;
    for (int column = 0; column < 9; ++column)
        full << files->item(1)->text(column);
    // The whole row of the full file is compared, so a value that slips into a neighbouring column
    // is noticed as well.
    EXPECT_EQ(full, (QStringList{"USERS", "AVAILABLE", "12800", "104.86", "104.86", "NULL", "Yes", "10",
                                 "/u01/users01.dbf"}));
    auto* summary = child<widgets::ListView>(*window, "lvTablespaceSummary");
    ASSERT_EQ(summary->itemCount(), 2);
    // Column 3 is FREEBYTES_MB in the four-column summary reply, and a tablespace with only a full
    // file shows NULL there too.
    EXPECT_EQ(summary->item(1)->text(3), "NULL");

    const struct {
        int tab;
        const char* combo;
        const char* list;
        QString sql;
        const char* typed;
    } tabs[] = {
        {1, "cmbSchema", "lvObjectSpace", schemaObjectsSql, "SCOTT"},
        {2, "cmbTablespace", "lvTablespaceObject", tablespaceObjectsSql, "USERS"},
        {3, "cmbObjectTypeSchema", "lvObjectType", segmentTypesSql, "SCOTT"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.list);
        child<QTabWidget>(*window, "tbManageTablespace")->setCurrentIndex(t.tab);
        child<QComboBox>(*window, t.combo)->setEditText(QString::fromLatin1(t.typed));
        server.clearEvents();
        auto* toolbar = child<QToolBar>(*window, "tbrLatchLockWait");
        // Clicks the real toolbar button with the mouse, where other tests call ButtonClick(1)
        // directly, so this also covers the link from the first toolbar action to the refresh.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
        EXPECT_EQ(statements(), QStringList{t.sql});
        // The tablespace tab binds a tablespace name and the other two a schema, each taken from
        // that tab's own combo.
        EXPECT_EQ(server.events().constLast().binds, QVariantList{QString::fromLatin1(t.typed)});
        auto* list = child<widgets::ListView>(*window, t.list);
        ASSERT_EQ(list->itemCount(), 1);
        // The cell must show every digit of the reply; rounding to 0.95 on the way to the list
        // would fail here.
        EXPECT_EQ(list->item(0)->text(1), "0.95367431640625");
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}
