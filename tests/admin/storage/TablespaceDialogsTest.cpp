// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"

#include "admin/storage/frmRenameTbsp.h"
#include "admin/storage/frmTbSpaceObjects.h"
#include "core/Sorting.h"
#include "db/Recordset.h"
#include "widgets/FlexGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives two dialogs against a scripted server: one shows a segment recordset in a grid, the other
// renames a tablespace. The grid tests open a recordset from a scripted reply, hand it over and
// compare cell texts. The rename tests type a name, click a button and compare the statements
// sent, the dialog result and the recorded messages. Server, connection and message recorder come
// from StorageTest, and a reply must be scripted before the code that asks for it runs.
const QString objectsSql = QStringLiteral("select owner, segment_name, segment_type from dba_segments");

class TbSpaceObjectsTest : public storagetest::StorageTest {
protected:
    // Each call scripts the reply for one use and consumes it by opening the recordset, so a test
    // can call it again with other rows. The dialog gets a reference, so the tests hold the
    // returned pointer to their end.
    std::unique_ptr<db::Recordset> objects(const QList<QVariantList>& rows)
    {
        server.on(objectsSql).columns({"OWNER", "SEGMENT_NAME", "SEGMENT_TYPE"}).rows(rows).times(1);
        return conn->openRecordset(objectsSql);
    }

    static QStringList column(const widgets::FlexGrid& grid, int col)
    {
        QStringList texts;
        // Row 0 holds the column titles, so three records give rows() == 4 and three texts here.
        for (int row = 1; row < grid.rows(); ++row)
            texts << grid.textMatrix(row, col);
        return texts;
    }

    // Whether any cell holds text.
    static bool showsAnything(const widgets::FlexGrid& grid)
    {
        // Starts at row 0, unlike column(), so that leftover titles count as text too.
        for (int row = 0; row < grid.rows(); ++row)
            for (int col = 0; col < grid.cols(); ++col)
                if (!grid.textMatrix(row, col).isEmpty())
                    return true;
        return false;
    }

    frmTbSpaceObjects dialog;
    // Must stay below dialog: members are initialised in declaration order, and this lookup
    // searches the dialog's children.
    widgets::FlexGrid& grid = *dialog.findChild<widgets::FlexGrid*>(QStringLiteral("msfgTblspObjects"));
};

class RenameTbspTest : public storagetest::StorageTest {
protected:
    // A new dialog for the tablespace `name`, with `typed` as the new name.
    std::unique_ptr<frmRenameTbsp> dialogFor(const QString& name, const QString& typed)
    {
        auto dialog = std::make_unique<frmRenameTbsp>();
        dialog->setDbc(conn);
        dialog->setStr(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtNewTbsp"))->setText(typed);
        return dialog;
    }

    static void click(frmRenameTbsp& dialog, const char* button)
    {
        dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    }
};

} // namespace

