// SPDX-License-Identifier: GPL-3.0-or-later
#include "ObjectActionsFixture.h"

#include "browser/frmFilterObject.h"
#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "db/Recordset.h"
#include "core/ObjectActions.h"
#include "core/ObjectStatements.h"
#include "plsql/frmProcedure.h"
#include "support/ObjectActionCases.h"
#include "support/ServerWaitProbe.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace test {
namespace {

using platform::ui::Answer;

// Presses the toolbar buttons of the window of object lists against a scripted server and scripted
// message boxes, and compares the questions asked, the statements and binds sent, and whether the
// list was read again. The fixture serves SCOTT's lists first; a test then opens a window, brings
// a tab to the front, selects entries, scripts replies, notes the place in the statement log with
// mark() and presses. Replies must be scripted before the press, and the mark taken after the
// selection, or the comparison would take in statements that belong to opening the window. A few
// tests need no window and check the functions that build statement and source texts directly.
const char* constraintTableSql = "SELECT table_name FROM sys.all_constraints WHERE constraint_name = ? AND owner = ?";
// SetUp answers this with SCOTT, so a link listed under HR belongs to somebody other than the
// session user. Oracle's DROP DATABASE LINK takes no owner prefix, which is why such a drop ends
// in a message instead of a statement.
const char* sessionUserSql = "SELECT sys_context('USERENV', 'SESSION_USER') FROM dual";
// The constraints an all-constraints button may change, as the dictionary offers them.
const char* changeableConstraintsSql =
    "SELECT c.constraint_name, c.table_name, c.constraint_type, c.search_condition FROM sys.all_constraints c "
    "WHERE c.owner = ? AND c.constraint_type NOT IN ('V', 'O') AND c.table_name NOT LIKE 'BIN$%' "
    "AND c.table_name IN (SELECT t.table_name FROM sys.all_tables t WHERE t.owner = ?)";

// A create dialog as the toolbars see it: its connection, text, boxes and recordset.
class RecordingDialog final : public ToolDialog, public RecordsetViewer {
public:
    // Both boxes exist whichever dialog name the class is registered under: analzFrmtxt is read
    // when it runs as frmAnalyze, txtTableName when it runs as frmGrant.
    explicit RecordingDialog(QWidget* parent)
        : ToolDialog(parent)
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* box : {"analzFrmtxt", "txtTableName"}) {
            auto* edit = new QLineEdit(this);
            // Tests reach a box by this object name through boxText(), so it must match the name
            // in their case tables.
            edit->setObjectName(QLatin1String(box));
            layout->addWidget(edit);
        }
    }
    // Keeps just the row count, so nothing here depends on how long the recordset lives after the
    // call.
    void setRs(db::Recordset& rs) override { rows = int(rs.rowCount()); }
    // Stays -1 until a recordset is handed over, which tells "never given one" from an empty
    // result, where it would be 0.
    int rows = -1;
};

// Fixture of the window tests: it serves one list for each kind of object in SCOTT's schema and
// registers recording dialogs, so that a test has to script just what its own press adds.
class ObjectBars : public ObjectActionsFixture {
protected:
    void SetUp() override
    {
        ObjectActionsFixture::SetUp();
        // The three names cover the quoting rules: EMP is sent bare, dept becomes "dept", and
        // Mixed"Q becomes "Mixed""Q" with its inner quote doubled. Changing them breaks the
        // expected statements further down.
        serveList(scott.tableListSql, {"EMP", "dept", "Mixed\"Q"}, "PARTITIONED", {"NO", "NO", "NO"});
        serveList(scott.viewListSql, {"EMP_V", "v2"}, "STATUS", {"VALID", "INVALID"});
        // For synonyms the STATUS column carries the owner. It decides between DROP SYNONYM
        // SCOTT.EMP_SYN and DROP PUBLIC SYNONYM PUB_SYN.
        serveList(scott.synonymListSql, {"EMP_SYN", "PUB_SYN"}, "STATUS", {"SCOTT", "PUBLIC"});
        serveList(scott.indexListSql, {"PK_EMP", "ix_emp"}, "PARTITIONED", {"NO", "NO"});
        serveList(scott.triggerListSql, {"AUD_TRG", "emp_trg"});
        serveList(scott.sequenceListSql, {"EMP_SEQ"});
        serveList(scott.tablespaceListSql, {"USERS"}, "STATUS", {"PERMANENT"});
        serveList(scott.mviewListSql, {"emp_mv"});
        // Two entries of one name on purpose, told apart by the owner in STATUS alone. Selecting
        // by name is therefore ambiguous here, and the test about the two links picks its entry by
        // row.
        serveList(scott.dbLinkListSql, {"REMOTE.WORLD", "REMOTE.WORLD"}, "STATUS", {"SCOTT", "PUBLIC"});
        serveList(scott.rollbackSegmentListSql, {"RBS01"});
        serveList(scott.directoryListSql, {"DATA_DIR"});
        serveList(scott.libraryListSql, {"MATHLIB"});
        serveList(scott.queueListSql, {"ORDERS_Q"});
        serveList(scott.clusterListSql, {"emp_clu"});
        // STATUS holds the constraint type here, C for a check and P for a primary key.
        serveList(scott.constraintListSql, {"CK_SAL", "PK_EMP"}, "STATUS", {"C", "P"});
        serveList(scott.consumerGroupListSql, {"BATCH"});
        server.on(sessionUserSql).columns({"U"}).row({"SCOTT"});
        // The name is captured by value because the factory runs long after this loop has ended;
        // the pointer stays valid since it refers to a string literal.
        for (const char* name : {"frmAnalyze", "frmGrant", "frmRenameTbsp", "frmTbSpaceObjects", "frmDirectory"})
            Module1::dialogRegistry().registerDialog(name, [name](QWidget* parent) {
                auto dialog = std::make_unique<RecordingDialog>(parent);
                // The modeless dialog test finds its dialog among the top-level widgets by this
                // object name.
                dialog->setObjectName(QLatin1String(name));
                return dialog;
            });
    }

    // The window with the tab of `list` in front and `names` selected.
    describe::frmObjDetail& showing(int strip, int tab, const char* list, const QStringList& names)
    {
        describe::frmObjDetail& window = browse();
        showTab(window, strip, tab);
        select(window, list, names);
        // Drops whatever was recorded while the window opened and the tab loaded, so a later count
        // of shown boxes covers the press alone.
        ui.clear();
        return window;
    }

    // A modal dialog is recorded and closed with Cancel.
    void closeNextDialog(std::function<void(QDialog&)> look = {})
    {
        // The callback runs while the dialog is still open, so a test copies what it wants to
        // compare into its own variables there. The dialog then ends as Rejected, which lets a
        // test see what the window does after a cancelled dialog.
        ui.answerNextModal([look = std::move(look)](QDialog& dialog) {
            // The default argument is an empty function, and calling an empty std::function
            // throws.
            if (look)
                look(dialog);
            return int(QDialog::Rejected);
        });
    }
};

// Where a kind of object lives in the window: the tab strip and tab to bring to the front, the
// list widget to select in, and the statement that fills it.
struct Place {
    int strip;
    int tab;
    const char* list;
    // A pointer to a member rather than a text, so a place is tied to no schema. Applied as
    // scott.*(place.listSql) it yields SCOTT's own list statement.
    QString describe::SqlCatalogue::*listSql;
};

using S = describe::SqlCatalogue;
// The strip and tab numbers go to showTab() and must follow the window's layout; the list names
// must match the object names of its widgets.
const Place tables{1, 0, "lstTab", &S::tableListSql}, views{1, 1, "lstView", &S::viewListSql},
    synonyms{1, 2, "lstSyn", &S::synonymListSql}, indexes{1, 4, "lstIdx", &S::indexListSql},
    triggers{1, 5, "lstTrig", &S::triggerListSql}, sequences{1, 6, "lstSeq", &S::sequenceListSql},
    tablespaces{1, 8, "lstTblspace", &S::tablespaceListSql}, mviews{1, 12, "lstMV", &S::mviewListSql},
    links{1, 13, "lstDbLink", &S::dbLinkListSql}, segments{1, 15, "lstRBS", &S::rollbackSegmentListSql},
    directories{2, 0, "lstDir", &S::directoryListSql}, libraries{2, 2, "lstLib", &S::libraryListSql},
    queues{2, 3, "lstQue", &S::queueListSql}, clusters{2, 4, "lstCluster", &S::clusterListSql},
    constraints{2, 5, "lstConstraint", &S::constraintListSql},
    groups{2, 8, "lstConsumerGroup", &S::consumerGroupListSql};

// One press and everything it should cause. A case without an answer expects no box at all, and
// one without a title leaves the title uncompared.
struct PressCase {
    const char* toolbar;
    int button;
    const Place* place;
    QStringList selected;
    std::optional<Answer> answer; // nullopt: no question
    const char* question;
    const char* title;
    // The statements in the order they must be sent; an empty list means that the press may change
    // nothing.
    QStringList sent;
    // Whether the list's own statement must appear again after the press. It is compared both
    // ways, so an unexpected refill fails as well as a missing one.
    bool refilled;
};

