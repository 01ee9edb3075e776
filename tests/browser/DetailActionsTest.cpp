// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/DetailPanes.h"
#include "browser/frmFilterObject.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "platform/CodeEditor.h"
#include "support/Toolbars.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

using browser::ObjectType;
using platform::ui::Answer;

namespace {

class DetailActions : public test::DetailFixture {
protected:
    // What the statements the browser sent changed: DDL, PL/SQL blocks and commits.
    QStringList changes() const
    {
        QStringList found;
        for (QString sql : statementsLike(QStringLiteral("^\\s*(drop|alter|truncate|begin)")))
            found << sql.trimmed();
        return found;
    }
};

struct ActionCase {
    const char* toolbar;
    int button;
    ObjectType type;
    const char* name;
    std::optional<Answer> answer; // the confirmation's answer; empty: no question
    QStringList expected;
};

TEST_F(DetailActions, ToolbarButtonsSendTheirStatementOnTheQuotedNameAfterAsking)
{
    const ActionCase cases[] = {
        {"tbrFunc", 2, ObjectType::Function, "F1", Answer::Yes, {"Drop FUNCTION SCOTT.F1"}},
        {"tbrFunc", 2, ObjectType::Function, "F1", Answer::No, {}},
        {"tbrFunc", 5, ObjectType::Function, "F1", std::nullopt, {"Alter function SCOTT.F1 compile debug"}},
        {"tbrProcedure", 2, ObjectType::Procedure, "P1", Answer::Yes, {"DROP PROCEDURE  SCOTT.P1"}},
        {"tbrPackage", 2, ObjectType::Package, "PK1", Answer::Yes, {"Drop PACKAGE SCOTT.PK1"}},
        {"tbrType", 2, ObjectType::Type, "my_type", Answer::Yes, {"DROP TYPE  SCOTT.\"my_type\""}},
        {"tbrTrig", 1, ObjectType::Trigger, "T1", Answer::No, {}},
        {"tbrTrig", 1, ObjectType::Trigger, "T1", Answer::Yes, {"DROP TRIGGER  SCOTT.T1"}},
        {"tbrTrig", 4, ObjectType::Trigger, "T1", std::nullopt, {"Alter trigger SCOTT.T1 disable"}},
        {"tbrView", 3, ObjectType::View, "V1", std::nullopt, {"Alter view SCOTT.V1 COMPILE"}},
        {"tbrView", 1, ObjectType::View, "V1", Answer::Ok, {"Drop view SCOTT.V1"}},
        {"tbrSyn", 2, ObjectType::Synonym, "SY", Answer::Yes, {"DROP SYNONYM SCOTT.SY"}},
        {"tbrIdx", 2, ObjectType::Index, "IX1", Answer::Yes, {"Drop index SCOTT.IX1"}},
        {"tbrIdx", 3, ObjectType::Index, "IX1", Answer::No, {}},
        {"tbrIdx", 3, ObjectType::Index, "IX1", Answer::Yes, {"Alter index SCOTT.IX1 REBUILD"}},
        {"tbrSeq", 2, ObjectType::Sequence, "S1", Answer::Yes, {"DROP SEQUENCE SCOTT.S1"}},
        {"tbrTbsp", 1, ObjectType::Tablespace, "USERS", Answer::Yes, {"Drop tablespace USERS Including Contents"}},
        {"tbrTbsp", 4, ObjectType::Tablespace, "USERS", Answer::No, {}},
        {"tbrTbsp", 4, ObjectType::Tablespace, "USERS", Answer::Yes, {"ALTER TABLESPACE USERS COALESCE"}},
        {"tbrRBS", 2, ObjectType::RollbackSegment, "rbs1", Answer::Yes, {"DROP ROLLBACK SEGMENT  \"rbs1\""}},
        {"tbrMV", 2, ObjectType::MaterializedView, "MV1", Answer::Yes, {"DROP MATERIALIZED VIEW  SCOTT.MV1"}},
        {"tbrCluster", 2, ObjectType::Cluster, "C1", Answer::Yes, {"DROP CLUSTER  SCOTT.C1"}},
        {"tbrDir", 2, ObjectType::Directory, "D1", Answer::Yes, {"DROP DIRECTORY  D1"}},
        {"tbrLibrary", 2, ObjectType::Library, "L1", Answer::Yes, {"DROP LIBRARY  SCOTT.L1"}},
        {"tbrQueue", 2, ObjectType::Queue, "Q1", Answer::No, {}},
        {"tbrQueue", 2, ObjectType::Queue, "Q1", Answer::Yes, {"begin \r\n dbms_aqadm.drop_queue('SCOTT.Q1'); \r\n end;"}},
        {"tbrQueue", 6, ObjectType::Queue, "Q1", std::nullopt,
         {"begin \r\n  dbms_aqadm.stop_queue(queue_name => 'SCOTT.Q1',ENQUEUE =>  sys.diutil.int_to_bool(0),"
          "DEQUEUE =>  sys.diutil.int_to_bool(1),WAIT => sys.diutil.int_to_bool(1));\r\n  end;"}},
        {"tbrJob", 2, ObjectType::Job, "42", Answer::No, {}},
        {"tbrJob", 2, ObjectType::Job, "42", Answer::Yes, {"begin   dbms_job.remove(42);  commit; end;"}},
        {"tbrCG", 2, ObjectType::ConsumerGroup, "LOW'S", Answer::Yes,
         {"BEGIN \r\n dbms_resource_manager.create_pending_area; \r\n end;",
          "BEGIN \r\n dbms_resource_manager.delete_consumer_group('LOW''S'); \r\n end;",
          "BEGIN  dbms_resource_manager.validate_pending_area; \r\n end;",
          "BEGIN  dbms_resource_manager.submit_pending_area; \r\n end;"}},
        {"tbarTable", 2, ObjectType::Table, "emp", Answer::Yes, {"Truncate table SCOTT.\"emp\""}},
        {"tbarTable", 1, ObjectType::Table, "EMP", Answer::Yes, {"Drop table SCOTT.EMP"}},
    };
    Form1& window = openDetails();
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.toolbar)).arg(c.button).arg(QLatin1String(c.name)).toStdString());
        select(c.type, QLatin1String(c.name));
        server.clearEvents();
        ui.clear();
        if (c.answer)
            ui.answerNext(*c.answer);
        window.pressTypeToolbarButton(QLatin1String(c.toolbar), c.button);
        EXPECT_EQ(changes(), c.expected);
        EXPECT_EQ(ui.shown().size(), c.answer ? 1 : 0) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.unscripted().isEmpty());
        // Leave only the tested object selected for the next case.
        if (auto* view = window.objectListView(c.type))
            view->clearItems();
    }
}

