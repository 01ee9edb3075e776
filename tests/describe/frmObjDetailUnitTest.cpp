// SPDX-License-Identifier: GPL-3.0-or-later
#include "ObjectActionsFixture.h"
#include "support/ObjectActionCases.h"
#include "support/ServerWaitProbe.h"

#include "core/ConnTable.h"
#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "plsql/frmProcedure.h"

#include <QLayout>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include <vector>

namespace test {
namespace {

using describe::frmObjDetail;
using platform::ui::Answer;

// The errors of one unit type; a package's or type's specification and body have two.
const QString errorsSql = "select text,line,position  from sys.ALL_ERRORS e where e.name = ? and e.owner = ? and "
                          "e.type in (?) order by e.type, e.sequence";
// For packages and types the last two binds are the type word and the same word with " BODY", as
// in EMP_PKG, SCOTT, PACKAGE, PACKAGE BODY.
const QString specAndBodyErrorsSql = "select text,line,position  from sys.ALL_ERRORS e where e.name = ? and "
                                     "e.owner = ? and e.type in (?, ?) order by e.type, e.sequence";

// Here the owner is bound before the name, the other way round from the error statements above.
// The third bind is the type word, with " BODY" added for the second part of a package or type.
const QString sourceSql = "SELECT text FROM sys.all_source WHERE owner = ? AND name = ? AND type = ? ORDER BY line";
// The caption of an editor opened from a template. Loaded code adds ": " and its own title, for
// example ": Procedure - FIRE".
const QString ownCaption = "SCOTT@ORCL - PL/SQL Editor: ...";

// Adopts the editors the describe window hands to the main window, as the MDI area would.
class EditorArea final : public MainWindowServices {
public:
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    // Takes ownership: the window is deleted when editors is cleared, which tests do between cases
    // to count the new editors only.
    void addChildWindow(QWidget* window) override { editors.emplace_back(window); }
    void showChildWindow(QWidget* window) override { shown << window; }
    void enableToolbar() override {}

    // The rich-text editors adopted so far, in order.
    std::vector<frmProcedure*> procedureEditors() const
    {
        // Windows of other classes are passed over by the cast, so the result can be shorter than
        // editors. The pointers stay owned by editors and end with it.
        std::vector<frmProcedure*> found;
        for (const auto& window : editors) {
            if (auto* editor = qobject_cast<frmProcedure*>(window.get()))
                found.push_back(editor);
        }
        return found;
    }

    std::vector<std::unique_ptr<QWidget>> editors;
    // Does not own the windows. Clearing editors deletes them but leaves the pointers here, so
    // they are good for comparing and not for calling.
    QList<QWidget*> shown;
};

// The execute dialog as the toolbars set it up.
class ExecuteRecorder final : public ToolDialog, public ExecuteProcedureDialog {
public:
    // Only records what it is given and runs nothing. The kind and the unit are stored apart, so
    // the two setters may be called in either order before request() joins them.
    explicit ExecuteRecorder(QWidget* parent)
        : ToolDialog(parent)
    {
        setObjectName("frmExecProc");
    }
    void setProcType(const QString& kind) override { m_kind = kind; }
    void setVar(const QString& name, const QString& owner) override { m_unit = name + " of " + owner; }

    // "PROCEDURE RAISE_SAL of SCOTT"
    QString request() const { return m_kind + ' ' + m_unit; }

private:
    QString m_kind;
    QString m_unit;
};

// Tests what the describe window does with functions, procedures, packages and types. Editors it
// opens come from windowRegistry and end up in area; the execute dialog is replaced by a recorder.
// The served lists are small and fixed, so tests can name units and rows directly.
class DescribeUnits : public ObjectActionsFixture {
protected:
    void SetUp() override
    {
        ObjectActionsFixture::SetUp();
        // Set after the base fixture's own set-up, so that area is the main window in force and
        // receives the editors.
        Module1::setMainWindow(&area);
        // The connection table is shared by the whole test program, so the slot is kept here and
        // put back in TearDown.
        m_savedSlot = Module1::connTable[3];
        // Puts the window's connection into slot 3, which is why the editors are expected to carry
        // the tag "3".
        Module1::connTable[3].conn = conn;
        windowRegistry.registerWindow("frmProcedure", [](QWidget* parent) { return new frmProcedure(parent); });
        Module1::dialogRegistry().registerDialog(
            "frmExecProc", [](QWidget* parent) { return std::make_unique<ExecuteRecorder>(parent); });
        serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
        serveList(scott.functionListSql, {"GET_SAL"}, "STATUS", {"VALID"});
        // The order counts: RAISE_SAL is row 0 and FIRE row 1 for the tests that click rows, and
        // Compile All goes through them in this order.
        serveList(scott.procedureListSql, {"RAISE_SAL", "FIRE"}, "STATUS", {"VALID", "INVALID"});
        serveList(scott.packageListSql, {"EMP_PKG"}, "STATUS", {"INVALID"});
        serveList(scott.typeListSql, {"ADDR_T"}, "STATUS", {"VALID"});
    }

    void TearDown() override
    {
        // The editors hold the test's connection, so they are deleted before the slot is restored
        // and the base fixture is taken down.
        area.editors.clear();
        Module1::connTable[3] = m_savedSlot;
        ObjectActionsFixture::TearDown();
    }

    // A describe window left in its browser layout, its editors from the test's registry.
    frmObjDetail* browserWindow()
    {
        frmObjDetail& window = browse();
        // Without a registry the window has nowhere to get an editor from and only shows a
        // message, as WithoutAnEditorToOpenTheWindowSaysSo checks.
        window.setWindowRegistry(&windowRegistry);
        // Opening has already read lists. Clearing here and below lets a test treat everything in
        // the logs as the result of its own action.
        server.clearEvents();
        ui.clear();
        return &window;
    }