TEST_F(ObjectBars, EachButtonAsksAsTitledAndSendsItsStatementsOnTheQuotedNames)
{
    // A constraint is changed through its table, so the press looks the table up first. This row
    // is what turns PK_EMP into ALTER TABLE SCOTT.EMP DROP CONSTRAINT PK_EMP.
    server.on(constraintTableSql).columns({"TABLE_NAME"}).row({"EMP"});
    // Neither row is a NOT NULL check: SAL > 0 is an ordinary condition and the primary key has
    // none. Both are therefore counted, which gives the 2 in "Disable 2 constraints of SCOTT?".
    server.on(changeableConstraintsSql)
        .columns({"CONSTRAINT_NAME", "TABLE_NAME", "CONSTRAINT_TYPE", "SEARCH_CONDITION"})
        .rows({{"CK_SAL", "EMP", "C", "SAL > 0"}, {"PK_EMP", "EMP", "P", QVariant()}});
    // Deleting a group takes all four blocks in this order, since the resource manager accepts
    // changes only inside a pending area. The button that just validates and submits reuses the
    // last two by index.
    const QStringList pendingArea = {
        "BEGIN dbms_resource_manager.create_pending_area; END;",
        "BEGIN dbms_resource_manager.delete_consumer_group(consumer_group => ?); END;",
        "BEGIN dbms_resource_manager.validate_pending_area; END;",
        "BEGIN dbms_resource_manager.submit_pending_area; END;"};
    // Texts are compared exactly, so the double spaces in some of them count. A declined drop
    // still re-reads the list for tables, indexes, triggers, sequences and materialized views, but
    // not for views, synonyms, tablespaces, constraints or consumer groups; the last field of each
    // case holds that difference. Buttons that act on the whole list have an empty selection, as
    // with trigger buttons 5 and 6, of which 6 alone asks first.
    const PressCase cases[] = {
        {"tbarTable", 1, &tables, {"EMP", "dept"}, Answer::Yes,
         "Are you sure about dropping these tables?\n\nSCOTT.EMP\nSCOTT.dept", "Drop Table",
         {"DROP TABLE SCOTT.EMP", "DROP TABLE SCOTT.\"dept\""}, true},
        {"tbarTable", 1, &tables, {"EMP"}, Answer::No, "Are you sure about dropping this table?\n\nSCOTT.EMP", "Drop Table",
         {}, true},
        {"tbarTable", 2, &tables, {"Mixed\"Q"}, Answer::Yes, "Are you sure about truncating SCOTT.Mixed\"Q?", "Drop Table",
         {"TRUNCATE TABLE SCOTT.\"Mixed\"\"Q\""}, false},
        {"tbarTable", 2, &tables, {"EMP"}, Answer::No, "Are you sure about truncating SCOTT.EMP?", "Drop Table", {}, false},
        {"tbrView", 1, &views, {"EMP_V", "v2"}, Answer::Ok, "Are you sure about dropping these views?", "Drop Views",
         {"DROP VIEW SCOTT.EMP_V", "DROP VIEW SCOTT.\"v2\""}, true},
        {"tbrView", 1, &views, {"EMP_V"}, Answer::Cancel, "Are you sure about dropping these views?", "Drop Views", {},
         false},
        {"tbrView", 2, &views, {"EMP_V", "v2"}, std::nullopt, nullptr, nullptr,
         {"ALTER VIEW SCOTT.EMP_V COMPILE", "ALTER VIEW SCOTT.\"v2\" COMPILE"}, true},
        {"tbrSyn", 2, &synonyms, {"EMP_SYN"}, Answer::Yes, "Do you want to drop the synonym SCOTT.EMP_SYN?",
         "Drop synonym", {"DROP SYNONYM SCOTT.EMP_SYN"}, true},
        {"tbrSyn", 2, &synonyms, {"PUB_SYN"}, Answer::Yes, "Do you want to drop the synonym PUBLIC.PUB_SYN?",
         "Drop synonym", {"DROP PUBLIC SYNONYM PUB_SYN"}, true},
        {"tbrSyn", 2, &synonyms, {"EMP_SYN"}, Answer::No, "Do you want to drop the synonym SCOTT.EMP_SYN?",
         "Drop synonym", {}, false},
        {"tbrIdx", 2, &indexes, {"PK_EMP"}, Answer::Yes, "Do you want to drop the index SCOTT.PK_EMP", "Drop index",
         {"DROP INDEX SCOTT.PK_EMP"}, true},
        {"tbrIdx", 2, &indexes, {"PK_EMP"}, Answer::No, "Do you want to drop the index SCOTT.PK_EMP", "Drop index", {},
         true},
        {"tbrTrig", 1, &triggers, {"emp_trg"}, Answer::Yes, "Drop TRIGGER  SCOTT.emp_trg?", nullptr,
         {"DROP TRIGGER  SCOTT.\"emp_trg\""}, true},
        {"tbrTrig", 1, &triggers, {"emp_trg"}, Answer::No, "Drop TRIGGER  SCOTT.emp_trg?", nullptr, {}, true},
        {"tbrTrig", 3, &triggers, {"AUD_TRG"}, std::nullopt, nullptr, nullptr, {"ALTER TRIGGER SCOTT.AUD_TRG ENABLE"},
         false},
        {"tbrTrig", 4, &triggers, {"emp_trg"}, std::nullopt, nullptr, nullptr,
         {"ALTER TRIGGER SCOTT.\"emp_trg\" DISABLE"}, false},
        {"tbrTrig", 5, &triggers, {}, std::nullopt, nullptr, nullptr,
         {"ALTER TRIGGER SCOTT.AUD_TRG ENABLE", "ALTER TRIGGER SCOTT.\"emp_trg\" ENABLE"}, false},
        {"tbrTrig", 6, &triggers, {}, Answer::Yes, "Disable all 2 listed triggers of SCOTT?", "Disable all triggers",
         {"ALTER TRIGGER SCOTT.AUD_TRG DISABLE", "ALTER TRIGGER SCOTT.\"emp_trg\" DISABLE"}, false},
        {"tbrTrig", 6, &triggers, {}, Answer::No, "Disable all 2 listed triggers of SCOTT?", "Disable all triggers", {},
         false},
        {"tbrSeq", 2, &sequences, {"EMP_SEQ"}, Answer::Yes, "Do you want to drop the sequence SCOTT.EMP_SEQ?",
         "Drop sequence", {"DROP SEQUENCE  SCOTT.EMP_SEQ"}, true},
        {"tbrSeq", 2, &sequences, {"EMP_SEQ"}, Answer::No, "Do you want to drop the sequence SCOTT.EMP_SEQ?",
         "Drop sequence", {}, true},
        {"tbrTbsp", 1, &tablespaces, {"USERS"}, Answer::Yes, "Do you want to drop the tablespace USERS with all its contents?",
         "Drop Tablespace", {"DROP TABLESPACE USERS INCLUDING CONTENTS"}, true},
        {"tbrTbsp", 1, &tablespaces, {"USERS"}, Answer::No, "Do you want to drop the tablespace USERS with all its contents?",
         "Drop Tablespace", {}, false},
        {"tbrMV", 2, &mviews, {"emp_mv"}, Answer::Yes, "Drop MATERIALIZED VIEW  SCOTT.emp_mv?", nullptr,
         {"DROP MATERIALIZED VIEW  SCOTT.\"emp_mv\""}, true},
        {"tbrMV", 2, &mviews, {"emp_mv"}, Answer::No, "Drop MATERIALIZED VIEW  SCOTT.emp_mv?", nullptr, {}, true},
        {"tbrDbLink", 2, &links, {"REMOTE.WORLD"}, Answer::Yes, "Drop DATABASE LINK  REMOTE.WORLD?", nullptr,
         {"DROP DATABASE LINK REMOTE.WORLD"}, true},
        {"tbrRBS", 2, &segments, {"RBS01"}, Answer::Yes, "Drop ROLLBACK SEGMENT RBS01?", nullptr,
         {"DROP ROLLBACK SEGMENT RBS01"}, false},
        {"tbrDir", 2, &directories, {"DATA_DIR"}, Answer::Yes, "Drop DIRECTORY  DATA_DIR?", nullptr,
         {"DROP DIRECTORY  DATA_DIR"}, true},
        {"tbrLibrary", 2, &libraries, {"MATHLIB"}, Answer::Yes, "Drop LIBRARY  SCOTT.MATHLIB?", nullptr,
         {"DROP LIBRARY  SCOTT.MATHLIB"}, true},
        {"tbrCluster", 2, &clusters, {"emp_clu"}, Answer::Yes, "Drop CLUSTER  SCOTT.emp_clu?", nullptr,
         {"DROP CLUSTER  SCOTT.\"emp_clu\""}, true},
        {"tbrConstraints", 2, &constraints, {"PK_EMP"}, Answer::Yes, "Do you want to drop constraint PK_EMP ?",
         "Drop constraint", {"ALTER TABLE SCOTT.EMP DROP CONSTRAINT PK_EMP"}, false},
        {"tbrConstraints", 2, &constraints, {"PK_EMP"}, Answer::No, "Do you want to drop constraint PK_EMP ?",
         "Drop constraint", {}, false},
        {"tbrConstraints", 3, &constraints, {"PK_EMP"}, std::nullopt, nullptr, nullptr,
         {"ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT PK_EMP"}, false},
        {"tbrConstraints", 4, &constraints, {"CK_SAL"}, std::nullopt, nullptr, nullptr,
         {"ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT CK_SAL"}, false},
        {"tbrConstraints", 6, &constraints, {}, Answer::Yes, "Disable 2 constraints of SCOTT?", "Disable all constraints",
         {"ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT CK_SAL", "ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT PK_EMP"}, false},
        {"tbrConstraints", 5, &constraints, {}, Answer::No, "Enable 2 constraints of SCOTT?", "Enable all constraints", {},
         false},
        {"tbrCG", 2, &groups, {"BATCH"}, Answer::Yes, "Delete consumer group BATCH?", "Delete consumer group", pendingArea,
         true},
        {"tbrCG", 2, &groups, {"BATCH"}, Answer::No, "Delete consumer group BATCH?", "Delete consumer group", {}, false},
        {"tbrCG", 3, &groups, {}, std::nullopt, nullptr, nullptr, {pendingArea[2], pendingArea[3]}, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 button %2 %3").arg(c.toolbar).arg(c.button).arg(c.selected.join(',')).toStdString());
        describe::frmObjDetail& window = showing(c.place->strip, c.place->tab, c.place->list, c.selected);
        // No answer is scripted for a case that expects no question, so a box that appears all the
        // same turns up in unscripted() below.
        if (c.answer)
            ui.answerNext(*c.answer);
        // Taken after the window is open and the entries are selected, as both send statements of
        // their own.
        const qsizetype from = mark();
        click(window, c.toolbar, c.button);

        EXPECT_EQ(changesSince(from), c.sent);
        // Both sides are truth values: the list statement either was sent again after the mark or
        // was not, and that must equal what the case says.
        EXPECT_EQ(statementsSince(from).contains(scott.*(c.place->listSql)), c.refilled);
        EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join('|').toStdString();
        if (c.answer) {
            // Has to end the test on failure, because first() on an empty list is not allowed.
            ASSERT_EQ(ui.shown().size(), 1) << ui.messages().join('|').toStdString();
            EXPECT_EQ(ui.shown().first().text, c.question);
            EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Question);
            if (c.title) {
                EXPECT_EQ(ui.shown().first().title, c.title);
            }
        } else {
            EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        }
        // Destroys this case's window, so the next one starts without its selection or its boxes.
        windows.clear();
    }
}

