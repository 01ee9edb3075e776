// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlDialogFixture.h"

#include "support/PendingCheck.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTableWidget>

namespace test {
namespace {

using Fill = std::function<void(QWidget&)>;
using D = DdlDialogFixture;

// Drives eight more dialogs and compares the statements they send, in order, with expected texts.
// A fill function sets the controls, a press of OK builds the statements, and the fixture's
// sentStatements reads them back without the question about pending work. Further tests cover
// server errors, refused inputs, lists loaded on opening, and controls that enable or disable one
// another. Unlike the fixture's choose, the pick helper sets a combo without the signal a user's
// choice emits, so tests of lists that follow a choice use choose.
const QString queueUsers = QStringLiteral("SELECT username from sys.all_users order by username ASC");
const QString clusterUsers = QStringLiteral("select username object_name from SYS.ALL_USERS order by 1 ASC");
// Tablespaces come back under the alias object_name, like the cluster dialog's users, so both are
// served as OBJECT_NAME; the other queries here use USERNAME.
const QString clusterTablespaces =
    QStringLiteral("select tablespace_name object_name from SYS.USER_TABLESPACES order by 1 asc");
const QString libraryUsers = QStringLiteral("SELECT username from SYS.ALL_USERS order by username asc");
const QString passwordUsers = QStringLiteral("SELECT username from SYS.all_users order by username ASC");

// Oracle takes resource manager changes inside a pending area, which is cleared, created, changed,
// validated and then submitted. These four blocks are the steps around the change and are compared
// whole, line breaks included.
const QString clearPending = QStringLiteral("BEGIN \r\n dbms_resource_manager.clear_pending_area; \r\n end; ");
const QString createPending = QStringLiteral("BEGIN \r\n dbms_resource_manager.create_pending_area; \r\n end; ");
const QString validatePending = QStringLiteral("BEGIN  dbms_resource_manager.validate_pending_area; \r\n end; ");
const QString submitPending = QStringLiteral("BEGIN  dbms_resource_manager.submit_pending_area; \r\n end; ");

class MoreCreateDialogs : public DdlDialogFixture {
public:
    // A choice of a combo the dialog filled itself; the entry is put in when the list lacks it.
    static void pick(QWidget& dialog, const QString& name, const QString& text)
    {
        auto& combo = child<QComboBox>(dialog, name);
        // Many tests serve no list, so the entry may have to be added before it can be selected.
        if (combo.findText(text) < 0)
            combo.addItem(text);
        // Setting the index does not emit activated, so a handler tied to a user's choice does not
        // run and cannot replace entries added here.
        combo.setCurrentIndex(combo.findText(text));
    }
    // Cells go in the order name, type, length, precision, scale, sort. A shorter list leaves the
    // remaining cells of the new row unset.
    static void addClusterColumn(QWidget& dialog, const QStringList& cells)
    {
        // The dialog's own button appends the row, so the cells below belong in the last one.
        click(dialog, "cmdAdd");
        auto& grid = child<QTableWidget>(dialog, "DGCluster");
        // The grid takes ownership of the items handed to it.
        for (int column = 0; column < cells.size(); ++column)
            grid.setItem(grid.rowCount() - 1, column, new QTableWidgetItem(cells[column]));
    }
    static void fillCluster(QWidget& d)
    {
        pick(d, "cmbSchema", "SCOTT");
        type(d, "txtClusterName", "C1");
        // Precision 2 with an empty scale comes out as NUMBER( 2, 0 ), and the Y adds SORT.
        addClusterColumn(d, {"DEPTNO", "NUMBER", "", "2", "", "Y"});
        // The type keeps the case it was typed in, and a lower-case y adds no SORT.
        addClusterColumn(d, {"CODE", "varchar2", "10", "", "", "y"});
    }
};

TEST_F(MoreCreateDialogs, RegisterOverTheStandInsUnderTheirNamesAndCaptions)
{
    const struct {
        const char* name;
        const char* title;
    } dialogs[] = {
        {"frmRename", "Rename Table"},           {"frmDBLink", "Create Database Link"},
        {"frmDirectory", "Create Directory"},    {"frmCreateLibrary", "Create Library"},
        {"frmCreateCluster", "Create Cluster"},  {"frmCreateQueue", "Create Queue"},
        {"frmCreateCG", "Create Consumer Group"}, {"frmChangePwd", "Change Password"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        const auto dialog = create(QString::fromLatin1(d.name));
        EXPECT_EQ(dialog->objectName(), QLatin1String(d.name));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(d.title));
    }
}

// Every statement OK sends for representative inputs; every run closes the dialog.
struct StatementCase {
    const char* label;
    const char* dialog;
    Fill fill;
    // The order counts, and the question about pending work is left out.
    QStringList statements;
    // The rename dialog's button has another name, so its rows replace this default.
    const char* ok = "cmdOK";
};

const StatementCase statementCases[] = {
    {"rename acts on the browsed schema's table", "frmRename",
     [](QWidget& d) { D::type(d, "txtRename", "emp2"); }, {"ALTER TABLE SCOTT.EMP RENAME TO EMP2"}, "cmdRenOK"},
    {"rename to a quoted mixed-case name", "frmRename",
     [](QWidget& d) { D::type(d, "txtRename", "\"Emp 2\""); }, {"ALTER TABLE SCOTT.EMP RENAME TO \"Emp 2\""}, "cmdRenOK"},
    {"private link with a fixed user; quotes stay inside their literals", "frmDBLink",
     [](QWidget& d) {
         D::type(d, "txtDBLink", "REMOTE");
         // The service name goes into a single-quoted literal, so its quote is doubled: ORC'L
         // becomes 'ORC''L'.
         D::type(d, "txtTNS", "ORC'L");
         D::type(d, "txtUsr", "SCOTT");
         // The password goes between double quotes, where a single quote has no special meaning
         // and stays single.
         D::type(d, "txtPwd", "ti'ger");
     },
     {" CREATE DATABASE LINK REMOTE connect to SCOTT identified by \"ti'ger\" using 'ORC''L'"}},
    {"a link name with its domain", "frmDBLink",
     [](QWidget& d) {
         // The dots belong to the link's name and domain; the whole name is folded to upper case
         // without being split into owner and name.
         D::type(d, "txtDBLink", "sales.example.com");
         D::type(d, "txtTNS", "SALES");
         // As the connected user the link has no connect clause at all, so using follows the name
         // directly.
         D::click(d, "chkConnUser");
     },
     {" CREATE DATABASE LINK SALES.EXAMPLE.COM using 'SALES'"}},
    {"public link as the current user", "frmDBLink",
     [](QWidget& d) {
         D::click(d, "chkPublic");
         D::click(d, "chkCurrentUser");
         D::type(d, "txtDBLink", "L1");
         D::type(d, "txtTNS", "ORCL");
     },
     {" CREATE PUBLIC DATABASE LINK L1 connect to CURRENT_USER using  'ORCL'"}},
    {"connected user leaves the typed user and password out", "frmDBLink",
     [](QWidget& d) {
         D::type(d, "txtDBLink", "L2");
         D::type(d, "txtTNS", "ORCL");
         // User and password are typed before the mode is chosen, to show that text left in the
         // boxes does not reach the statement.
         D::type(d, "txtUsr", "SCOTT");
         D::type(d, "txtPwd", "tiger");
         D::click(d, "chkConnUser");
     },
     {" CREATE DATABASE LINK L2 using 'ORCL'"}},
    {"shared link never public", "frmDBLink",
     [](QWidget& d) {
         // Ticked first on purpose: ticking chkShared afterwards clears it, so PUBLIC is absent
         // from the statement.
         D::click(d, "chkPublic");
         D::click(d, "chkShared");
         D::type(d, "txtDBLink", "L3");
         D::type(d, "txtTNS", "ORCL");
         // For a shared link the user and password fill an authenticated by clause instead of
         // connect to.
         D::type(d, "txtUsr", "SCOTT");
         D::type(d, "txtPwd", "tiger");
     },
     {" CREATE SHARED DATABASE LINK L3 authenticated by SCOTT identified by \"tiger\" using 'ORCL'"}},
    {"directory with both grants, in order", "frmDirectory",
     [](QWidget& d) {
         D::type(d, "txtDirName", "DUMPS");
         // The path is a single-quoted literal, so its quote is doubled.
         D::type(d, "txtDirPath", "/u01/o'dumps");
         // Each ticked box adds a grant of its own after the create, read before write.
         D::click(d, "chkRead");
         D::click(d, "chkWrite");
     },
     {"CREATE OR REPLACE DIRECTORY DUMPS AS '/u01/o''dumps'", "Grant read on directory DUMPS to PUBLIC",
      "Grant write on directory DUMPS to PUBLIC"}},
    {"directory alone", "frmDirectory",
     [](QWidget& d) {
         D::type(d, "txtDirName", "D2");
         D::type(d, "txtDirPath", "/tmp");
     },
     {"CREATE OR REPLACE DIRECTORY D2 AS '/tmp'"}},
    {"library", "frmCreateLibrary",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "SCOTT");
         D::type(d, "txtDirName", "EXTLIB");
         D::type(d, "txtDirPath", "/lib/ext.so");
     },
     {"CREATE OR REPLACE LIBRARY SCOTT.EXTLIB AS '/lib/ext.so'"}},
    {"directory named in mixed case", "frmDirectory",
     [](QWidget& d) {
         // The quoted form has to be carried into the grant as well, since Dumps without quotes
         // would name DUMPS.
         D::type(d, "txtDirName", "\"Dumps\"");
         D::type(d, "txtDirPath", "/d");
         D::click(d, "chkWrite");
     },
     {"CREATE OR REPLACE DIRECTORY \"Dumps\" AS '/d'", "Grant write on directory \"Dumps\" to PUBLIC"}},
    {"normal queue; empty numbers become 0", "frmCreateQueue",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
         // Queue and queue table both get the chosen schema as prefix: AQ with Q1 and QT gives
         // AQ.Q1 and AQ.QT.
         D::type(d, "txtQueue", "Q1");
         MoreCreateDialogs::pick(d, "cmbQueueTable", "QT");
         D::type(d, "txtComment", "it's");
         // optQtype0, optQtype1 and optQtype2 stand for normal, exception and non-persistent
         // queues.
         D::click(d, "optQtype0");
         // Goes out as max_retries; the delay and retention boxes stay empty and are sent as 0.
         D::type(d, "txtAttempt", "5");
     },
     {" begin \r\n dbms_aqadm.create_queue(  queue_name => 'AQ.Q1', queue_table => 'AQ.QT', queue_type => "
      "dbms_aqadm.normal_queue , max_retries => '5', retry_delay => '0', retention_time => '0', comment => "
      "'it''s');"
      " END; "}},
    {"exception queue kept forever", "frmCreateQueue",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
         D::type(d, "txtQueue", "Q2");
         MoreCreateDialogs::pick(d, "cmbQueueTable", "QT");
         D::click(d, "optQtype1");
         D::type(d, "txtMessageRetention", "60");
         // Forever overrides the 60 typed above and is sent as a retention of -1.
         D::click(d, "chkForever");
     },
     {" begin \r\n dbms_aqadm.create_queue(  queue_name => 'AQ.Q2', queue_table => 'AQ.QT', queue_type => "
      "dbms_aqadm.exception_queue , max_retries => '0', retry_delay => '0', retention_time => '-1' , comment => "
      "'');"
      " END; "}},
    {"delay and retention in their units; enqueue and dequeue start the queue", "frmCreateQueue",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
         D::type(d, "txtQueue", "Q3");
         MoreCreateDialogs::pick(d, "cmbQueueTable", "QT");
         D::click(d, "optQtype0");
         D::type(d, "txtDelay", "2");
         // The unit turns the delay into seconds: 2 minutes are 2 * 60 = 120.
         MoreCreateDialogs::pick(d, "cmbTimeGrain", "Min");
         D::type(d, "txtMessageRetention", "1");
         // One day is 24 * 60 * 60 = 86400 seconds.
         MoreCreateDialogs::pick(d, "cmbMessageTime", "Day");
         // Choosing these options adds a start_queue call to the same block. Rows that leave them
         // alone create the queue without starting it.
         D::click(d, "optEnqueue0");
         D::click(d, "optDequeue0");
     },
     {" begin \r\n dbms_aqadm.create_queue(  queue_name => 'AQ.Q3', queue_table => 'AQ.QT', queue_type => "
      "dbms_aqadm.normal_queue , max_retries => '0', retry_delay => '120', retention_time => '86400', comment => "
      "''); \r\n dbms_aqadm.start_queue( queue_name => 'AQ.Q3', enqueue => TRUE, dequeue => TRUE); END; "}},
    {"a queue for dequeuing only", "frmCreateQueue",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
         D::type(d, "txtQueue", "Q4");
         MoreCreateDialogs::pick(d, "cmbQueueTable", "QT");
         D::click(d, "optQtype0");
         // Option 1 of each pair means FALSE and option 0 TRUE, so this queue is started for
         // dequeuing alone.
         D::click(d, "optEnqueue1");
         D::click(d, "optDequeue0");
     },
     {" begin \r\n dbms_aqadm.create_queue(  queue_name => 'AQ.Q4', queue_table => 'AQ.QT', queue_type => "
      "dbms_aqadm.normal_queue , max_retries => '0', retry_delay => '0', retention_time => '0', comment => "
      "''); \r\n dbms_aqadm.start_queue( queue_name => 'AQ.Q4', enqueue => FALSE, dequeue => TRUE); END; "}},
    {"non-persistent queue", "frmCreateQueue",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
         D::type(d, "txtQueue", "NP");
         // This type uses a different procedure, create_np_queue, which is given no queue table,
         // retries, delay or retention.
         D::click(d, "optQtype2");
     },
     {" begin \r\n dbms_aqadm.create_np_queue(  queue_name => 'AQ.NP', multiple_consumers => FALSE , comment => '');"
      " END; "}},
    {"consumer group, validated and submitted", "frmCreateCG",
     [](QWidget& d) {
         // The leading blank is kept in the literal; the name goes out as typed.
         D::type(d, "txtCG", " BATCH");
         // The quote in the comment is doubled. With no method picked, the block says ROUND-ROBIN.
         D::type(d, "txtComment", "night's jobs");
     },
     {clearPending, createPending,
      "BEGIN \r\n dbms_resource_manager.create_consumer_group( ' BATCH','night''s jobs','ROUND-ROBIN' ); \r\n end;",
      validatePending, submitPending}},
    {"consumer group left pending", "frmCreateCG",
     [](QWidget& d) {
         D::type(d, "txtCG", "OLTP");
         MoreCreateDialogs::pick(d, "cmbCG", "RUN-TO-COMPLETION");
         // The box starts ticked, so this click turns it off and the run ends after the group is
         // created, with nothing validated or submitted.
         D::click(d, "chkValidateSubmitPending");
     },
     {clearPending, createPending,
      "BEGIN \r\n dbms_resource_manager.create_consumer_group( 'OLTP','','RUN-TO-COMPLETION' ); \r\n end;"}},
    {"password double-quoted", "frmChangePwd",
     [](QWidget& d) {
         MoreCreateDialogs::pick(d, "cmbSchema", "HR");
         // The text stays inside the double quotes, so the words after the single quote are part
         // of the password and not a clause.
         D::type(d, "txtPwd", "x' account lock --");
     },
     {"ALTER user HR identified by \"x' account lock --\""}},
    {"cluster with defaults only", "frmCreateCluster", &MoreCreateDialogs::fillCluster,
     {"CREATE CLUSTER SCOTT.C1 (DEPTNO  NUMBER( 2, 0 )  SORT ,CODE  varchar2( 10)  ) "}},
    {"cluster with every clause and every listed key type", "frmCreateCluster",
     [](QWidget& d) {
         MoreCreateDialogs::fillCluster(d);
         // A timestamp key is written without length or precision.
         MoreCreateDialogs::addClusterColumn(d, {"AT", "TIMESTAMP"});
         // DOUBLE from the list is written as Oracle's DOUBLE PRECISION.
         MoreCreateDialogs::addClusterColumn(d, {"RATE", "DOUBLE"});
         // With a scale given, precision 9 and scale 2 become NUMBER( 9,2), spaced differently
         // from the form with an empty scale.
         MoreCreateDialogs::addClusterColumn(d, {"AMT", "NUMBER", "", "9", "2"});
         MoreCreateDialogs::pick(d, "cmbTablespace", "USERS");
         D::type(d, "txtPctfree", " 10 ");
         // Empty and blank boxes, like this one and txtParallel below, leave their clauses out;
         // the other values are trimmed.
         D::type(d, "txtInitrans", "");
         // A size may carry a unit, which is put in upper case: 8k becomes SIZE 8K.
         D::type(d, "txtSize", "8k");
         D::type(d, "txthashKey", " 100");
         D::type(d, "txtHashIs", "DEPTNO");
         D::type(d, "txtParallel", " ");
     },
     {"CREATE CLUSTER SCOTT.C1 (DEPTNO  NUMBER( 2, 0 )  SORT ,CODE  varchar2( 10)  ,AT  TIMESTAMP  ,"
      "RATE  DOUBLE PRECISION  ,AMT  NUMBER( 9,2)   ) "
      " PCTFREE 10 SIZE 8K   TABLESPACE USERS HASHKEYS 100 HASH IS DEPTNO"}},
};

