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