// The buttons the browser carries at the same place ask and send as it does.
TEST_F(ObjectBars, SharedButtonsAskAndSendAsInTheBrowser)
{
    // Maps the shared case's kind of list to its tab in this window, as the shared cases name no
    // tab themselves.
    const auto placeOf = [](SharedList list) {
        switch (list) {
        case SharedList::Index: return &indexes;
        case SharedList::Tablespace: return &tablespaces;
        case SharedList::Trigger: return &triggers;
        case SharedList::Sequence: return &sequences;
        }
        // Gives the function a value on the path after the switch; the four enumerators shown each
        // return before it.
        return &indexes;
    };
    // The cases come from shared test support, so an expected question or statement changed there
    // changes what is demanded here too.
    for (const SharedActionCase& c : sharedActionCases()) {
        SCOPED_TRACE(QStringLiteral("%1 button %2 %3%4").arg(c.toolbar).arg(c.button).arg(c.name)
                         .arg(c.pendingWork ? " pending" : "").toStdString());
        const Place& place = *placeOf(c.list);
        describe::frmObjDetail& window = showing(place.strip, place.tab, place.list, {c.name});
        // Bundles the expected dialogue once, so that scripting it before the press and checking
        // it afterwards use the same values.
        const AskedPress press{c.answer, c.question, c.title, c.pendingWork};
        // Must come before the click: it sets up the server and the answers from the case,
        // including work still pending when the case asks for it.
        scriptPress(server, ui, press);
        const qsizetype from = mark();
        click(window, c.toolbar, c.button);

        EXPECT_EQ(changesSince(from), c.sent);
        expectAsked(ui, press);
        windows.clear();
    }
}

// A rebuild or coalesce the server holds keeps the window turning, and Stop ends it with the
// server's cancel shown, as in the browser.
TEST_F(ObjectBars, HeldRebuildAndCoalesceEndWithStop)
{
    // One statement for each button, written exactly as it must be sent, since the same text is
    // used both to hold the server and to compare the log.
    const std::tuple<const char*, int, const Place*, const char*, const char*> cases[] = {
        {"tbrIdx", 3, &indexes, "PK_EMP", "ALTER INDEX SCOTT.PK_EMP REBUILD"},
        {"tbrTbsp", 4, &tablespaces, "USERS", "ALTER TABLESPACE USERS COALESCE"},
    };
    for (const auto& [toolbar, button, place, name, held] : cases) {
        SCOPED_TRACE(toolbar);
        // From here on the server does not finish this statement until it is cancelled, so without
        // a working Stop the press would not end by itself.
        server.on(held).waitForCancel();
        describe::frmObjDetail& window = showing(place->strip, place->tab, place->list, {name});
        // Both buttons ask before they send, so the question has to be answered to reach the held
        // statement.
        ui.answerNext(Answer::Yes);
        const qsizetype from = mark();
        // The click is passed as a function because it returns only once the held statement has
        // ended; pressing Stop has to happen while the click is still running.
        expectHeldUntilStop([&] { click(window, toolbar, button); });
        EXPECT_EQ(changesSince(from), QStringList{held});
        // The question is among the messages too, so the cancel text is looked for in all of them
        // rather than at a fixed place.
        EXPECT_TRUE(ui.messages().join('|').contains("The statement was cancelled.")) << ui.messages().join('|').toStdString();
        windows.clear();
    }
}

// Stop in the wait box of one statement of a press that changes every listed object ends the
// press: nothing further is sent, and one message says where it stopped, as in the browser.
TEST_F(ObjectBars, StopInOneStatementOfAListRunEndsThePress)
{
    // Translates the kind of listed object into the tab that shows it, for the four kinds the
    // shared cases use.
    const auto placeOf = [](ListedRun list) {
        switch (list) {
        case ListedRun::Constraints: return &constraints;
        case ListedRun::Triggers: return &triggers;
        case ListedRun::Views: return &views;
        case ListedRun::Tables: return &tables;
        }
        return &views;
    };
    // Served once ahead of the loop, because the buttons that change all constraints read the
    // changeable ones from the dictionary first.
    serveChangeableConstraints(server);
    ui.answerInNestedLoop();
    for (const StoppedRunCase& c : stoppedRunCases()) {
        SCOPED_TRACE(QStringLiteral("%1 button %2").arg(c.toolbar).arg(c.button).toStdString());
        const Place& place = *placeOf(c.list);
        describe::frmObjDetail& window = showing(place.strip, place.tab, place.list, c.listed);
        // Limited to one use, so that this case's hold does not carry over to a later case that
        // sends the same statement.
        server.on(c.held).waitForCancel().times(1);
        if (c.answer)
            ui.answerNext(*c.answer);
        const qsizetype from = mark();
        expectHeldUntilStop([&] { click(window, c.toolbar, c.button); });

        // The log is joined with a bar, so any statement sent after the stopped one would lengthen
        // the text and fail the comparison.
        EXPECT_EQ(changesSince(from).join('|').toStdString(), c.held);
        QStringList said = ui.messages();
        // When the press asks first, the question heads the messages. It is taken off so that what
        // is left must be exactly the one message about where the run stopped.
        if (c.answer)
            said.removeFirst();
        EXPECT_EQ(said.join('|').toStdString(), c.message);
        windows.clear();
    }
}

// Checks the blocks of the five queue buttons and that the name travels as a bind, SCOTT.ORDERS_Q,
// and never as part of the block's text.
TEST_F(ObjectBars, QueueButtonsCallTheQueuePackageWithTheQueueBound)
{
    const char* start = "BEGIN dbms_aqadm.start_queue(queue_name => ?, ";
    const char* stop = "BEGIN dbms_aqadm.stop_queue(queue_name => ?, ";
    // Buttons 3 and 4 start and stop enqueuing, 5 and 6 dequeuing, so the two flags are always
    // opposite: 1 and 0 for the first pair, 0 and 1 for the second. Stopping also passes WAIT as
    // 1. The flags go through int_to_bool because the package's parameters are PL/SQL booleans.
    const std::pair<int, QString> cases[] = {
        {2, "BEGIN dbms_aqadm.drop_queue(queue_name => ?); END;"},
        {3, start + QStringLiteral("ENQUEUE => sys.diutil.int_to_bool(1), DEQUEUE => sys.diutil.int_to_bool(0)); END;")},
        {4, stop + QStringLiteral("ENQUEUE => sys.diutil.int_to_bool(1), DEQUEUE => sys.diutil.int_to_bool(0), "
                                  "WAIT => sys.diutil.int_to_bool(1)); END;")},
        {5, start + QStringLiteral("ENQUEUE => sys.diutil.int_to_bool(0), DEQUEUE => sys.diutil.int_to_bool(1)); END;")},
        {6, stop + QStringLiteral("ENQUEUE => sys.diutil.int_to_bool(0), DEQUEUE => sys.diutil.int_to_bool(1), "
                                  "WAIT => sys.diutil.int_to_bool(1)); END;")},
    };
    // One window serves all five presses, so each round has to restore the selection and clear the
    // recorded boxes itself.
    describe::frmObjDetail& window = showing(2, 3, "lstQue", {"ORDERS_Q"});
    for (const auto& [button, block] : cases) {
        SCOPED_TRACE(button);
        select(window, "lstQue", {"ORDERS_Q"}); // the drop's refill clears the selection
        ui.clear();
        // Dropping is the one queue button that asks; for the others an empty message list is
        // expected below.
        if (button == 2)
            ui.answerNext(Answer::Yes);
        const qsizetype from = mark();
        click(window, "tbrQueue", button);
        EXPECT_EQ(ui.messages(), button == 2 ? QStringList{"Do you want to drop the queue SCOTT.ORDERS_Q?"} : QStringList{});
        EXPECT_EQ(changesSince(from), QStringList{block});
        // One inner list for each statement: a single block was sent, and it carried a single
        // bind.
        EXPECT_EQ(bindsSince(from, "dbms_aqadm"), QList<QVariantList>{{"SCOTT.ORDERS_Q"}});
        // Starting and stopping leave the set of queues as it is, so the drop alone reads the list
        // again.
        EXPECT_EQ(statementsSince(from).contains(scott.queueListSql), button == 2);
    }
}

