// SPDX-License-Identifier: GPL-3.0-or-later
#include "../sqleditor/SqlEditorFixture.h"

#include "datatools/RegisterDatatools.h"
#include "datatools/frmSRV.h"
#include "datatools/frmSaveText.h"

#include "core/DialogRegistry.h"
#include "support/FakeServer.h"
#include "widgets/FlexGrid.h"

#include <QTextEdit>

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

TEST_F(SqlEditorRecords, TextViewShowsTheCellWithoutSaving)
{
    ui.answerNextModal([](QDialog& dialog) {
        auto& text = static_cast<frmSaveText&>(dialog);
        EXPECT_EQ(text.windowTitle(), QStringLiteral("Display Data in Selected Cell"));
        EXPECT_EQ(text.rtbSaveText->toPlainText(), QStringLiteral("ALLEN"));
        EXPECT_FALSE(text.tbrSaveText->actions().at(0)->isVisible());
        return int(QDialog::Accepted);
    });
    window->tbrData_ButtonClick(5);
    EXPECT_TRUE(ui.unscripted().isEmpty());
}

} // namespace
