// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyzeFixture.h"

#include "admin/frmInvalidObjects.h"
#include "core/ExcelExport.h"
#include "core/StartupSettings.h"
#include "support/EventLoop.h"
#include "widgets/FlexGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

using platform::ui::Answer;

namespace {

// Opens frmInvalidObjects on a fake server and checks the listing SQL, its bound schema, the grid
// and the follow-up actions. SetUp scripts the schema list and two invalid objects, then opens a
// window for the user scott, so a test starts with SCOTT already listed. The tests drive the
// window through ButtonClick, where 1 refreshes, 2 recompiles the current row, 3 exports and 5
// closes. The fake server matches whole statements by their exact text, so the double spaces in
// the expected strings count.
const QString schemaQuery = QStringLiteral("SELECT  username FROM sys.all_users order by username ASC");
const QString selectList = QStringLiteral(
    "SELECT o.owner \"Owner\", object_name \"Object Name\", subobject_name \"Sub Object Name\", "
    "object_type \"Object Type\", Created \"Object Created On\", timestamp \"Last DDL On\"");
const QString order = QStringLiteral(" order by owner, object_name, object_type");

// Puts the expected statement together from the view and the schema filter. With "all_objects" and
// true it reads FROM SYS.all_objects o WHERE status = 'INVALID' and owner = ?, followed by the
// order. The owner is a placeholder, so tests have to check the binds as well as the text.
QString listing(const char* view, bool oneSchema)
{
    return selectList + QStringLiteral(" FROM SYS.%1 o WHERE status = 'INVALID'").arg(QLatin1String(view))
        + (oneSchema ? QStringLiteral(" and owner = ?") : QString()) + order;
}

class InvalidObjectsTest : public analyzetest::AdminWindowTest {
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        // The setting is shared by the whole process, so it is put to a known value before the
        // window opens; the first listing is expected to read all_objects.
        Module1::settings.dba = 0;
        // Each window reads the schema list once, when it loads.
        server.on(schemaQuery)
            .columns({QStringLiteral("USERNAME")})
            .rows({{QStringLiteral(" HR ")}, {QStringLiteral("SCOTT")}})
            .times(1);
        // No times() limit here: the same two rows answer a listing from either view, with or
        // without the owner filter.
        server.onRegex(QStringLiteral("status = 'INVALID'"))
            .columns({QStringLiteral("Owner"), QStringLiteral("Object Name"), QStringLiteral("Sub Object Name"),
                      QStringLiteral("Object Type"), QStringLiteral("Object Created On"), QStringLiteral("Last DDL On")})
            .rows({{QStringLiteral("SCOTT"), QStringLiteral("PKG"), QVariant(), QStringLiteral("PACKAGE BODY"),
                    QStringLiteral("2024-01-02"), QStringLiteral("2024-02-03")},
                   {QStringLiteral("SCOTT"), QStringLiteral("V_EMP"), QVariant(), QStringLiteral("VIEW"),
                    QStringLiteral("2024-01-02"), QStringLiteral("2024-02-03")}});
        // Cleared before the window opens, so the events hold exactly what opening it sends.
        server.clearEvents();
        window = open(conn);
    }

    // A QPointer does not own its window, so it is deleted here. If the window has already gone,
    // the pointer is null and the delete does nothing.
    void TearDown() override { delete window.data(); }

    // Login and connection are set before the tag, because the first listing needs both. The
    // caller owns the window that comes back; one test opens a second window this way.
    static frmInvalidObjects* open(const db::ConnectionPtr& connection)
    {
        auto* created = new frmInvalidObjects;
        created->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        created->setDbc(connection);
        created->setTag(QStringLiteral("1"));
        return created;
    }

    template <typename T>
    T* child(const char* name) const
    {
        return AdminWindowTest::child<T>(*window, QLatin1String(name));
    }

    widgets::FlexGrid* grid() const { return child<widgets::FlexGrid>("msfgInvalidObjects"); }

    QPointer<frmInvalidObjects> window;
};

TEST_F(InvalidObjectsTest, OpensOnTheUsersSchemaAndListsItsInvalidObjects)
{
    auto* schema = child<QComboBox>("cmbSchema");
    EXPECT_EQ(schema->currentText(), QStringLiteral("SCOTT"));
    ASSERT_EQ(schema->count(), 2);
    // The server's answer was " HR " with blanks around it; the list has to hold the trimmed name.
    EXPECT_EQ(schema->itemText(0), QStringLiteral("HR"));
    EXPECT_EQ(sent(), (QStringList{schemaQuery, listing("all_objects", true)}));
    // The login was given as "scott", yet the schema is matched and bound in upper case.
    EXPECT_EQ(server.events().last().binds, QVariantList{QStringLiteral("SCOTT")});

    // The query names this column "Last DDL On"; the grid header recases each word.
    EXPECT_EQ(grid()->textMatrix(0, 5), QStringLiteral("Last Ddl On"));
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("PKG"));
    // A null sub object name is shown as the word NULL, not as an empty cell.
    EXPECT_EQ(grid()->textMatrix(1, 2), QStringLiteral("NULL"));
    // Widths are in twips. The tolerance of 15 is one pixel at 96 dpi, 1440 / 96.
    const int widths[] = {3000, 3000, 1500, 2500, 2500, 3000};
    for (int column = 0; column < 6; ++column)
        EXPECT_NEAR(grid()->colWidth(column), widths[column], 15) << column; // twips go through whole pixels
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(InvalidObjectsTest, RefreshBuildsTheListingFromTheCheckBoxesAndTheTypedSchema)
{
    struct Case {
        bool dba;
        bool allSchemas;
        QString expected;
    };
    const Case cases[] = {
        {false, false, listing("all_objects", true)},
        {true, false, listing("dba_objects", true)},
        {false, true, listing("all_objects", false)},
        {true, true, listing("dba_objects", false)},
    };
    // The name is not in the list of two schemas, so this also proves that a typed name is bound
    // as it stands.
    child<QComboBox>("cmbSchema")->setEditText(QStringLiteral("NO_SUCH_USER"));
    for (const Case& c : cases) {
        child<QCheckBox>("chkDBA")->setChecked(c.dba);
        child<QCheckBox>("chkObjectSpace")->setChecked(c.allSchemas);
        // Cleared after the boxes are set, so just the refresh is counted and last() belongs to
        // this case.
        server.clearEvents();
        window->ButtonClick(1);
        EXPECT_EQ(sent(), QStringList{c.expected});
        EXPECT_EQ(server.events().last().binds,
                  c.allSchemas ? QVariantList{} : QVariantList{QStringLiteral("NO_SUCH_USER")});
    }
}