// Each block is a call of its own, so the log holds four bind lists, and only the second, which
// deletes the group, carries BATCH.
TEST_F(ObjectBars, TheConsumerGroupIsBoundAndEveryBlockRunsAlone)
{
    describe::frmObjDetail& window = showing(2, 8, "lstConsumerGroup", {"BATCH"});
    ui.answerNext(Answer::Yes);
    const qsizetype from = mark();
    window.tbrCG_ButtonClick(2);
    // The pattern is anchored at BEGIN, which keeps the list statement and other queries out of
    // the comparison.
    EXPECT_EQ(bindsSince(from, "^BEGIN"), (QList<QVariantList>{{}, {"BATCH"}, {}, {}}));
}

// Two tables are selected and the first drop is refused. The run ends there: dept is not attempted
// and the list is not read again.
TEST_F(ObjectBars, ARefusedStatementStopsThePressWithTheServersMessage)
{
    server.on("DROP TABLE SCOTT.EMP").error("ORA-02449: unique/primary keys in table referenced by foreign keys");
    describe::frmObjDetail& window = showing(1, 0, "lstTab", {"EMP", "dept"});
    ui.answerNext(Answer::Yes);
    const qsizetype from = mark();
    window.tbarTable_ButtonClick(1);
    EXPECT_EQ(changesSince(from), QStringList{"DROP TABLE SCOTT.EMP"});
    EXPECT_FALSE(statementsSince(from).contains(scott.tableListSql));
    // The question comes first and the server's error second, which is why the error is looked for
    // at index 1.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().at(1).startsWith("ORA-02449"));
}

// Triggers behave differently from tables: a failure does not end the run, and the errors are
// shown after the remaining statements have been sent.
TEST_F(ObjectBars, TriggerFailuresAreCollectedAndShownOnceAfterTheRest)
{
    server.on("ALTER TRIGGER SCOTT.AUD_TRG DISABLE").error("ORA-04098: trigger is invalid");
    server.on("DROP TRIGGER  SCOTT.AUD_TRG").error("ORA-04080: trigger does not exist");
    describe::frmObjDetail& window = showing(1, 5, "lstTrig", {"AUD_TRG"});

    ui.answerNext(Answer::Yes);
    qsizetype from = mark();
    // Button 6 works on the whole list, so emp_trg is disabled too although AUD_TRG alone is
    // selected, and although AUD_TRG has already failed.
    click(window, "tbrTrig", 6);
    EXPECT_EQ(changesSince(from), (QStringList{"ALTER TRIGGER SCOTT.AUD_TRG DISABLE", "ALTER TRIGGER SCOTT.\"emp_trg\" DISABLE"}));
    ASSERT_EQ(ui.messages().size(), 2);
    // In a run over several triggers the error is prefixed with the trigger's name, or the reader
    // could not tell which one failed.
    EXPECT_EQ(ui.messages().at(1), "AUD_TRG: ORA-04098: trigger is invalid");

    // Starts the second press with an empty record; otherwise the two messages of the first would
    // be counted again.
    ui.clear();
    ui.answerNext(Answer::Yes);
    from = mark();
    click(window, "tbrTrig", 1);
    EXPECT_TRUE(statementsSince(from).contains(scott.triggerListSql)); // refilled all the same
    ASSERT_EQ(ui.messages().size(), 2);
    // A drop of the selected trigger already named it in the question, so this error stands
    // without a prefix.
    EXPECT_EQ(ui.messages().at(1), "ORA-04080: trigger does not exist");
}

// The refusal is reported after the question, and the list is read again even so, unlike a refused
// table drop, which leaves its list alone.
TEST_F(ObjectBars, ARefusedMaterializedViewDropIsReportedAndTheListRefilled)
{
    server.on("DROP MATERIALIZED VIEW  SCOTT.\"emp_mv\"").error("ORA-12003: materialized view does not exist");
    describe::frmObjDetail& window = showing(1, 12, "lstMV", {"emp_mv"});
    ui.answerNext(Answer::Yes);
    const qsizetype from = mark();
    window.tbrMV_ButtonClick(2);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().at(1).contains("ORA-12003"));
    EXPECT_TRUE(statementsSince(from).contains(scott.mviewListSql));
}

TEST_F(ObjectBars, AConstraintWithoutATableIsReportedAndNothingIsSent)
{
    // Columns but no row: the lookup succeeds and finds nothing, which is another case than a
    // failing statement.
    server.on(constraintTableSql).columns({"TABLE_NAME"});
    describe::frmObjDetail& window = showing(2, 5, "lstConstraint", {"CK_SAL"});
    // Enable and disable both depend on the table lookup, so both must stop when it comes back
    // empty.
    for (int button : {3, 4}) {
        SCOPED_TRACE(button);
        ui.clear();
        const qsizetype from = mark();
        click(window, "tbrConstraints", button);
        EXPECT_TRUE(changesSince(from).isEmpty());
        // The order follows the question marks of the lookup: constraint name first, then owner.
        // Swapping them would find nothing on a real server.
        EXPECT_EQ(bindsSince(from, "all_constraints").first(), (QVariantList{"CK_SAL", "SCOTT"}));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains("CK_SAL"));
    }
}