TEST_F(DetailActions, ToolbarsCarryTheirButtonsAndNoSelectionDoesNothing)
{
    Form1& window = openDetails();
    QToolBar* functions = window.typeToolbar(QStringLiteral("tbrFunc"));
    ASSERT_NE(functions, nullptr);
    ASSERT_EQ(functions->actions().size(), 8);
    EXPECT_EQ(functions->actions().at(3)->toolTip(), QStringLiteral("Recompile Selected Function"));
    EXPECT_TRUE(functions->actions().at(5)->isSeparator());

    // Every button but Create and Filter needs a selected object on these toolbars.
    const std::pair<const char*, QList<int>> buttons[] = {
        {"tbrFunc", {2, 3, 4, 5}},           {"tbrProcedure", {2, 3, 4, 5, 6, 7}},
        {"tbrPackage", {2, 3, 4, 5, 6, 7}}, {"tbrType", {2, 3, 4}},
        {"tbrView", {1, 2, 3, 4}},          {"tbarTable", {1, 2, 3, 4, 5, 6, 8}},
    };
    for (const auto& [toolbar, indexes] : buttons)
        for (int button : indexes)
            window.pressTypeToolbarButton(QLatin1String(toolbar), button);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(DetailActions, EveryToolbarShowsAllItsButtonsAsPicturesAtTheDefaultSize)
{
    serveUsers({QStringLiteral("SCOTT")});
    const QSize defaultSize = Form1(nullptr, &registry).size();
    Form1& window = openBrowser(defaultSize);
    window.show();
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        test::bringForward(*bar);
        EXPECT_EQ(test::buttonsOutOfSight(*bar).join(", ").toStdString(), "") << bar->objectName().toStdString();
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
    }
}

