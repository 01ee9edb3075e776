// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/FillRoutines.h"

#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

using namespace Module1;
using widgets::FlexGrid;
using widgets::ListView;

namespace {

// Checks the routines that fill grids, list views, combo boxes, list boxes and text widgets from a
// query, against a scripted server. A test tells the server which statement to expect and what
// columns, rows or error to answer with, runs a fill, then reads the widget, the statements the
// server received and the messages collected in ui. The base fixture opens conn and clears the
// recorded events before the test body, so the login does not show among the statements. Failures
// travel in two ways: grid and list view fills show a message, while combo, list and text fills
// throw db::Error.
const QString objectsSql = QStringLiteral("select object_name, num_rows from t");

QStringList gridRow(const FlexGrid& grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.cols(); ++c)
        texts << grid.textMatrix(row, c);
    return texts;
}

// The font is read back through the model's FontRole, so this sees the weight a view would draw
// with. A cell without a font of its own gives a default QFont, which counts as not bold.
bool isBold(const FlexGrid& grid, int row, int col)
{
    return grid.model()->index(row, col).data(Qt::FontRole).value<QFont>().bold();
}

// Twips as the grid gives them back after the round trip through pixels.
int shownTwips(int twips)
{
    return widgets::pixelsToTwips(widgets::twipsToPixels(twips));
}

class FillRoutinesTest : public test::RoutinesTest {
protected:
    // The null row count and the mixed case of the two names are what the tests turn on: one fill
    // shows null as NULL and another as empty text, and one heads its columns with raw names and
    // another with captions.
    void scriptObjects()
    {
        server.on(objectsSql).columns({"OBJECT_NAME", "num_rows"}).rows({{"EMP", QVariant()}, {"DEPT", 4}});
    }

    // A grid that already shows something, to see what a fill leaves of it.
    static void prefill(FlexGrid& grid)
    {
        // Four columns by five rows is larger than the two by three that the scripted answer
        // needs, so a fill that does not resize is noticed. The texts in the first and last cells
        // show whether the old content was cleared.
        grid.setCols(4);
        grid.setRows(5);
        grid.setTextMatrix(0, 0, "old");
        grid.setTextMatrix(4, 3, "old");
    }
};

} // namespace

TEST(FillText, CaptionsAndValueTexts)
{
    EXPECT_EQ(captionOf("OBJECT_NAME"), "Object Name");
    EXPECT_EQ(captionOf("num_rows"), "Num Rows");
    // A '#' stays in the caption and starts no new word, unlike the underscore, which becomes a
    // blank.
    EXPECT_EQ(captionOf("LINE#"), "Line#");
    // The second argument is the text shown for null; without it null gives an empty text.
    EXPECT_EQ(valueText(QVariant(), "NULL"), "NULL");
    EXPECT_EQ(valueText(QVariant()), "");
    EXPECT_EQ(valueText(2.5), "2.5");
    // A time of exactly midnight is left out, so a plain date reads as a date, while 13:05:09
    // below is kept to the second.
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), "2024-03-01");
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9))), "2024-03-01 13:05:09");
    // Bytes become upper-case hex with two digits each, so the first byte keeps its leading zero.
    EXPECT_EQ(valueText(QByteArray("\x01\xAB", 2)), "01AB");
}

TEST_F(FillRoutinesTest, GridFromSqlSendsOneStatementAndHeadsColumnsWithCaptions)
{
    scriptObjects();
    FlexGrid grid;
    prefill(grid);

    popGridFromSql(grid, objectsSql, conn);

    // A single statement means that the fill does not count the rows with a query of its own
    // first.
    EXPECT_EQ(server.statements(), QStringList{objectsSql});
    // Three rows are the fixed header and the two records.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 0);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"Object Name", "Num Rows"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"EMP", "NULL"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"DEPT", "4"}));
    // The expected width goes through the same rounding as the grid's own; a plain 1500 would fail
    // wherever the trip through pixels loses a few twips.
    EXPECT_EQ(grid.colWidth(0), shownTwips(1500));
    EXPECT_EQ(grid.colWidth(1), shownTwips(1500));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FillRoutinesTest, GridFromSqlRunsATextEndingInASemicolonAsWritten)
{
    // The semicolon and the line break must reach the server unchanged, since the scripted answer
    // is tied to this exact text.
    const QString sql = QStringLiteral("select object_name from t;\n");
    server.on(sql).columns({"OBJECT_NAME"}).rows({{"EMP"}, {"DEPT"}});
    FlexGrid grid;

    popGridFromSql(grid, sql, conn);

    EXPECT_EQ(server.statements(), QStringList{sql});
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(2, 0), "DEPT");
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FillRoutinesTest, GridFromSqlWithoutRowsShowsTheHeaderOverOneEmptyRow)
{
    server.on(objectsSql).columns({"OBJECT_NAME", "num_rows"});
    FlexGrid grid;
    prefill(grid);

    popGridFromSql(grid, objectsSql, conn);

    // With no record the grid still shrinks from five rows to two: the header and one blank row
    // under it.
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"Object Name", "Num Rows"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", ""}));
    EXPECT_EQ(grid.colWidth(1), shownTwips(1500));
}