// Covers two ways of having nothing to work on: no selected entry, and a list without entries. In
// neither case may a statement be sent or a box shown.
TEST_F(ObjectBars, ButtonsThatNeedASelectionOrEntriesDoNothingWithout)
{
    // The numbers are those of buttons that need a selection. The buttons that open a create
    // dialog or act on the whole list are left out, as they have something to do without one.
    const std::pair<const char*, QList<int>> buttons[] = {
        {"tbarTable", {1, 2, 3, 4, 5, 6, 8}}, {"tbrView", {1, 2}}, {"tbrSyn", {2}}, {"tbrIdx", {2, 3}},
        {"tbrTrig", {1, 3, 4}}, {"tbrSeq", {2}}, {"tbrTbsp", {1, 3, 4, 5}}, {"tbrMV", {2}}, {"tbrDbLink", {2}},
        {"tbrRBS", {2, 3, 4}}, {"tbrDir", {2}}, {"tbrLibrary", {2}}, {"tbrQueue", {2, 3, 4, 5, 6}}, {"tbrCluster", {2}},
        {"tbrConstraints", {2, 3, 4}}, {"tbrCG", {2}},
    };
    describe::frmObjDetail& window = browse();
    const qsizetype from = mark();
    // The presses go in by toolbar name and number, so the tabs need not be brought to the front
    // one after another; doing so would send list statements and spoil the check for none.
    for (const auto& [toolbar, indexes] : buttons)
        for (int button : indexes)
            window.pressTypeToolbarButton(toolbar, button);
    EXPECT_TRUE(statementsSince(from).isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());

    // Lists without entries: the all-object buttons send nothing either.
    serveList(catalogueFor("NOBODY").constraintListSql, {}, "STATUS", {});
    serveList(catalogueFor("NOBODY").triggerListSql, {});
    serveList(catalogueFor("NOBODY").viewListSql, {}, "STATUS", {});
    // A schema whose lists are served empty, so the buttons for all objects run over zero entries
    // instead of missing a selection.
    describe::frmObjDetail* empty = open("NOBODY", "NO_SUCH_OBJECT", "TABLE");
    // Each tab is shown before the second mark, so that the list reads this causes are not counted
    // against the presses.
    showTab(*empty, 1, 1);
    showTab(*empty, 1, 5);
    showTab(*empty, 2, 5);
    const qsizetype later = mark();
    empty->tbrConstraints_ButtonClick(5);
    empty->tbrTrig_ButtonClick(5);
    empty->tbrView_ButtonClick(3);
    EXPECT_TRUE(statementsSince(later).isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

// Oracle commits open work before it runs DDL, so a press with a transaction pending has to ask
// first. Answering No must keep the statement from being sent.
TEST_F(ObjectBars, DeclinedPendingWorkSendsNoDdl)
{
    // The function returns an identifier when a transaction is open and null when there is none,
    // so any non-null text serves to report pending work.
    server.on("SELECT dbms_transaction.local_transaction_id FROM dual").columns({"ID"}).row({"5.12.3"});
    // Both selections are made ahead of the loop: the rollback segment first, then the trigger on
    // its own tab. The presses go by toolbar name and need neither tab in front.
    describe::frmObjDetail& window = showing(1, 15, "lstRBS", {"RBS01"});
    showTab(window, 1, 5);
    select(window, "lstTrig", {"AUD_TRG"});
    // Covers a change to one selected trigger, a change to all listed triggers and a change to a
    // rollback segment; each must ask before it sends.
    const std::pair<const char*, int> presses[] = {{"tbrTrig", 3}, {"tbrTrig", 5}, {"tbrRBS", 3}};
    // The rollback segment button looks up the owner of the segment, so this query needs a reply;
    // it is a read and does not count as a change.
    server.on("SELECT owner from SYS.DBA_ROLLBACK_SEGS where segment_name = ?").columns({"OWNER"}).row({"SYS"});
    for (const auto& [toolbar, button] : presses) {
        SCOPED_TRACE(toolbar);
        ui.clear();
        ui.answerNext(Answer::No);
        const qsizetype from = mark();
        window.pressTypeToolbarButton(toolbar, button);
        EXPECT_TRUE(changesSince(from).isEmpty());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains("will be committed"));
    }
}

TEST_F(ObjectBars, TableDialogsGetTheOwnerAndTableAndRenameRefills)
{
    describe::frmObjDetail& window = showing(1, 0, "lstTab", {"EMP"});
    // Button, dialog and the box in it that must receive the table's name, which differs from
    // dialog to dialog.
    const std::tuple<int, const char*, const char*> boxes[] = {
        {3, "frmAnalyze", "analzFrmtxt"}, {4, "frmConstrName", "txtTabName"}, {5, "frmGrant", "txtTableName"}};
    for (const auto& [button, dialogName, box] : boxes) {
        SCOPED_TRACE(dialogName);
        QString text;
        bool locked = false;
        // The capture box = box makes a copy, because a name from a structured binding cannot be
        // captured directly before C++20.
        closeNextDialog([&text, &locked, box = box](QDialog& dialog) {
            // A cast to a reference throws when the dialog is of another class, so a wrong dialog
            // cannot pass unnoticed.
            auto& tool = dynamic_cast<ToolDialog&>(dialog);
            text = tool.boxText(QLatin1String(box));
            locked = tool.isBoxLocked(QLatin1String(box));
        });
        window.tbarTable_ButtonClick(button);
        EXPECT_EQ(ui.shown().last().text, dialogName);
        EXPECT_EQ(text, "SCOTT.EMP");
        // Only the constraint dialog opened by button 4 locks its box; the other two leave the
        // table name open to change.
        EXPECT_EQ(locked, button == 4);
    }

    QString renamed;
    // The rename dialog is handed the name through str() and not through a box, so it is checked
    // apart from the loop.
    closeNextDialog([&renamed](QDialog& dialog) { renamed = dynamic_cast<ToolDialog&>(dialog).str(); });
    const qsizetype from = mark();
    window.tbarTable_ButtonClick(8);
    EXPECT_EQ(renamed, "SCOTT.EMP");
    // The list is read again even though the dialog was closed with Cancel, so the refill does not
    // depend on the dialog's result.
    EXPECT_TRUE(statementsSince(from).contains(scott.tableListSql));
}

// The create dialogs read a typed name as Oracle reads it unquoted, so a table whose stored name
// is no plain upper-case name reaches them quoted, and still names that table, not DEPT.
TEST_F(ObjectBars, CreateDialogsGetALowerCaseTableQuoted)
{
    describe::frmObjDetail& window = showing(1, 0, "lstTab", {"dept"});
    // Buttons 4 and 5 alone are checked here. The expected text keeps SCOTT bare and quotes only
    // "dept".
    const std::pair<int, const char*> boxes[] = {{4, "txtTabName"}, {5, "txtTableName"}};
    for (const auto& [button, box] : boxes) {
        SCOPED_TRACE(box);
        QString text;
        closeNextDialog([&text, box = box](QDialog& dialog) {
            text = dynamic_cast<ToolDialog&>(dialog).boxText(QLatin1String(box));
        });
        window.tbarTable_ButtonClick(button);
        EXPECT_EQ(text, "SCOTT.\"dept\"");
    }
}

TEST_F(ObjectBars, TablespaceObjectsAreReadWithTheTablespaceBound)
{
    // Matched by a fragment, since the statement is long and what matters here is its binds and
    // its row count.
    server.onRegex("ALL_TAB_PARTITIONS").columns({"SCHEMA", "Object name", "Object type"}).rows({{"SCOTT", "EMP", "TABLE"}, {"SCOTT", "PK_EMP", "INDEX"}});
    describe::frmObjDetail& window = showing(1, 8, "lstTblspace", {"USERS"});
    int rows = -1;
    // The dialog's count has to be copied out here, while the dialog is still open; -1 would mean
    // that no recordset reached it.
    closeNextDialog([&rows](QDialog& dialog) { rows = dynamic_cast<RecordingDialog&>(dialog).rows; });
    const qsizetype from = mark();
    window.tbrTbsp_ButtonClick(5);
    EXPECT_EQ(rows, 2);
    // The statement has three places for the tablespace name, so the one value is bound three
    // times.
    EXPECT_EQ(bindsSince(from, "ALL_TAB_PARTITIONS"), (QList<QVariantList>{{"USERS", "USERS", "USERS"}}));
}

// The second press must reuse or raise the dialog already open rather than create another. As the
// dialog is modeless, both presses return and no answer is scripted.
TEST_F(ObjectBars, AModelessCreateDialogOfWhichTheProgramHasOneIsShownOnce)
{
    describe::frmObjDetail& window = browse();
    window.tbrDir_ButtonClick(1);
    window.tbrDir_ButtonClick(1);
    int shown = 0;
    // Adds one for each visible top-level widget of that name, so a second copy would make the sum
    // 2.
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->objectName() == "frmDirectory" && widget->isVisible();
    EXPECT_EQ(shown, 1);
}

TEST_F(ObjectBars, TheSynonymFilterListsWhatItsConditionSelectsUntilTheNextRefill)
{
    describe::frmObjDetail& window = showing(1, 2, "lstSyn", {});
    auto* list = window.findChild<widgets::ListView*>("lstSyn");
    // Stays in force for the whole test. The cancelled press sends nothing, so the binds compared
    // later come from the accepted one alone.
    const qsizetype from = mark();
    window.tbrSyn_ButtonClick(3); // cancelled
    EXPECT_TRUE(statementsSince(from).isEmpty());
    EXPECT_EQ(list->itemCount(), 2);

    // Has to match the sent text character for character, spaces included, or the server would
    // have no list to return.
    const QString filtered = "Select synonym_name object_name, owner status from sys.all_synonyms    WHERE owner in (?)";
    serveList(filtered, {"ONLY_SYN"}, "STATUS", {"SCOTT"});
    ui.answerNextModal([](QDialog& dialog) {
        // Stands for the user's choice in the dialog. With this option the condition becomes an
        // owner list of one bind, filled with SCOTT.
        dialog.findChild<QRadioButton*>("optSyn(4)")->setChecked(true);
        // The OK handler is called directly so that the condition is built before the dialog is
        // reported as accepted.
        static_cast<browser::frmSynonymFilter&>(dialog).on_cmdOK_clicked();
        return int(QDialog::Accepted);
    });
    window.tbrSyn_ButtonClick(3);
    EXPECT_EQ(bindsSince(from, "all_synonyms"), QList<QVariantList>{{"SCOTT"}});
    ASSERT_EQ(list->itemCount(), 1);
    EXPECT_EQ(list->item(0)->text(0), "ONLY_SYN");

    // Refresh reads the plain list statement again, so the two original synonyms return and the
    // filter is gone.
    window.tbrMain_ButtonClick(describe::frmObjDetail::RefreshButton);
    EXPECT_EQ(list->itemCount(), 2);
}

TEST_F(ObjectBars, ToolbarsStandAboveTheirListsWithTheirButtons)
{
    describe::frmObjDetail& window = browse();
    // Toolbar, the list it belongs to and its number of buttons. A button added to a bar has to be
    // counted here.
    const std::tuple<const char*, const char*, int> bars[] = {
        {"tbarTable", "lstTab", 9}, {"tbrView", "lstView", 3}, {"tbrSyn", "lstSyn", 3}, {"tbrIdx", "lstIdx", 3},
        {"tbrTrig", "lstTrig", 6}, {"tbrSeq", "lstSeq", 2}, {"tbrTbsp", "lstTblspace", 5}, {"tbrMV", "lstMV", 2},
        {"tbrDbLink", "lstDbLink", 2}, {"tbrRBS", "lstRBS", 4}, {"tbrDir", "lstDir", 2}, {"tbrLibrary", "lstLib", 2},
        {"tbrQueue", "lstQue", 6}, {"tbrCluster", "lstCluster", 2}, {"tbrConstraints", "lstConstraint", 6},
        {"tbrCG", "lstConsumerGroup", 3},
    };
    for (const auto& [name, listName, count] : bars) {
        SCOPED_TRACE(name);
        auto* bar = window.findChild<QToolBar*>(name);
        ASSERT_NE(bar, nullptr);
        QWidget* objects = window.findChild<QWidget*>(listName);
        // Sharing a parent is checked first, since the layout positions compared next mean
        // something only within one layout.
        EXPECT_EQ(bar->parentWidget(), objects->parentWidget());
        const auto* layout = bar->parentWidget()->layout();
        // A smaller index in the layout means that the bar comes before the list, which in a
        // vertical layout is above it.
        EXPECT_LT(layout->indexOf(bar), layout->indexOf(objects));
        ASSERT_EQ(bar->actions().size(), count);
        // Buttons are numbered from 1, so the last one carries the count in its name, for example
        // tbarTableButton9.
        EXPECT_EQ(bar->actions().last()->objectName(), QStringLiteral("%1Button%2").arg(name).arg(count));
    }
    // Actions are indexed from 0 and buttons from 1: action 8 is button 9, the one that clears the
    // table data filter.
    EXPECT_EQ(window.findChild<QToolBar*>("tbarTable")->actions().at(8)->toolTip(), "Clear Filter");
    EXPECT_EQ(window.findChild<QToolBar*>("tbrCG")->actions().at(2)->toolTip(), "Validate and submit pending area");
    EXPECT_EQ(window.findChild<QToolBar*>("tbrIdx")->actions().at(0)->text(), "Create");
}

// Load reads the trigger as stored now; its code names the trigger's owner and, in the ON
// clause, the owner of the table (or schema) it fires on, so another user compiles the same one.
TEST_F(ObjectBars, TheTriggerCodeGoesIntoANewPlsqlEditorOnItsOwnersObjects)
{
    struct Case {
        const char* description;
        QVariant tableOwner;
        QVariant tableName;
        const char* loaded;
    };
    // The dictionary gives a description without CREATE and with names as typed, and the loaded
    // text is rebuilt from it. In the first case "emp_trg" gains SCOTT as owner and hr.emp becomes
    // HR.EMP. The third shows that a comment containing "on emp" is not taken for the ON clause.
    // The last has no table name, so the owner goes in front of SCHEMA.
    const Case cases[] = {
        {"\"emp_trg\"\nBEFORE INSERT ON hr.emp\n", "HR", "EMP",
         " CREATE OR REPLACE TRIGGER  SCOTT.\"emp_trg\"\nBEFORE INSERT ON HR.EMP\n  BEGIN\n  NULL;\nEND;\n"},
        {"emp_trg before update of sal on emp for each row", "SCOTT", "EMP",
         " CREATE OR REPLACE TRIGGER  SCOTT.\"emp_trg\" before update of sal on SCOTT.EMP for each row  BEGIN\n  "
         "NULL;\nEND;\n"},
        {"emp_trg /* on emp */ INSTEAD OF INSERT ON \"Emp View\"", "HR", "Emp View",
         " CREATE OR REPLACE TRIGGER  SCOTT.\"emp_trg\" /* on emp */ INSTEAD OF INSERT ON HR.\"Emp View\"  BEGIN\n  "
         "NULL;\nEND;\n"},
        {"emp_trg AFTER DDL ON SCHEMA", "SCOTT", QVariant(),
         " CREATE OR REPLACE TRIGGER  SCOTT.\"emp_trg\" AFTER DDL ON SCOTT.SCHEMA  BEGIN\n  NULL;\nEND;\n"},
    };
    // Declared outside the loop because the windows keep a pointer to it; each window is destroyed
    // at the end of its round, before the registry goes.
    WindowRegistry registry;
    registry.registerWindow("frmProcedure", [](QWidget* parent) { return new frmProcedure(parent); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        describe::frmObjDetail& window = showing(1, 5, "lstTrig", {"emp_trg"});
        window.setWindowRegistry(&registry);
        // What the pane showed of another trigger does not count.
        window.findChild<QTextEdit*>("txtTrig")->setPlainText("CREATE OR REPLACE TRIGGER other BEFORE INSERT ON dept");
        server
            .on("SELECT trigger_body text, when_clause, description, table_owner, table_name FROM sys.all_triggers "
                "WHERE trigger_name = ? AND owner = ?")
            .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION", "TABLE_OWNER", "TABLE_NAME"})
            .row({"BEGIN\n  NULL;\nEND;", QVariant(), c.description, c.tableOwner, c.tableName})
            .times(1);
        const qsizetype from = mark();

        click(window, "tbrTrig", 2);

        EXPECT_EQ(bindsSince(from, "all_triggers"), (QList<QVariantList>{{"emp_trg", "SCOTT"}}));
        // The editors are top-level windows that outlive the press. Taking them over here deletes
        // them at the end of the round, so that the next round again finds exactly one.
        std::vector<std::unique_ptr<frmProcedure>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<frmProcedure*>(widget))
                editors.emplace_back(editor);
        }
        // Ends the test on failure, because front() on an empty vector is undefined.
        ASSERT_EQ(editors.size(), 1u);
        EXPECT_TRUE(editors.front()->windowTitle().endsWith(": Trigger - emp_trg"));
        EXPECT_EQ(editors.front()->richTextEditor()->toPlainText(), c.loaded);
        EXPECT_TRUE(ui.shown().isEmpty());
        windows.clear();
    }
}

