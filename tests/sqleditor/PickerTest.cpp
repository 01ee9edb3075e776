// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlEditorFixture.h"

#include "core/DialogRegistry.h"
#include "sqleditor/frmObject.h"
#include "sqleditor/frmObjectColumn.h"
#include "support/FakeServer.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// Drives the table picker and the column picker against a fake server that answers the schema,
// table and column queries with fixed lists. Choosing a schema queries its tables, choosing a
// table in the column picker queries its columns, and choosing a list entry writes the name into
// the target editor. The tests check both ends of that path: the values bound to the queries and
// the text that arrives in the editor. Answers must be registered on the server before a picker
// runs the matching query.
const QString schemaQuery = QStringLiteral("SELECT username from SYS.ALL_USERS order by username");
// A regular expression, used with onRegex and lastMatching, so the question mark of the bind
// parameter is escaped.
const QString tablesQuery = QStringLiteral("FROM SYS.ALL_TABLES WHERE owner = \\?");
const QString columnsQuery = QStringLiteral("FROM SYS.ALL_TAB_COLUMNS WHERE owner = \\? AND table_name = \\?");

class Pickers : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        server.on(schemaQuery).columns({QStringLiteral("USERNAME")}).rows({{"HR"}, {"SCOTT"}, {"SYS"}});
        server.onRegex(tablesQuery).columns({QStringLiteral("TABLE_NAME")}).rows({{"EMP"}, {"DEPT"}, {"BONUS"}});
        server.onRegex(columnsQuery).columns({QStringLiteral("COLUMN_NAME")}).rows({{"DEPTNO"}, {"DNAME"}});
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
        Module1::dialogRegistry().registerDialog(QStringLiteral("frmObject"),
                                                 [](QWidget* parent) { return std::make_unique<frmObject>(parent); });
        // Drops what was recorded while the window opened, so tests see the statements that
        // follow.
        server.clearEvents();
    }

    // Opens a picker the way the editors do, over `target`.
    template <typename Picker>
    std::unique_ptr<Picker> openPicker(QWidget* target, const QString& user = QStringLiteral("scott"))
    {
        // Uses the fixture's `conn` as it is at the time of the call, so a test that wants another
        // connection must replace it first. On return the schema and table lists have been
        // queried. The caller owns the picker, and `target` should outlive it.
        auto picker = std::make_unique<Picker>();
        picker->setUserPwd(user, QString(), QStringLiteral("orcl"));
        picker->setDbc(conn);
        picker->setTag(QStringLiteral("1"));
        picker->setTxt(target, window);
        return picker;
    }

    static QStringList entries(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts.append(list.item(i)->text());
        return texts;
    }

    static void click(QListWidget& list, int row)
    {
        // An item view takes mouse events on its viewport, and visualItemRect() uses the
        // viewport's coordinates. The tests show the picker before clicking so that the rows are
        // laid out.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    test::FakeServer server;
    db::ConnectionPtr conn;
};

