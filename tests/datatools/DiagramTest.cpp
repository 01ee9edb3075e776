// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/RegisterDatatools.h"
#include "datatools/frmERD.h"
#include "datatools/frmLinkedTables.h"

#include "core/WindowRegistry.h"

#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "widgets/ListView.h"
#include "support/ScreenFiles.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Dot = frmERD::Dot;

// Opens diagram windows on a fake server and checks which related tables they show, how key
// columns are marked, how paging works and what a double click opens. A test scripts the answers
// to the dictionary queries, open() hands the window its user, connection and table and shows it,
// and the checks then read the boxes by number: 0 is the centre table, 1 to 9 the related ones. In
// the relation answer the tag FK marks a parent of the centre table and PK a child. The last test
// covers the window registry and needs no server.
const QString relationPattern = QStringLiteral("'FK' tag");
// These are regular expressions, hence the escaped dots. The same pattern scripts the answer to a
// query and later finds that query among the recorded events, so it has to match one kind of query
// only.
const QString columnsPattern = QStringLiteral("FROM sys\\.all_tab_columns");
const QString foreignKeyPattern = QStringLiteral("constraint_type = 'R'");
const QString primaryKeyPattern = QStringLiteral("constraint_type = 'P'");

class Diagram : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
    }

    // Opens the diagram of `table` as the browser does: identity, connection, table, show.
    void open(const QString& table)
    {
        window = std::make_unique<frmERD>();
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("none"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTxt(table);
        window->show();
    }
    // Parents come first as P1, P2 and so on, then children as C1, C2 and so on; boxes are filled
    // in this order. The answer serves a single look-up, so each window opened needs its own call
    // or another scripted answer.
    void relations(int parents, int children)
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= parents; ++i)
            rows << QVariantList{QStringLiteral("P%1").arg(i), "SCOTT", "FK"};
        for (int i = 1; i <= children; ++i)
            rows << QVariantList{QStringLiteral("C%1").arg(i), "SCOTT", "PK"};
        server.onRegex(relationPattern).times(1).columns({"TABLE_NAME", "OWNER", "TAG"}).rows(rows);
    }
    bool enabled(int button) const { return window->tbrButtons[std::size_t(button)]->isEnabled(); }
    widgets::ListView& box(int k) const { return *window->lv[std::size_t(k)]; }
    QString header(int k) const { return box(k).headerItem()->text(0); }
    // The texts include the key mark, for example "EMPNO (PK)", so one comparison covers both
    // column order and marks.
    QStringList rowsOf(int k) const
    {
        QStringList texts;
        for (int i = 0; i < box(k).itemCount(); ++i)
            texts << box(k).item(i)->text(0);
        return texts;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    // Declared last so that it is destroyed first, while the connection and the server still
    // exist.
    std::unique_ptr<frmERD> window;
};