// A click on the entry of a list, as a person gives it.
void clickEntry(describe::frmObjDetail& window, const char* list, int row)
{
    if (auto* box = window.findChild<QListWidget*>(list)) {
        ASSERT_LT(row, box->count());
        // The click goes to the viewport because the entry's rectangle is given in the viewport's
        // coordinates, not in those of the list around it.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(row)).center());
        return;
    }
    auto* view = window.findChild<widgets::ListView*>(list);
    ASSERT_NE(view, nullptr);
    ASSERT_LT(row, view->itemCount());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
}

struct ListedOwnerCase {
    const Place* place;
    // The entry is picked by row, since two entries may have the same name and differ only in
    // their owner.
    int row;
    const char* owner;
    const char* grid;
    // The exact detail statement: the object's name is written into it and the owner is its single
    // bind.
    const char* detailSql;
};

// The schema and PUBLIC may both have a link or synonym of one name: the details are those of
// the one selected in the list, its owner bound.
TEST_F(ObjectBars, ALinkOrSynonymShowsTheRowOfItsListedOwner)
{
    const char* linkSql = "SELECT owner \"Owner\" ,db_link \"DB Link\" ,username  \"Connect User\" ,host  \"Target\" , "
                          "created  \"Create Date\"  from SYS.ALL_DB_LINKS where owner = ? and db_link = 'REMOTE.WORLD'";
    const ListedOwnerCase cases[] = {
        {&links, 0, "SCOTT", "msfgDblnkDtl", linkSql},
        {&links, 1, "PUBLIC", "msfgDblnkDtl", linkSql},
        {&synonyms, 0, "SCOTT", "msfgSynDtl",
         "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o where a.table_owner = "
         "o.owner and a.table_name = o.object_name and a.owner = ? and a.synonym_name =  'EMP_SYN'"},
        {&synonyms, 1, "PUBLIC", "msfgSynDtl",
         "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o where a.table_owner = "
         "o.owner and a.table_name = o.object_name and a.owner = ? and a.synonym_name =  'PUB_SYN'"},
    };
    for (const ListedOwnerCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(c.place->list).arg(c.row).toStdString());
        describe::frmObjDetail& window = browse();
        window.show();
        showTab(window, c.place->strip, c.place->tab);
        // The owner is part of the served text, so finding it in the grid shows that the reply to
        // this very read was displayed.
        const QString target = QStringLiteral("target of ") + c.owner;
        // Served once, because the two link cases share one statement text and each needs a row of
        // its own.
        server.on(c.detailSql).columns({"Owner", "Target"}).row({c.owner, target}).times(1);
        const qsizetype from = mark();

        clickEntry(window, c.place->list, c.row);

        EXPECT_EQ(bindsSince(from, "owner = \\? and (a\\.synonym_name|db_link)"),
                  QList<QVariantList>{QVariantList{QString(c.owner)}});
        const auto& grid = *window.findChild<widgets::FlexGrid*>(c.grid);
        bool shown = false;
        // The value is looked for in all rows of column 1, so the check does not depend on which
        // row the grid puts it in.
        for (int r = 0; r < grid.rows(); ++r)
            shown = shown || grid.textMatrix(r, 1) == target;
        EXPECT_TRUE(shown);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
        windows.clear();
    }
}