TEST_F(MoreCreateDialogs, OkRunsTheBuiltStatementsAndCloses)
{
    for (const StatementCase& c : statementCases) {
        SCOPED_TRACE(c.label);
        // As the main window's table menu hands it: the browser's schema and table, untrimmed.
        const auto dialog = open(QString::fromLatin1(c.dialog), [](ToolDialog& d) { d.setStr(" SCOTT .EMP "); });
        c.fill(*dialog);
        // Cleared once the inputs are in, so the load queries do not count among the statements
        // compared below.
        server.clearEvents();
        click(*dialog, QString::fromLatin1(c.ok));
        // Joined into one text, so that a failure prints both sequences in full and a wrong order
        // or number of statements shows as well.
        EXPECT_EQ(sentStatements().join(u'\n').toStdString(), c.statements.join(u'\n').toStdString());
        EXPECT_TRUE(closedWithOk(*dialog));
    }
}

TEST_F(MoreCreateDialogs, AServerErrorIsShownAndEveryInputKeptWithoutShowingThePassword)
{
    const struct {
        const char* dialog;
        Fill fill;
        // The line edit whose text must outlive the failure.
        const char* input;
    } cases[] = {
        {"frmDBLink",
         [](QWidget& d) {
             D::type(d, "txtDBLink", "L1");
             D::type(d, "txtUsr", "SCOTT");
             D::type(d, "txtPwd", "s3cret");
         },
         "txtPwd"},
        {"frmChangePwd",
         [](QWidget& d) {
             MoreCreateDialogs::pick(d, "cmbSchema", "HR");
             D::type(d, "txtPwd", "s3cret");
         },
         "txtPwd"},
        {"frmDirectory", [](QWidget& d) { D::type(d, "txtDirName", "D1"); }, "txtDirName"},
        {"frmRename",
         [](QWidget& d) {
             // This test opens its dialogs without a preset, so the row has to name the table
             // itself.
             dynamic_cast<ToolDialog&>(d).setStr("SCOTT.EMP");
             D::type(d, "txtRename", "DEPT");
         },
         "txtRename"},
        {"frmCreateQueue",
         [](QWidget& d) {
             MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
             D::type(d, "txtQueue", "Q1");
             MoreCreateDialogs::pick(d, "cmbQueueTable", "QT");
             D::click(d, "optQtype0");
         },
         "txtQueue"},
    };
    // Nothing is pending, so the dialog goes on to its statement, which the server refuses.
    server.on(test::pendingWorkQuery).columns({"ID"}).row({QVariant()});
    // The pattern matches any text, load queries included, so opening a dialog can already produce
    // messages. That is why they are cleared before the click.
    server.onRegex(".").error("ORA-01031: insufficient privileges");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const auto dialog = open(QString::fromLatin1(c.dialog));
        c.fill(*dialog);
        // Read before the click, so the comparison at the end is with what the box really held.
        const QString typed = child<QLineEdit>(*dialog, c.input).text();
        ui.clear();
        click(*dialog, dialog->objectName() == "frmRename" ? "cmdRenOK" : "cmdOK");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains("ORA-01031"));
        // The failed statement contains the password, so the message must not quote that
        // statement.
        EXPECT_FALSE(ui.messages().first().contains("s3cret"));
        EXPECT_EQ(child<QLineEdit>(*dialog, c.input).text(), typed);
    }
}