TEST_F(Diagram, NineRelationsFitOnePageAndTheTenthPagesWithTheButtons)
{
    // Nine relations fill boxes 1 to 9 exactly, so there is nothing to page to.
    relations(9, 0);
    open(QStringLiteral("EMP"));
    EXPECT_EQ(window->windowTitle(), "Entity Relationship Diagram - SCOTT@ORCL");
    EXPECT_FALSE(enabled(frmERD::NextButton));
    EXPECT_FALSE(enabled(frmERD::PreviousButton));
    EXPECT_EQ(header(9), "P9");
    EXPECT_TRUE(box(9).isVisibleTo(window.get()));
    window.reset();

    server.clearEvents();
    // Ten relations are one too many: the first page holds P1 to P4 and C1 to C5, and C6 is left
    // alone for the second.
    relations(4, 6);
    open(QStringLiteral("EMP"));
    EXPECT_TRUE(enabled(frmERD::NextButton));
    EXPECT_FALSE(enabled(frmERD::PreviousButton));
    EXPECT_EQ(header(1), "P1");
    EXPECT_EQ(header(5), "C1");
    // The dot sits on the side that holds the foreign key: at the centre for a parent, at the
    // related box for a child.
    EXPECT_EQ(window->dotOf(1), Dot::AtCentre);
    EXPECT_EQ(window->dotOf(5), Dot::AtRelated);

    window->on_tbr_buttonClick(frmERD::NextButton);
    EXPECT_EQ(header(1), "C6");
    EXPECT_TRUE(box(1).isVisibleTo(window.get()));
    // Boxes are reused from page to page, so those the shorter page does not fill must be hidden
    // and lose their dots.
    EXPECT_FALSE(box(2).isVisibleTo(window.get()));
    EXPECT_EQ(window->dotOf(2), Dot::None);
    EXPECT_FALSE(enabled(frmERD::NextButton));
    EXPECT_TRUE(enabled(frmERD::PreviousButton));

    window->on_tbr_buttonClick(frmERD::PreviousButton);
    EXPECT_EQ(window->pageOffset(), 0);
    EXPECT_EQ(header(9), "C5");
    EXPECT_TRUE(enabled(frmERD::NextButton));
    EXPECT_FALSE(enabled(frmERD::PreviousButton));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

TEST_F(Diagram, ATableWithoutRelationsShowsItselfAloneAndNextSaysSo)
{
    // The answer has columns but no rows, which is how a table without relations looks.
    server.onRegex(relationPattern).columns({"TABLE_NAME", "OWNER", "TAG"});
    server.onRegex(columnsPattern).columns({"COLUMN_NAME"}).rows({{"ID"}, {"NOTE"}});
    open(QStringLiteral("Lonely"));
    EXPECT_EQ(ui.messages(), QStringList{"No related parent or child tables found"});
    EXPECT_EQ(ui.shown().value(0).title, "Tavik: ERD Message ");
    EXPECT_EQ(header(0), "Lonely");
    EXPECT_EQ(rowsOf(0), (QStringList{"ID", "NOTE"}));
    // The table name goes to the dictionary as it was given; only the owner is upper-cased.
    const test::FakeEvent* relationQuery = server.lastMatching(relationPattern);
    ASSERT_NE(relationQuery, nullptr);
    // Table and owner are bound twice. The mixed-case name arrives unchanged, while the owner
    // given as scott arrives as SCOTT.
    EXPECT_EQ(relationQuery->binds, (QVariantList{"Lonely", "SCOTT", "Lonely", "SCOTT"}));

    ui.clear();
    // Even with no relations Next turns the page state: it reports that nothing follows, goes off
    // itself and enables Previous.
    window->on_tbr_buttonClick(frmERD::NextButton);
    EXPECT_EQ(ui.messages(), QStringList{"No more relationships to display"});
    EXPECT_FALSE(enabled(frmERD::NextButton));
    EXPECT_TRUE(enabled(frmERD::PreviousButton));
}

TEST_F(Diagram, MarksKeyColumnsBySideAndListsASelfReferenceTwice)
{
    server.onRegex(relationPattern)
        .columns({"TABLE_NAME", "OWNER", "TAG"})
        .rows({{"EMP", "SCOTT", "FK"}, {"EMP", "SCOTT", "PK"}});
    // EMPNO is in the primary key and in a foreign key (to itself through a second column set).
    server.onRegex(columnsPattern).columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"MGR"}, {"ENAME"}});
    server.onRegex(foreignKeyPattern).columns({"COLUMN_NAME"}).rows({{"MGR"}, {"EMPNO"}});
    server.onRegex(primaryKeyPattern).columns({"COLUMN_NAME"}).rows({{"EMPNO"}});
    open(QStringLiteral("EMP"));

    EXPECT_EQ(header(1), "EMP");
    EXPECT_EQ(header(2), "EMP");
    EXPECT_EQ(window->dotOf(1), Dot::AtCentre);
    EXPECT_EQ(window->dotOf(2), Dot::AtRelated);
    // EMPNO is in both keys, and the box decides which mark wins: FK in the centre box, PK in a
    // related one. A column in one key only, such as MGR, has the same mark in both.
    EXPECT_EQ(rowsOf(0), (QStringList{"EMPNO (FK)", "MGR (FK)", "ENAME"}));
    EXPECT_EQ(rowsOf(1), (QStringList{"EMPNO (PK)", "MGR (FK)", "ENAME"}));
    // The expected icons are 2 for a primary key column, 1 for a foreign key column and 0 for a
    // plain one.
    EXPECT_EQ(widgets::ListView::itemSmallIcon(box(1).item(0)), 2);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(box(1).item(1)), 1);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(box(1).item(2)), 0);
    EXPECT_TRUE(box(1).item(0)->font(0).bold());
    EXPECT_FALSE(box(1).item(2)->font(0).bold());
    const test::FakeEvent* columns = server.lastMatching(columnsPattern);
    ASSERT_NE(columns, nullptr);
    EXPECT_TRUE(columns->sql.contains(QStringLiteral("ORDER BY column_id")));
}

