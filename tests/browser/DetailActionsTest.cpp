// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/DetailPanes.h"
#include "browser/frmFilterObject.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "platform/CodeEditor.h"
#include "support/ObjectActionCases.h"
#include "support/Toolbars.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

using browser::ObjectType;
using browser::SqlCatalogue;
using platform::ui::Answer;

namespace {

// Presses the buttons of the browser's object toolbars and checks the question asked, the
// statements that reach the scripted server and the messages that follow. Tests open the browser,
// put an object in its list with select, queue the answers and then press, because a question is
// answered while the press is still running. The server and ui records keep growing, so loops
// clear both between choosing the object and pressing. changes() then filters the statements down
// to those that alter something, which leaves the browser's own list queries out of the
// comparison.
class DetailActions : public test::DetailFixture {
protected:
    // What the statements the browser sent changed: DDL, PL/SQL blocks and commits.
    QStringList changes() const
    {
        // The pattern is anchored at the start, so a query that merely mentions one of these words
        // is left out. Trimming forgives blanks at the ends, but double blanks inside a statement
        // still count in comparisons.
        QStringList found;
        for (QString sql : statementsLike(QStringLiteral("^\\s*(drop|alter|truncate|begin)")))
            found << sql.trimmed();
        return found;
    }
};

// Buttons are numbered from 1, so button n is action n - 1 of its toolbar. A name not in plain
// upper case is expected quoted in the statement.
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
    // Pairs of rows with No and Yes show that the answer decides whether anything is sent. The
    // view drop is confirmed with Ok where the other drops take Yes. Queue and consumer group
    // names travel as binds, so the quote in LOW'S needs no escaping, while the job number is
    // written into the block. One press on a consumer group sends four blocks in a fixed order.
    const ActionCase cases[] = {
        {"tbrFunc", 2, ObjectType::Function, "F1", Answer::Yes, {"DROP FUNCTION  SCOTT.F1"}},
        {"tbrFunc", 2, ObjectType::Function, "F1", Answer::No, {}},
        {"tbrFunc", 5, ObjectType::Function, "F1", std::nullopt, {"ALTER FUNCTION SCOTT.F1 COMPILE DEBUG"}},
        {"tbrProcedure", 2, ObjectType::Procedure, "P1", Answer::Yes, {"DROP PROCEDURE  SCOTT.P1"}},
        {"tbrPackage", 2, ObjectType::Package, "PK1", Answer::Yes, {"DROP PACKAGE  SCOTT.PK1"}},
        {"tbrType", 2, ObjectType::Type, "my_type", Answer::Yes, {"DROP TYPE  SCOTT.\"my_type\""}},
        {"tbrTrig", 1, ObjectType::Trigger, "T1", Answer::No, {}},
        {"tbrTrig", 1, ObjectType::Trigger, "T1", Answer::Yes, {"DROP TRIGGER  SCOTT.T1"}},
        {"tbrTrig", 4, ObjectType::Trigger, "T1", std::nullopt, {"ALTER TRIGGER SCOTT.T1 DISABLE"}},
        {"tbrView", 3, ObjectType::View, "V1", std::nullopt, {"ALTER VIEW SCOTT.V1 COMPILE"}},
        {"tbrView", 1, ObjectType::View, "V1", Answer::Ok, {"DROP VIEW SCOTT.V1"}},
        {"tbrSyn", 2, ObjectType::Synonym, "SY", Answer::Yes, {"DROP SYNONYM SCOTT.SY"}},
        {"tbrIdx", 2, ObjectType::Index, "IX1", Answer::Yes, {"DROP INDEX SCOTT.IX1"}},
        {"tbrSeq", 2, ObjectType::Sequence, "S1", Answer::Yes, {"DROP SEQUENCE  SCOTT.S1"}},
        {"tbrTbsp", 1, ObjectType::Tablespace, "USERS", Answer::Yes, {"DROP TABLESPACE USERS INCLUDING CONTENTS"}},
        {"tbrRBS", 2, ObjectType::RollbackSegment, "rbs1", Answer::Yes, {"DROP ROLLBACK SEGMENT \"rbs1\""}},
        {"tbrMV", 2, ObjectType::MaterializedView, "MV1", Answer::Yes, {"DROP MATERIALIZED VIEW  SCOTT.MV1"}},
        {"tbrCluster", 2, ObjectType::Cluster, "C1", Answer::Yes, {"DROP CLUSTER  SCOTT.C1"}},
        {"tbrDir", 2, ObjectType::Directory, "D1", Answer::Yes, {"DROP DIRECTORY  D1"}},
        {"tbrLibrary", 2, ObjectType::Library, "L1", Answer::Yes, {"DROP LIBRARY  SCOTT.L1"}},
        {"tbrQueue", 2, ObjectType::Queue, "Q1", Answer::No, {}},
        {"tbrQueue", 2, ObjectType::Queue, "Q1", Answer::Yes, {"BEGIN dbms_aqadm.drop_queue(queue_name => ?); END;"}},
        {"tbrQueue", 6, ObjectType::Queue, "Q1", std::nullopt,
         {"BEGIN dbms_aqadm.stop_queue(queue_name => ?, ENQUEUE => sys.diutil.int_to_bool(0), "
          "DEQUEUE => sys.diutil.int_to_bool(1), WAIT => sys.diutil.int_to_bool(1)); END;"}},
        {"tbrJob", 2, ObjectType::Job, "42", Answer::No, {}},
        {"tbrJob", 2, ObjectType::Job, "42", Answer::Yes, {"begin   dbms_job.remove(42);  commit; end;"}},
        {"tbrCG", 2, ObjectType::ConsumerGroup, "LOW'S", Answer::Yes,
         {"BEGIN dbms_resource_manager.create_pending_area; END;",
          "BEGIN dbms_resource_manager.delete_consumer_group(consumer_group => ?); END;",
          "BEGIN dbms_resource_manager.validate_pending_area; END;",
          "BEGIN dbms_resource_manager.submit_pending_area; END;"}},
        {"tbarTable", 2, ObjectType::Table, "emp", Answer::Yes, {"TRUNCATE TABLE SCOTT.\"emp\""}},
        {"tbarTable", 1, ObjectType::Table, "EMP", Answer::Yes, {"DROP TABLE SCOTT.EMP"}},
    };
    Form1& window = openDetails();
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.toolbar)).arg(c.button).arg(QLatin1String(c.name)).toStdString());
        select(c.type, QLatin1String(c.name));
        server.clearEvents();
        ui.clear();
        // An answer is queued just for buttons that should ask. One that asks unexpectedly is
        // caught by the count of boxes and by unscripted() below.
        if (c.answer)
            ui.answerNext(*c.answer);
        click(c.toolbar, c.button);
        EXPECT_EQ(changes(), c.expected);
        EXPECT_EQ(ui.shown().size(), c.answer ? 1 : 0) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.unscripted().isEmpty());
        // Leave only the tested object selected for the next case.
        if (auto* view = window.objectListView(c.type))
            view->clearItems();
    }
}