TEST_F(FillRoutinesTest, GridFromSqlShowsTheServerErrorAndLeavesAClearedGrid)
{
    server.on(objectsSql).error("ORA-00942: table or view does not exist");
    FlexGrid grid;
    prefill(grid);

    popGridFromSql(grid, objectsSql, conn);

    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_TRUE(ui.shown()[0].text.contains("ORA-00942: table or view does not exist"));
    EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::Ok);
    EXPECT_EQ(ui.shown()[0].title, QGuiApplication::applicationDisplayName());
    // The error comes after the clearing but before any resizing, so the five old rows are still
    // there without their texts. Redrawing must be on again too, or the grid would stay frozen
    // after a failure.
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.textMatrix(0, 0), "");
    EXPECT_TRUE(grid.redraw());
}

TEST_F(FillRoutinesTest, GridFromSqlPassesBindValuesToOneStatement)
{
    // The named :owner reaches the server as a '?' marker, so the script has to match that form
    // and not the text given to the fill.
    server.onRegex("owner = \\?").columns({"OBJECT_NAME"}).row({"EMP"});
    FlexGrid grid;

    popGridFromSql(grid, "select object_name from all_objects where owner = :owner", conn,
                   {{"owner", "O'BRIEN"}});

    ASSERT_EQ(server.count(test::FakeEvent::Kind::Statement), 1);
    const test::FakeEvent* sent = server.lastMatching("owner = \\?");
    ASSERT_NE(sent, nullptr);
    // The apostrophe arrives single and outside the statement, which shows that the value was
    // bound and not pasted into the SQL.
    EXPECT_EQ(sent->binds, QVariantList{"O'BRIEN"});
    EXPECT_EQ(grid.textMatrix(1, 0), "EMP");
}

TEST_F(FillRoutinesTest, GridFromRsUsesRawNamesAndLeavesTheRecordsetAtItsEnd)
{
    scriptObjects();
    auto rs = conn->openRecordset(objectsSql);
    FlexGrid grid;

    popGridFromRs(grid, *rs);

    EXPECT_EQ(gridRow(grid, 0), QStringList({"OBJECT_NAME", "num_rows"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"EMP", "NULL"}));
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.fixedCols(), 0);
    // The fill moves the caller's recordset along and does not rewind it; a caller that wants the
    // rows again has to move back itself.
    EXPECT_TRUE(rs->eof());
}

TEST_F(FillRoutinesTest, GridFromAnEmptyRecordsetOnlyClearsTheGrid)
{
    server.on(objectsSql).columns({"OBJECT_NAME", "num_rows"});
    auto rs = conn->openRecordset(objectsSql);
    FlexGrid grid;
    prefill(grid);

    popGridFromRs(grid, *rs);

    // Unlike the fill from SQL, which sets up a header and a blank row, this one keeps the old
    // size and writes no header when the recordset is empty.
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.cols(), 4);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"", "", "", ""}));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FillRoutinesTest, NumberedGridKeepsItsFirstColumnBlank)
{
    scriptObjects();
    auto rs = conn->openRecordset(objectsSql);
    FlexGrid grid;

    popGridFromRsNumbered(grid, *rs);

    // Two fields give three columns, because a fixed column is put in front; field n therefore
    // stands in column n + 1.
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"", "OBJECT_NAME", "num_rows"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"", "DEPT", "4"}));
    EXPECT_EQ(grid.rowHeight(1), shownTwips(1000));
    EXPECT_EQ(grid.rowHeight(2), shownTwips(1000));
}

TEST_F(FillRoutinesTest, NameValueGridShowsTheFirstRowAsLines)
{
    server.on(objectsSql).columns({"OBJECT_NAME", "num_rows"}).rows({{"EMP", QVariant()}, {"DEPT", 4}});
    FlexGrid grid;

    popNameValueGrid(grid, objectsSql, conn);

    // Three rows are the header and one line for each of the two columns; the second record, DEPT,
    // is not shown.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"Name", "Value"}));
    EXPECT_TRUE(isBold(grid, 0, 0));
    EXPECT_TRUE(isBold(grid, 0, 1));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"Object Name", "EMP"}));
    // Null is an empty text here, where the grid fills above write NULL.
    EXPECT_EQ(gridRow(grid, 2), QStringList({"Num Rows", ""}));
    EXPECT_EQ(grid.colWidth(0), shownTwips(2000));
    EXPECT_EQ(grid.colWidth(1), shownTwips(4000));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FillRoutinesTest, NameValueGridWithoutARowStopsAfterTheFirstName)
{
    server.on(objectsSql).columns({"OBJECT_NAME", "num_rows"});
    FlexGrid grid;

    popNameValueGrid(grid, objectsSql, conn);

    ASSERT_EQ(ui.messages().size(), 1);
    // A line's name is written before its value is read. With no record the first read fails, so
    // "Object Name" is already in place, while the second line exists but is still blank.
    EXPECT_TRUE(ui.messages()[0].contains("current record"));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"Object Name", ""}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"", ""}));
}

