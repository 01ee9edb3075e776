// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlDialogFixture.h"

#include "support/Input.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace test {
namespace {

// A person types a name key by key into a create dialog's box and clicks OK: a plain name is
// read as Oracle reads it, a quoted one is taken as it stands, and any other text is refused
// with the box and the text named before anything is sent.
class TypedNames : public DdlDialogFixture {
public:
    // Types into a line edit, or an editable combo's, as a person does: click, then the keys.
    static void typeKeys(QWidget& dialog, const QString& name, const QString& text)
    {
        // The search is for a plain QWidget, so one helper serves line edits and combos alike. A
        // missing box ends only this helper: ASSERT_NE returns from the function it stands in, and
        // the calling test runs on with the failure recorded.
        QWidget* box = dialog.findChild<QWidget*>(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        // The keys belong to the line edit inside the combo. lineEdit() is null on a combo that is
        // not editable, so `name` must be that of an editable one.
        if (auto* combo = qobject_cast<QComboBox*>(box))
            box = combo->lineEdit();
        // A box on a hidden page is not visible and cannot take a click, so its tab has to come
        // forward first.
        showTabOf(*box);
        QTest::mouseClick(box, Qt::LeftButton);
        // The qualifier is needed: inside the class the plain name finds this three-argument
        // member, which hides the namespace's function.
        test::typeKeys(box, text);
    }

    // Clicks the tab that holds `box`, where it stands on a tab not shown.
    static void showTabOf(QWidget& box)
    {
        // Climbs from the box to the top of the window and does not stop at the first tab widget
        // found, so a box within nested tab widgets has each level looked at.
        for (QWidget* page = &box; page && page->parentWidget(); page = page->parentWidget()) {
            // QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
            // grandparent, not its parent. Near the top the grandparent is null, which
            // qobject_cast passes through as null.
            auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
            const int index = tabs ? tabs->indexOf(page) : -1;
            // The index is -1 both where the grandparent is no tab widget and where it is one but
            // `page` is not among its pages. A page already in front is left alone.
            if (index < 0 || tabs->currentIndex() == index)
                continue;
            QTabBar& bar = *tabs->tabBar();
            QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
        }
    }

    // The button's name is passed in because the dialogs differ: the table dialog has cmdMainOK,
    // the others cmdOK.
    static void clickOk(QWidget& dialog, const QString& name)
    {
        auto& ok = child<QPushButton>(dialog, name);
        fromEventLoop([&] { QTest::mouseClick(&ok, Qt::LeftButton); });
    }

    // The column the create-table cases give their table, typed into the grid.
    static void addIdColumn(QWidget& dialog)
    {
        // The cells below go into the current row, so this relies on the button leaving its new
        // row current. Column 0 holds the name and column 1 the type, which come out as "ID
        // NUMBER" in the statement. The grid takes ownership of the items.
        child<QPushButton>(dialog, "cmdAddCol").click();
        auto& grid = child<QTableWidget>(dialog, "DataGridTableColumns");
        grid.setItem(grid.currentRow(), 0, new QTableWidgetItem("ID"));
        grid.setItem(grid.currentRow(), 1, new QTableWidgetItem("NUMBER"));
    }
};

// One dialog as the cases need it. `fill` leaves the box under test alone; the test types that
// name itself, afterwards.
struct Dialog {
    const char* name;
    const char* box;                        // where the name is typed
    std::function<void(QWidget&)> fill;     // every other input
    const char* ok;
    bool showsStatement;                     // the statement is shown before it runs
};

const Dialog sequence{"frmCrSeq", "txtSequence",
                      [](QWidget& d) {
                          // Typed in small letters and expected as SCOTT, so the schema box is
                          // held to the same reading as the name box.
                          TypedNames::typeKeys(d, "cmbSchema", "scott");
                          TypedNames::typeKeys(d, "txtStart", "1");
                          TypedNames::typeKeys(d, "txtIncrement", "1");
                      },
                      "cmdOK", false};
const Dialog table{"frmCrTable", "txtMainTabName",
                   [](QWidget& d) {
                       TypedNames::typeKeys(d, "cmbMainTabSchema", "sales");
                       TypedNames::addIdColumn(d);
                       // The expected CREATE TABLE has no buffer pool clause, so the choice is
                       // emptied.
                       DdlDialogFixture::child<QComboBox>(d, "cmbBufferPool").setCurrentText("");
                   },
                   "cmdMainOK", true};
// Here the owner goes into the same box as the table, as owner.name, so there is no schema to
// fill. With Option1 clicked the expected statements read "Primary Key".
const Dialog constraint{"frmConstrName", "txtTabName",
                        [](QWidget& d) {
                            TypedNames::typeKeys(d, "txtColName", "empno");
                            TypedNames::typeKeys(d, "txtConstrName", "pk_emp");
                            DdlDialogFixture::click(d, "Option1");
                        },
                        "cmdOK", false};
// Two schemas take part: hr owns the synonym and scott the object it stands for, giving
// "HR.EMPLOYEES FOR SCOTT.EMP".
const Dialog synonym{"frmCrSyn", "txtSyn",
                     [](QWidget& d) {
                         TypedNames::typeKeys(d, "cmbSynSchema", "hr");
                         TypedNames::typeKeys(d, "cmbSourceSchema", "scott");
                         TypedNames::typeKeys(d, "cmbSourceObject", "emp");
                     },
                     "cmdOK", false};
// The path is sent as a string literal with its case kept, while the directory's name is
// upper-cased.
const Dialog directory{"frmDirectory", "txtDirName",
                       [](QWidget& d) { TypedNames::typeKeys(d, "txtDirPath", "/u01/exports"); }, "cmdOK", false};
// The text of txtTNS is expected unchanged between the quotes of the USING clause. With
// chkConnUser clicked the expected statement has no CONNECT TO clause.
const Dialog link{"frmDBLink", "txtDBLink",
                  [](QWidget& d) {
                      TypedNames::typeKeys(d, "txtTNS", "SALES");
                      DdlDialogFixture::click(d, "chkConnUser");
                  },
                  "cmdOK", false};

// One name typed and its outcome. The dialog is held by reference, so it must be an object that
// outlives the table of cases, as the constants above do.
struct TypedName {
    const char* label;
    const Dialog& dialog;
    QString typed;
    QString statement;   // empty: refused with `message`, nothing sent
    // Compared only when `statement` is empty, so accepted cases leave it out.
    QString message = {};
};

// The ending shared by the refusals of malformed names. It must stay above the cases: they copy it
// into their messages at start-up, and objects in one source file are initialised in the order
// they are defined.
const QString plainRule = QStringLiteral(
    "a name typed without double quotes is a letter followed by letters, digits, _, $ or #. To take the name as it "
    "stands, type it in double quotes.");

const TypedName typedNames[] = {
    {"plain sequence", sequence, "emp_seq", "CREATE SEQUENCE SCOTT.EMP_SEQ start with 1 increment by 1 NOCACHE "},
    {"quoted sequence", sequence, "\"Emp Seq\"",
     "CREATE SEQUENCE SCOTT.\"Emp Seq\" start with 1 increment by 1 NOCACHE "},
    {"quoted reserved word", sequence, "\"ORDER\"",
     "CREATE SEQUENCE SCOTT.\"ORDER\" start with 1 increment by 1 NOCACHE "},
    {"owner.name in a name box", sequence, "hr.emp_seq", {}, "\"hr.emp_seq\" cannot be the sequence name: " + plainRule},
    {"reserved word", sequence, "order", {},
     "\"order\" cannot be the sequence name: it is a word Oracle reserves. To take it as a name, type it in double "
     "quotes (\"ORDER\")."},
    {"blank inside", sequence, "my seq", {}, "\"my seq\" cannot be the sequence name: " + plainRule},
    {"plain table", table, "region",
     "CREATE TABLE SALES.REGION( ID  NUMBER)  PCTFREE 10  INITRANS 1  MAXTRANS 225"},
    {"quoted table", table, "\"Sales Region\"",
     "CREATE TABLE SALES.\"Sales Region\"( ID  NUMBER)  PCTFREE 10  INITRANS 1  MAXTRANS 225"},
    {"owner.name as the table name", table, "scott.emp", {}, "\"scott.emp\" cannot be the table name: " + plainRule},
    {"reserved table", table, "Order", {},
     "\"Order\" cannot be the table name: it is a word Oracle reserves. To take it as a name, type it in double "
     "quotes (\"ORDER\")."},
    {"table with a blank inside", table, "my table", {}, "\"my table\" cannot be the table name: " + plainRule},
    {"owner.name where one is asked for", constraint, "scott.emp",
     "Alter table SCOTT.EMP add constraint PK_EMP Primary Key (EMPNO)"},
    {"quoted owner and table", constraint, "\"Sales\".\"Order Lines\"",
     "Alter table \"Sales\".\"Order Lines\" add constraint PK_EMP Primary Key (EMPNO)"},
    {"reserved word as the table of owner.name", constraint, "scott.order", {},
     "\"order\" cannot be the table name: it is a word Oracle reserves. To take it as a name, type it in double "
     "quotes (\"ORDER\")."},
    {"blank inside owner.name", constraint, "scott.my emp", {}, "\"my emp\" cannot be the table name: " + plainRule},
    {"plain synonym", synonym, "employees", "CREATE SYNONYM HR.EMPLOYEES FOR SCOTT.EMP"},
    {"synonym with a dot", synonym, "hr.employees", {}, "\"hr.employees\" cannot be the synonym: " + plainRule},
    {"plain directory", directory, "exp_dir", "CREATE OR REPLACE DIRECTORY EXP_DIR AS '/u01/exports'"},
    {"directory with a blank inside", directory, "exp dir", {},
     "\"exp dir\" cannot be the directory name: " + plainRule},
    // A letter of any script begins a name, upper-cased one for one as Oracle reads it.
    {"umlaut sequence", sequence, "zähler", "CREATE SEQUENCE SCOTT.\"ZÄHLER\" start with 1 increment by 1 NOCACHE "},
    {"sharp s has no capital of its own", sequence, "straße_1",
     "CREATE SEQUENCE SCOTT.\"STRAßE_1\" start with 1 increment by 1 NOCACHE "},
    {"greek table", table, "πόλη", "CREATE TABLE SALES.\"ΠΌΛΗ\"( ID  NUMBER)  PCTFREE 10  INITRANS 1  MAXTRANS 225"},
    {"umlaut table of owner.name", constraint, "scott.zähler",
     "Alter table SCOTT.\"ZÄHLER\" add constraint PK_EMP Primary Key (EMPNO)"},
    {"umlaut synonym", synonym, "zähler", "CREATE SYNONYM HR.\"ZÄHLER\" FOR SCOTT.EMP"},
    {"umlaut directory", directory, "ä$#9", "CREATE OR REPLACE DIRECTORY \"Ä$#9\" AS '/u01/exports'"},
    {"digit of another script first", sequence, "١abc", {}, "\"١abc\" cannot be the sequence name: " + plainRule},
    // A link's name is name[.domain...][@qualifier].
    {"plain link", link, "remote", " CREATE DATABASE LINK REMOTE using 'SALES'"},
    {"link with its domain and a qualifier", link, "sales.example.com@hr",
     " CREATE DATABASE LINK SALES.EXAMPLE.COM@HR using 'SALES'"},
    {"link with a qualifier alone", link, "sales@inst1", " CREATE DATABASE LINK SALES@INST1 using 'SALES'"},
    {"link with two qualifiers", link, "sales@hr@x", {},
     "sales@hr@x cannot be the link name: give name[.domain...][@qualifier]."},
    {"link with a blank in its qualifier", link, "sales.example.com@my hr", {},
     "\"my hr\" cannot be the link name: " + plainRule},
};

// Each case runs the full path of a user: open, fill, type the name, click OK. The outcome is then
// read from the server's statements, the messages shown and the state of the dialog.
TEST_F(TypedNames, OkSendsTheNameAsMeantOrRefusesItNamingTheBoxAndTheText)
{
    for (const TypedName& c : typedNames) {
        SCOPED_TRACE(c.label);
        // Every case gets a dialog of its own: an accepted OK closes it, and a refused one would
        // still hold the text typed before.
        const auto dialog = open(QString::fromLatin1(c.dialog.name));
        c.dialog.fill(*dialog);
        typeKeys(*dialog, QString::fromLatin1(c.dialog.box), c.typed);
        // Whatever opening and filling the dialog sent or showed is dropped here, so the checks
        // below see only what OK causes. Clearing any earlier would let that traffic into the
        // lists.
        server.clearEvents();
        ui.clear();
        clickOk(*dialog, QString::fromLatin1(c.dialog.ok));
        // A refusal shows exactly one message, sends no statement at all and leaves the dialog
        // open with the user's input in it.
        if (c.statement.isEmpty()) {
            EXPECT_EQ(ui.messages(), QStringList{c.message});
            EXPECT_EQ(server.statements(), QStringList());
            EXPECT_TRUE(dialog->isVisible());
            continue;
        }
        EXPECT_EQ(sentStatements(), QStringList{c.statement});
        // The table dialog shows its statement, so that is its one message. The other dialogs must
        // succeed without a word.
        EXPECT_EQ(ui.messages(), c.dialog.showsStatement ? QStringList{c.statement} : QStringList());
        EXPECT_TRUE(closedWithOk(*dialog));
    }
}

// A comment the server refuses after the table was made: the user reads that the table stands
// and which comment failed, and no second CREATE can follow.
TEST_F(TypedNames, AFailingCommentSaysTheTableWasCreatedAndCreatesNothingAgain)
{
    // The pattern takes in column comments only, so the CREATE and the comment on the table go
    // through and the failure comes at the last statement.
    server.onRegex("^COMMENT ON COLUMN").error("ORA-01031: insufficient privileges");
    const auto dialog = open("frmCrTable");
    table.fill(*dialog);
    typeKeys(*dialog, "txtMainTabName", "region");
    typeKeys(*dialog, "txtMainComment", "Sales regions");
    auto& grid = child<QTableWidget>(*dialog, "DataGridTableColumns");
    // Row 0 is the ID column that `fill` added. The text in column 6 becomes the column's comment.
    grid.setItem(0, 6, new QTableWidgetItem("The key"));
    server.clearEvents();
    ui.clear();
    clickOk(*dialog, "cmdMainOK");

    const QString create = "CREATE TABLE SALES.REGION( ID  NUMBER)  PCTFREE 10  INITRANS 1  MAXTRANS 225";
    const QString columnComment = "COMMENT ON COLUMN SALES.REGION.ID IS 'The key'";
    // The order matters, as a comment needs its table to exist. The exact list also shows that the
    // failure led to no second CREATE.
    EXPECT_EQ(sentStatements(),
              (QStringList{create, "COMMENT ON TABLE SALES.REGION IS 'Sales regions'", columnComment}));
    // This has to be an ASSERT, because first() and last() below may not be called on an empty
    // list. The two messages are the statement shown beforehand and the report of the failure.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().first(), create);
    const QString reported = ui.messages().last();
    // The report names the table as created, then cites the failed comment between blank lines.
    // The server's own text is looked for separately, so what surrounds it is left open.
    EXPECT_TRUE(reported.startsWith("The table SALES.REGION was created, but this comment on it failed:\n\n"
                                    + columnComment + "\n\n"))
        << reported.toStdString();
    EXPECT_TRUE(reported.contains("ORA-01031: insufficient privileges")) << reported.toStdString();
    // The dialog has done its work: no OK is left to send the CREATE a second time.
    EXPECT_TRUE(closedWithOk(*dialog));
}

} // namespace
} // namespace test