TEST_F(DetailActions, AFilterThatMatchedNothingCanBeFilteredAgain)
{
    Form1& window = openDetails();
    window.show();
    const std::pair<const char*, int> filterButtons[] = {
        {"tbarTable", 9}, {"tbrView", 6}, {"tbrFunc", 7}, {"tbrProcedure", 9}, {"tbrPackage", 9}, {"tbrType", 6},
    };
    for (const auto& [name, index] : filterButtons) {
        QToolBar& bar = *window.typeToolbar(QLatin1String(name));
        test::bringForward(bar);
        QAction& filter = *bar.actions().at(index - 1);
        ui.answerNextModal([](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("optFilter(0)"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->setText(QStringLiteral("zzz"));
            static_cast<browser::frmFilterObject&>(dialog).on_cmdOK_clicked();
            return dialog.result();
        });
        test::clickButton(bar, filter); // the server lists nothing for it

        QString preset;
        ui.answerNextModal([&preset](QDialog& dialog) {
            preset = dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->text();
            static_cast<browser::frmFilterObject&>(dialog).on_cmdCancel_clicked();
            return dialog.result();
        });
        test::clickButton(bar, filter);
        EXPECT_EQ(preset, QStringLiteral("ZZZ")) << name;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DetailActions, PendingWorkDeclinedSendsNoDdl)
{
    Form1& window = openDetails();
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({QStringLiteral("5.12.3")});
    select(ObjectType::Sequence, QStringLiteral("S1"));
    ui.answerNext(Answer::Yes); // drop the sequence
    ui.answerNext(Answer::No);  // but not commit the pending work
    window.tbrSeq_ButtonClick(2);
    EXPECT_TRUE(changes().isEmpty());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().at(1).contains(QLatin1String("will be committed")));
}

TEST_F(DetailActions, AFailedConsumerGroupDeleteClearsThePendingAreaSoTheNextPressWorks)
{
    Form1& window = openDetails();
    const QString create = QStringLiteral("BEGIN \r\n dbms_resource_manager.create_pending_area; \r\n end;");
    const QString remove = QStringLiteral("BEGIN \r\n dbms_resource_manager.delete_consumer_group('BATCH'); \r\n end;");
    const QString validate = QStringLiteral("BEGIN  dbms_resource_manager.validate_pending_area; \r\n end;");
    const QString submit = QStringLiteral("BEGIN  dbms_resource_manager.submit_pending_area; \r\n end;");
    const QString clear = QStringLiteral("BEGIN dbms_resource_manager.clear_pending_area; END;");
    server.onRegex(QStringLiteral("delete_consumer_group"))
        .times(1)
        .error(QStringLiteral("ORA-29368: consumer group BATCH does not exist"));
    select(ObjectType::ConsumerGroup, QStringLiteral("BATCH"));
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failing delete" : "next press");
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        window.pressTypeToolbarButton(QStringLiteral("tbrCG"), 2);
        if (fails) {
            EXPECT_EQ(changes(), (QStringList{create, remove, clear}));
            ASSERT_EQ(ui.messages().size(), 2);
            EXPECT_TRUE(ui.messages()[1].startsWith(QStringLiteral("ORA-29368")));
        } else {
            EXPECT_EQ(changes(), (QStringList{create, remove, validate, submit}));
            EXPECT_EQ(ui.messages().size(), 1);
        }
    }
}