TEST_F(MoreCreateDialogs, ADirectoryGrantFailureStopsAfterTheCreatedDirectory)
{
    server.onRegex("^Grant read").error("ORA-01031: insufficient privileges");
    const auto dialog = open("frmDirectory");
    type(*dialog, "txtDirName", "D1");
    type(*dialog, "txtDirPath", "/d");
    click(*dialog, "chkRead");
    click(*dialog, "chkWrite");
    click(*dialog, "cmdOK");
    // The write grant is not sent once the read grant has failed. The directory stays, as DDL is
    // committed and cannot be rolled back.
    EXPECT_EQ(sentStatements(),
              (QStringList{"CREATE OR REPLACE DIRECTORY D1 AS '/d'", "Grant read on directory D1 to PUBLIC"}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MoreCreateDialogs, AFailedConsumerGroupBlockDiscardsThePendingArea)
{
    server.onRegex("create_consumer_group").error("ORA-29357: object OLTP already exists");
    const auto dialog = open("frmCreateCG");
    type(*dialog, "txtCG", "OLTP");
    click(*dialog, "cmdOK");
    // Clear, create, the failing group and a second clear make four; validate and submit are
    // skipped. Without the last clear the pending area would stay open in the session.
    EXPECT_EQ(sentStatements().size(), 4);
    EXPECT_EQ(sentStatements().last(), clearPending);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-29357"));
    EXPECT_TRUE(dialog->isVisible());

    // When discarding fails as well, its error is the one the user sees.
    server.on(clearPending).error("ORA-29371: pending area is not active");
    ui.clear();
    click(*dialog, "cmdOK");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-29371"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtCG").text(), "OLTP");
}

