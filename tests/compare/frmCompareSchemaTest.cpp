// SPDX-License-Identifier: GPL-3.0-or-later
#include "compare/CompareMembers.h"
#include "compare/RegisterCompare.h"
#include "compare/frmCompareSchema.h"
#include "core/ConnTable.h"
#include "core/WindowRegistry.h"
#include "db/Command.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include <QPlainTextEdit>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>


#include <gtest/gtest.h>

using compare::Report;

namespace {

// Drives the schema comparison window against a fake server, from choosing connections and owners
// to the finished report. The fixture puts two open connections into the global slot table, and
// each test registers the server's answers by query text, picks a slot and an owner for each side
// and presses start. It then reads the report box, the messages shown and the statements received.
// Answers must be registered before the action that sends their query, and an earlier rule goes
// before a later one for the same text. The report layout itself comes from
// compare::differenceBlock.
const QString ownerQuery =
    QStringLiteral("SELECT distinct owner from sys.all_objects where owner not in ('SYS','SYSTEM') order by 1 asc");

// The server sees a query after its named markers, such as :owner, have been rewritten. Rules and
// expectations keyed by the member's raw text would not match what arrives.
QString received(const compare::OwnerQuery& query)
{
    return db::rewriteNamedMarkers(query.text());
}

// Two slots on one fake server: slot 1 "ORCL" (session 1) and slot 2 "TEST" (session 2).
class CompareWindow : public ::testing::Test {
protected:
    // The slot table and its count are process-wide, so they are saved here and put back in
    // TearDown; otherwise later tests would inherit these connections. The slots are filled before
    // the window is created, so it finds both whenever it reads them.
    void SetUp() override
    {
        m_savedTable = Module1::connTable;
        m_savedCount = Module1::connCount;
        for (int slot : {1, 2}) {
            ConnEntry& entry = Module1::connTable[std::size_t(slot)];
            // Clears whatever an earlier user of the slot left, so that only the fields set below
            // differ from a fresh entry.
            entry = ConnEntry{};
            entry.database = slot == 1 ? QStringLiteral("ORCL") : QStringLiteral("TEST");
            entry.conn = db::Connection::create();
            entry.conn->open(QStringLiteral("Provider=msdaora;Data Source=%1;User ID=scott;Password=tiger")
                                 .arg(entry.database));
        }
        Module1::connCount = 2;
        server.on(ownerQuery).columns({QStringLiteral("OWNER")}).rows({{QStringLiteral("HR")}, {QStringLiteral("SCOTT")}});

        window = new frmCompareSchema;
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(Module1::connTable[1].conn);
        window->setTag(QStringLiteral("1"));
    }

    // The window goes first, while the slots it refers to are still in place. The QPointer is null
    // if a test already got rid of the window, and deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        Module1::connTable = m_savedTable;
        Module1::connCount = m_savedCount;
    }

    // EXPECT is used because ASSERT needs a function returning void. A missing child is therefore
    // reported by name here, but the null pointer still reaches the caller.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void pick(const char* combo, int item)
    {
        auto* box = child<QComboBox>(combo);
        box->setCurrentIndex(item);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to start the loading of the owners.
        emit box->activated(item);
    }