// The buttons the describe window carries at the same place ask and send as it does.
TEST_F(DetailActions, SharedButtonsAskAndSendAsInTheDescribeWindow)
{
    // Translates the list names shared with the describe window's tests into the browser's types.
    // The return after the switch is there for values outside the enumeration, since the cases
    // cover those named here.
    const auto typeOf = [](test::SharedList list) {
        switch (list) {
        case test::SharedList::Index: return ObjectType::Index;
        case test::SharedList::Tablespace: return ObjectType::Tablespace;
        case test::SharedList::Trigger: return ObjectType::Trigger;
        case test::SharedList::Sequence: return ObjectType::Sequence;
        }
        return ObjectType::Index;
    };
    Form1& window = openDetails();
    for (const test::SharedActionCase& c : test::sharedActionCases()) {
        SCOPED_TRACE(QStringLiteral("%1 button %2 %3%4").arg(QLatin1String(c.toolbar)).arg(c.button)
                         .arg(QLatin1String(c.name), QLatin1String(c.pendingWork ? " pending" : "")).toStdString());
        const ObjectType type = typeOf(c.list);
        select(type, QLatin1String(c.name));
        server.clearEvents();
        ui.clear();
        // One description serves twice: it scripts the answer and any pending work before the
        // press, then states what must have been asked after it.
        const test::AskedPress press{c.answer, c.question, c.title, c.pendingWork};
        test::scriptPress(server, ui, press);
        click(c.toolbar, c.button);

        EXPECT_EQ(changes(), c.sent);
        test::expectAsked(ui, press);
        // Some types are shown in a plain list box instead of a list view, for which
        // objectListView gives null, so the clearing has to handle both.
        if (auto* view = window.objectListView(type))
            view->clearItems();
        else
            window.objectListBox(type)->clear();
    }
}

// The unit toolbars drop and recompile as the describe window's do, asking first and leaving
// pending work alone when the user declines to commit it.
TEST_F(DetailActions, UnitButtonsAskAndSendAsInTheDescribeWindow)
{
    const auto typeOf = [](test::UnitList list) {
        switch (list) {
        case test::UnitList::Function: return ObjectType::Function;
        case test::UnitList::Procedure: return ObjectType::Procedure;
        case test::UnitList::Package: return ObjectType::Package;
        case test::UnitList::Type: return ObjectType::Type;
        }
        return ObjectType::Function;
    };
    Form1& window = openDetails();
    // Answers the error query with columns and no rows, so a recompile in these cases finds no
    // compile errors to report.
    server.onRegex(QStringLiteral("ALL_ERRORS"))
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")});
    for (const test::UnitActionCase& c : test::unitActionCases()) {
        SCOPED_TRACE(QStringLiteral("%1 button %2 %3%4").arg(QLatin1String(c.toolbar)).arg(c.button)
                         .arg(c.listed.first(), QLatin1String(c.pendingWork ? " pending" : "")).toStdString());
        const ObjectType type = typeOf(c.list);
        for (const QString& name : c.listed)
            select(type, name);
        // The first listed unit is the one chosen.
        widgets::ListView& view = *window.objectListView(type);
        // Adding the units one by one leaves the last one current, so the selection is cleared and
        // set to row 0 by hand. Both the current item and the selected flag are set, as a button
        // could go by either.
        view.clearSelection();
        view.setCurrentItem(view.item(0));
        view.item(0)->setSelected(true);
        server.clearEvents();
        ui.clear();
        // The browser's own wording is used where a case has one; otherwise both windows must ask
        // the same question. The expected statements below fall back in the same way.
        const test::AskedPress press{c.answer, c.browserQuestion ? c.browserQuestion : c.question, nullptr,
                                     c.pendingWork};
        test::scriptPress(server, ui, press);
        click(c.toolbar, c.button);

        EXPECT_EQ(changes(), c.browserSent.value_or(c.sent));
        test::expectAsked(ui, press);
        view.clearItems();
    }
}