TEST_F(MoreCreateDialogs, RefusedInputsSendNothingAndSayWhy)
{
    const struct {
        const char* dialog;
        Fill fill;
        // Compared whole, unlike the server errors, which are looked up by their code.
        const char* message;
        // A null here stands for a box titled with the application's display name.
        const char* title;
    } cases[] = {
        {"frmCreateCG", [](QWidget& d) { D::type(d, "txtCG", "   "); }, "Consumer Group Name cannot be empty",
         "Tavik Message"},
        {"frmCreateCluster", [](QWidget&) {}, "Select schema ...", "Create Cluster Message"},
        {"frmCreateCluster", [](QWidget& d) { MoreCreateDialogs::pick(d, "cmbSchema", "SCOTT"); },
         "Enter cluster name ...", "Create Cluster Message"},
        {"frmCreateCluster",
         [](QWidget& d) {
             MoreCreateDialogs::pick(d, "cmbSchema", "SCOTT");
             // A single blank gets past the check for a name, so the complaint is about columns.
             // The checks run in the order schema, name, columns.
             D::type(d, "txtClusterName", " ");
         },
         "Please create columns for the cluster...", "Create Cluster Message"},
        {"frmCreateQueue", [](QWidget& d) { D::type(d, "txtQueue", "Q"); }, "Please choose the queue type", nullptr},
        {"frmChangePwd",
         [](QWidget& d) {
             MoreCreateDialogs::pick(d, "cmbSchema", "HR");
             // A double quote would end the quoted password early and turn the rest into clauses
             // of the statement.
             D::type(d, "txtPwd", "x\" account lock --");
         },
         "A password cannot hold a double quote (\").", nullptr},
        {"frmDBLink",
         [](QWidget& d) {
             D::type(d, "txtDBLink", "L1");
             D::type(d, "txtUsr", "SCOTT");
             D::type(d, "txtPwd", "ti\"ger");
         },
         "A password cannot hold a double quote (\").", nullptr},
        {"frmCreateLibrary", [](QWidget& d) { D::type(d, "txtDirName", "EXTLIB"); }, "Please enter the library schema.",
         nullptr},
        {"frmCreateQueue",
         [](QWidget& d) {
             MoreCreateDialogs::pick(d, "cmbSchema", "AQ");
             D::type(d, "txtQueue", "Q");
             D::click(d, "optQtype0");
             // The number has to fill the box; digits followed by other text are refused.
             D::type(d, "txtDelay", "5; drop");
         },
         "Delay must be a whole number.", nullptr},
        {"frmCreateCluster",
         [](QWidget& d) {
             MoreCreateDialogs::fillCluster(d);
             // The two columns added before are valid, so the message has to pick out the third by
             // name and type.
             MoreCreateDialogs::addClusterColumn(d, {"DOC", "XMLTYPE"});
         },
         "The column DOC has a type a cluster key cannot take here: XMLTYPE", nullptr},
        {"frmCreateCluster",
         [](QWidget& d) {
             MoreCreateDialogs::fillCluster(d);
             D::type(d, "txtPctused", "default");
         },
         "PCTUSED must be a whole number.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto dialog = open(QString::fromLatin1(c.dialog));
        c.fill(*dialog);
        server.clearEvents();
        ui.clear();
        click(*dialog, "cmdOK");
        EXPECT_TRUE(sentStatements().isEmpty());
        // Ends the test unless there is exactly one box, since the lines below read the first.
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown().first().text, QLatin1String(c.message));
        EXPECT_EQ(ui.shown().first().title,
                  c.title ? QString::fromLatin1(c.title) : QGuiApplication::applicationDisplayName());
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(MoreCreateDialogs, ClusterShowsItsStatementBeforeRunningAndReportsSuccess)
{
    const auto dialog = open("frmCreateCluster");
    fillCluster(*dialog);
    ui.clear();
    click(*dialog, "cmdOK");
    // The boxes come in order: the statement before it runs, then the report of success.
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].text, "CREATE CLUSTER SCOTT.C1 (DEPTNO  NUMBER( 2, 0 )  SORT ,CODE  varchar2( 10)  ) ");
    EXPECT_EQ(ui.shown()[1].text, "Cluster created");
    EXPECT_EQ(ui.shown()[1].icon, platform::ui::Icon::Information);
}