TEST_F(Pickers, TheTablePickerInsertsEveryTableChosenByClickOrArrowKey)
{
    // The handler must be in place before the toolbar button is clicked, because that click opens
    // the dialog modally.
    ui.answerNextModal([this](QDialog& dialog) {
        auto* cmbSchema = dialog.findChild<QComboBox*>(QStringLiteral("cmbSchema"));
        auto* lstObject = dialog.findChild<QListWidget*>(QStringLiteral("lstObject"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Schema and Table"));
        EXPECT_EQ(cmbSchema->currentText(), QStringLiteral("SCOTT"));
        EXPECT_EQ(entries(*lstObject), (QStringList{"EMP", "DEPT", "BONUS"}));
        dialog.show();
        click(*lstObject, 0);
        click(*lstObject, 2);
        // Moves from row 2 to row 1, so DEPT comes last. Each choice is written at once with a
        // space on both sides, which is why the names stay in the text although the dialog returns
        // Rejected.
        QTest::keyClick(lstObject, Qt::Key_Up);
        return int(QDialog::Rejected);
    });
    editor()->setText(QStringLiteral("select * from"));
    editor()->setCaretPosition(13);
    window->tbrSqlW_ButtonClick(16);

    EXPECT_EQ(editor()->text(), QStringLiteral("select * from SCOTT.EMP  SCOTT.BONUS  SCOTT.DEPT "));
    const test::FakeEvent* tables = server.lastMatching(tablesQuery);
    ASSERT_NE(tables, nullptr);
    // The user name was given in lower case, but the owner is bound in upper case.
    EXPECT_EQ(tables->binds, QVariantList{QStringLiteral("SCOTT")});
}

TEST_F(Pickers, ChoosingAnotherSchemaListsItsTables)
{
    auto picker = openPicker<frmObject>(editor());
    auto* cmbSchema = picker->findChild<QComboBox*>(QStringLiteral("cmbSchema"));
    server.clearEvents();
    // SCOTT is current at this point, so choosing row 0, HR, is a real change and sends one query.
    cmbSchema->setCurrentIndex(0);
    ASSERT_EQ(server.statements().size(), 1);
    EXPECT_EQ(server.events().first().binds, QVariantList{QStringLiteral("HR")});
    EXPECT_EQ(picker->findChild<QListWidget*>(QStringLiteral("lstObject"))->count(), 3);
}

TEST_F(Pickers, TheColumnPickerListsColumnsOfTheChosenTable)
{
    auto picker = openPicker<frmObjectColumn>(editor());
    auto* cmbTable = picker->findChild<QComboBox*>(QStringLiteral("cmbTable"));
    auto* lstObject = picker->findChild<QListWidget*>(QStringLiteral("lstObject"));
    EXPECT_EQ(entries(*lstObject), QStringList{});
    ASSERT_EQ(cmbTable->count(), 3);

    cmbTable->setCurrentIndex(1);
    EXPECT_EQ(entries(*lstObject), (QStringList{"DEPTNO", "DNAME"}));
    const test::FakeEvent* columns = server.lastMatching(columnsQuery);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("DEPT")}));

    // Another schema refills the tables; the columns stay until a table is chosen.
    picker->findChild<QComboBox*>(QStringLiteral("cmbSchema"))->setCurrentIndex(0);
    EXPECT_EQ(entries(*lstObject), (QStringList{"DEPTNO", "DNAME"}));

    // A code editor takes one column after another.
    picker->show();
    editor()->setText(QStringLiteral("select"));
    editor()->setCaretPosition(6);
    click(*lstObject, 0);
    click(*lstObject, 1);
    // A column gets a leading space but no trailing one, unlike a table name.
    EXPECT_EQ(editor()->text(), QStringLiteral("select DEPTNO DNAME"));
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(Pickers, InARichTextEditorNamesAreOrangeAndAColumnEndsThePicker)
{
    QTextEdit rich;
    rich.show();
    auto tables = openPicker<frmObject>(&rich);
    tables->show();
    click(*tables->findChild<QListWidget*>(QStringLiteral("lstObject")), 1);
    EXPECT_EQ(rich.toPlainText(), QStringLiteral(" SCOTT.DEPT "));
    EXPECT_EQ(rich.textColor(), QColor(255, 140, 0));

    auto columns = openPicker<frmObjectColumn>(&rich);
    columns->findChild<QComboBox*>(QStringLiteral("cmbTable"))->setCurrentIndex(1);
    columns->show();
    click(*columns->findChild<QListWidget*>(QStringLiteral("lstObject")), 1);
    EXPECT_EQ(rich.toPlainText(), QStringLiteral(" SCOTT.DEPT  DNAME"));
    // The column is orange too, but the colour for further typing goes back to black. After a
    // table it stays orange.
    EXPECT_EQ(rich.textColor(), QColor(Qt::black));
    EXPECT_FALSE(columns->isVisible());
    QTextCursor cursor(rich.document());
    // charFormat() describes the character before the position. The text is 12 characters of table
    // name and spaces, then a space at 12 and "DNAME" from 13, so 14 reads the "D".
    cursor.setPosition(14);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 140, 0));
}

TEST_F(Pickers, AFailingListQueryIsShownAndLeavesTheListEmpty)
{
    test::FakeServer failing;
    failing.on(schemaQuery).columns({QStringLiteral("USERNAME")}).rows({{"SCOTT"}});
    failing.onRegex(tablesQuery).error(QStringLiteral("ORA-00942: table or view does not exist"));
    auto other = db::Connection::create();
    other->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
    conn = other;
    auto picker = openPicker<frmObject>(editor());
    // The schema query succeeds and the table query fails, so exactly one message appears.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("ORA-00942")));
    EXPECT_EQ(picker->findChild<QListWidget*>(QStringLiteral("lstObject"))->count(), 0);
}

} // namespace