TEST_F(DetailActions, PrivateDropOfAPublicLinkFallsBackToThePublicDrop)
{
    Form1& window = openDetails();
    server.on(QStringLiteral("DROP DATABASE LINK  L1")).error(QStringLiteral("ORA-02024: database link not found"));
    select(ObjectType::DbLink, QStringLiteral("L1"));
    ui.answerNext(Answer::Yes);
    window.tbrDbLink_ButtonClick(2);
    EXPECT_EQ(changes(), (QStringList{"DROP DATABASE LINK  L1", "DROP PUBLIC DATABASE LINK L1"}));
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(DetailActions, EnableAllConstraintsGoesOnPastFailuresAndReportsEach)
{
    Form1& window = openDetails();
    for (const char* name : {"C1", "C2", "C3"})
        select(ObjectType::Constraint, QLatin1String(name));
    const QString tableOf =
        QStringLiteral("Select table_name from sys.all_constraints where constraint_name = ? and owner = ?");
    server.on(tableOf).columns({QStringLiteral("TABLE_NAME")}).row({QStringLiteral("EMP")}).times(1);
    server.on(tableOf).columns({QStringLiteral("TABLE_NAME")}).times(1);
    server.on(tableOf).columns({QStringLiteral("TABLE_NAME")}).row({QStringLiteral("DEPT")}).times(1);
    server.on(QStringLiteral("alter table SCOTT.EMP Enable constraint C1"))
        .error(QStringLiteral("ORA-02298: cannot validate - parent keys not found"));
    window.tbrConstraints_ButtonClick(5);
    EXPECT_EQ(changes(), (QStringList{"alter table SCOTT.EMP Enable constraint C1", "alter table SCOTT.DEPT Enable constraint C3"}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains(QLatin1String("C1: ORA-02298")));
    EXPECT_TRUE(ui.messages().front().contains(QLatin1String("C2: The table of constraint C2 was not found.")));
}

TEST_F(DetailActions, RefillAfterADropKeepsTheFilterInForce)
{
    Form1& window = openDetails();
    browser::ListFilter& filter = *window.listFilter(ObjectType::Function);
    filter.query = QStringLiteral("Select object_name, status  from SYS.ALL_OBJECTS where owner = :owner "
                                  "and object_type = 'FUNCTION'  AND object_name LIKE :pattern ESCAPE '\\' order by 1 asc ");
    filter.owner = QStringLiteral("SCOTT");
    filter.pattern = QStringLiteral("EMP%");
    select(ObjectType::Function, QStringLiteral("EMP_F"));
    ui.answerNext(Answer::Yes);
    window.tbrFunc_ButtonClick(2);
    const test::FakeEvent* refill = server.lastMatching(QStringLiteral("object_type = 'FUNCTION'"));
    ASSERT_NE(refill, nullptr);
    EXPECT_TRUE(refill->sql.contains(QLatin1String("LIKE ? ESCAPE")));
    EXPECT_EQ(refill->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("EMP%")}));
}

TEST_F(DetailActions, SynonymCreateLeavesTheSynonymListAsItWas)
{
    Form1& window = openDetails();
    window.tbrSyn_ButtonClick(1);
    EXPECT_TRUE(window.listFilter(ObjectType::Synonym)->query.isEmpty());
}

TEST_F(DetailActions, RecompileShowsTheErrorsOfACompileThatFailed)
{
    Form1& window = openDetails();
    select(ObjectType::Package, QStringLiteral("PK1"));
    server.on(QStringLiteral("ALTER PACKAGE  SCOTT.PK1  COMPILE"))
        .error(QStringLiteral("ORA-24344: success with compilation error"));
    server.onRegex(QStringLiteral("^select text,line,position  from sys\\.ALL_ERRORS"))
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00103: Encountered the symbol END"), 3, 5});
    ui.answerNext(Answer::Yes);
    window.tbrPackage_ButtonClick(5);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), QStringLiteral("Recompile PACKAGE  SCOTT.PK1?"));
    EXPECT_EQ(ui.messages().at(1), QStringLiteral("Line 3  Column  5 Error:  PLS-00103: Encountered the symbol END\n"));
}