TEST_F(Diagram, AChildInAnotherSchemaKeepsItsOwnerInItsBoxAndItsDiagram)
{
    server.onRegex(relationPattern).columns({"TABLE_NAME", "OWNER", "TAG"}).rows({{"AUDIT_LOG", "HR", "PK"}});
    open(QStringLiteral("EMP"));
    const test::FakeEvent* columns = server.lastMatching(columnsPattern);
    ASSERT_NE(columns, nullptr);
    // The last column query belongs to the related box. It must ask for the owner from the
    // relation row, HR, and not for the schema of the logged-in user.
    EXPECT_EQ(columns->binds, (QVariantList{"HR", "AUDIT_LOG"}));

    // Clears the first window's queries so that the look-up found below can only come from the new
    // diagram.
    server.clearEvents();
    frmERD* next = window->on_lv_dblClick(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->windowTitle(), "Entity Relationship Diagram - HR@ORCL");
    EXPECT_EQ(next->centreTable(), "AUDIT_LOG");
    EXPECT_EQ(next->windowModality(), Qt::ApplicationModal);
    const test::FakeEvent* relationQuery = server.lastMatching(relationPattern);
    ASSERT_NE(relationQuery, nullptr);
    // The second bind is the owner, so the new diagram searches in HR although the session belongs
    // to SCOTT.
    EXPECT_EQ(relationQuery->binds.value(1), "HR");
    EXPECT_EQ(window->centreTable(), "EMP");
}

// The relations of a diagram opened by a double click, held by the server: the window turns,
// Stop ends the look-up with the cancel shown, and the new diagram still shows its table.
TEST_F(Diagram, AHeldRelationLookupEndsWithStop)
{
    // Serves the first window only. Once this answer is used up, the next relation query meets the
    // held one scripted below.
    relations(0, 1);
    server.onRegex(relationPattern).waitForCancel();
    open(QStringLiteral("EMP"));
    ASSERT_EQ(header(1), "C1");
    ui.clear();
    test::expectHeldUntilStop([&] { QTest::mouseDClick(box(1).viewport(), Qt::LeftButton); });
    const QList<frmERD*> opened = window->findChildren<frmERD*>();
    ASSERT_EQ(opened.size(), 1);
    // The new window is a child of the first. Owning it here deletes it at the end of the test,
    // before its parent, and Qt then removes it from the parent's children, so it is not deleted
    // twice.
    const std::unique_ptr<frmERD> next(opened.first());
    // One look-up for each diagram: the cancelled one is not sent again.
    EXPECT_EQ(server.statements().filter(QRegularExpression(relationPattern)).size(), 2);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
    EXPECT_EQ(next->centreTable(), "C1");
    EXPECT_TRUE(next->isVisible());
}

TEST_F(Diagram, RendersTheCentreAndRelatedBoxesWithConnectors)
{
    server.onRegex(relationPattern)
        .columns({"TABLE_NAME", "OWNER", "TAG"})
        .rows({{"DEPT", "SCOTT", "FK"}, {"BONUS", "SCOTT", "PK"}, {"JOB_HISTORY", "SCOTT", "PK"}});
    // The pattern matches the column query of any table, so each box here lists the same three
    // columns.
    server.onRegex(columnsPattern).columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"ENAME"}, {"DEPTNO"}});
    server.onRegex(foreignKeyPattern).columns({"COLUMN_NAME"}).rows({{"DEPTNO"}});
    server.onRegex(primaryKeyPattern).columns({"COLUMN_NAME"}).rows({{"EMPNO"}});
    open(QStringLiteral("EMP"));
    window->resize(1100, 800);
    // Lets the layout after the resize finish before the picture is taken. The test checks that
    // the picture could be saved, not what it shows.
    test::settle();
    EXPECT_EQ(rowsOf(0), (QStringList{"EMPNO (PK)", "ENAME", "DEPTNO (FK)"}));
    EXPECT_TRUE(window->grab().save(test::screenFile(QStringLiteral("quick_erd_diagram.png"))));
}

TEST(DiagramRegistration, EveryOpenerShowsTheOneDiagramWindowWhichOutlivesItsClose)
{
    WindowRegistry windows;
    registerDataToolWindows(windows);
    ToolWindow* first = windows.create(QStringLiteral("frmERD"));
    ASSERT_NE(dynamic_cast<frmERD*>(first), nullptr);
    dynamic_cast<frmERD*>(first)->setTxt(QStringLiteral("EMP"));
    first->close();
    // Gives a deletion queued by close() the chance to run. The table name read back below shows
    // that the window and its state outlived the close.
    test::settle();
    ToolWindow* again = windows.create(QStringLiteral("frmERD"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(dynamic_cast<frmERD*>(again)->centreTable(), "EMP");
    // Both pointers name the same window, so this single delete frees it.
    delete again;

    const std::unique_ptr<ToolWindow> linked(windows.create(QStringLiteral("frmLinkedTables")));
    EXPECT_NE(dynamic_cast<frmLinkedTables*>(linked.get()), nullptr);
}

} // namespace