    // Chooses a slot's item in a combo as the user does, then an owner in the side's tree.
    void choose(const char* combo, int item, const char* tree, const QString& owner)
    {
        // This has to come first: the tree is empty until a slot has been picked.
        pick(combo, item);
        auto* view = child<QTreeWidget>(tree);
        // Owners are children of the "All" root, so a search without MatchRecursive would look at
        // the root alone and find nothing.
        const auto found = view->findItems(owner, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << owner.toStdString();
        view->setCurrentItem(found.first());
    }

    // Items count from 0 and slots from 1: item 0 is "1:ORCL" on session 1, item 1 is "2:TEST" on
    // session 2. Using different sessions and owners lets a test notice swapped sides.
    void chooseScottAndHr()
    {
        choose("cmbSource", 0, "tvSource", QStringLiteral("SCOTT"));
        choose("cmbDest", 1, "tvDestination", QStringLiteral("HR"));
    }

    // Every report's queries answer with their columns and no rows, after any rules added before.
    void serveEmptyReports()
    {
        const Report all[] = {Report::ObjectCount, Report::CountByType, Report::Objects,    Report::Columns,
                              Report::ColumnDetails, Report::Constraints, Report::Indexes, Report::Triggers,
                              Report::Grants,      Report::Procedures,  Report::Functions, Report::Packages};
        for (const Report report : all) {
            // Count reports have a pair of queries and no member to compare, so they need their
            // own lookup and their own columns.
            if (compare::isCountReport(report)) {
                const auto& queries = compare::countQueries(report);
                const QStringList columns = report == Report::ObjectCount
                                                ? QStringList{QStringLiteral("CNT")}
                                                : QStringList{QStringLiteral("OBJECT_TYPE"), QStringLiteral("CNT")};
                server.on(received(queries.source)).columns(columns);
                server.on(received(queries.dest)).columns(columns);
                continue;
            }
            const auto& member = compare::diffMember(report);
            QStringList columns;
            // The columns are needed even without rows, because a result that lacks a compared
            // column is reported as a failed comparison and would add to the failure count.
            for (const QString& field : member.comparedFields)
                columns << field.toUpper();
            server.on(received(member.sourceQuery)).columns(columns);
            server.on(received(member.destQuery)).columns(columns);
        }
    }

    QPlainTextEdit* result() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("txtResult")); }
    QString report() const { return result()->toPlainText(); }

    // Leaves the Objects comparison as the only one, so a run sends just two statements. The two
    // group boxes start checked, and clicking them clears their whole group, whereas chkDO is a
    // single box.
    void uncheckAllButObjects()
    {
        child<QCheckBox>("chkDO")->setChecked(false);
        child<QCheckBox>("chkTableAll")->click();
        child<QCheckBox>("chkPLSQLAll")->click();
    }

    // Declared first, so it exists before SetUp opens the connections and is destroyed after the
    // other members.
    test::FakeServer server;
    test::UiHarness ui;
    QPointer<frmCompareSchema> window;

private:
    // One element more than the maximum, matching the global table, in which the slot number is
    // used directly as the index.
    std::array<ConnEntry, Module1::maxConnections + 1> m_savedTable;
    qint32 m_savedCount = 0;
};