TEST_F(MoreCreateDialogs, ClusterDeleteRemovesTheCurrentRow)
{
    const auto dialog = open("frmCreateCluster");
    auto& grid = child<QTableWidget>(*dialog, "DGCluster");
    // The grid is still empty, so Delete has no row to act on and must do no harm.
    click(*dialog, "cmdDelete");
    addClusterColumn(*dialog, {"A", "DATE"});
    addClusterColumn(*dialog, {"B", "DATE"});
    // Makes the first row current, because Delete goes by the current cell and not by the row
    // added last.
    grid.setCurrentCell(0, 0);
    click(*dialog, "cmdDelete");
    ASSERT_EQ(grid.rowCount(), 1);
    // B has moved up into row 0, which shows that A was the row removed.
    EXPECT_EQ(grid.item(0, 0)->text(), "B");
}

TEST_F(MoreCreateDialogs, ListsAreFilledAtLoadWithNothingChosen)
{
    serveColumn(queueUsers, "USERNAME", {"AQ", "HR"});
    serveColumn(libraryUsers, "USERNAME", {"HR", "SCOTT"});
    // The mixed case tests the sort order: upper case comes before lower case, so b_user is listed
    // last although it is served first.
    serveColumn(passwordUsers, "USERNAME", {"b_user", "SCOTT", "HR"});
    serveColumn(clusterUsers, "OBJECT_NAME", {"SYS", "HR"});
    serveColumn(clusterTablespaces, "OBJECT_NAME", {"USERS", "DATA"});

    const auto queue = open("frmCreateQueue");
    EXPECT_EQ(comboItems(*queue, "cmbSchema"), (QStringList{"AQ", "HR"}));
    // An index of -1 means that nothing is selected, so a schema has to be chosen on purpose.
    EXPECT_EQ(child<QComboBox>(*queue, "cmbSchema").currentIndex(), -1);
    const auto library = open("frmCreateLibrary");
    EXPECT_EQ(comboItems(*library, "cmbSchema"), (QStringList{"HR", "SCOTT"}));
    const auto password = open("frmChangePwd");
    EXPECT_EQ(comboItems(*password, "cmbSchema"), (QStringList{"HR", "SCOTT", "b_user"}));
    EXPECT_EQ(child<QComboBox>(*password, "cmbSchema").currentText(), "");
    const auto cluster = open("frmCreateCluster");
    EXPECT_EQ(comboItems(*cluster, "cmbSchema"), (QStringList{"HR", "SYS"}));
    EXPECT_EQ(comboItems(*cluster, "cmbTablespace"), (QStringList{"DATA", "USERS"}));
    EXPECT_EQ(child<QComboBox>(*cluster, "cmbTablespace").currentIndex(), -1);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(MoreCreateDialogs, QueueTablesFollowTheChosenSchemaAsABind)
{
    serveColumn(queueUsers, "USERNAME", {"AQ", "HR"});
    server.onRegex("all_queue_tables").columns({"QUEUE_TABLE"}).rows({{"QT1"}, {"QT2"}});
    const auto dialog = open("frmCreateQueue");
    // The tables are loaded by the handler of a user's choice, so this needs choose, which also
    // emits activated.
    choose(*dialog, "cmbSchema", "AQ");
    EXPECT_EQ(comboItems(*dialog, "cmbQueueTable"), (QStringList{"QT1", "QT2"}));
    const FakeEvent* query = server.lastMatching("all_queue_tables");
    // Ends the test on a null result, as the lines below read through the pointer.
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->sql, "Select queue_table from sys.all_queue_tables where owner = ? order by 1 ASC");
    // The owner is passed as a bind, matching the question mark in the text above.
    EXPECT_EQ(query->binds, QVariantList{"AQ"});
}

