// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"

#include "platform/CodeEditor.h"
#include "sqleditor/frmFind.h"
#include "support/UiHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window holding a rich-text box, and the find dialog over it.
class FindDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(600, 400);
        box = new QTextEdit(&owner);
        box->setObjectName(QStringLiteral("rtbText"));
        (new QVBoxLayout(&owner))->addWidget(box);
        owner.show();
    }

    void open(const QString& text, int caret)
    {
        box->setPlainText(text);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(caret);
        box->setTextCursor(cursor);
        dialog = std::make_unique<frmFind>();
        dialog->setTxt(box, &owner);
        dialog->show();
    }

    QLineEdit* field(const char* name) const { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    void press(const char* name) const { dialog->findChild<QPushButton*>(QLatin1String(name))->click(); }
    std::pair<int, int> selection() const
    {
        const QTextCursor cursor = box->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

    test::UiHarness ui;
    QWidget owner;
    QTextEdit* box = nullptr;
    std::unique_ptr<frmFind> dialog;
};

TEST_F(FindDialog, OpensWithTheWordAtTheCaret)
{
    open(QStringLiteral("select ename from scott.emp"), 20);
    EXPECT_EQ(field("txtFind")->text(), QStringLiteral("scott.emp"));
    EXPECT_EQ(field("txtReplace")->text(), QString());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Search or Replace Text"));
    open(QStringLiteral("a  b"), 2);
    EXPECT_EQ(field("txtFind")->text(), QString());
}

TEST_F(FindDialog, FindStartsAtTheTopAndFindNextWalksOnThroughOverlappingMatches)
{
    open(QStringLiteral("aaaa"), 0);
    field("txtFind")->setText(QStringLiteral("aa"));
    press("cmdFindFirst");
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    press("cmdFindNext");
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    press("cmdFindNext");
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    EXPECT_TRUE(ui.messages().isEmpty());
    press("cmdFindNext");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("No more occurrences found")});
    EXPECT_EQ(selection(), std::make_pair(4, 0));
    // Enter in the search box is Find again, from the top.
    QTest::keyClick(field("txtFind"), Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
}

TEST_F(FindDialog, MatchCaseDecidesWhetherSpellingsDiffer)
{
    open(QStringLiteral("select * from Emp, EMP"), 0);
    field("txtFind")->setText(QStringLiteral("emp"));
    press("cmdFindFirst");
    EXPECT_EQ(selection(), std::make_pair(14, 3));
    dialog->findChild<QCheckBox*>(QStringLiteral("chkCase"))->setChecked(true);
    press("cmdFindFirst");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Search string not found")});
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("Find"));
    EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
    EXPECT_EQ(selection(), std::make_pair(14, 3));
}

TEST_F(FindDialog, ReplaceWritesAtTheSelectionOrCaretAndMovesOn)
{
    open(QStringLiteral("x emp, emp"), 0);
    field("txtFind")->setText(QStringLiteral("emp"));
    field("txtReplace")->setText(QStringLiteral("dept"));
    press("cmdFindFirst");
    press("cmdReplace");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("x dept, emp"));
    EXPECT_EQ(selection(), std::make_pair(8, 3));

    open(QStringLiteral("x emp"), 1);
    field("txtFind")->setText(QStringLiteral("emp"));
    field("txtReplace")->setText(QStringLiteral("dept"));
    press("cmdReplace");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("xdept emp"));
    EXPECT_EQ(selection(), std::make_pair(6, 3));
}

TEST_F(FindDialog, ReplaceAllReplacesEverySpellingUnlessNothingWouldChange)
{
    const struct {
        const char* find;
        const char* with;
        bool matchCase;
        const char* expected;
    } cases[] = {
        {"emp", "dept", false, "select dept.a, dept.b from dept"},
        {"emp", "dept", true, "select dept.a, EMP.b from Emp"},
        {"", "dept", false, "select emp.a, EMP.b from Emp"},
        {"emp", "emp", false, "select emp.a, EMP.b from Emp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        open(QStringLiteral("select emp.a, EMP.b from Emp"), 0);
        field("txtFind")->setText(QLatin1String(c.find));
        field("txtReplace")->setText(QLatin1String(c.with));
        dialog->findChild<QCheckBox*>(QStringLiteral("chkCase"))->setChecked(c.matchCase);
        press("cmdReplaceAll");
        EXPECT_EQ(box->toPlainText(), QLatin1String(c.expected));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(FindDialog, EscKeepsTheDialogAndAClosedBoxIsIgnored)
{
    open(QStringLiteral("select empno, ename\nfrom scott.emp\nwhere deptno = 10"), 27);
    dialog->move(owner.mapToGlobal(QPoint(150, 180)));
    sqltest::renderOver(owner, *dialog, QStringLiteral("find_dialog"));
    QTest::keyClick(field("txtFind"), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    delete box;
    press("cmdFindFirst");
    press("cmdFindNext");
    press("cmdReplace");
    press("cmdReplaceAll");
    EXPECT_TRUE(ui.messages().isEmpty());
    press("cmdFindCancel");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FindDialog, WorksOnACodeEditorToo)
{
    auto* code = new platform::CodeEditor(&owner);
    code->setText(QStringLiteral("select ö from emp\nwhere emp.x = 1"));
    code->setCaretPosition(15);
    frmFind find;
    find.setTxt(code, &owner);
    EXPECT_EQ(find.findChild<QLineEdit*>(QStringLiteral("txtFind"))->text(), QStringLiteral("emp"));
    find.findChild<QPushButton*>(QStringLiteral("cmdFindNext"))->click();
    EXPECT_EQ(code->selectedText(), QStringLiteral("emp"));
    EXPECT_EQ(code->caretPosition(), 27);
}

} // namespace