TEST_F(FillRoutinesTest, ListViewTakesRawColumnNamesAndShowsNull)
{
    scriptObjects();
    ListView view;
    // The old header and item must both go; if they stayed, the counts below would be three
    // instead of two.
    view.addColumnHeader("stale");
    view.addItem("stale");

    popListViewFromSql(view, objectsSql, conn);

    EXPECT_EQ(server.statements(), QStringList{objectsSql});
    ASSERT_EQ(view.columnHeaderCount(), 2);
    EXPECT_EQ(view.columnHeaderText(0), "OBJECT_NAME");
    EXPECT_EQ(view.columnHeaderText(1), "num_rows");
    ASSERT_EQ(view.itemCount(), 2);
    EXPECT_EQ(view.item(0)->text(0), "EMP");
    EXPECT_EQ(view.item(0)->text(1), "NULL");
    EXPECT_EQ(view.item(1)->text(1), "4");
}

TEST_F(FillRoutinesTest, ListViewWithoutRowsGetsOnlyItsHeadersAndAFailureIsShown)
{
    // This answer serves one statement only; the second run of the same SQL then meets the error
    // scripted after it.
    server.on(objectsSql).columns({"OBJECT_NAME"}).times(1);
    server.on(objectsSql).error("ORA-01031: insufficient privileges");
    ListView view;

    popListViewFromSql(view, objectsSql, conn);
    EXPECT_EQ(view.columnHeaderCount(), 1);
    EXPECT_EQ(view.itemCount(), 0);

    popListViewFromSql(view, objectsSql, conn);
    // The header left by the first fill is gone although the second one failed, so the clearing
    // comes before the statement is run.
    EXPECT_EQ(view.columnHeaderCount(), 0);
    EXPECT_EQ(ui.messages(), QStringList{"ORA-01031: insufficient privileges"});
}

TEST_F(FillRoutinesTest, ComboAndListShowNullAsEmptyTextFromOneStatement)
{
    const QString sql = QStringLiteral("select username from all_users");
    server.on(sql).columns({"USERNAME"}).rows({{"SCOTT"}, {QVariant()}, {"SYS"}});
    QComboBox combo;
    combo.addItem("stale");
    QListWidget list;
    list.addItem("stale");

    popCombo(sql, combo, conn);
    popList(sql, list, conn);

    EXPECT_EQ(server.statements(), QStringList({sql, sql}));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "SCOTT");
    // A null row still takes an entry, so entry numbers stay in step with row numbers.
    EXPECT_EQ(combo.itemText(1), "");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), "SYS");
}

TEST_F(FillRoutinesTest, ComboListAndTextFillsRaiseErrorsToTheCaller)
{
    const QString sql = QStringLiteral("select username from all_users");
    server.on(sql).error("ORA-00942: table or view does not exist");
    QComboBox combo;
    QListWidget list;
    QLineEdit text("kept");

    EXPECT_THROW(popCombo(sql, combo, conn), db::Error);
    EXPECT_THROW(popList(sql, list, conn), db::Error);
    EXPECT_THROW(setTextFromSql(text, sql, conn, 0), db::Error);
    // The text is only replaced once a value has been read, so a failed statement leaves it as it
    // was.
    EXPECT_EQ(text.text(), "kept");
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FillRoutinesTest, ComboFillCarriesBindValues)
{
    server.onRegex("owner = \\?").columns({"TABLE_NAME"}).row({"EMP"});
    QComboBox combo;

    popCombo("select table_name from all_tables where owner = :owner", combo, conn, {{"owner", "A'B"}});

    const test::FakeEvent* sent = server.lastMatching("owner = \\?");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->binds, QVariantList{"A'B"});
    EXPECT_EQ(combo.itemText(0), "EMP");
}

TEST_F(FillRoutinesTest, TextFillTakesOneColumnOfTheFirstRow)
{
    const QString sql = QStringLiteral("select a, b from sorts");
    // The three answers serve the first three calls, including the one that throws for column 5 of
    // a two-column result. The fourth call gets the answer without rows.
    server.on(sql).columns({"A", "B"}).rows({{"1", QVariant()}, {"2", "3"}}).times(3);
    server.on(sql).columns({"A", "B"});
    QLineEdit line("before");
    QTextEdit edit;

    setTextFromSql(line, sql, conn, 0);
    EXPECT_EQ(line.text(), "1");
    setTextFromSql(edit, sql, conn, 1);
    EXPECT_EQ(edit.toPlainText(), "");
    EXPECT_THROW(setTextFromSql(line, sql, conn, 5), db::Error);
    setTextFromSql(line, sql, conn, 0);   // no row: the text stays
    EXPECT_EQ(line.text(), "1");
}

TEST(ClearListSelection, UnselectsEveryItem)
{
    QListWidget list;
    // With the default single selection, selecting "c" would drop "a", and the test would start
    // with one selected item instead of two.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItems({"a", "b", "c"});
    list.item(0)->setSelected(true);
    list.item(2)->setSelected(true);

    clearListSelection(list);

    EXPECT_TRUE(list.selectedItems().isEmpty());
}