TEST_F(MoreCreateDialogs, DatabaseLinkModesExcludeEachOther)
{
    const auto dialog = open("frmDBLink");
    // Looks the control up as a plain QWidget, so one helper serves check boxes and line edits
    // alike.
    auto enabled = [&](const char* name) { return child<QWidget>(*dialog, name).isEnabled(); };
    auto checked = [&](const char* name) { return child<QCheckBox>(*dialog, name).isChecked(); };

    click(*dialog, "chkPublic");
    // Shared wins over public: it clears the tick already set and then disables the box, along
    // with the two other modes.
    click(*dialog, "chkShared");
    EXPECT_FALSE(checked("chkPublic"));
    for (const char* name : {"chkPublic", "chkConnUser", "chkCurrentUser"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("txtUsr") && enabled("txtPwd"));
    click(*dialog, "chkShared");
    for (const char* name : {"chkPublic", "chkConnUser", "chkCurrentUser"})
        EXPECT_TRUE(enabled(name)) << name;

    type(*dialog, "txtUsr", "SCOTT");
    click(*dialog, "chkCurrentUser");
    // Logging on as the current user rules out the other two modes and needs no user or password.
    EXPECT_FALSE(enabled("chkShared") || enabled("chkConnUser"));
    EXPECT_FALSE(enabled("txtUsr") || enabled("txtPwd"));
    // Disabling the box keeps its text, so the typed user is back when the mode is switched off.
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtUsr").text(), "SCOTT");
    click(*dialog, "chkCurrentUser");
    EXPECT_TRUE(enabled("chkShared") && enabled("chkConnUser") && enabled("txtUsr"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtPwd").echoMode(), QLineEdit::Password);
}

TEST_F(MoreCreateDialogs, QueueOptionsFollowTheTypeAndForever)
{
    const auto dialog = open("frmCreateQueue");
    auto enabled = [&](const char* name) { return child<QWidget>(*dialog, name).isEnabled(); };
    // Keeping messages forever leaves no use for a retention time, so both the number and its unit
    // are disabled.
    click(*dialog, "chkForever");
    EXPECT_FALSE(enabled("txtMessageRetention") || enabled("cmbMessageTime"));
    click(*dialog, "chkForever");
    EXPECT_TRUE(enabled("txtMessageRetention"));

    // An exception queue offers no choice of enqueue or dequeue, but its retries can still be set.
    click(*dialog, "optQtype1");
    EXPECT_FALSE(enabled("optEnqueue0") || enabled("optDequeue1"));
    EXPECT_TRUE(enabled("txtAttempt"));
    // A non-persistent queue takes no retry, delay or retention values, so those controls are
    // disabled.
    click(*dialog, "optQtype2");
    for (const char* name : {"txtAttempt", "txtDelay", "cmbTimeGrain", "txtMessageRetention", "chkForever"})
        EXPECT_FALSE(enabled(name)) << name;
    // Going back to a normal queue has to enable again what both other types had disabled.
    click(*dialog, "optQtype0");
    EXPECT_TRUE(enabled("optEnqueue0") && enabled("txtDelay") && enabled("chkForever"));
}

TEST_F(MoreCreateDialogs, RenameWithABlankNameOrCancelRunsNothing)
{
    auto dialog = open("frmRename", [](ToolDialog& d) { d.setStr("SCOTT.EMP"); });
    server.clearEvents();
    // With the name left blank, OK closes the dialog without sending anything.
    click(*dialog, "cmdRenOK");
    EXPECT_TRUE(sentStatements().isEmpty());
    EXPECT_FALSE(dialog->isVisible());

    // The assignment destroys the first dialog once the second has been opened.
    dialog = open("frmRename", [](ToolDialog& d) { d.setStr("EMP"); });
    type(*dialog, "txtRename", "X");
    click(*dialog, "cmdRenCancel");
    EXPECT_TRUE(sentStatements().isEmpty());
    // Cancel also empties the box, so the typed name does not linger in the dialog.
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtRename").text(), "");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

} // namespace
} // namespace test