TEST_F(CompareWindow, OpensWithSlotItemsNothingChosenAndEveryBoxChecked)
{
    // The report is plain text the user reads, never edits.
    EXPECT_TRUE(result()->isReadOnly());
    for (const char* name : {"cmbSource", "cmbDest"}) {
        auto* combo = child<QComboBox>(name);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("1:ORCL"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("2:TEST"));
        // With no slot chosen there is no connection to read from, which is why the source tree is
        // still empty below.
        EXPECT_EQ(combo->currentIndex(), -1);
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(child<QTabWidget>("tbCompareSchema")->currentIndex(), 0);
    EXPECT_EQ(child<QTreeWidget>("tvSource")->topLevelItemCount(), 0);
    EXPECT_TRUE(report().isEmpty());
}

TEST_F(CompareWindow, ChoosingASlotLoadsThatSidesOwnersFromItsConnection)
{
    pick("cmbDest", 1);
    auto* tree = child<QTreeWidget>("tvDestination");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("All"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("HR"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QTreeWidget>("tvSource")->topLevelItemCount(), 0);
    // Both sides send the same owner query, so only the session tells them apart. Session 2 proves
    // that the chosen slot's connection was used and not the one given to the window through
    // setDbc.
    EXPECT_EQ(server.lastMatching(QStringLiteral("distinct owner"))->session, 2);
    // The override cursor belongs to the whole application. One left behind would keep showing
    // over every window after the load.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CompareWindow, AClosedSlotLeavesTheTreeEmptyAndSaysWhy)
{
    // Closed only after the window was built, so the combo still offers "2:TEST" and the failure
    // appears when the slot is picked. The tree stays without even its "All" root, and the wait
    // cursor must be gone on this path too.
    Module1::connTable[2].conn->close();
    pick("cmbSource", 1);
    EXPECT_EQ(child<QTreeWidget>("tvSource")->topLevelItemCount(), 0);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Operation is not allowed when the object is closed."));
    EXPECT_EQ(ui.shown().first().title, window->windowTitle());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The "All" root can be selected but names no schema, so it counts as no choice. Each case leaves
// exactly one side invalid, which ties the message to that side.
TEST_F(CompareWindow, StartNeedsAnOwnerOnEachSide)
{
    struct Case {
        const char* source;   // nullptr: nothing selected
        const char* dest;
        const char* message;
    } const cases[] = {
        {nullptr, "HR", "Select a source schema"},
        {"All", "HR", "Select a source schema"},
        {"SCOTT", nullptr, "Select a destination schema"},
        {"SCOTT", "All", "Select a destination schema"},
    };
    pick("cmbSource", 0);
    pick("cmbDest", 1);
    result()->setPlainText(QStringLiteral("earlier report"));
    for (const Case& c : cases) {
        ui.clear();
        server.clearEvents();
        for (auto [name, owner] : {std::pair{"tvSource", c.source}, std::pair{"tvDestination", c.dest}}) {
            auto* tree = child<QTreeWidget>(name);
            // The selection and the current item are separate in Qt, so both are cleared to keep a
            // choice from the previous case out of this one.
            tree->clearSelection();
            tree->setCurrentItem(nullptr);
            if (owner)
                tree->setCurrentItem(tree->findItems(QLatin1String(owner), Qt::MatchExactly | Qt::MatchRecursive).first());
        }
        // Buttons are numbered from 1 here, so this is the start button, the action at index 0 of
        // the toolbar.
        window->ButtonClick(1);
        ASSERT_EQ(ui.shown().size(), 1) << c.message;
        EXPECT_EQ(ui.shown().first().text, QLatin1String(c.message));
        EXPECT_EQ(ui.shown().first().title, QStringLiteral("Tavik Compare Schema"));
        EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
        EXPECT_TRUE(server.statements().isEmpty()) << c.message;
        // The check has to come before anything is cleared or sent: a refused start keeps the
        // previous report.
        EXPECT_EQ(report(), QStringLiteral("earlier report"));
    }
}

TEST_F(CompareWindow, SelectAllBoxesSetTheirGroupAndNothingElse)
{
    // Unchecking one member leaves chkTableAll checked. The next click on it therefore unchecks it
    // and clears the whole group, and the click after that checks all six again, including the one
    // cleared by hand.
    child<QCheckBox>("chkTabCol")->click();
    EXPECT_TRUE(child<QCheckBox>("chkTableAll")->isChecked());
    child<QCheckBox>("chkTableAll")->click();
    for (const char* name : {"chkTabCol", "chkTabColDtl", "chkTabCons", "chkTabIdx", "chkTabTrig", "chkTabGrant"})
        EXPECT_FALSE(child<QCheckBox>(name)->isChecked()) << name;
    EXPECT_TRUE(child<QCheckBox>("chkCompProcedures")->isChecked());
    child<QCheckBox>("chkTableAll")->click();
    for (const char* name : {"chkTabCol", "chkTabColDtl", "chkTabCons", "chkTabIdx", "chkTabTrig", "chkTabGrant"})
        EXPECT_TRUE(child<QCheckBox>(name)->isChecked()) << name;
    child<QCheckBox>("chkPLSQLAll")->click();
    for (const char* name : {"chkCompProcedures", "chkCompFunctions", "chkCompPackages"})
        EXPECT_FALSE(child<QCheckBox>(name)->isChecked()) << name;
    EXPECT_TRUE(child<QCheckBox>("chkDO")->isChecked());
}

TEST_F(CompareWindow, ObjectsRunComparesEachSideOnItsOwnConnectionWithOwnerBinds)
{
    const auto& objects = compare::diffMember(Report::Objects);
    server.on(received(objects.sourceQuery))
        .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")})
        .rows({{QStringLiteral("TABLE"), QStringLiteral("BONUS")}, {QStringLiteral("TABLE"), QStringLiteral("EMP")}});
    server.on(received(objects.destQuery))
        .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")})
        .rows({{QStringLiteral("TABLE"), QStringLiteral("EMP")}, {QStringLiteral("TABLE"), QStringLiteral("JOBS")}});
    chooseScottAndHr();
    uncheckAllButObjects();
    // Picking the slots has already sent the owner queries; they are dropped here so that the
    // run's two statements are the only events counted below.
    server.clearEvents();

    window->ButtonClick(1);

    const compare::Side source{QStringLiteral("SCOTT"), QStringLiteral("1:ORCL"),
                               {{QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")},
                                {{QStringLiteral("TABLE"), QStringLiteral("BONUS")},
                                 {QStringLiteral("TABLE"), QStringLiteral("EMP")}}},
                               {}};
    const compare::Side dest{QStringLiteral("HR"), QStringLiteral("2:TEST"),
                             {{QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")},
                              {{QStringLiteral("TABLE"), QStringLiteral("EMP")},
                               {QStringLiteral("TABLE"), QStringLiteral("JOBS")}}},
                             {}};
    // The expected text comes from the same differenceBlock the window uses, so this checks what
    // is fed to it: the chosen schemas, the slot labels and each side's rows. The window puts one
    // line break before the first block.
    EXPECT_EQ(report(), QLatin1Char('\n') + compare::differenceBlock(objects, source, dest));
    EXPECT_TRUE(report().contains(QStringLiteral("\nOBJECTS IN SCOTT@1:ORCL BUT NOT IN HR@2:TEST\n")));

    const QList<test::FakeEvent>& events = server.events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).session, 1);
    EXPECT_EQ(events.at(0).binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(events.at(1).session, 2);
    EXPECT_EQ(events.at(1).binds, QVariantList{QStringLiteral("HR")});
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second run replaces the report. If it appended, the text would hold the block twice.
    window->ButtonClick(1);
    EXPECT_EQ(report(), QLatin1Char('\n') + compare::differenceBlock(objects, source, dest));
}

TEST_F(CompareWindow, FullRunWritesEveryBlockInOrderAndReportsAFailedQuery)
{
    const auto& procedures = compare::diffMember(Report::Procedures);
    const QStringList procColumns{QStringLiteral("OBJECT_NAME"), QStringLiteral("OVERLOAD"),
                                  QStringLiteral("ARGUMENT_NAME"), QStringLiteral("POSITION"),
                                  QStringLiteral("DATA_TYPE"),   QStringLiteral("IN_OUT")};
    // One text for both sides: the source asks first.
    server.on(received(procedures.sourceQuery))
        .columns(procColumns)
        .row({QStringLiteral("RAISE_SAL"), QStringLiteral("NULL"), QStringLiteral("P_PCT"), 1, QStringLiteral("NUMBER"),
              QStringLiteral("IN")})
        .times(1);
    // Grants come before the procedures, functions and packages, so the later titles show that one
    // failed query does not end the run.
    server.on(received(compare::diffMember(Report::Grants).destQuery))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    server.on(received(compare::countQueries(Report::ObjectCount).source)).columns({QStringLiteral("CNT")}).row({7});
    // Registered last, as a fallback. Once the single-use procedure rule has served the source,
    // the destination's identical query gets the empty answer, which makes RAISE_SAL a one-sided
    // row.
    serveEmptyReports();
    chooseScottAndHr();

    window->ButtonClick(1);

    const QString text = report();
    ASSERT_TRUE(text.startsWith(QLatin1Char('\n')));
    QStringList titles;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Each opening rule is followed by a blank and a title, and the title is cut at its first " IN
    // ". Twelve comparisons give thirteen titles because the count by type prints an opening rule
    // for each side.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        if (lines.at(i) == compare::openingRule() && lines.at(i + 1).isEmpty())
            titles << lines.at(i + 2).section(QStringLiteral(" IN "), 0, 0).trimmed();
    const QStringList expected{
        QStringLiteral("OBJECT COUNT"),          QStringLiteral("COUNT BY OBJECT TYPE"), QStringLiteral("COUNT BY OBJECT TYPE"),
        QStringLiteral("OBJECTS"),               QStringLiteral("TABLE.COLUMNS"),        QStringLiteral("TABLE.COLUMNS DETAILS"),
        QStringLiteral("TABLE.CONSTRAINTS"),     QStringLiteral("TABLE.INDEXES"),        QStringLiteral("TABLE.TRIGGERS"),
        QStringLiteral("TABLE.GRANTS"),          QStringLiteral("PROCEDURES"),           QStringLiteral("FUNCTIONS"),
        QStringLiteral("PACKAGES")};
    EXPECT_EQ(titles, expected);
    // The name is padded to 40 and the count to 32, hence 5 + 35 and 1 + 31 characters.
    EXPECT_TRUE(text.contains(QStringLiteral("SCOTT") + QString(35, QLatin1Char(' ')) + QStringLiteral("7") +
                              QString(31, QLatin1Char(' ')) + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("COMPARISON FAILED ON HR@2:TEST: ORA-00942: table or view does not exist\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("SCOTT") + QString(35, QLatin1Char(' ')) + QStringLiteral("RAISE_SAL")));

    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("Tavik Compare Schema"));
    EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Warning);
    EXPECT_TRUE(ui.shown().first().text.startsWith(QStringLiteral("1 of the comparisons")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Stop in the wait box of one dictionary read ends the whole comparison: no later query is
// sent, the blocks before it stand, and one message says where it stopped, not a failure.
TEST_F(CompareWindow, OneStopEndsTheWholeComparison)
{
    // Columns comes fourth, after the two counts and the objects, which gives the "4 of 12" in the
    // message. Its rule is registered before the empty answers so that it is the one that holds
    // the query.
    const QString held = received(compare::diffMember(Report::Columns).sourceQuery);
    server.on(held).waitForCancel();
    serveEmptyReports();
    chooseScottAndHr();
    window->show();
    ui.answerInNestedLoop();
    server.clearEvents();

    test::expectHeldUntilStop([this] { test::clickToolButton(*child<QToolBar>("tbrCompareSchema"), 1); });

    ASSERT_FALSE(server.statements().isEmpty());
    EXPECT_EQ(server.statements().last(), held);
    // A second occurrence would mean that the query had been repeated or that the destination had
    // been asked after the stop.
    EXPECT_EQ(server.statements().count(held), 1);
    ASSERT_EQ(ui.shown().size(), 1) << ui.messages().join('|').toStdString();
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Stopped at comparison 4 of 12: nothing after it was sent."));
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("Tavik Compare Schema"));
    // ORA-01013 is the error Oracle raises for a cancelled statement. A stop is the user's wish,
    // so it must not be written into the report as a failed comparison.
    EXPECT_FALSE(report().contains(QStringLiteral("ORA-01013"))) << report().toStdString();
    EXPECT_TRUE(report().contains(QStringLiteral("\nOBJECTS IN SCOTT@1:ORCL BUT NOT IN HR@2:TEST\n")));
    // The stopped comparison leaves no block at all, not even a title, and this prefix would also
    // catch the column details after it.
    EXPECT_FALSE(report().contains(QStringLiteral("TABLE.COLUMNS")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CompareRegistration, RegistryMakesTheWindowAndCloseButtonUnloadsIt)
{
    WindowRegistry registry;
    registerCompareWindows(registry);
    // Held through QPointer because the close button deletes the window; a plain pointer could not
    // show that and would be left dangling.
    QPointer<ToolWindow> window = registry.create(QStringLiteral("frmCompareSchema"));
    ASSERT_NE(dynamic_cast<frmCompareSchema*>(window.data()), nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmCompareSchema"));
    const QList<QAction*> buttons = window->findChild<QToolBar*>(QStringLiteral("tbrCompareSchema"))->actions();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->toolTip(), QStringLiteral("Start Schema Compare"));
    buttons.at(1)->trigger();
    // The deletion is deferred to the event loop, and none is running here, so the pending deletes
    // are carried out explicitly before the pointer is checked.
    test::flushDeletes();
    EXPECT_TRUE(window.isNull());
    // Does nothing when the window is already gone; it frees the window if the expectation above
    // failed.
    delete window.data();
}

} // namespace