// HR's synonym and a PUBLIC one share a name: the Data tab reads the target of the one selected,
// as ALL_SYNONYMS gives it, never a namesake the server would find first by the bare name.
TEST_F(ObjectBars, TheSynonymDataTabReadsTheSelectedSynonymsOwnTarget)
{
    serveList(catalogueFor("HR").synonymListSql, {"EMP_S", "EMP_S"}, "STATUS", {"HR", "PUBLIC"});
    const QString targetSql =
        "SELECT table_owner, table_name, db_link from sys.all_synonyms where owner = ? and synonym_name = ?";
    struct Case {
        int row;
        QVariantList target; // TABLE_OWNER, TABLE_NAME, DB_LINK
        const char* owner;
        const char* sent;
    };
    const Case cases[] = {
        {0, {"SCOTT", "EMP", QVariant()}, "HR", "Select * from SCOTT.EMP"},
        {1, {"BOSS", "Emp Table", "REMOTE.WORLD"}, "PUBLIC", "Select * from BOSS.\"Emp Table\"@REMOTE.WORLD"},
        {1, {QVariant(), "EMP", "LONDON.EXAMPLE.COM"}, "PUBLIC", "Select * from EMP@LONDON.EXAMPLE.COM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        server.on(targetSql).columns({"TABLE_OWNER", "TABLE_NAME", "DB_LINK"}).row(c.target).times(1);
        describe::frmObjDetail* window = open("HR", "NO_SUCH_OBJECT", "SYNONYM");
        ASSERT_NE(window, nullptr);
        window->show();
        clickEntry(*window, "lstSyn", c.row);
        // Taken after the synonym is clicked, so the reads for its details are left out and the
        // log starts with the change of tab.
        const qsizetype from = mark();
        QTabBar* tabs = window->findChild<QTabWidget*>("tbSyn")->tabBar();

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // The Data tab reads its rows off the window thread.
        const QRegularExpression dataRead("^Select \\* from");
        // The read may not have been sent when the click returns, so the test waits for it instead
        // of looking once.
        EXPECT_TRUE(test::waitFor([&] { return !statementsSince(from).filter(dataRead).isEmpty(); }));
        // Lets work still under way finish, so that a second, unwanted data read would be in the
        // log before it is compared.
        test::settle();

        const QList<QVariantList> targetBinds{QVariantList{QString(c.owner), QString("EMP_S")}};
        EXPECT_EQ(bindsSince(from, "from sys\\.all_synonyms where owner"), targetBinds);
        // The equality also rules out a further read by the bare synonym name.
        EXPECT_EQ(statementsSince(from).filter(dataRead), QStringList{c.sent});
        windows.clear();
    }
}

// The lists show SCOTT's objects while "HR" stands typed in the owner box, not yet confirmed:
// each action names SCOTT's object, the one on screen.
TEST_F(ObjectBars, ActionsNameTheSchemaTheListsShowNotAnUnconfirmedBoxText)
{
    // Columns without rows: clicking a trigger reads its source, and this test has no interest in
    // the text.
    server.onRegex("sys\\.all_triggers").columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"});
    const std::tuple<const Place*, const char*, int, const char*, QStringList> cases[] = {
        {&tables, "tbarTable", 2, "Are you sure about truncating SCOTT.EMP?", {"TRUNCATE TABLE SCOTT.EMP"}},
        {&triggers, "tbrTrig", 4, nullptr, {"ALTER TRIGGER SCOTT.AUD_TRG DISABLE"}},
    };
    for (const auto& [place, toolbar, button, question, sent] : cases) {
        SCOPED_TRACE(toolbar);
        describe::frmObjDetail& window = browse();
        window.show();
        showTab(window, place->strip, place->tab);
        clickEntry(window, place->list, 0);
        QLineEdit* box = window.findChild<QComboBox*>("cmbUser")->lineEdit();
        box->setFocus();
        // Selects the old text so that typing replaces it. No Enter follows, which leaves the new
        // owner unconfirmed.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "HR");
        // Makes sure that the box really shows HR; otherwise the test would pass without ever
        // setting up the mismatch.
        ASSERT_EQ(box->text(), "HR");
        ui.clear();
        if (question)
            ui.answerNext(Answer::Yes);
        const qsizetype from = mark();

        click(window, toolbar, button);

        EXPECT_EQ(changesSince(from), sent);
        if (question) {
            ASSERT_FALSE(ui.shown().isEmpty());
            EXPECT_EQ(ui.shown().first().text, question);
        }
        // Searches the reads as well as the changes, so a lookup made with the typed owner's name
        // in its text fails too.
        EXPECT_TRUE(statementsSince(from).filter("HR").isEmpty()) << statementsSince(from).join('\n').toStdString();
        windows.clear();
    }
}

// Clearing empties both the condition and the sort order, and must not read the table's data
// again.
TEST_F(ObjectBars, ClearFilterForgetsTheTableDataConditionWithoutReopeningTheData)
{
    describe::frmObjDetail& window = browse();
    // Set directly, which leaves the state as if a filter and a sort had been chosen, without
    // opening any data.
    window.tableDataFilter = "DEPTNO = 10";
    window.tableDataOrder = " ORDER BY ENAME  ASC";
    const qsizetype from = mark();
    window.tbarTable_ButtonClick(9); // needs no selected table
    EXPECT_TRUE(window.tableDataFilter.isEmpty());
    EXPECT_TRUE(window.tableDataOrder.isEmpty());
    EXPECT_TRUE(statementsSince(from).isEmpty());
}

// Another schema's objects: each drop names their owner, or says why it cannot.
struct OwnerCase {
    const char* toolbar;
    int button;
    const Place* place;
    const char* name;
    const char* question; // nullptr: refused with a message
    QStringList sent;
};

TEST_F(ObjectBars, DropsOfAnotherSchemasObjectsNameItsOwnerOrSayWhyNot)
{
    const describe::SqlCatalogue hr = catalogueFor("HR");
    serveList(hr.libraryListSql, {"MATHLIB"});
    serveList(hr.synonymListSql, {"EMP_SYN", "pub_syn"}, "STATUS", {"HR", "PUBLIC"});
    serveList(hr.dbLinkListSql, {"HR_LINK", "SHARED.WORLD"}, "STATUS", {"HR", "PUBLIC"});
    serveList(hr.clusterListSql, {"EMP_CLU"});
    serveList(hr.triggerListSql, {"AUD_TRG"});
    serveList(hr.directoryListSql, {"DATA_DIR"});
    // Directories have no schema, so DATA_DIR is named without HR. A public synonym or link is
    // dropped with the word PUBLIC and no owner. HR_LINK is private to another user, so it gets a
    // message and no statement.
    const OwnerCase cases[] = {
        {"tbrLibrary", 2, &libraries, "MATHLIB", "Drop LIBRARY  HR.MATHLIB?", {"DROP LIBRARY  HR.MATHLIB"}},
        {"tbrSyn", 2, &synonyms, "EMP_SYN", "Do you want to drop the synonym HR.EMP_SYN?", {"DROP SYNONYM HR.EMP_SYN"}},
        {"tbrSyn", 2, &synonyms, "pub_syn", "Do you want to drop the synonym PUBLIC.pub_syn?",
         {"DROP PUBLIC SYNONYM \"pub_syn\""}},
        {"tbrDbLink", 2, &links, "HR_LINK", nullptr, {}},
        {"tbrDbLink", 2, &links, "SHARED.WORLD", "Drop PUBLIC DATABASE LINK  SHARED.WORLD?",
         {"DROP PUBLIC DATABASE LINK SHARED.WORLD"}},
        {"tbrCluster", 2, &clusters, "EMP_CLU", "Drop CLUSTER  HR.EMP_CLU?", {"DROP CLUSTER  HR.EMP_CLU"}},
        {"tbrTrig", 1, &triggers, "AUD_TRG", "Drop TRIGGER  HR.AUD_TRG?", {"DROP TRIGGER  HR.AUD_TRG"}},
        {"tbrDir", 2, &directories, "DATA_DIR", "Drop DIRECTORY  DATA_DIR?", {"DROP DIRECTORY  DATA_DIR"}},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.toolbar, c.name).toStdString());
        describe::frmObjDetail* window = open("HR", "NO_SUCH_OBJECT", "TABLE");
        showTab(*window, c.place->strip, c.place->tab);
        select(*window, c.place->list, {c.name});
        ui.clear();
        // Yes is scripted for the refused case as well. Should that case ask instead of refusing,
        // the drop would go through and show up among the changes.
        ui.answerNext(Answer::Yes);
        const qsizetype from = mark();
        click(*window, c.toolbar, c.button);
        EXPECT_EQ(changesSince(from), c.sent);
        ASSERT_FALSE(ui.shown().isEmpty());
        if (c.question) {
            EXPECT_EQ(ui.shown().first().text, c.question);
        } else {
            // A box with OK alone leaves no choice, which tells the refusal from a question.
            EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
            EXPECT_TRUE(ui.shown().first().text.startsWith("The database link HR_LINK belongs to HR."));
        }
        windows.clear();
    }
}

// A PUBLIC link and the schema's own may share a name: the list shows each with its owner's
// picture and the drop is the one chosen, asked with its kind, as in the browser.
TEST_F(ObjectBars, ALinkNamedBothWaysIsDroppedAsTheOneChosenInTheList)
{
    // SCOTT's list is served so from the start.
    for (const char* schema : {"HR", "PERMANENT"})
        serveList(catalogueFor(schema).dbLinkListSql, {"REMOTE.WORLD", "REMOTE.WORLD"}, "STATUS", {schema, "PUBLIC"});
    for (const SharedLinkCase& c : sharedLinkCases()) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(c.schema).arg(c.row).toStdString());
        describe::frmObjDetail* window = open(c.schema, "NO_SUCH_OBJECT", "TABLE");
        showTab(*window, links.strip, links.tab);
        auto& list = *window->findChild<widgets::ListView*>(links.list);
        ASSERT_EQ(list.itemCount(), 2);
        // The names are equal, so the picture is what lets a user tell the two entries apart.
        EXPECT_NE(widgets::ListView::itemSmallIcon(list.item(0)), widgets::ListView::itemSmallIcon(list.item(1)));
        // Chosen by row, because a selection by name could not say which of the two is meant.
        list.setCurrentItem(list.item(c.row));
        ui.clear();
        ui.answerNext(Answer::Yes);
        const qsizetype from = mark();
        click(*window, "tbrDbLink", 2);
        EXPECT_EQ(changesSince(from), c.sent);
        // The owner must come from the chosen entry. A lookup by name would find both links and
        // could pick the wrong one.
        EXPECT_TRUE(bindsSince(from, "SELECT owner FROM sys.all_db_links").isEmpty());
        ASSERT_EQ(ui.shown().size(), 1);
        if (c.question) {
            EXPECT_EQ(ui.shown().first().text, c.question);
        } else {
            EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
            EXPECT_TRUE(ui.shown().first().text.startsWith(
                QStringLiteral("The database link REMOTE.WORLD belongs to %1.").arg(c.schema)));
        }
        windows.clear();
    }
}

// Code loaded from the dictionary keeps its owner when compiled from the editor.
TEST_F(ObjectBars, LoadedCreateTextsNameTheOwnersUnit)
{
    // Source text, owner, stored name and expected text. An owner already in the text is replaced,
    // so scott . payroll becomes HR.PAYROLL, and a lower-case owner is quoted. Comments and extra
    // words such as EDITIONABLE or FORCE stay in place. A space is added where a closing quote was
    // the only separator: PROCEDURE"P"IS becomes PROCEDURE HR.P IS. Text without a unit name comes
    // back unchanged.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"CREATE OR REPLACE PROCEDURE raise_sal(p NUMBER) IS BEGIN NULL; END;", "HR", "RAISE_SAL",
         "CREATE OR REPLACE PROCEDURE HR.RAISE_SAL(p NUMBER) IS BEGIN NULL; END;"},
        {" CREATE OR REPLACE  FUNCTION \"Get Sal\"\nRETURN NUMBER", "HR", "Get Sal",
         " CREATE OR REPLACE  FUNCTION HR.\"Get Sal\"\nRETURN NUMBER"},
        {"CREATE OR REPLACE package body scott.payroll as", "HR", "PAYROLL", "CREATE OR REPLACE package body HR.PAYROLL as"},
        {"CREATE OR REPLACE TYPE BODY addr_t AS", "hr", "ADDR_T", "CREATE OR REPLACE TYPE BODY \"hr\".ADDR_T AS"},
        {"CREATE OR REPLACE  TYPE addr_t AS OBJECT (x NUMBER)", "HR", "ADDR_T",
         "CREATE OR REPLACE  TYPE HR.ADDR_T AS OBJECT (x NUMBER)"},
        {"CREATE OR REPLACE TRIGGER \"emp_trg\" BEFORE INSERT ON HR.EMP", "HR", "emp_trg",
         "CREATE OR REPLACE TRIGGER HR.\"emp_trg\" BEFORE INSERT ON HR.EMP"},
        {"CREATE OR REPLACE ", "HR", "PAYROLL", "CREATE OR REPLACE "},
        {"-- no unit here", "HR", "X", "-- no unit here"},
        {" CREATE OR REPLACE PROCEDURE /* keep */ p_cmt IS BEGIN NULL; END;", "HR", "P_CMT",
         " CREATE OR REPLACE PROCEDURE /* keep */ HR.P_CMT IS BEGIN NULL; END;"},
        {"CREATE OR REPLACE FUNCTION -- f\n/* g */ f RETURN NUMBER", "HR", "F",
         "CREATE OR REPLACE FUNCTION -- f\n/* g */ HR.F RETURN NUMBER"},
        {"CREATE OR REPLACE PACKAGE /* x */ BODY scott . payroll AS", "HR", "PAYROLL",
         "CREATE OR REPLACE PACKAGE /* x */ BODY HR.PAYROLL AS"},
        {"CREATE OR REPLACE EDITIONABLE TYPE addr_t AS OBJECT (x NUMBER)", "HR", "ADDR_T",
         "CREATE OR REPLACE EDITIONABLE TYPE HR.ADDR_T AS OBJECT (x NUMBER)"},
        {"CREATE OR REPLACE VIEW  EMP_V\r\n(\r\n   EMPNO\r\n)\r\nAS \r\nselect empno from emp;", "HR", "EMP_V",
         "CREATE OR REPLACE VIEW  HR.EMP_V\r\n(\r\n   EMPNO\r\n)\r\nAS \r\nselect empno from emp;"},
        {"CREATE OR REPLACE FORCE VIEW emp_v AS SELECT 1 x FROM dual", "HR", "EMP_V",
         "CREATE OR REPLACE FORCE VIEW HR.EMP_V AS SELECT 1 x FROM dual"},
        {"CREATE OR REPLACE PROCEDURE\"P\"IS BEGIN NULL; END;", "HR", "P",
         "CREATE OR REPLACE PROCEDURE HR.P IS BEGIN NULL; END;"},
    };
    for (const auto& [text, owner, name, expected] : cases)
        EXPECT_EQ(objectactions::ownedCreateText(text, owner, name), expected) << text;
}