    // The window with the unit lists filled and, when `unit` is given, it selected in its list.
    frmObjDetail* unitsWindow(const char* list = nullptr, const char* unit = nullptr)
    {
        frmObjDetail* window = browserWindow();
        // The function, procedure, package and type tabs of the first strip. Each list is filled
        // when its tab is brought to the front, so they are visited before anything can be
        // selected.
        for (int tab : {3, 9, 10, 14})
            showTab(*window, 1, tab);
        if (list)
            select(*window, list, {unit});
        // Visiting the tabs, and selecting a unit, can send statements of their own. These are
        // dropped so that checks counting from position 0 see the test's press alone.
        server.clearEvents();
        ui.clear();
        return window;
    }

    // A window on strip 1's tab `tab` with `unit` selected in `list`, which goes as a person's
    // close makes it go (deleted once the handlers on the stack have returned), and the button
    // `index` of its `toolbar`.
    std::pair<QPointer<frmObjDetail>, QWidget*> closableWindow(int tab, const char* list, const char* unit,
                                                               const char* toolbar, int index)
    {
        frmObjDetail* window = browserWindow();
        showTab(*window, 1, tab);
        select(*window, list, {unit});
        auto* bar = window->findChild<QToolBar*>(toolbar);
        // An ASSERT would return without a value, which does not compile in a function that
        // returns one. The missing toolbar is noted here and the null button returned below stops
        // the caller.
        EXPECT_NE(bar, nullptr);
        // The fixture gives up its ownership, because from here on the window deletes itself when
        // closed; two owners would delete it twice. The guarded pointer turns null when that
        // happens.
        const QPointer<frmObjDetail> closable = windows.back().release();
        windows.pop_back();
        closable->setAttribute(Qt::WA_DeleteOnClose);
        server.clearEvents();
        ui.clear();
        // Toolbar buttons are numbered from 1 and the action list from 0, hence the subtraction.
        return {closable, bar ? bar->widgetForAction(bar->actions().at(index - 1)) : nullptr};
    }

    // Deletion is deferred, so pending deletes are carried out on each round of waiting until the
    // guarded pointer turns null. False means the window was still alive when the wait ran out.
    static bool gone(const QPointer<frmObjDetail>& window)
    {
        return waitFor([&window] {
            flushDeletes();
            return window.isNull();
        });
    }

    static void setPane(frmObjDetail& window, const char* pane, const QString& text)
    {
        window.findChild<QTextEdit*>(pane)->setPlainText(text);
    }

    // The titles come in the order the editors were adopted, so a package's specification stands
    // before its body.
    QStringList editorTitles() const
    {
        QStringList titles;
        for (const frmProcedure* editor : area.procedureEditors())
            titles << editor->windowTitle();
        return titles;
    }

    // Answers the next read of a unit's stored source with these lines.
    void serveSource(const QStringList& lines)
    {
        // Each call adds a rule that is good for one read, and the rules are used in the order
        // added. Serving a specification and then a body thus answers two reads in turn. With no
        // lines the answer has its column but no rows.
        auto& rule = server.on(sourceSql).columns({"TEXT"}).times(1);
        for (const QString& line : lines)
            rule.row({line});
    }

    // The same rows answer both forms of the error read, so a test need not choose one by unit
    // type. Which form was used shows in the binds.
    void serveErrors(const QList<QVariantList>& rows)
    {
        for (const QString& sql : {errorsSql, specAndBodyErrorsSql})
            server.on(sql).columns({"TEXT", "LINE", "POSITION"}).rows(rows);
    }

    EditorArea area;
    WindowRegistry windowRegistry;

private:
    ConnEntry m_savedSlot;
};

// --- recompileObject

TEST_F(DescribeUnits, RecompileAnsweredNoSendsNothingButStillListsTheErrors)
{
    // Declining skips only the compile: the error list is still read and shown, so No also serves
    // to look at the errors a unit already has.
    frmObjDetail* window = browserWindow();
    serveErrors({{"PLS-00201: identifier 'BONUS' must be declared", 4, 7}});
    ui.answerNext(Answer::No);

    window->recompileObject("PROCEDURE", "RAISE_SAL");

    EXPECT_EQ(server.statements(), QStringList{errorsSql});
    // A trigger of the same name keeps its own errors.
    EXPECT_EQ(server.lastMatching("ALL_ERRORS")->binds, (QVariantList{"RAISE_SAL", "SCOTT", "PROCEDURE"}));
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].text, "Recompile PROCEDURE  SCOTT.RAISE_SAL?");
    EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Question);
    EXPECT_EQ(ui.shown()[1].text, "Line 4  Column  7 Error:  PLS-00201: identifier 'BONUS' must be declared\n");
    EXPECT_EQ(ui.shown()[1].buttons, platform::ui::Buttons::Ok);
}

TEST_F(DescribeUnits, RecompilingAPackageCompilesItOnceAndListsSpecAndBodyErrors)
{
    frmObjDetail* window = browserWindow();
    serveErrors({{"PLS-00103: Encountered the symbol \"END\"", 3, 1}, {"PLS-00323: subprogram 'HIRE' is declared", 12, 13}});
    ui.answerNext(Answer::Yes);

    window->recompileObject("PACKAGE", "EMP_PKG");

    const QStringList sent = server.statements();
    EXPECT_TRUE(sent.contains("ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE")) << sent.join('\n').toStdString();
    // In Oracle, ALTER PACKAGE with COMPILE and no further word compiles the specification and the
    // body together, so no separate statement for the body is expected.
    EXPECT_FALSE(sent.join('\n').contains("COMPILE BODY"));
    EXPECT_EQ(server.lastMatching("ALL_ERRORS")->binds, (QVariantList{"EMP_PKG", "SCOTT", "PACKAGE", "PACKAGE BODY"}));
    ASSERT_EQ(ui.messages().size(), 2);
    // All errors go into one message with a line for each row, in the order the server returned
    // them.
    EXPECT_EQ(ui.messages()[1], "Line 3  Column  1 Error:  PLS-00103: Encountered the symbol \"END\"\n"
                                "Line 12  Column  13 Error:  PLS-00323: subprogram 'HIRE' is declared\n");
}