TEST_F(DetailActions, ToolbarsCarryTheirButtonsAndNoSelectionDoesNothing)
{
    Form1& window = openDetails();
    QToolBar* functions = window.typeToolbar(QStringLiteral("tbrFunc"));
    ASSERT_NE(functions, nullptr);
    // The count of 8 includes separators. Action 3 is button 4, the recompile button, and action 5
    // is the separator at position 6, which is why 6 is absent from the list for tbrFunc below.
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
    // Checked once after all the presses: a single statement or box from any of them fails the
    // test.
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(DetailActions, EveryToolbarShowsAllItsButtonsAsPicturesAtTheDefaultSize)
{
    serveUsers({QStringLiteral("SCOTT")});
    // A throwaway window tells the size a new browser starts with; openBrowser would otherwise use
    // the fixture's 1280 by 800, which might hide a toolbar that is too wide.
    const QSize defaultSize = Form1(nullptr, &registry).size();
    Form1& window = openBrowser(defaultSize);
    window.show();
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        // A toolbar on a page that isn't showing can't be judged for hidden buttons, so it is
        // brought to the front first.
        test::bringForward(*bar);
        // Comparing the joined names with an empty string makes a failure list the buttons that
        // don't fit.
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
        // The table holds button numbers, which start at 1, while actions() starts at 0.
        QAction& filter = *bar.actions().at(index - 1);
        // Queued before the click, because the dialog is modal and runs inside it. The function
        // fills in a filter that matches nothing and confirms it.
        ui.answerNextModal([](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("optFilter(0)"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->setText(QStringLiteral("zzz"));
            static_cast<browser::frmFilterObject&>(dialog).on_cmdOK_clicked();
            return dialog.result();
        });
        test::clickButton(bar, filter); // the server lists nothing for it

        QString preset;
        // The second dialog is only read and cancelled. That it opens at all shows that an empty
        // list doesn't block the button.
        ui.answerNextModal([&preset](QDialog& dialog) {
            preset = dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->text();
            static_cast<browser::frmFilterObject&>(dialog).on_cmdCancel_clicked();
            return dialog.result();
        });
        test::clickButton(bar, filter);
        // Typed as "zzz" and offered again as "ZZZ": the filter in force is kept in upper case and
        // comes back as the preset.
        EXPECT_EQ(preset, QStringLiteral("ZZZ")) << name;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DetailActions, PendingWorkDeclinedSendsNoDdl)
{
    Form1& window = openDetails();
    // A transaction id in the answer means the session has uncommitted work, which a DDL statement
    // would commit; that is what brings up the second question.
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({QStringLiteral("5.12.3")});
    select(ObjectType::Sequence, QStringLiteral("S1"));
    // Answers are used in the order queued, so the Yes goes to the drop and the No to the commit.
    // Swapped, the test would stop at the first question and never reach the second.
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
    const QString create = QStringLiteral("BEGIN dbms_resource_manager.create_pending_area; END;");
    const QString remove = QStringLiteral("BEGIN dbms_resource_manager.delete_consumer_group(consumer_group => ?); END;");
    const QString validate = QStringLiteral("BEGIN dbms_resource_manager.validate_pending_area; END;");
    const QString submit = QStringLiteral("BEGIN dbms_resource_manager.submit_pending_area; END;");
    const QString clear = QStringLiteral("BEGIN dbms_resource_manager.clear_pending_area; END;");
    // The error is served once, so the same statement fails on the first press and goes through on
    // the second.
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
            // After the failed delete the pending area is cleared, not validated or submitted.
            // Oracle refuses to create a pending area while one is active, so one left behind
            // would make the next press fail at its first block.
            EXPECT_EQ(changes(), (QStringList{create, remove, clear}));
            // Two messages: the confirmation, then the server's error. The clean-up adds none of
            // its own.
            ASSERT_EQ(ui.messages().size(), 2);
            EXPECT_TRUE(ui.messages()[1].startsWith(QStringLiteral("ORA-29368")));
        } else {
            EXPECT_EQ(changes(), (QStringList{create, remove, validate, submit}));
            EXPECT_EQ(ui.messages().size(), 1);
        }
    }
}

// Whose object a drop names: the schema shown, PUBLIC for a synonym or link listed as PUBLIC's.
struct OwnerCase {
    // The schema is the one shown in the box. The name stands as listed, so "pub_syn" appears bare
    // in the question and quoted in the statement.
    const char* toolbar;
    int button;
    ObjectType type;
    const char* schema;
    const char* name;
    bool listedAsPublic;
    const char* question; // nullptr: refused with a message naming the owner
    QStringList sent;
};

TEST_F(DetailActions, DropsNameTheOwnerOfTheListedObjectOrSayWhyNot)
{
    // The same name is tried under SCOTT and HR to show that the owner follows the schema shown.
    // Directories have no schema, so theirs stays bare. A database link can't be qualified with an
    // owner in DDL, so SCOTT's private link is dropped by its bare name and HR's is refused.
    const OwnerCase cases[] = {
        {"tbrLibrary", 2, ObjectType::Library, "SCOTT", "MATHLIB", false, "Drop LIBRARY  SCOTT.MATHLIB?",
         {"DROP LIBRARY  SCOTT.MATHLIB"}},
        {"tbrLibrary", 2, ObjectType::Library, "HR", "MATHLIB", false, "Drop LIBRARY  HR.MATHLIB?",
         {"DROP LIBRARY  HR.MATHLIB"}},
        {"tbrSyn", 2, ObjectType::Synonym, "SCOTT", "EMP_SYN", false, "Do you want to drop the synonym SCOTT.EMP_SYN?",
         {"DROP SYNONYM SCOTT.EMP_SYN"}},
        {"tbrSyn", 2, ObjectType::Synonym, "HR", "EMP_SYN", false, "Do you want to drop the synonym HR.EMP_SYN?",
         {"DROP SYNONYM HR.EMP_SYN"}},
        {"tbrSyn", 2, ObjectType::Synonym, "HR", "pub_syn", true, "Do you want to drop the synonym PUBLIC.pub_syn?",
         {"DROP PUBLIC SYNONYM \"pub_syn\""}},
        {"tbrDbLink", 2, ObjectType::DbLink, "SCOTT", "REMOTE.WORLD", false, "Drop DATABASE LINK  REMOTE.WORLD?",
         {"DROP DATABASE LINK REMOTE.WORLD"}},
        {"tbrDbLink", 2, ObjectType::DbLink, "HR", "SHARED.WORLD", true, "Drop PUBLIC DATABASE LINK  SHARED.WORLD?",
         {"DROP PUBLIC DATABASE LINK SHARED.WORLD"}},
        {"tbrDbLink", 2, ObjectType::DbLink, "HR", "HR_LINK", false, nullptr, {}},
        {"tbrDir", 2, ObjectType::Directory, "HR", "DATA_DIR", false, "Drop DIRECTORY  DATA_DIR?",
         {"DROP DIRECTORY  DATA_DIR"}},
        {"tbrCluster", 2, ObjectType::Cluster, "HR", "EMP_CLU", false, "Drop CLUSTER  HR.EMP_CLU?",
         {"DROP CLUSTER  HR.EMP_CLU"}},
        {"tbrTrig", 1, ObjectType::Trigger, "HR", "AUD_TRG", false, "Drop TRIGGER  HR.AUD_TRG?",
         {"DROP TRIGGER  HR.AUD_TRG"}},
        {"tbrFunc", 2, ObjectType::Function, "HR", "F1", false, "Do you want to drop the selected function HR.F1?",
         {"DROP FUNCTION  HR.F1"}},
    };
    Form1& window = openDetails();
    // The session user is SCOTT throughout, whatever schema is shown; this is what makes HR_LINK
    // somebody else's link and REMOTE.WORLD the user's own.
    server.on(QStringLiteral("SELECT sys_context('USERENV', 'SESSION_USER') FROM dual"))
        .columns({QStringLiteral("U")})
        .row({QStringLiteral("SCOTT")});
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2.%3").arg(QLatin1String(c.toolbar), QLatin1String(c.schema), QLatin1String(c.name)).toStdString());
        window.setSchemaComboText(QLatin1String(c.schema));
        select(c.type, QLatin1String(c.name));
        // Picture 8 marks a row as PUBLIC's. It is put on the current item, so this has to come
        // after select.
        if (c.listedAsPublic)
            window.objectListView(c.type)->setItemSmallIcon(window.objectListView(c.type)->currentItem(), 8);
        server.clearEvents();
        ui.clear();
        // Queued even for the refused link: its empty list of statements then shows that no answer
        // could have led to a drop.
        ui.answerNext(Answer::Yes);
        click(c.toolbar, c.button);
        EXPECT_EQ(changes(), c.sent);
        ASSERT_FALSE(ui.shown().isEmpty());
        if (c.question) {
            EXPECT_EQ(ui.shown().first().text, QLatin1String(c.question));
        } else {
            // A refusal offers nothing but Ok, which tells it from a question.
            EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
            EXPECT_TRUE(ui.shown().first().text.contains(QLatin1String("HR_LINK belongs to HR")));
        }
        if (auto* view = window.objectListView(c.type))
            view->clearItems();
        else
            window.objectListBox(c.type)->clear();
    }
}