TEST_F(InvalidObjectsTest, RecompilingABodyCompilesTheWholePackageAndKeepsTheList)
{
    const QString errors = QStringLiteral("select text,line,position  from sys.ALL_ERRORS e where e.name = ? and "
                                          "e.owner = ? and e.type in (?, ?) order by e.type, e.sequence");
    server.on(errors)
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00201"), 3, 7});
    server.clearEvents();
    ui.answerNext(Answer::Yes);
    // No row is picked first, so this relies on the grid's current row being the first object,
    // PKG.
    window->ButtonClick(2);
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Recompile PACKAGE  SCOTT.PKG?"));
    // The row's type is PACKAGE BODY, but the statement names the PACKAGE. Errors can then belong
    // to either part, which is why the error query binds both types.
    EXPECT_EQ(sent().value(0), QStringLiteral("ALTER PACKAGE  SCOTT.PKG  COMPILE"));
    // The listing must not be run again after a recompile, so the row stays in the grid.
    EXPECT_TRUE(sent(QStringLiteral("INVALID")).isEmpty());
    ASSERT_NE(server.lastMatching(QStringLiteral("ALL_ERRORS")), nullptr);
    EXPECT_EQ(server.lastMatching(QStringLiteral("ALL_ERRORS"))->binds,
              (QVariantList{QStringLiteral("PKG"), QStringLiteral("SCOTT"), QStringLiteral("PACKAGE"),
                            QStringLiteral("PACKAGE BODY")}));
    EXPECT_EQ(ui.shown()[1].text, QStringLiteral("Line 3  Column  7 Error:  PLS-00201\n"));
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("PKG"));

    // The header row names no object.
    ui.clear();
    grid()->setRow(0);
    window->ButtonClick(2);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(InvalidObjectsTest, ExportRunsTheLastListingWithItsSchema)
{
    QStringList opened;
    // The opener is global and this one writes to a local list by reference. It has to be put back
    // before the test ends, or a later export would call it after the list is gone.
    const auto previous = Module1::setSpreadsheetOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // The typed schema is changed without a refresh. The export must still bind SCOTT, the schema
    // of the listing on screen, and not HR.
    child<QComboBox>("cmbSchema")->setEditText(QStringLiteral("HR"));
    server.clearEvents();
    window->ButtonClick(3);
    Module1::setSpreadsheetOpener(previous);
    EXPECT_EQ(sent(), QStringList{listing("all_objects", true)});
    EXPECT_EQ(server.events().last().binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(InvalidObjectsTest, AConnectionSwitchRefillsTheSchemaListAndListsTheNewUser)
{
    // The fixture's answer for this query was good for one use and the first window took it, so
    // this one answers the reload.
    server.on(schemaQuery).columns({QStringLiteral("USERNAME")}).rows({{"APP"}, {"HR"}, {"OPS"}});
    server.clearEvents();
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("test"));
    window->setDbc(otherConn);
    window->setSchemaComboText(QStringLiteral("HR"));
    window->refreshAfterSwitch();
    EXPECT_EQ(sent(), (QStringList{schemaQuery, listing("all_objects", true)}));
    // Nothing may still go through the old connection after the switch; otherConn's statements
    // carry session 2.
    for (const test::FakeEvent& event : server.events())
        EXPECT_EQ(event.session, 2) << event.sql.toStdString();
    EXPECT_EQ(server.events().last().binds, QVariantList{QStringLiteral("HR")});
    // The other connection's users, once each: the list is not appended to.
    EXPECT_EQ(child<QComboBox>("cmbSchema")->count(), 3);
    EXPECT_EQ(child<QComboBox>("cmbSchema")->currentText(), QStringLiteral("HR"));
}

TEST_F(InvalidObjectsTest, AFailedSchemaListOpensEmptyAndCloseScreenUnloads)
{
    server.on(schemaQuery).error(QStringLiteral("ORA-00942: table or view does not exist"));
    server.clearEvents();
    ui.clear();
    // A second window beside the fixture's own, whose schema query meets the error.
    QPointer<frmInvalidObjects> failed = open(conn);
    // With no schema list the load ends there, so no listing follows.
    EXPECT_EQ(sent(), QStringList{schemaQuery});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    EXPECT_EQ(failed->findChild<QComboBox*>(QStringLiteral("cmbSchema"))->count(), 0);

    failed->ButtonClick(5);
    // The window is deleted later, through the event loop, so the pending deletes are run before
    // the pointer is checked.
    test::flushDeletes();
    EXPECT_TRUE(failed.isNull());
}

} // namespace