TEST_F(DescribeUnits, ACleanCompileIsSilentAndNamesAreQuotedWhereTheyMustBe)
{
    // The name appears in two forms. In the statement it is quoted where needed, so Addr_t gets
    // quotes because of its lower-case letters and a quote inside a name is doubled. In the binds
    // of the error read it stays as it is.
    struct Case {
        const char* typeWord;
        const char* owner;
        const char* name;
        const char* statement;
        // The type binds after name and owner: one for a function or procedure, two for a type,
        // whose body has errors of its own.
        QVariantList errorTypes;
    };
    const Case cases[] = {
        {"FUNCTION", "SCOTT", "GET_SAL", "ALTER FUNCTION  SCOTT.GET_SAL  COMPILE", {"FUNCTION"}},
        {"TYPE", "SCOTT", "Addr_t", "ALTER TYPE  SCOTT.\"Addr_t\"  COMPILE", {"TYPE", "TYPE BODY"}},
        {"PROCEDURE", "SCOTT", "say\"hi", "ALTER PROCEDURE  SCOTT.\"say\"\"hi\"  COMPILE", {"PROCEDURE"}},
    };
    frmObjDetail* window = browserWindow();
    for (const Case& c : cases) {
        // Both logs are cleared for each case, since the message count below must stand for this
        // compile alone.
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        window->recompileObject(c.typeWord, c.name);
        EXPECT_TRUE(server.statements().contains(c.statement)) << c.statement;
        EXPECT_EQ(server.lastMatching("ALL_ERRORS")->binds, QVariantList({c.name, c.owner}) + c.errorTypes) << c.name;
        EXPECT_EQ(ui.messages().size(), 1) << c.name; // the question only
    }
}

TEST_F(DescribeUnits, ARefusedCompileIsReported)
{
    frmObjDetail* window = browserWindow();
    server.on("ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE").error("ORA-01031: insufficient privileges");
    ui.answerNext(Answer::Yes);

    window->recompileObject("PROCEDURE", "RAISE_SAL");

    // The question comes first, and the server's refusal follows with its error code kept in the
    // text.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].contains("ORA-01031")) << ui.messages()[1].toStdString();
}

// --- loadCodeInEditor

TEST_F(DescribeUnits, ACodePaneOpensInANewProcedureEditorOnTheWindowsLogin)
{
    struct Case {
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"CREATE OR REPLACE TRIGGER SCOTT.EMP_TRG\nBEFORE INSERT ON SCOTT.EMP\nBEGIN\n  NULL;\nEND;\n",
         "Trigger - EMP_TRG"},
        {"", "Procedure - RAISE_SAL"},
    };
    frmObjDetail* window = browserWindow();
    for (const Case& c : cases) {
        // Deletes the previous case's editor, so exactly one must be there after the call.
        area.editors.clear();

        window->loadCodeInEditor(c.text, c.title);

        const auto editors = area.procedureEditors();
        ASSERT_EQ(editors.size(), 1u) << c.title;
        frmProcedure* editor = editors.front();
        EXPECT_EQ(editor->windowTitle(), QString("SCOTT@ORCL - PL/SQL Editor: ...: ") + c.title);
        // The text is handed over unchanged. The second case shows that an empty pane opens an
        // empty editor and is not refused.
        EXPECT_EQ(editor->richTextEditor()->toPlainText(), c.text);
        EXPECT_TRUE(area.shown.contains(editor));
        // The slot of the window's connection, so closing that connection reaches the editor.
        EXPECT_EQ(editor->tag(), "3");
        db::ConnectionPtr editorConnection;
        // In spite of its name, this call fills the variable passed to it. That is how the test
        // gets at the editor's connection to compare it with the window's.
        editor->setExtDbC(editorConnection);
        EXPECT_EQ(editorConnection, conn);
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// Taking the registry away leaves no way to create an editor. The window must then say so once and
// hand nothing to the main window.
TEST_F(DescribeUnits, WithoutAnEditorToOpenTheWindowSaysSo)
{
    frmObjDetail* window = browserWindow();
    window->setWindowRegistry(nullptr);

    window->loadCodeInEditor("CREATE OR REPLACE TRIGGER SCOTT.EMP_TRG", "Trigger - EMP_TRG");

    EXPECT_TRUE(area.editors.empty());
    EXPECT_EQ(ui.messages(), QStringList{"The PL/SQL editor is not available."});
}

// --- toolbars


TEST_F(DescribeUnits, EachToolbarStandsAboveItsListAndAnswersTheBrowserPress)
{
    struct Case {
        const char* toolbar;
        const char* list;
        int buttons;
        const char* firstTooltip;
    };
    const Case cases[] = {
        {"tbrFunc", "lstFunction", 4, "Create New Function"},
        {"tbrProcedure", "lstProcedure", 6, "Create Procedure"},
        {"tbrPackage", "lstPackage", 6, "Create package"},
        {"tbrType", "lstType", 4, "Create Type"},
    };
    frmObjDetail* window = unitsWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        auto* toolbar = window->findChild<QToolBar*>(c.toolbar);
        auto* list = window->findChild<QWidget*>(c.list);
        ASSERT_NE(toolbar, nullptr);
        ASSERT_EQ(toolbar->parentWidget(), list->parentWidget());
        auto* layout = toolbar->parentWidget()->layout();
        // Both widgets sit in the same layout, so the lower index comes first; for these pages
        // that means the toolbar is above the list.
        EXPECT_LT(layout->indexOf(toolbar), layout->indexOf(list));
        EXPECT_EQ(toolbar->actions().size(), c.buttons);
        // The actions are named after their toolbar with "Button" and a number from 1, as in
        // tbrFuncButton1. Other tests find buttons by the same names.
        EXPECT_EQ(toolbar->findChild<QAction*>(QString(c.toolbar) + "Button1")->toolTip(), c.firstTooltip);
    }
    // The main window's object menus press the buttons by toolbar name.
    select(*window, "lstType", {"ADDR_T"});
    // Goes in through the call that takes a toolbar name and not through a click. Button 1 of
    // tbrType needs a selected type, hence the selection just before.
    window->pressTypeToolbarButton("tbrType", 1);
    EXPECT_EQ(area.procedureEditors().size(), 1u);
}