// A PUBLIC link and the schema's own may share a name: the list shows each with its owner's
// picture and the drop is the one chosen, asked with its kind, as in the describe window.
TEST_F(DetailActions, ALinkNamedBothWaysIsDroppedAsTheOneChosenInTheList)
{
    Form1& window = openDetails();
    server.on(QStringLiteral("SELECT sys_context('USERENV', 'SESSION_USER') FROM dual"))
        .columns({QStringLiteral("U")})
        .row({QStringLiteral("SCOTT")});
    for (const test::SharedLinkCase& c : test::sharedLinkCases()) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(QLatin1String(c.schema)).arg(c.row).toStdString());
        window.setSchemaComboText(QLatin1String(c.schema));
        // Scripted after the schema is set and before the tab is chosen, as the query is built for
        // the schema shown and choosing the tab fills the list.
        server.on(rebuilt().dbLinkList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .rows({{QStringLiteral("REMOTE.WORLD"), QLatin1String(c.schema)},
                   {QStringLiteral("REMOTE.WORLD"), QStringLiteral("PUBLIC")}});
        window.selectObjectTypeTab(ObjectType::DbLink);
        widgets::ListView& links = *window.objectListView(ObjectType::DbLink);
        ASSERT_EQ(links.itemCount(), 2);
        // Both rows read REMOTE.WORLD, so the picture is the one visible difference and it has to
        // differ.
        EXPECT_NE(widgets::ListView::itemSmallIcon(links.item(0)), widgets::ListView::itemSmallIcon(links.item(1)));
        links.setCurrentItem(links.item(c.row));
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        click("tbrDbLink", 2);
        EXPECT_EQ(changes(), c.sent);
        // The owner has to come from the chosen row. Asking the dictionary by name would find two
        // links and couldn't tell which was meant.
        EXPECT_TRUE(statementsLike(QStringLiteral("SELECT owner FROM sys.all_db_links")).isEmpty());
        // One box in either case, the question or the refusal, so a refused drop isn't confirmed
        // first.
        ASSERT_EQ(ui.shown().size(), 1);
        if (c.question) {
            EXPECT_EQ(ui.shown().first().text, QLatin1String(c.question));
        } else {
            EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
            EXPECT_TRUE(ui.shown().first().text.startsWith(
                QStringLiteral("The database link REMOTE.WORLD belongs to %1.").arg(QLatin1String(c.schema))));
        }
    }
}

TEST_F(DetailActions, JavaObjectsDropByTheirKindAndJavaDataIsRefused)
{
    Form1& window = openDetails();
    auto* kinds = window.findChild<QComboBox*>(QStringLiteral("cmbJavaType"));
    ASSERT_NE(kinds, nullptr);
    // The kind chosen in the box becomes part of the statement, and the mixed-case name is quoted.
    // JAVA DATA has no statement, so its list is empty and the first message must say why.
    const std::pair<const char*, QStringList> cases[] = {
        {"JAVA SOURCE", {"Drop JAVA SOURCE SCOTT.\"Hello\""}},
        {"JAVA CLASS", {"Drop JAVA CLASS SCOTT.\"Hello\""}},
        {"JAVA RESOURCE", {"Drop JAVA RESOURCE SCOTT.\"Hello\""}},
        {"JAVA DATA", {}},
    };
    for (const auto& [kind, sent] : cases) {
        SCOPED_TRACE(kind);
        kinds->setCurrentText(QLatin1String(kind));
        select(ObjectType::Java, QStringLiteral("Hello"));
        server.clearEvents();
        ui.clear();
        // JAVA DATA gets a Yes too, so an empty result can't be put down to a declined question.
        ui.answerNext(Answer::Yes);
        click("tbrJava", 1);
        EXPECT_EQ(changes(), sent);
        ASSERT_FALSE(ui.messages().isEmpty());
        if (sent.isEmpty())
            EXPECT_TRUE(ui.messages().first().startsWith(QLatin1String("JAVA DATA cannot be dropped")));
    }
}

TEST_F(DetailActions, ARefusedPrivateLinkDropIsReportedAndNeverRetriedAsAPublicOne)
{
    Form1& window = openDetails();
    server.on(QStringLiteral("SELECT sys_context('USERENV', 'SESSION_USER') FROM dual"))
        .columns({QStringLiteral("U")})
        .row({QStringLiteral("SCOTT")});
    server.on(QStringLiteral("DROP DATABASE LINK L1")).error(QStringLiteral("ORA-02024: database link not found"));
    select(ObjectType::DbLink, QStringLiteral("L1"));
    ui.answerNext(Answer::Yes);
    click("tbrDbLink", 2);
    // One statement and no DROP PUBLIC DATABASE LINK after it: a retry could remove a link of the
    // same name that others use.
    EXPECT_EQ(changes(), QStringList{"DROP DATABASE LINK L1"});
    // The question comes first and the server's refusal second.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().at(1).startsWith(QLatin1String("ORA-02024")));
}

