// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyzeFixture.h"

#include "admin/RegisterAdmin.h"
#include "admin/frmAnalyze.h"
#include "admin/frmAnalyzeAllTable.h"
#include "admin/frmInvalidObjects.h"
#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// Runs frmAnalyze against a fake server and compares the SQL that reached it, and the messages
// shown, with what each choice should give. The base fixture supplies the connection, the server,
// the message harness and sent(); SetUp adds a dialog already filled with SCOTT.EMP. The dialog
// tests then go through pressOk, which ticks a radio button, clicks OK and reports whether the
// dialog accepted. The last test stands apart from the fixture and asks the registries for the
// admin windows by name.
class AnalyzeDialogTest : public analyzetest::AdminWindowTest {
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        server.clearEvents();
        dialog = std::make_unique<frmAnalyze>();
        dialog->setDbc(conn);
        dialog->setBoxText(QStringLiteral("analzFrmtxt"), QStringLiteral("SCOTT.EMP"));
        // The dialog is never shown here, so closing is seen through its accepted signal. Using
        // the dialog itself as context drops the connection when the dialog dies.
        QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(), [this] { ++accepts; });
    }

    // Presses OK with option `option` (-1: none); true when the dialog closed.
    bool pressOk(int option)
    {
        if (option >= 0)
            child<QRadioButton>(*dialog, QStringLiteral("Option1(%1)").arg(option))->setChecked(true);
        // Comparing with the count before the click lets one dialog be accepted several times, as
        // the loop over the four options does.
        const int before = accepts;
        child<QPushButton>(*dialog, QStringLiteral("OKButton"))->click();
        return accepts > before;
    }

    std::unique_ptr<frmAnalyze> dialog;
    int accepts = 0;
};

TEST_F(AnalyzeDialogTest, EachOptionRunsItsStatementAndCloses)
{
    const char* const expected[] = {
        "Analyze table SCOTT.EMP compute statistics",
        "Analyze table SCOTT.EMP compute statistics for all indexes",
        "Analyze table SCOTT.EMP estimate statistics",
        "Analyze table SCOTT.EMP delete statistics",
    };
    for (int option = 0; option < 4; ++option) {
        server.clearEvents();
        EXPECT_TRUE(pressOk(option)) << option;
        EXPECT_EQ(sent(), QStringList{QString::fromUtf8(expected[option])});
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(AnalyzeDialogTest, PendingWorkIsAskedAboutBeforeTheAnalyzeCommitsIt)
{
    server.on(pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("9.8.7")});
    server.clearEvents();
    // Answering No must keep the dialog open and hold the statement back.
    ui.answerNext(platform::ui::Answer::No);
    EXPECT_FALSE(pressOk(0));
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("analyzing the table")));
}

TEST_F(AnalyzeDialogTest, OkWithoutAnOptionClosesWithoutAStatement)
{
    for (QRadioButton* option : dialog->findChildren<QRadioButton*>())
        EXPECT_FALSE(option->isChecked());
    EXPECT_TRUE(pressOk(-1));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(AnalyzeDialogTest, AServerErrorIsShownAndTheDialogStaysOpen)
{
    // A rejected statement must not accept the dialog, so pressOk gives false although the
    // statement was sent.
    server.onRegex(QStringLiteral("^Analyze table")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_FALSE(pressOk(0));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
}

TEST_F(AnalyzeDialogTest, ATextThatIsNoTableNameRunsNothing)
{
    // A three-part name, a space after the dot, a name with more SQL behind it and an empty text
    // each have to be refused with one message. The messages are cleared per text, while the
    // statement check after the loop covers the four together.
    for (const char* text : {"SCOTT.EMP.X", "SCOTT. EMP", "SCOTT.EMP compute statistics; drop table x", ""}) {
        ui.clear();
        dialog->setBoxText(QStringLiteral("analzFrmtxt"), QString::fromUtf8(text));
        EXPECT_FALSE(pressOk(1)) << text;
        EXPECT_EQ(ui.messages().size(), 1) << text;
    }
    EXPECT_TRUE(sent().isEmpty());

    // Quoted parts may hold spaces and lower case, and they reach the statement with their quotes
    // unchanged.
    dialog->setBoxText(QStringLiteral("analzFrmtxt"), QStringLiteral("\"My Schema\".\"emp$1\""));
    EXPECT_TRUE(pressOk(3));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("Analyze table \"My Schema\".\"emp$1\" delete statistics")});
}

TEST(AdminRegistration, TheAnalyzeWindowsAndDialogReplaceTheirStandIns)
{
    WindowRegistry windows;
    DialogRegistry dialogs;
    registerAdminWindows(windows, dialogs);
    const std::unique_ptr<ToolWindow> manager(windows.create(QStringLiteral("frmAnalyzeAllTable")));
    const std::unique_ptr<ToolWindow> invalid(windows.create(QStringLiteral("frmInvalidObjects")));
    // A non-null window would not be enough, since another class could be registered under the
    // name; the cast checks the real type.
    EXPECT_NE(dynamic_cast<frmAnalyzeAllTable*>(manager.get()), nullptr);
    EXPECT_NE(dynamic_cast<frmInvalidObjects*>(invalid.get()), nullptr);
    EXPECT_NE(dynamic_cast<frmAnalyze*>(dialogs.create(QStringLiteral("frmAnalyze")).get()), nullptr);
}

} // namespace