TEST_F(DescribeUnits, CreateButtonsOpenAnEditorWithTheirTemplate)
{
    struct Case {
        // Null for the function toolbar: its create button works without a selection. The other
        // three get a selected unit, as they do nothing without one.
        const char* toolbar;
        const char* list;
        const char* unit;
        QString text;
    };
    const Case cases[] = {
        {"tbrFunc", nullptr, nullptr,
         "CREATE OR REPLACE FUNCTION <func_name> \nAS\nBEGIN\n<< put your code here >> \nEND;"},
        {"tbrProcedure", "lstProcedure", "RAISE_SAL",
         "CREATE OR REPLACE PROCEDURE <proc_name> \nAS\nBEGIN\n<< put your code here >> \nEND;"},
        {"tbrPackage", "lstPackage", "EMP_PKG",
         "CREATE OR REPLACE PACKAGE <package_name> \nAS\nBEGIN\n<< put your code here >> \nEND;"},
        {"tbrType", "lstType", "ADDR_T", "CREATE OR REPLACE TYPE <type_name> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        frmObjDetail* window = unitsWindow(c.list, c.unit);
        area.editors.clear();
        window->pressTypeToolbarButton(c.toolbar, 1);
        const auto editors = area.procedureEditors();
        ASSERT_EQ(editors.size(), 1u);
        EXPECT_EQ(editors.front()->richTextEditor()->toPlainText(), c.text);
        // A template has no unit yet, so the caption stays bare and gets no title added.
        EXPECT_EQ(editors.front()->windowTitle(), ownCaption);
        EXPECT_EQ(editors.front()->tag(), "3");
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// Presses each button of the four toolbars with nothing selected, apart from the one that creates
// a function. None may send a statement, ask a question or open an editor.
TEST_F(DescribeUnits, ButtonsThatNeedAUnitDoNothingWithoutOne)
{
    // The numbers are the button counts of the toolbars, the same as in
    // EachToolbarStandsAboveItsListAndAnswersTheBrowserPress. A button added to a toolbar has to
    // be counted in both places.
    const std::pair<const char*, int> toolbars[] = {{"tbrFunc", 4}, {"tbrProcedure", 6}, {"tbrPackage", 6}, {"tbrType", 4}};
    frmObjDetail* window = unitsWindow();
    for (const auto& [toolbar, buttons] : toolbars) {
        for (int index = 1; index <= buttons; ++index) {
            if (QLatin1String(toolbar) == QLatin1String("tbrFunc") && index == 1)
                continue; // a new function needs no selection
            window->pressTypeToolbarButton(toolbar, index);
            // The log is not cleared between presses, so this fails at the first button that sends
            // something and names it.
            EXPECT_TRUE(server.statements().isEmpty()) << toolbar << ' ' << index;
        }
    }
    EXPECT_TRUE(area.editors.empty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(DescribeUnits, LoadingAFunctionReadsItsSourceIntoAColouredEditor)
{
    frmObjDetail* window = unitsWindow("lstFunction", "GET_SAL");
    server.on(sourceSql)
        .columns({"TEXT"})
        .rows({{"FUNCTION get_sal(p_empno NUMBER)\n"}, {"RETURN NUMBER IS\n"}, {"BEGIN RETURN 0; END;\n"}});

    // Button 3 loads. The stored line "FUNCTION get_sal(p_empno NUMBER)" must reach the editor
    // with the CREATE words in front and the name written as SCOTT.GET_SAL; the lines after it
    // stay as stored.
    window->tbrFunc_ButtonClick(3);

    EXPECT_EQ(server.lastMatching("all_source")->binds, (QVariantList{"SCOTT", "GET_SAL", "FUNCTION"}));
    const auto editors = area.procedureEditors();
    ASSERT_EQ(editors.size(), 1u);
    const QTextEdit& text = *editors.front()->richTextEditor();
    EXPECT_EQ(text.toPlainText(),
              " CREATE OR REPLACE  FUNCTION SCOTT.GET_SAL(p_empno NUMBER)\nRETURN NUMBER IS\nBEGIN RETURN 0; END;\n");
    EXPECT_EQ(editors.front()->windowTitle(), ownCaption);
    // The keyword colouring: "CREATE" carries a colour of its own.
    QTextCursor cursor(text.document());
    // A cursor reports the format of the character before it. The text begins with a space, so
    // position 2 gives the format of the "C" in CREATE.
    cursor.setPosition(2);
    EXPECT_TRUE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// Load reads the selected unit's stored source now: each part that has lines opens an editor
// whose CREATE line names the owner's unit, whatever the code panes still show.
TEST_F(DescribeUnits, LoadOpensOneEditorPerStoredPartNamingTheOwnersUnit)
{
    struct Case {
        const char* toolbar;
        int index;
        const char* list;
        const char* unit;
        QString keyword;  // the unit's type in ALL_SOURCE
        QStringList spec; // the stored lines of the unit (its declaration part)
        QStringList body; // those of its body
        QStringList titles;
        // The texts expected in the editors. Only the name after the type word is replaced,
        // whether or not it was stored with its owner: "package scott.emp_pkg is" becomes "package
        // SCOTT.EMP_PKG is". A comment or a line break standing between the type word and the name
        // is kept.
        QStringList loaded;
    };
    const Case cases[] = {
        {"tbrPackage", 4, "lstPackage", "EMP_PKG", "PACKAGE", {"PACKAGE emp_pkg IS\n", "END;\n"},
         {"PACKAGE BODY emp_pkg IS\n", "END;\n"},
         {ownCaption + ": Package Spec -  EMP_PKG", ownCaption + ": Package Body - EMP_PKG"},
         {" CREATE OR REPLACE PACKAGE SCOTT.EMP_PKG IS\nEND;\n",
          " CREATE OR REPLACE PACKAGE BODY SCOTT.EMP_PKG IS\nEND;\n"}},
        {"tbrPackage", 4, "lstPackage", "EMP_PKG", "PACKAGE", {"package scott.emp_pkg is end;\n"}, {},
         {ownCaption + ": Package Spec -  EMP_PKG"}, {" CREATE OR REPLACE package SCOTT.EMP_PKG is end;\n"}},
        {"tbrType", 3, "lstType", "ADDR_T", "TYPE", {"TYPE addr_t AS OBJECT (street VARCHAR2(40));\n"},
         {"TYPE BODY addr_t AS\n", "  MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\n", "END;\n"},
         {ownCaption + ": Type Spec - ADDR_T", ownCaption + ": Type Body - ADDR_T"},
         {" CREATE OR REPLACE TYPE SCOTT.ADDR_T AS OBJECT (street VARCHAR2(40));\n",
          " CREATE OR REPLACE TYPE BODY SCOTT.ADDR_T AS\n  MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\nEND;\n"}},
        {"tbrProcedure", 4, "lstProcedure", "RAISE_SAL", "PROCEDURE",
         {"PROCEDURE /* keep */ raise_sal IS BEGIN NULL; END;\n"}, {}, {ownCaption + ": Procedure - RAISE_SAL"},
         {" CREATE OR REPLACE PROCEDURE /* keep */ SCOTT.RAISE_SAL IS BEGIN NULL; END;\n"}},
        {"tbrProcedure", 4, "lstProcedure", "RAISE_SAL", "PROCEDURE",
         {"PROCEDURE -- keep\n", "  raise_sal IS BEGIN NULL; END;\n"}, {}, {ownCaption + ": Procedure - RAISE_SAL"},
         {" CREATE OR REPLACE PROCEDURE -- keep\n  SCOTT.RAISE_SAL IS BEGIN NULL; END;\n"}},
        // Dropped since the list was filled: nothing to load.
        {"tbrProcedure", 4, "lstProcedure", "RAISE_SAL", "PROCEDURE", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded.value(0).toStdString());
        frmObjDetail* window = unitsWindow(c.list, c.unit);
        area.editors.clear();
        // A procedure has no body; a part without lines ends the load.
        const bool hasBody = !c.spec.isEmpty() && c.keyword != "PROCEDURE";
        // The specification is served first because it is read first; the body's rule then answers
        // the second read.
        serveSource(c.spec);
        if (hasBody)
            serveSource(c.body);
        const qsizetype from = mark();

        click(*window, c.toolbar, c.index);

        // The reads expected, in order. A body is asked for even when it turns out to have no
        // lines, as in the second package case, where two reads open one editor.
        QList<QVariantList> expectedReads = {{"SCOTT", c.unit, c.keyword}};
        if (hasBody)
            expectedReads.append({"SCOTT", c.unit, c.keyword + " BODY"});
        EXPECT_EQ(bindsSince(from, "all_source"), expectedReads);
        EXPECT_EQ(editorTitles(), c.titles);
        QStringList loaded;
        for (const frmProcedure* editor : area.procedureEditors())
            loaded << editor->richTextEditor()->toPlainText();
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        // Drops this case's window, so the next round works on a window of its own.
        windows.clear();
    }
}

// The code tab shows one procedure; another, selected on another tab, is the one loaded.
TEST_F(DescribeUnits, LoadAfterATabChangeLoadsTheUnitSelectedSince)
{
    // Answers the dependency reads with no rows, so showing a unit on the procedure page's other
    // tab brings up no message.
    server.onRegex("all_dependencies").columns({"OWNER", "NAME", "TYPE"});
    frmObjDetail* window = browserWindow();
    window->show();
    showTab(*window, 1, 9);
    auto* procedures = window->findChild<widgets::ListView*>("lstProcedure");
    ASSERT_EQ(procedures->itemCount(), 2);
    const auto clickProcedure = [&](int row) {
        QTest::mouseClick(procedures->viewport(), Qt::LeftButton, {},
                          procedures->visualItemRect(procedures->item(row)).center());
    };
    serveSource({"PROCEDURE raise_sal IS BEGIN NULL; END;\n"});
    clickProcedure(0);
    const QString shown = window->findChild<QTextEdit*>("txtProcedureCode")->toPlainText();
    // The pane shows the name as stored, without the owner. Load, further down, writes SCOTT.FIRE,
    // which tells its text apart from a copy of the pane.
    ASSERT_EQ(shown, " CREATE OR REPLACE PROCEDURE raise_sal IS BEGIN NULL; END;\n");
    QTabBar* tabs = window->findChild<QTabWidget*>("tbProcedure")->tabBar();
    // With this tab in front, selecting the other procedure leaves the code pane alone, so pane
    // and selection now disagree.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    clickProcedure(1);
    serveSource({"PROCEDURE fire IS\n", "BEGIN DELETE FROM emp; END;\n"});
    // Taken after both selections, so the check on the binds sees the load's own read and not the
    // one that filled the pane.
    const qsizetype from = mark();

    click(*window, "tbrProcedure", 4);

    EXPECT_EQ(bindsSince(from, "all_source"), (QList<QVariantList>{{"SCOTT", "FIRE", "PROCEDURE"}}));
    ASSERT_EQ(area.procedureEditors().size(), 1u);
    EXPECT_EQ(area.procedureEditors().front()->richTextEditor()->toPlainText(),
              " CREATE OR REPLACE PROCEDURE SCOTT.FIRE IS\nBEGIN DELETE FROM emp; END;\n");
    EXPECT_EQ(editorTitles(), QStringList{ownCaption + ": Procedure - FIRE"});
    // The load went to the selected unit but did not touch the pane, which still shows the first
    // procedure.
    EXPECT_EQ(window->findChild<QTextEdit*>("txtProcedureCode")->toPlainText(), shown);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// The dialog's title or look is not examined; what counts is that it is told the type, the unit
// and the owner, and that it works on the window's connection.
TEST_F(DescribeUnits, ExecuteOpensTheExecuteDialogForTheSelectedUnit)
{
    struct Case {
        const char* toolbar;
        const char* list;
        const char* unit;
        const char* request;
    };
    const Case cases[] = {
        {"tbrProcedure", "lstProcedure", "FIRE", "PROCEDURE FIRE of SCOTT"},
        {"tbrPackage", "lstPackage", "EMP_PKG", "PACKAGE EMP_PKG of SCOTT"},
    };
    for (const Case& c : cases) {
        frmObjDetail* window = unitsWindow(c.list, c.unit);
        QString request;
        db::ConnectionPtr used;
        // The callback runs while the dialog is up, which is the moment to read what it was given.
        // The values are copied out for checking afterwards, and 0 is returned as the dialog's
        // result.
        ui.answerNextModal([&](QDialog& dialog) {
            // A cast to a reference throws when the dialog is of another class, so a wrong dialog
            // cannot pass unnoticed.
            auto& runner = dynamic_cast<ExecuteRecorder&>(dialog);
            request = runner.request();
            used = runner.connection();
            return 0;
        });
        // Button 3 is the execute button on both toolbars.
        window->pressTypeToolbarButton(c.toolbar, 3);
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(used, conn) << c.request;
    }
}

TEST_F(DescribeUnits, DropAndRecompileButtonsAskAboutTheSelectedUnit)
{
    struct Case {
        const char* toolbar;
        int index;
        const char* list;
        const char* unit;
        const char* question;
        QString listSql; // refilled after the answer; empty: not refilled
    };
    const Case cases[] = {
        {"tbrFunc", 2, "lstFunction", "GET_SAL", "Drop FUNCTION  SCOTT.GET_SAL?", scott.functionListSql},
        {"tbrFunc", 4, "lstFunction", "GET_SAL", "Recompile FUNCTION  SCOTT.GET_SAL?", {}},
        {"tbrProcedure", 2, "lstProcedure", "FIRE", "Drop PROCEDURE  SCOTT.FIRE?", scott.procedureListSql},
        {"tbrProcedure", 5, "lstProcedure", "FIRE", "Recompile PROCEDURE  SCOTT.FIRE?", {}},
        {"tbrPackage", 2, "lstPackage", "EMP_PKG", "Drop PACKAGE  SCOTT.EMP_PKG?", scott.packageListSql},
        {"tbrPackage", 5, "lstPackage", "EMP_PKG", "Recompile PACKAGE  SCOTT.EMP_PKG?", {}},
        {"tbrType", 2, "lstType", "ADDR_T", "Drop TYPE  SCOTT.ADDR_T?", scott.typeListSql},
        {"tbrType", 4, "lstType", "ADDR_T", "Recompile TYPE  SCOTT.ADDR_T?", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        frmObjDetail* window = unitsWindow(c.list, c.unit);
        // Every question is answered No, so no change may be sent and only the wording and the
        // refill are under test.
        ui.answerNext(Answer::No);

        window->pressTypeToolbarButton(c.toolbar, c.index);

        EXPECT_TRUE(changesSince(0).isEmpty()) << changesSince(0).join('\n').toStdString();
        ASSERT_FALSE(ui.shown().isEmpty());
        EXPECT_EQ(ui.shown().first().text, c.question);
        // A drop reads its list again even after No, while a recompile does not. The empty
        // statement in the recompile rows stands for that second case.
        EXPECT_EQ(server.statements().contains(c.listSql), !c.listSql.isEmpty());
    }
}

// The unit toolbars drop and recompile as the browser's do, asking first and leaving pending
// work alone when the user declines to commit it.
TEST_F(DescribeUnits, UnitButtonsAskAndSendAsInTheBrowser)
{
    // Names the list widget that goes with a case's unit list. The last return only serves a value
    // outside the four.
    const auto listOf = [](UnitList list) {
        switch (list) {
        case UnitList::Function: return "lstFunction";
        case UnitList::Procedure: return "lstProcedure";
        case UnitList::Package: return "lstPackage";
        case UnitList::Type: return "lstType";
        }
        return "lstFunction";
    };
    for (const UnitActionCase& c : unitActionCases()) {
        SCOPED_TRACE(QStringLiteral("%1 button %2 %3%4").arg(c.toolbar).arg(c.button).arg(c.listed.first())
                         .arg(c.pendingWork ? " pending" : "").toStdString());
        frmObjDetail* window = unitsWindow(listOf(c.list), qPrintable(c.listed.first()));
        auto* list = window->findChild<widgets::ListView*>(listOf(c.list));
        QStringList listed;
        for (int i = 0; i < list->itemCount(); ++i)
            listed << list->item(i)->text(0);
        // Makes sure the case table and the served list agree, since the first name is the one
        // selected and the statements expected below are built on these names.
        ASSERT_EQ(listed, c.listed);
        // Every error read is answered without rows, so a compile adds no error message to those
        // the case expects.
        server.onRegex("ALL_ERRORS").columns({"TEXT", "LINE", "POSITION"});
        // The same description is used twice: before the click to script the answer and any
        // pending work, and after it to check what was asked.
        const AskedPress press{c.answer, c.question, nullptr, c.pendingWork};
        scriptPress(server, ui, press);
        click(*window, c.toolbar, c.button);

        EXPECT_EQ(changesSince(0), c.sent);
        expectAsked(ui, press);
        windows.clear();
    }
}

// A refusal by the server does not end the press as a Stop does: the error is shown after the
// question and the list is read again, still holding the function.
TEST_F(DescribeUnits, ARefusedFunctionDropIsReportedAndTheListStillRefills)
{
    frmObjDetail* window = unitsWindow("lstFunction", "GET_SAL");
    server.on("DROP FUNCTION  SCOTT.GET_SAL").error("ORA-04021: timeout occurred while waiting to lock object");
    ui.answerNext(Answer::Yes);

    window->tbrFunc_ButtonClick(2);

    EXPECT_EQ(changesSince(0), QStringList{"DROP FUNCTION  SCOTT.GET_SAL"});
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].contains("ORA-04021"));
    EXPECT_TRUE(server.statements().contains(scott.functionListSql));
}

// Stop in the wait box of a drop ends the press there: the cancel is said once, and the list
// is not refilled (which would say it again).
TEST_F(DescribeUnits, AStoppedDropSaysSoOnceAndLeavesTheListAlone)
{
    struct Case {
        const char* toolbar;
        const char* list;
        const char* unit;
        const char* drop;
        QString listSql;
    };
    const Case cases[] = {
        {"tbrFunc", "lstFunction", "GET_SAL", "DROP FUNCTION  SCOTT.GET_SAL", scott.functionListSql},
        {"tbrProcedure", "lstProcedure", "FIRE", "DROP PROCEDURE  SCOTT.FIRE", scott.procedureListSql},
        {"tbrPackage", "lstPackage", "EMP_PKG", "DROP PACKAGE  SCOTT.EMP_PKG", scott.packageListSql},
        {"tbrType", "lstType", "ADDR_T", "DROP TYPE  SCOTT.ADDR_T", scott.typeListSql},
    };
    ui.answerInNestedLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        frmObjDetail* window = unitsWindow(c.list, c.unit);
        window->show();
        server.on(c.drop).waitForCancel();
        ui.answerNext(Answer::Yes);

        // Button 2 is the drop button on all four toolbars. The click is passed as a callable,
        // since it returns only after the held drop has been stopped.
        expectHeldUntilStop([&] { click(*window, c.toolbar, 2); });

        EXPECT_EQ(changesSince(0), QStringList{c.drop});
        // The question and the cancel. A refill on the stopped connection would add a third
        // message.
        ASSERT_EQ(ui.messages().size(), 2) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(ui.messages()[1].startsWith("The statement was cancelled.")) << ui.messages()[1].toStdString();
        EXPECT_FALSE(server.statements().contains(c.listSql));
        windows.clear();
    }
}

// A drop or recompile whose window is closed while its question is up sends nothing, refills no
// list and reads no errors, whatever the late answer; the window is deleted once the press ends.
TEST_F(DescribeUnits, ADropOrRecompileWhoseWindowWentUnderItsQuestionSendsNothingMore)
{
    struct Case {
        const char* toolbar;
        int button;
        int tab;
        const char* list;
        const char* unit;
        Answer answer;
    };
    const Case cases[] = {
        {"tbrFunc", 2, 3, "lstFunction", "GET_SAL", Answer::Yes},
        {"tbrFunc", 2, 3, "lstFunction", "GET_SAL", Answer::No},
        {"tbrPackage", 2, 10, "lstPackage", "EMP_PKG", Answer::Yes},
        {"tbrPackage", 5, 10, "lstPackage", "EMP_PKG", Answer::No},
        {"tbrSeq", 2, 6, "lstSeq", "EMP_SEQ", Answer::Yes},
    };
    // The fixture serves no sequences by default, so they are added for the tbrSeq case.
    serveList(scott.sequenceListSql, {"EMP_SEQ"});
    // Holds the answers back, which leaves time for the close below to happen while the question
    // is still open.
    ui.answerLate(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 button %2").arg(c.toolbar).arg(c.button).toStdString());
        const auto [closing, button] = closableWindow(c.tab, c.list, c.unit, c.toolbar, c.button);
        ASSERT_NE(button, nullptr);
        // Closes the window while its question is up. Since the window deletes itself on close,
        // the handler that asked must still be able to return through it.
        ui.actWhileShown(UiHarness::Kind::Message, [closing] { closing->close(); });
        ui.answerNext(c.answer);

        // The press is delivered from an event loop, as a person's click would be, so the handler
        // is still on the stack when the close comes in.
        test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

        EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('\n').toStdString();
        // Only the question was shown: neither an error nor a cancel follows.
        EXPECT_EQ(ui.shown().size(), 1) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(gone(closing));
    }
}

// A window deleted while its drop waits for the server (by a timer's deleteLater, or by a
// close that deletes it) goes once the press has returned: nothing is sent after the drop, no
// list is refilled.
TEST_F(DescribeUnits, AWindowDeletedWhileItsDropWaitsForTheServerGoesOnceThePressReturns)
{
    struct Case {
        const char* toolbar;
        int tab;
        const char* list;
        const char* unit;
        const char* drop;
    };
    const Case drops[] = {
        {"tbrFunc", 3, "lstFunction", "GET_SAL", "DROP FUNCTION  SCOTT.GET_SAL"},
        {"tbrSeq", 6, "lstSeq", "EMP_SEQ", "DROP SEQUENCE  SCOTT.EMP_SEQ"},
    };
    const std::pair<const char*, void (*)(QWidget&)> deletes[] = {
        {"deleteLater", [](QWidget& window) { window.deleteLater(); }},
        {"close", [](QWidget& window) { window.close(); }},
    };
    serveList(scott.sequenceListSql, {"EMP_SEQ"});
    for (const Case& c : drops) {
        // The drop takes 300 ms to answer, long enough for the deletion to arrive while it is
        // still under way.
        server.on(c.drop).takes(std::chrono::milliseconds(300));
        for (const auto& [how, remove] : deletes) {
            SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.toolbar, how).toStdString());
            const auto [going, button] = closableWindow(c.tab, c.list, c.unit, c.toolbar, 2);
            ASSERT_NE(button, nullptr);
            ui.answerNext(Answer::Yes);
            // Waits until the server has seen the drop and only then removes the window, so the
            // deletion never comes too early. The poll is kept in a variable so that it lives
            // through the press, and the guarded pointer is tested before use.
            const test::Poll poll = actWhen([&] { return server.lastMatching(QLatin1String(c.drop)) != nullptr; },
                                            [going, remove = remove] {
                                                if (going)
                                                    remove(*going);
                                            });

            test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

            EXPECT_TRUE(gone(going));
            // Being the last statement, the drop was followed by neither a list refill nor
            // anything else.
            EXPECT_EQ(server.statements().last(), QLatin1String(c.drop))
                << server.statements().join('\n').toStdString();
            EXPECT_EQ(ui.shown().size(), 1) << ui.messages().join('|').toStdString();
        }
    }
}

// A code read the user stops empties the pane: it never shows the unit selected before under
// the name now selected.
TEST_F(DescribeUnits, AStoppedCodeReadEmptiesThePane)
{
    frmObjDetail* window = unitsWindow();
    window->show();
    showTab(*window, 1, 9);
    ui.answerInNestedLoop();
    auto* procedures = window->findChild<widgets::ListView*>("lstProcedure");
    ASSERT_EQ(procedures->itemCount(), 2);
    const auto clickUnit = [procedures](int row) {
        QTest::mouseClick(procedures->viewport(), Qt::LeftButton, {},
                          procedures->visualItemRect(procedures->item(row)).center());
    };
    serveSource({"PROCEDURE raise_sal IS BEGIN NULL; END;"});
    // The rule served just above is used up by the first read, so this one holds the second.
    server.on(sourceSql).waitForCancel();
    clickUnit(0);
    test::drainEvents();
    auto* pane = window->findChild<QTextEdit*>("txtProcedureCode");
    ASSERT_TRUE(pane->toPlainText().contains("raise_sal")) << pane->toPlainText().toStdString();
    ui.clear();

    expectHeldUntilStop([&] { clickUnit(1); });

    // The pane must be empty and not show raise_sal, because the list now has FIRE selected.
    EXPECT_EQ(pane->toPlainText(), QString());
    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
    EXPECT_TRUE(ui.messages()[0].startsWith("The statement was cancelled.")) << ui.messages()[0].toStdString();
}

TEST_F(DescribeUnits, CompileAllCompilesEveryListedProcedure)
{
    frmObjDetail* window = unitsWindow("lstProcedure", "RAISE_SAL");
    server.onRegex("ALL_ERRORS").columns({"TEXT", "LINE", "POSITION"});

    // Button 6 compiles the whole list. Only RAISE_SAL is selected, but FIRE is compiled as well,
    // in list order and without a question.
    window->tbrProcedure_ButtonClick(6);

    EXPECT_EQ(changesSince(0),
              (QStringList{"ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE", "ALTER PROCEDURE  SCOTT.FIRE  COMPILE"}));
    EXPECT_TRUE(ui.shown().isEmpty()); // all compiled cleanly
}

// Stop in the wait box of one compile ends Compile All: the next unit is not compiled and one
// message says where it stopped, not the cancel.
TEST_F(DescribeUnits, StopInOneCompileEndsCompileAll)
{
    // RAISE_SAL is the first of two units, so FIRE is the one that must not be compiled after the
    // Stop.
    frmObjDetail* window = unitsWindow("lstProcedure", "RAISE_SAL");
    server.on("ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE").waitForCancel();
    ui.answerInNestedLoop();

    expectHeldUntilStop([&] { click(*window, "tbrProcedure", 6); });

    EXPECT_EQ(changesSince(0), QStringList{"ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE"});
    // The message names the unit that was stopped, and comparing the joined texts also proves that
    // it is the only one.
    EXPECT_EQ(ui.messages().join('|').toStdString(), "Stopped at SCOTT.RAISE_SAL: nothing after it was sent.\n");
}

} // namespace
} // namespace test