TEST_F(DetailActions, CompileAllListedCollectsEveryUnitsErrorsInTheViewer)
{
    Form1& window = openDetails();
    for (const char* name : {"P1", "P2"})
        select(ObjectType::Procedure, QLatin1String(name));
    const QString errors = QStringLiteral("select text,line,position  from sys.ALL_ERRORS e where e.name = ? and e.owner = ?");
    server.on(errors).columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")}).times(1);
    server.on(errors)
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00201: identifier 'X' must be declared"), 1, 7});
    QString shown;
    ui.answerNextModal([&shown](QDialog& dialog) {
        shown = static_cast<ToolDialog&>(dialog).boxText(QStringLiteral("txtError"));
        return int(QDialog::Accepted);
    });
    window.tbrProcedure_ButtonClick(6);
    EXPECT_EQ(changes(), (QStringList{"ALTER PROCEDURE  SCOTT.P1  COMPILE", "ALTER PROCEDURE  SCOTT.P2  COMPILE"}));
    EXPECT_EQ(shown, QStringLiteral("SCOTT.P2:  Line 1  Column  7 Error:  PLS-00201: identifier 'X' must be declared\n"));
}

// Records what an opener hands the PL/SQL editor.
class EditorProbe final : public ToolWindow, public PlsqlEditorWindow {
public:
    void setTabCaption(int tab, const QString& caption) override { captions[tab] = caption; }
    void setTabText(int tab, const QString& text) override { texts[tab] = text; }
    void visTabCounter(int count) override { highest = count; }
    void makeTabVisible(int tab) override { shownTab = tab; }
    void listUnitMembers(const QString& name, const QString&, const QString& type) override { members = name + '/' + type; }

    QMap<int, QString> captions;
    QMap<int, QString> texts;
    int highest = 0;
    int shownTab = 0;
    QString members;
};

TEST_F(DetailActions, LoadPackageOpensTheSelectedPackagesOwnSourceInTwoTabs)
{
    EditorProbe* editor = nullptr;
    registry.registerWindow(QStringLiteral("frmProcedureBC2"), [&editor](QWidget*) {
        editor = new EditorProbe;
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        return editor;
    });
    Form1& window = openDetails();
    select(ObjectType::Package, QStringLiteral("PAYROLL"));
    window.detailPanes()->codePane(QStringLiteral("txtPackage"))->setText(QStringLiteral("CREATE OR REPLACE PACKAGE OTHER"));
    server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).columns({QStringLiteral("TEXT")}).row({QStringLiteral("PACKAGE PAYROLL IS END;\n")}).times(1);
    server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).columns({QStringLiteral("TEXT")}).row({QStringLiteral("PACKAGE BODY PAYROLL IS END;\n")}).times(1);
    window.tbrPackage_ButtonClick(4);
    ASSERT_NE(editor, nullptr);
    std::unique_ptr<EditorProbe> owned(editor);
    EXPECT_EQ(editor->captions.value(0), QStringLiteral("Spec: payroll"));
    EXPECT_EQ(editor->captions.value(1), QStringLiteral("Body: payroll"));
    EXPECT_EQ(editor->texts.value(0), QStringLiteral("CREATE OR REPLACE PACKAGE PAYROLL IS END;\n"));
    EXPECT_EQ(editor->texts.value(1), QStringLiteral("CREATE OR REPLACE PACKAGE BODY PAYROLL IS END;\n"));
    EXPECT_EQ(editor->shownTab, 1);
    EXPECT_EQ(editor->members, QStringLiteral("PAYROLL/PACKAGE BODY"));
    EXPECT_EQ(editor->tag(), window.tag());
    EXPECT_TRUE(editor->windowTitle().endsWith(QLatin1String(": Package Spec -  PAYROLL")));
}

} // namespace
