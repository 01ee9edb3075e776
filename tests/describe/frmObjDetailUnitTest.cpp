// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescribeFixture.h"

#include "core/ConnTable.h"
#include "core/WindowRegistry.h"
#include "plsql/frmProcedure.h"

#include <QTextEdit>

#include <vector>

namespace test {
namespace {

using describe::frmObjDetail;
using platform::ui::Answer;

const QString errorsSql = "select text,line,position  from sys.ALL_ERRORS e where e.name = ? and e.owner = ?";

// Adopts the editors the describe window hands to the main window, as the MDI area would.
class EditorArea final : public MainWindowServices {
public:
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget* window) override { editors.emplace_back(window); }
    void showChildWindow(QWidget* window) override { shown << window; }
    void enableToolbar() override {}

    // The rich-text editors adopted so far, in order.
    std::vector<frmProcedure*> procedureEditors() const
    {
        std::vector<frmProcedure*> found;
        for (const auto& window : editors) {
            if (auto* editor = qobject_cast<frmProcedure*>(window.get()))
                found.push_back(editor);
        }
        return found;
    }

    std::vector<std::unique_ptr<QWidget>> editors;
    QList<QWidget*> shown;
};

class DescribeUnits : public DescribeFixture {
protected:
    void SetUp() override
    {
        DescribeFixture::SetUp();
        Module1::setMainWindow(&area);
        m_savedSlot = Module1::connTable[3];
        Module1::connTable[3].conn = conn;
        windowRegistry.registerWindow("frmProcedure", [](QWidget* parent) { return new frmProcedure(parent); });
        scott = catalogueFor("SCOTT");
        serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
        serveList(scott.procedureListSql, {"RAISE_SAL"}, "STATUS", {"VALID"});
        serveList(scott.packageListSql, {"EMP_PKG"}, "STATUS", {"INVALID"});
    }

    void TearDown() override
    {
        area.editors.clear();
        Module1::connTable[3] = m_savedSlot;
        DescribeFixture::TearDown();
    }

    // A describe window left in its browser layout, its editors from the test's registry.
    frmObjDetail* browserWindow()
    {
        frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
        window->setWindowRegistry(&windowRegistry);
        server.clearEvents();
        ui.clear();
        return window;
    }

    void serveErrors(const QList<QVariantList>& rows)
    {
        server.on(errorsSql).columns({"TEXT", "LINE", "POSITION"}).rows(rows);
    }

    EditorArea area;
    WindowRegistry windowRegistry;
    describe::SqlCatalogue scott;

private:
    ConnEntry m_savedSlot;
};

// --- recompileObject

TEST_F(DescribeUnits, RecompileAnsweredNoSendsNothingButStillListsTheErrors)
{
    frmObjDetail* window = browserWindow();
    serveErrors({{"PLS-00201: identifier 'BONUS' must be declared", 4, 7}});
    ui.answerNext(Answer::No);

    window->recompileObject("PROCEDURE", "SCOTT", "RAISE_SAL");

    EXPECT_EQ(server.statements(), QStringList{errorsSql});
    EXPECT_EQ(server.lastMatching("ALL_ERRORS")->binds, (QVariantList{"RAISE_SAL", "SCOTT"}));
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

    window->recompileObject("PACKAGE", "SCOTT", "EMP_PKG");

    const QStringList sent = server.statements();
    EXPECT_TRUE(sent.contains("ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE")) << sent.join('\n').toStdString();
    EXPECT_FALSE(sent.join('\n').contains("COMPILE BODY"));
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[1], "Line 3  Column  1 Error:  PLS-00103: Encountered the symbol \"END\"\n"
                                "Line 12  Column  13 Error:  PLS-00323: subprogram 'HIRE' is declared\n");
}

TEST_F(DescribeUnits, ACleanCompileIsSilentAndNamesAreQuotedWhereTheyMustBe)
{
    struct Case {
        const char* typeWord;
        const char* owner;
        const char* name;
        const char* statement;
    };
    const Case cases[] = {
        {"FUNCTION", "SCOTT", "GET_SAL", "ALTER FUNCTION  SCOTT.GET_SAL  COMPILE"},
        {"TYPE", "SCOTT", "Addr_t", "ALTER TYPE  SCOTT.\"Addr_t\"  COMPILE"},
        {"PROCEDURE", "app", "say\"hi", "ALTER PROCEDURE  \"app\".\"say\"\"hi\"  COMPILE"},
    };
    frmObjDetail* window = browserWindow();
    for (const Case& c : cases) {
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        window->recompileObject(c.typeWord, c.owner, c.name);
        EXPECT_TRUE(server.statements().contains(c.statement)) << c.statement;
        EXPECT_EQ(server.lastMatching("ALL_ERRORS")->binds, (QVariantList{c.name, c.owner})) << c.name;
        EXPECT_EQ(ui.messages().size(), 1) << c.name; // the question only
    }
}

TEST_F(DescribeUnits, ARefusedCompileIsReported)
{
    frmObjDetail* window = browserWindow();
    server.on("ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE").error("ORA-01031: insufficient privileges");
    ui.answerNext(Answer::Yes);

    window->recompileObject("PROCEDURE", "SCOTT", "RAISE_SAL");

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
        {"CREATE OR REPLACE TRIGGER EMP_TRG\nBEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;\n", "Trigger - EMP_TRG"},
        {"", "Procedure - RAISE_SAL"},
    };
    frmObjDetail* window = browserWindow();
    QTextEdit pane;
    for (const Case& c : cases) {
        area.editors.clear();
        pane.setPlainText(c.text);

        window->loadCodeInEditor(pane, c.title);

        const auto editors = area.procedureEditors();
        ASSERT_EQ(editors.size(), 1u) << c.title;
        frmProcedure* editor = editors.front();
        EXPECT_EQ(editor->windowTitle(), QString("SCOTT@ORCL - PL/SQL Editor: ...: ") + c.title);
        EXPECT_EQ(editor->richTextEditor()->toPlainText(), c.text);
        EXPECT_TRUE(area.shown.contains(editor));
        // The slot of the window's connection, so closing that connection reaches the editor.
        EXPECT_EQ(editor->tag(), "3");
        db::ConnectionPtr editorConnection;
        editor->setExtDbC(editorConnection);
        EXPECT_EQ(editorConnection, conn);
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(DescribeUnits, WithoutAnEditorToOpenTheWindowSaysSo)
{
    frmObjDetail* window = browserWindow();
    window->setWindowRegistry(nullptr);
    QTextEdit pane;

    window->loadCodeInEditor(pane, "Trigger - EMP_TRG");

    EXPECT_TRUE(area.editors.empty());
    EXPECT_EQ(ui.messages(), QStringList{"The PL/SQL editor is not available."});
}

} // namespace
} // namespace test
