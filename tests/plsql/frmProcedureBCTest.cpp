// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlEditorFixture.h"

#include "plsql/frmProcedureBC.h"
#include "widgets/ListView.h"

namespace {

class SingleEditorTest : public plsqltest::PlsqlWindowTest {
protected:
    void SetUp() override
    {
        PlsqlWindowTest::SetUp();
        window = bind(new frmProcedureBC, conn);
        server.onRegex(QStringLiteral("all_source"))
            .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("TYP")})
            .row({QStringLiteral("hire"), 2, QStringLiteral("PROCEDURE")});
        server.onRegex(QStringLiteral("from sys\\.all_objects")).columns({QStringLiteral("STATUS")}).row({"VALID"});
    }
    void TearDown() override
    {
        delete window.data();
        test::settle();
        PlsqlWindowTest::TearDown();
    }

    platform::CodeEditor* editor() const { return window->findChild<platform::CodeEditor*>(QStringLiteral("txtSql")); }
    widgets::ListView* units() const { return window->findChild<widgets::ListView*>(QStringLiteral("lvProc")); }

    QPointer<frmProcedureBC> window;
};

TEST_F(SingleEditorTest, PackageCompileRefillsTheUnitListAndOtherUnitsLeaveIt)
{
    editor()->setText(QStringLiteral("CREATE OR REPLACE PACKAGE emp_api AS\n  PROCEDURE hire;\nEND;"));
    compile(*window);
    ASSERT_EQ(units()->itemCount(), 1);
    EXPECT_EQ(units()->item(0)->text(0), QStringLiteral("HIRE(2)"));
    const test::FakeEvent* outline = server.lastMatching(QStringLiteral("all_source"));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->binds.last(), QVariant(QStringLiteral("PACKAGE")));
    EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("Package Spec Compiled at ")));

    server.clearEvents();
    editor()->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
    compile(*window);
    EXPECT_EQ(units()->itemCount(), 1);
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_source")), nullptr);
    EXPECT_EQ(compileSessionStatements(), QStringList{QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;")});
}

TEST_F(SingleEditorTest, ButtonsAreTheTabbedEditorsWithoutAddTab)
{
    editor()->setText(QStringLiteral("begin null; end;"));
    editor()->selectAll();
    window->tbrProcW_ButtonClick(2);
    EXPECT_EQ(editor()->text(), QStringLiteral("BEGIN NULL; END;"));
    window->tbrProcW_ButtonClick(10); // a separator
    EXPECT_EQ(editor()->text(), QStringLiteral("BEGIN NULL; END;"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SingleEditorTest, SelIndentMovesEverySelectedLineThreeBlanksRight)
{
    editor()->setText(QStringLiteral("a\nb\nc"));
    editor()->setSelection(0, 0, 1, 1);
    window->selIndent();
    EXPECT_EQ(editor()->text(), QStringLiteral("   a\n   b\nc"));

    editor()->setCursorPosition(2, 0);
    window->selIndent();
    EXPECT_EQ(editor()->text(), QStringLiteral("   a\n   b\n   c"));
}

} // namespace