// What the constraint list shows and what the dictionary offers of it to change.
const QString changeableConstraints =
    QStringLiteral("SELECT c.constraint_name, c.table_name, c.constraint_type, c.search_condition FROM sys.all_constraints c "
                   "WHERE c.owner = ? AND c.constraint_type NOT IN ('V', 'O') AND c.table_name NOT LIKE 'BIN$%' "
                   "AND c.table_name IN (SELECT t.table_name FROM sys.all_tables t WHERE t.owner = ?)");

TEST_F(DetailActions, AllConstraintButtonsAskWithTheCountSkipWhatCannotChangeAndReportRefusalsAtTheEnd)
{
    Form1& window = openDetails();
    // The view's constraint and the dropped table's are not among the dictionary's rows.
    for (const char* name : {"SYS_C001", "CK_SAL", "EMP_V_RO", "BIN$x1==$0", "PK_EMP", "FK_DEPT"})
        select(ObjectType::Constraint, QLatin1String(name));
    // Six constraints are listed and four come back. SYS_C001, whose condition is a plain NOT
    // NULL, is then left out as well, so three remain: CK_SAL, PK_EMP and FK_DEPT. The table emp2
    // is in lower case to check that table names are quoted too.
    server.on(changeableConstraints)
        .columns({QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_TYPE"),
                  QStringLiteral("SEARCH_CONDITION")})
        .rows({{QStringLiteral("SYS_C001"), QStringLiteral("EMP"), QStringLiteral("C"), QStringLiteral("\"ENAME\" IS NOT NULL")},
               {QStringLiteral("CK_SAL"), QStringLiteral("EMP"), QStringLiteral("C"), QStringLiteral("sal > 0")},
               {QStringLiteral("PK_EMP"), QStringLiteral("EMP"), QStringLiteral("P"), QVariant()},
               {QStringLiteral("FK_DEPT"), QStringLiteral("emp2"), QStringLiteral("R"), QVariant()}});
    // This rule stays in force, so disabling PK_EMP fails on each press while enabling it works.
    server.on(QStringLiteral("ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT PK_EMP"))
        .error(QStringLiteral("ORA-02297: cannot disable constraint (SCOTT.PK_EMP) - dependencies exist"));

    ui.answerNext(Answer::No);
    click("tbrConstraints", 6);
    EXPECT_TRUE(changes().isEmpty());
    ASSERT_EQ(ui.shown().size(), 1);
    // The question counts what will really be changed, 3, not the 6 rows in the list.
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Disable 3 constraints of SCOTT?"));
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("Disable all constraints"));

    // A foreign key is disabled before the key it references and enabled after it, whatever
    // the list's order.
    const QString disableFk = "ALTER TABLE SCOTT.\"emp2\" DISABLE CONSTRAINT FK_DEPT";
    const QString enableFk = "ALTER TABLE SCOTT.\"emp2\" ENABLE CONSTRAINT FK_DEPT";
    // Disabling goes foreign key, check, primary key; enabling is the exact reverse. A referenced
    // key can't be disabled while an enabled foreign key depends on it, nor a foreign key enabled
    // before its key.
    const std::tuple<int, QStringList> presses[] = {
        {6, {disableFk, "ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT CK_SAL", "ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT PK_EMP"}},
        {5, {"ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT PK_EMP", "ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT CK_SAL", enableFk}},
    };
    for (const auto& [button, sent] : presses) {
        SCOPED_TRACE(button);
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        click("tbrConstraints", button);
        EXPECT_EQ(changes(), sent);
        // Disabling shows the question and one report of the refused PK_EMP. Enabling has no
        // refusals, so the question is all.
        EXPECT_EQ(ui.messages().size(), button == 6 ? 2 : 1);
    }
    ui.clear();
    ui.answerNext(Answer::Yes);
    click("tbrConstraints", 6);
    ASSERT_EQ(ui.messages().size(), 2);
    // The report puts the constraint's name before the server's text, so that several refusals in
    // one box can be told apart.
    EXPECT_EQ(ui.messages().at(1), QStringLiteral("PK_EMP: ORA-02297: cannot disable constraint (SCOTT.PK_EMP) - dependencies exist"));
}

