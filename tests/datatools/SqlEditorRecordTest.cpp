// SPDX-License-Identifier: GPL-3.0-or-later
#include "../sqleditor/SqlEditorFixture.h"

#include "datatools/RegisterDatatools.h"
#include "datatools/frmSRV.h"
#include "datatools/frmSaveText.h"

#include "core/DialogRegistry.h"
#include "support/FakeServer.h"
#include "widgets/FlexGrid.h"

#include <QTextEdit>
#include <QToolBar>

namespace {

class SqlEditorRecords : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        registerDataTools(Module1::dialogRegistry());
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        server.on(QStringLiteral("select empno, ename from emp"))
            .columns({QStringLiteral("EMPNO"), QStringLiteral("ENAME")})
            .rows({{7369, "SMITH"}, {7499, "ALLEN"}});
        openWindow(conn);
        run(QStringLiteral("select empno, ename from emp"));
        ASSERT_EQ(gridRows(), 2);
        grid()->setCurrentIndex(grid()->model()->index(1, 1));
    }

    test::FakeServer server;
    db::ConnectionPtr conn;
};

TEST_F(SqlEditorRecords, SingleRecordViewOpensOnTheGridsCurrentRow)
{
    ui.answerNextModal([](QDialog& dialog) {
        auto& window = static_cast<frmSRV&>(dialog);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Single Record View"));
        EXPECT_EQ(window.msfgSRV->textMatrix(2, 1), QStringLiteral("ALLEN"));
        window.tbrSRV_ButtonClick(2);
        return int(QDialog::Accepted);
    });
    window->tbrData_ButtonClick(1);
    EXPECT_EQ(grid()->currentIndex().row(), 0); // the grid follows the record shown last
}

// "Display data in textpad" and a double-click on a cell show the one shared viewer, not modal:
// the editor takes keys and a new run starts while it is open, and the run's new result leaves
// the viewer holding nothing of the old one.
TEST_F(SqlEditorRecords, TheCellViewerLeavesTheWindowUsableAndLetsGoOfTheResultOnANewRun)
{
    test::clickToolButton(*child<QToolBar>("tbrData"), 5);
    frmSaveText& text = frmSaveText::shared();
    ASSERT_TRUE(text.isVisible());
    EXPECT_FALSE(text.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Display Data in Selected Cell"));
    EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("ALLEN"));
    EXPECT_FALSE(text.tbrSaveText->actions().at(0)->isVisible());
    EXPECT_TRUE(ui.shown().isEmpty());

    // A double-click on another cell shows it in the same viewer.
    const QRect cell = grid()->visualRect(grid()->model()->index(0, 1));
    test::doubleClick(grid()->viewport(), cell.center());
    EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("SMITH"));
    int viewers = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        viewers += top->objectName() == QLatin1String("frmSaveText") && top->isVisible() ? 1 : 0;
    EXPECT_EQ(viewers, 1);

    server.on(QStringLiteral("select ename from emp")).columns({QStringLiteral("ENAME")}).rows({{"KING"}});
    editor()->clear();
    test::drainEvents();   // the viewer has come to the front
    focusEditor();
    test::typeWhereTheKeyboardIs(QStringLiteral("select ename from emp"));
    EXPECT_EQ(editor()->text(), QStringLiteral("select ename from emp"));
    click(1);
    waitIdle();
    EXPECT_EQ(gridRows(), 1);
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("SMITH"));
    // Nothing can be written into the result that went ("Save and Commit" is hidden here).
    ui.clear();
    EXPECT_FALSE(text.saveText());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("There is no record to save the text into.")});
    text.close();
}

// Closing the window lets go of its result as well; the viewer keeps the text it shows, and
// the next opener finds it in its own form.
TEST_F(SqlEditorRecords, TheCellViewerLetsGoOfTheResultWhenTheWindowCloses)
{
    test::clickToolButton(*child<QToolBar>("tbrData"), 5);
    frmSaveText& text = frmSaveText::shared();
    ASSERT_TRUE(text.isVisible());
    window->close();
    test::settle();
    ASSERT_TRUE(window.isNull());
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("ALLEN"));
    EXPECT_FALSE(text.saveText());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("There is no record to save the text into.")});

    // The browser's table data opens the same dialog for editing.
    std::unique_ptr<db::Recordset> rs = conn->openRecordset(QStringLiteral("select empno, ename from emp"));
    text.setRs(*rs, 1);
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Save Text"));
    EXPECT_TRUE(text.tbrSaveText->actions().at(0)->isVisible());
    EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("SMITH"));
    text.dropRecordset();
    text.close();
}

} // namespace