TEST_F(TbSpaceObjectsTest, ShowsTheRecordsetAndRefreshRestoresItsOrderAfterASort)
{
    auto rs = objects({{"SCOTT", "EMP", "TABLE"}, {"HR", "DEPT", "TABLE"}, {"SCOTT", "PK_EMP", "INDEX"}});
    dialog.setRs(*rs);
    dialog.show();
    // Drops the query that opened the recordset, so the later check on statements() sees only what
    // the dialog sends from here on.
    server.clearEvents();

    ASSERT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.textMatrix(0, 1), "SEGMENT_NAME");
    for (int col = 0; col < 3; ++col)
        EXPECT_NEAR(grid.colWidth(col), 4000, 15); // twips round through pixels

    // The sort order is kept outside the dialog, so the test sets it before the click instead of
    // relying on what ran earlier.
    Module1::gridSortOrder = 1;
    grid.setRow(0);
    // Columns are about 4000 wide, so x = 4500 lies past column 0 and within column 1, and the
    // rows sort by SEGMENT_NAME.
    emit grid.mouseDown(Qt::LeftButton, {}, 4500.0f, 10.0f);
    EXPECT_EQ(column(grid, 1), (QStringList{"DEPT", "EMP", "PK_EMP"}));

    dialog.ButtonClick(1);
    EXPECT_EQ(column(grid, 1), (QStringList{"EMP", "DEPT", "PK_EMP"}));
    EXPECT_TRUE(statements().isEmpty()); // never queries
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(TbSpaceObjectsTest, AnEmptyClosedOrMissingRecordsetEndsOrderly)
{
    dialog.show(); // no recordset handed in
    EXPECT_FALSE(showsAnything(grid));

    auto empty = objects({});
    dialog.setRs(*empty);
    dialog.ButtonClick(1);
    EXPECT_FALSE(showsAnything(grid));
    EXPECT_TRUE(ui.shown().isEmpty());

    auto closed = objects({{"HR", "DEPT", "TABLE"}});
    // Reading a closed recordset fails. The single message expected below covers setRs and the
    // refresh together.
    closed->close();
    dialog.setRs(*closed);
    dialog.ButtonClick(1);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(showsAnything(grid));
}

TEST_F(RenameTbspTest, OkRenamesWithTheCheckedNewName)
{
    struct Case {
        QString current;
        QString typed;
        QStringList expected;
        int result;
    };
    // A plain name goes out bare, a name with a blank and small letters needs double quotes, and
    // an empty new name closes the dialog without sending anything.
    const Case cases[] = {
        {"USERS", "USERS2", {"ALTER TABLESPACE USERS RENAME TO USERS2"}, QDialog::Accepted},
        {"Odd Name", "NEWTS", {"ALTER TABLESPACE \"Odd Name\" RENAME TO NEWTS"}, QDialog::Accepted},
        {"USERS", "", {}, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        server.clearEvents();
        auto dialog = dialogFor(c.current, c.typed);
        click(*dialog, "OKButton");
        EXPECT_EQ(statements(), c.expected);
        EXPECT_EQ(dialog->result(), c.result);
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(RenameTbspTest, ANameThatIsNoIdentifierIsToldAndNeverSent)
{
    // The new name becomes part of the statement text, so the dialog checks it first and quotes
    // the refused text in its message.
    auto dialog = dialogFor("USERS", "x; drop tablespace system");
    click(*dialog, "OKButton");
    EXPECT_TRUE(statements().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("x; drop tablespace system"));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(RenameTbspTest, ARefusedRenameIsToldAndCancelRunsNothing)
{
    server.onRegex("RENAME TO").error("ORA-01543: tablespace 'USERS2' already exists");
    auto refused = dialogFor("USERS", "USERS2");
    click(*refused, "OKButton");
    // An unfinished QDialog reports 0, the same value as Rejected, so the check is only that it
    // was not accepted.
    EXPECT_NE(refused->result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages(), QStringList{"ORA-01543: tablespace 'USERS2' already exists"});

    server.clearEvents();
    auto cancelled = dialogFor("USERS", "USERS3");
    click(*cancelled, "CancelButton");
    EXPECT_TRUE(statements().isEmpty());
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    // Cancel also empties the field, although USERS3 had been typed.
    EXPECT_EQ(cancelled->findChild<QLineEdit*>(QStringLiteral("txtNewTbsp"))->text(), QString());
}

TEST_F(RenameTbspTest, PendingWorkIsAskedAboutAndNoSendsNothing)
{
    // A transaction id in the reply means work is pending, which makes the dialog ask. The answer
    // has to be queued before the click, and statements() leaves this query out of its list.
    server.on("SELECT dbms_transaction.local_transaction_id FROM dual").columns({"ID"}).row({"4.5.6"});
    auto dialog = dialogFor("USERS", "USERS2");
    ui.answerNext(platform::ui::Answer::No);
    click(*dialog, "OKButton");
    EXPECT_TRUE(statements().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("renaming the tablespace"));
}