TEST_F(DetailActions, DisableAllTriggersAsksWithTheCountAndLeavesDroppedTablesTriggersAlone)
{
    Form1& window = openDetails();
    // The BIN$ name is a trigger of a table in the recycle bin. It is listed but neither counted
    // nor altered, so the question says 2 and not 3.
    for (const char* name : {"AUD_TRG", "BIN$abc==$0", "emp_trg"})
        select(ObjectType::Trigger, QLatin1String(name));
    // The first trigger is the one that fails, so the expected statements also show that a refusal
    // doesn't stop the run before emp_trg.
    server.on(QStringLiteral("ALTER TRIGGER SCOTT.AUD_TRG DISABLE")).error(QStringLiteral("ORA-04098: trigger is invalid"));
    ui.answerNext(Answer::No);
    click("tbrTrig", 6);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Disable all 2 listed triggers of SCOTT?"});

    ui.clear();
    ui.answerNext(Answer::Yes);
    click("tbrTrig", 6);
    EXPECT_EQ(changes(), (QStringList{"ALTER TRIGGER SCOTT.AUD_TRG DISABLE", "ALTER TRIGGER SCOTT.\"emp_trg\" DISABLE"}));
    // value(1) gives an empty string if there is no second message, so a missing report fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(ui.messages().value(1), QStringLiteral("AUD_TRG: ORA-04098: trigger is invalid"));

    // Enabling them all asks nothing.
    server.clearEvents();
    ui.clear();
    click("tbrTrig", 5);
    EXPECT_EQ(changes(), (QStringList{"ALTER TRIGGER SCOTT.AUD_TRG ENABLE", "ALTER TRIGGER SCOTT.\"emp_trg\" ENABLE"}));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(DetailActions, TheTableDropQuestionNamesTheTablesOrCountsThem)
{
    Form1& window = openDetails();
    widgets::ListView& tables = *window.objectListView(ObjectType::Table);
    // The list takes several tables at once: a click picks one, the others are added to it.
    const auto selectAll = [&tables] {
        // Sets the flag on each item directly, since making an item current one after another
        // would keep just the last one selected.
        for (int i = 0; i < tables.itemCount(); ++i)
            tables.item(i)->setSelected(true);
    };
    select(ObjectType::Table, QStringLiteral("EMP"));
    select(ObjectType::Table, QStringLiteral("dept"));
    selectAll();
    ui.answerNext(Answer::No);
    click("tbarTable", 1);
    // Two tables are named one per line, with their owner but without quotes, even for dept, which
    // the statement would have to quote.
    EXPECT_EQ(ui.messages(), QStringList{"Are you sure about dropping these tables?\n\nSCOTT.EMP\nSCOTT.dept"});

    // The answer No refilled the list from the server, which lists none.
    for (int i = 0; i < 11; ++i)
        select(ObjectType::Table, QStringLiteral("T%1").arg(i));
    selectAll();
    ui.clear();
    ui.answerNext(Answer::No);
    click("tbarTable", 1);
    // Eleven tables are counted instead of named, and the schema moves into the sentence.
    EXPECT_EQ(ui.messages(), QStringList{"Are you sure about dropping these 11 tables of SCOTT?"});
    // Covers both presses, since the record isn't cleared between them.
    EXPECT_TRUE(changes().isEmpty());
}

TEST_F(DetailActions, RefillAfterADropKeepsTheFilterInForce)
{
    Form1& window = openDetails();
    // A reference to the window's own filter, so the lines below put a filter in force without
    // going through the dialog.
    browser::ListFilter& filter = *window.listFilter(ObjectType::Function);
    filter.query = QStringLiteral("Select object_name, status  from SYS.ALL_OBJECTS where owner = :owner "
                                  "and object_type = 'FUNCTION'  AND object_name LIKE :pattern ESCAPE '\\' order by 1 asc ");
    filter.owner = QStringLiteral("SCOTT");
    filter.pattern = QStringLiteral("EMP%");
    select(ObjectType::Function, QStringLiteral("EMP_F"));
    ui.answerNext(Answer::Yes);
    window.tbrFunc_ButtonClick(2);
    // The refill is the last statement with this condition. lastMatching gives null if none was
    // sent, hence the ASSERT before it is read.
    const test::FakeEvent* refill = server.lastMatching(QStringLiteral("object_type = 'FUNCTION'"));
    ASSERT_NE(refill, nullptr);
    // The named :owner and :pattern become question marks, and the binds must follow their order
    // in the text: the owner first, then EMP%. Losing the filter would refill the list with all of
    // the schema's functions.
    EXPECT_TRUE(refill->sql.contains(QLatin1String("LIKE ? ESCAPE")));
    EXPECT_EQ(refill->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("EMP%")}));
}

TEST_F(DetailActions, SynonymCreateLeavesTheSynonymListAsItWas)
{
    Form1& window = openDetails();
    window.tbrSyn_ButtonClick(1);
    // Create leaves the filter's query empty, so the list keeps its ordinary query.
    EXPECT_TRUE(window.listFilter(ObjectType::Synonym)->query.isEmpty());
}

TEST_F(DetailActions, RecompileShowsTheErrorsOfACompileThatFailed)
{
    Form1& window = openDetails();
    select(ObjectType::Package, QStringLiteral("PK1"));
    // The server creates the unit but reports ORA-24344, which the driver delivers as an error.
    // The details have to be read from ALL_ERRORS.
    server.on(QStringLiteral("ALTER PACKAGE  SCOTT.PK1  COMPILE"))
        .error(QStringLiteral("ORA-24344: success with compilation error"));
    server.onRegex(QStringLiteral("^select text,line,position  from sys\\.ALL_ERRORS"))
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00103: Encountered the symbol END"), 3, 5});
    ui.answerNext(Answer::Yes);
    window.tbrPackage_ButtonClick(5);
    // The question and the list of compile errors, nothing else: the bare ORA-24344 text gets no
    // box of its own.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), QStringLiteral("Recompile PACKAGE  SCOTT.PK1?"));
    EXPECT_EQ(ui.messages().at(1), QStringLiteral("Line 3  Column  5 Error:  PLS-00103: Encountered the symbol END\n"));
}

TEST_F(DetailActions, RecompileAnsweredNoSendsNothingButStillShowsTheErrors)
{
    openDetails();
    select(ObjectType::Function, QStringLiteral("F1"));
    server.onRegex(QStringLiteral("^select text,line,position  from sys\\.ALL_ERRORS"))
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00201: identifier 'BONUS' must be declared"), 4, 7});
    // No declines the compile, yet the errors already stored for the unit are still fetched and
    // shown, so the second message is expected.
    ui.answerNext(Answer::No);
    click("tbrFunc", 4);
    EXPECT_TRUE(changes().isEmpty()) << changes().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), QStringLiteral("Recompile FUNCTION  SCOTT.F1?"));
    EXPECT_EQ(ui.messages().at(1), QStringLiteral("Line 4  Column  7 Error:  PLS-00201: identifier 'BONUS' must be declared\n"));
}

TEST_F(DetailActions, CompileAllListedCollectsEveryUnitsErrorsInTheViewer)
{
    Form1& window = openDetails();
    for (const char* name : {"P1", "P2"})
        select(ObjectType::Procedure, QLatin1String(name));
    const QString errors = QStringLiteral("select text,line,position  from sys.ALL_ERRORS e where e.name = ? and "
                                          "e.owner = ? and e.type in (?) order by e.type, e.sequence");
    // Two rules share one statement. This one has no rows and serves a single call, the one for
    // P1; the next call, for P2, falls through to the rule below.
    server.on(errors).columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")}).times(1);
    server.on(errors)
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
        .row({QStringLiteral("PLS-00201: identifier 'X' must be declared"), 1, 7});
    QString shown;
    ui.answerNextModal([&shown](QDialog& dialog) {
        // The text is copied out while the dialog is open, because it may not exist after the
        // press returns.
        shown = static_cast<ToolDialog&>(dialog).boxText(QStringLiteral("txtError"));
        return int(QDialog::Accepted);
    });
    window.tbrProcedure_ButtonClick(6);
    EXPECT_EQ(changes(), (QStringList{"ALTER PROCEDURE  SCOTT.P1  COMPILE", "ALTER PROCEDURE  SCOTT.P2  COMPILE"}));
    // Each line starts with its unit's name, and P1, which compiled without errors, isn't
    // mentioned.
    EXPECT_EQ(shown, QStringLiteral("SCOTT.P2:  Line 1  Column  7 Error:  PLS-00201: identifier 'X' must be declared\n"));
}