// A trigger's ON clause names the owner of the table or schema the dictionary gives; the
// rest of the text stays as written.
// A detail whose first read fails says why; a window closed under that box reads nothing more
// for its pane, and is deleted once the click ends.
TEST_F(ObjectBars, ADetailWhoseWindowWentUnderAnErrorBoxReadsNothingMore)
{
    describe::frmObjDetail& window = browse();
    window.show();
    showTab(window, tablespaces.strip, tablespaces.tab);
    server.onRegex("^select tablespace_name ").error("ORA-00942: table or view does not exist");
    // The fixture must give up the window, because closing it will delete it and a unique_ptr
    // still holding it would delete it a second time. The QPointer turns null when that happens,
    // so the test can watch for it.
    const QPointer<describe::frmObjDetail> closing = windows.back().release();
    // Removes the slot that release() left empty.
    windows.pop_back();
    closing->setAttribute(Qt::WA_DeleteOnClose);
    ui.clear();
    // The delay keeps the error box open long enough for the close below to happen while it is
    // still shown.
    ui.answerLate(200);
    ui.actWhileShown(UiHarness::Kind::Message, [closing] { closing->close(); });
    const qsizetype from = mark();

    // The click runs from within an event loop, as it would in the program, so the deferred
    // deletion of the window can take place once the click has returned.
    test::fromEventLoop([&] { clickEntry(*closing, tablespaces.list, 0); });

    EXPECT_EQ(ui.messages(), QStringList{"ORA-00942: table or view does not exist"});
    // Deferred deletes are flushed on each try, and the wait ends when the pointer has become
    // null.
    EXPECT_TRUE(waitFor([&closing] {
        flushDeletes();
        return closing.isNull();
    }));
    // The detail read alone: the tablespace's files are not asked for.
    const QStringList sent = statementsSince(from);
    EXPECT_TRUE(sent.filter(QRegularExpression("tablespace_name")).size() == 1) << sent.join('\n').toStdString();
}

TEST_F(ObjectBars, LoadedTriggerTextsNameTheTablesOwner)
{
    using objectactions::TriggerTarget;
    // The target is the table's owner and name as the dictionary gives them. With an empty name
    // the owner goes in front of SCHEMA, as in HR.SCHEMA; with an empty target the clause is left
    // alone. In the second case the column on_hand begins with "on" but is not taken for the
    // keyword, and scott.emp after the real ON becomes HR.EMP.
    const std::tuple<const char*, TriggerTarget, const char*> cases[] = {
        {"CREATE OR REPLACE TRIGGER trg1 BEFORE INSERT ON emp FOR EACH ROW BEGIN NULL; END;", {"HR", "EMP"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 BEFORE INSERT ON HR.EMP FOR EACH ROW BEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1\nAFTER UPDATE OF on_hand ON\n  scott.emp\nBEGIN NULL; END;", {"HR", "EMP"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1\nAFTER UPDATE OF on_hand ON\n  HR.EMP\nBEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 BEFORE DELETE ON \"Emp\" BEGIN NULL; END;", {"HR", "Emp"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 BEFORE DELETE ON HR.\"Emp\" BEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 AFTER LOGON ON hr.SCHEMA BEGIN NULL; END;", {"HR", ""},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 AFTER LOGON ON HR.SCHEMA BEGIN NULL; END;"},
        // A nested table's trigger keeps its clause; a trigger the dictionary does not place
        // keeps its ON clause.
        {"CREATE OR REPLACE TRIGGER trg1 INSTEAD OF INSERT ON NESTED TABLE items OF ord_v BEGIN NULL; END;",
         {"HR", "ORD_V"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 INSTEAD OF INSERT ON NESTED TABLE items OF ord_v BEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 BEFORE INSERT ON \"EMP\"FOR EACH ROW BEGIN NULL; END;", {"HR", "EMP"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 BEFORE INSERT ON HR.EMP FOR EACH ROW BEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 BEFORE INSERT ON emp BEGIN NULL; END;", {},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 BEFORE INSERT ON emp BEGIN NULL; END;"},
        // Words in comments are no ON clause; a comment inside the clause stays where it is.
        {"CREATE OR REPLACE TRIGGER trg1 /* fires on emp */ before insert on emp BEGIN NULL; END;", {"HR", "EMP"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 /* fires on emp */ before insert on HR.EMP BEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 -- on emp\nAFTER DELETE ON /* the table */ emp\nBEGIN NULL; END;",
         {"HR", "EMP"},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 -- on emp\nAFTER DELETE ON /* the table */ HR.EMP\nBEGIN NULL; END;"},
        {"CREATE OR REPLACE TRIGGER trg1 /* on schema */ AFTER LOGON ON SCHEMA BEGIN NULL; END;", {"HR", ""},
         "CREATE OR REPLACE TRIGGER SCOTT.TRG1 /* on schema */ AFTER LOGON ON HR.SCHEMA BEGIN NULL; END;"},
    };
    // The trigger's own name always becomes SCOTT.TRG1, whatever happens to the ON clause.
    for (const auto& [text, target, expected] : cases)
        EXPECT_EQ(objectactions::ownedTriggerText(text, "SCOTT", "TRG1", target), expected) << text;
}

TEST_F(ObjectBars, OnlyTheChecksOfNotNullColumnsCountAsNotNullChecks)
{
    // The condition has to be one quoted column and IS NOT NULL and nothing else, in upper or
    // lower case. Quotes doubled inside the name are allowed. A condition joined with AND or OR
    // does not count, nor does a constraint of another type than C.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"C", "\"ENAME\" IS NOT NULL", true},       {"C", "\"Emp \"\"No\"\"\" is not null", true},
        {"C", "ENAME IS NOT NULL AND SAL > 0", false}, {"C", "\"A\" IS NOT NULL OR \"B\" IS NOT NULL", false},
        {"C", "SAL > 0", false},                     {"P", "", false},
    };
    for (const auto& [type, condition, notNull] : cases)
        EXPECT_EQ(objectactions::sql::isNotNullCheck(type, condition), notNull) << condition;
}

// One owner and name with the two statements built from them, so both builders are held to the
// same quoting.
struct NameCase {
    const char* owner;
    const char* name;
    const char* drop;
    const char* alter;
};

TEST_F(ObjectBars, StatementsQuoteEveryNameThatIsNotPlainUpperCase)
{
    namespace st = objectactions::sql;
    // Owner and name are quoted separately: SCOTT with A"B gives SCOTT."A""B". The constraint CK_1
    // is plain upper case and stays bare throughout.
    const NameCase cases[] = {
        {"SCOTT", "EMP", "DROP TABLE SCOTT.EMP", "ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT CK_1"},
        {"scott", "emp", "DROP TABLE \"scott\".\"emp\"", "ALTER TABLE \"scott\".\"emp\" ENABLE CONSTRAINT CK_1"},
        {"Scott", "Emp Hist", "DROP TABLE \"Scott\".\"Emp Hist\"", "ALTER TABLE \"Scott\".\"Emp Hist\" ENABLE CONSTRAINT CK_1"},
        {"SCOTT", "A\"B", "DROP TABLE SCOTT.\"A\"\"B\"", "ALTER TABLE SCOTT.\"A\"\"B\" ENABLE CONSTRAINT CK_1"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(st::drop("TABLE", c.owner, c.name), c.drop);
        EXPECT_EQ(st::constraintChange(c.owner, c.name, "ENABLE", "CK_1"), c.alter);
    }
    // The owner PUBLIC is no schema to put before the name; it changes the kind of statement
    // instead, and the name is still quoted by the usual rule.
    EXPECT_EQ(st::dropSynonym("PUBLIC", "emp"), "DROP PUBLIC SYNONYM \"emp\"");
    EXPECT_EQ(st::dropSynonym("SCOTT", "EMP"), "DROP SYNONYM SCOTT.EMP");
    EXPECT_EQ(st::dropTablespace("temp 2"), "DROP TABLESPACE \"temp 2\" INCLUDING CONTENTS");
    // 1 and 7 lie just outside the queue buttons 2 to 6 that send a block; for them the result is
    // an empty text.
    EXPECT_EQ(st::queueBlock(1), "");
    EXPECT_EQ(st::queueBlock(7), "");
}

} // namespace
} // namespace test