// Records what an opener hands the PL/SQL editor.
class EditorProbe final : public ToolWindow, public PlsqlEditorWindow {
public:
    // Captions and texts are kept by tab number, so a test can check that the specification went
    // to tab 0 and the body to tab 1. A tab never set reads as an empty string.
    void setTabCaption(int tab, const QString& caption) override { captions[tab] = caption; }
    void setTabText(int tab, const QString& text) override { texts[tab] = text; }
    void visTabCounter(int count) override { highest = count; }
    void makeTabVisible(int tab) override { shownTab = tab; }
    // Joins name and type with a slash for one comparison; the middle argument is dropped, so
    // tests can't check it here.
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
        // The test takes ownership through a unique_ptr further down, so closing the window must
        // not delete it too.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        return editor;
    });
    Form1& window = openDetails();
    select(ObjectType::Package, QStringLiteral("PAYROLL"));
    // The pane shows another package's code on purpose: what reaches the editor has to be read
    // from the server for the selected package, not copied from the screen.
    window.detailPanes()->codePane(QStringLiteral("txtPackage"))->setText(QStringLiteral("CREATE OR REPLACE PACKAGE OTHER"));
    // Both rules have the same pattern and serve one call each, so the order decides: the first
    // read gets the specification, the second the body.
    server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).columns({QStringLiteral("TEXT")}).row({QStringLiteral("PACKAGE PAYROLL IS END;\n")}).times(1);
    server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).columns({QStringLiteral("TEXT")}).row({QStringLiteral("PACKAGE BODY PAYROLL IS END;\n")}).times(1);
    window.tbrPackage_ButtonClick(4);
    ASSERT_NE(editor, nullptr);
    std::unique_ptr<EditorProbe> owned(editor);
    EXPECT_EQ(editor->captions.value(0), QStringLiteral("Spec: payroll"));
    EXPECT_EQ(editor->captions.value(1), QStringLiteral("Body: payroll"));
    // The stored source starts at PACKAGE. The loader puts CREATE OR REPLACE before it and the
    // owner before the name, and leaves the rest as stored.
    EXPECT_EQ(editor->texts.value(0), QStringLiteral("CREATE OR REPLACE PACKAGE SCOTT.PAYROLL IS END;\n"));
    EXPECT_EQ(editor->texts.value(1), QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.PAYROLL IS END;\n"));
    // Both tabs are filled, but the body is the one in front, and the member list is built for it.
    EXPECT_EQ(editor->shownTab, 1);
    EXPECT_EQ(editor->members, QStringLiteral("PAYROLL/PACKAGE BODY"));
    EXPECT_EQ(editor->tag(), window.tag());
    EXPECT_TRUE(editor->windowTitle().endsWith(QLatin1String(": Package Spec -  PAYROLL")));
}

// Pairs a stored source line with the text the editor should receive, so each row states the
// rewriting in full.
struct LoadCase {
    const char* toolbar;
    int button;
    ObjectType type;
    const char* name;
    const char* stored; // the first stored line
    const char* loaded; // what the editor's first tab holds
};

// Compiling what was loaded replaces the listed schema's unit, not the session user's.
TEST_F(DetailActions, CodeLoadedFromAnotherSchemaNamesItsOwnerInTheCreateLine)
{
    EditorProbe* editor = nullptr;
    registry.registerWindow(QStringLiteral("frmProcedureBC2"), [&editor](QWidget*) {
        editor = new EditorProbe;
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        return editor;
    });
    // The name is replaced by the listed one with its owner: raise_sal becomes HR.RAISE_SAL, while
    // "Get Sal" keeps its quotes because of the blank and the mixed case. Whatever follows the
    // name, such as a parameter list right after it, is unchanged.
    const LoadCase cases[] = {
        {"tbrProcedure", 4, ObjectType::Procedure, "RAISE_SAL", "PROCEDURE raise_sal(p NUMBER) IS BEGIN NULL; END;\n",
         "CREATE OR REPLACE PROCEDURE HR.RAISE_SAL(p NUMBER) IS BEGIN NULL; END;\n"},
        {"tbrFunc", 3, ObjectType::Function, "Get Sal", "FUNCTION \"Get Sal\" RETURN NUMBER IS BEGIN RETURN 0; END;\n",
         "CREATE OR REPLACE FUNCTION HR.\"Get Sal\" RETURN NUMBER IS BEGIN RETURN 0; END;\n"},
        {"tbrType", 3, ObjectType::Type, "ADDR_T", "TYPE addr_t AS OBJECT (street VARCHAR2(40));\n",
         "CREATE OR REPLACE TYPE HR.ADDR_T AS OBJECT (street VARCHAR2(40));\n"},
    };
    Form1& window = openDetails();
    window.setSchemaComboText(QStringLiteral("HR"));
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.type, QLatin1String(c.name));
        // Each case's line serves one call, so it is used up before the next case adds its own.
        server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source"))
            .columns({QStringLiteral("TEXT")})
            .row({QLatin1String(c.stored)})
            .times(1);
        // The previous editor was deleted at the end of its case. Resetting the pointer lets the
        // ASSERT prove that this press opened a new one.
        editor = nullptr;
        click(c.toolbar, c.button);
        ASSERT_NE(editor, nullptr);
        std::unique_ptr<EditorProbe> owned(editor);
        EXPECT_EQ(editor->texts.value(0), QLatin1String(c.loaded));
        // The source is read for HR, the schema shown. Otherwise the right header could be put on
        // the session user's code.
        EXPECT_EQ(server.lastMatching(QStringLiteral("all_source"))->binds.value(0), QStringLiteral("HR"));
    }
}

// Records what the view toolbar hands the SQL editor.
class SqlEditorProbe final : public ToolWindow, public EditorWindow {
public:
    // The code editor is a child of the probe, so Qt deletes it with the probe and m_editor needs
    // no clean-up.
    SqlEditorProbe()
        : m_editor(new platform::CodeEditor(this))
    {
    }
    platform::CodeEditor* codeEditor() const override { return m_editor; }
    void pressToolbarButton(int) override {}
    QString GetCurrentWord2() override { return {}; }
    void getObjType(QString&) override {}

private:
    platform::CodeEditor* m_editor;
};

// A trigger's and a view's code from another schema name their owner, and the trigger's ON
// clause the owner of its table, so compiling them as the session user changes those objects.
TEST_F(DetailActions, TriggerAndViewCodeOfAnotherSchemaNameTheirOwners)
{
    EditorProbe* editor = nullptr;
    registry.registerWindow(QStringLiteral("frmProcedureBC2"), [&editor](QWidget*) {
        editor = new EditorProbe;
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        return editor;
    });
    SqlEditorProbe* sql = nullptr;
    registry.registerWindow(QStringLiteral("frmSql"), [&sql](QWidget*) {
        sql = new SqlEditorProbe;
        sql->setAttribute(Qt::WA_DeleteOnClose, false);
        return sql;
    });
    Form1& window = openDetails();
    window.setSchemaComboText(QStringLiteral("HR"));
    // The stored ON clause can name the table without an owner, so the owner comes from this
    // query, bound with the trigger's own schema and name.
    server.on(QStringLiteral("SELECT table_owner, table_name FROM sys.all_triggers WHERE owner = ? AND trigger_name = ?"))
        .columns({QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME")})
        .row({QStringLiteral("HR"), QStringLiteral("EMP")});

    select(ObjectType::Trigger, QStringLiteral("AUD_TRG"));
    click("tbrTrig", 2);
    ASSERT_NE(editor, nullptr);
    // Owned from here on, so the window is freed even if a later ASSERT leaves the test early.
    std::unique_ptr<EditorProbe> ownedEditor(editor);
    // The owner appears twice, before the trigger's name and before the table's. Without the
    // second, EMP would be looked up in the session user's schema.
    EXPECT_EQ(editor->texts.value(0),
              QStringLiteral("CREATE OR REPLACE TRIGGER HR.AUD_TRG BEFORE INSERT ON HR.EMP BEGIN NULL; END;"));
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_triggers"))->binds,
              (QVariantList{QStringLiteral("HR"), QStringLiteral("AUD_TRG")}));

    select(ObjectType::View, QStringLiteral("EMP_V"));
    click("tbrView", 2);
    ASSERT_NE(sql, nullptr);
    std::unique_ptr<SqlEditorProbe> ownedSql(sql);
    // The view's text goes to the SQL editor, not the PL/SQL one. The double blank and the
    // trailing blank are part of the expected text.
    EXPECT_EQ(sql->codeEditor()->text(), QStringLiteral("CREATE OR REPLACE VIEW  HR.EMP_V AS SELECT 1 X FROM DUAL "));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
}

// The list member is a pointer to one of the catalogue's query strings, so a single loop can
// script the list of whichever type the row is about.
struct ListedSchemaCase {
    ObjectType type;
    QString SqlCatalogue::*list;
    const char* item;
    QStringList columns; // the list's columns after the name, and their values
    QVariantList values;
    const char* toolbar;
    int button;
    const char* question; // nullptr: none asked
    QStringList sent;
};

// The lists show SCOTT's objects while "HR" stands typed in the schema box, not yet confirmed:
// each action names SCOTT's object, the one on screen.
TEST_F(DetailActions, ActionsNameTheSchemaTheListsShowNotAnUnconfirmedBoxText)
{
    const ListedSchemaCase cases[] = {
        {ObjectType::Table, &SqlCatalogue::tableList, "EMP", {"PARTITIONED", "IOT_TYPE"}, {"NO", "NO"}, "tbarTable", 2,
         "Are you sure about truncating SCOTT.EMP?", {"TRUNCATE TABLE SCOTT.EMP"}},
        {ObjectType::Trigger, &SqlCatalogue::triggerList, "TRG1", {"STATUS"}, {"ENABLED"}, "tbrTrig", 4, nullptr,
         {"ALTER TRIGGER SCOTT.TRG1 DISABLE"}},
    };
    Form1& window = openDetails();
    window.show();
    for (const ListedSchemaCase& c : cases) {
        SCOPED_TRACE(c.item);
        // The case before left "HR" typed in the box, so the schema is set back first; the list
        // query is then built for SCOTT.
        window.setSchemaComboText(QStringLiteral("SCOTT"));
        server.on(rebuilt().*c.list)
            .columns(QStringList{QStringLiteral("OBJECT_NAME")} + c.columns)
            .row(QVariantList{QLatin1String(c.item)} + c.values);
        window.selectObjectTypeTab(c.type);
        widgets::ListView& objects = *window.objectListView(c.type);
        ASSERT_EQ(objects.itemCount(), 1);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(objects.viewport(), Qt::LeftButton, {}, objects.visualItemRect(objects.item(0)).center());
        QLineEdit* box = window.findChild<QComboBox*>(QStringLiteral("cmbUser"))->lineEdit();
        box->setFocus();
        // Ctrl+A selects the old text so that the typing replaces it. No Enter follows and the
        // focus stays in the box, which keeps "HR" unconfirmed.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("HR"));
        // Guards the set-up: if the typing didn't arrive, the checks on SCOTT below would pass
        // without testing anything.
        ASSERT_EQ(box->text(), QStringLiteral("HR"));
        // Cleared after the typing, so the checks below see what the press sent and nothing from
        // filling the list.
        server.clearEvents();
        ui.clear();
        if (c.question)
            ui.answerNext(Answer::Yes);

        click(c.toolbar, c.button);

        EXPECT_EQ(changes(), c.sent);
        if (c.question) {
            ASSERT_FALSE(ui.shown().isEmpty());
            EXPECT_EQ(ui.shown().first().text, QLatin1String(c.question));
        }
        // Looks for HR as a literal or as an owner prefix in the text of any statement, queries
        // included, so a refill of the list for the wrong schema would show up here too.
        EXPECT_TRUE(statementsLike(QStringLiteral("'HR'|HR\\.")).isEmpty())
            << server.statements().join('\n').toStdString();
    }
}

} // namespace
