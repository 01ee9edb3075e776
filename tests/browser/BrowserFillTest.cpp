// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/BrowserFill.h"
#include "browser/ImageList4.h"

#include "db/Connection.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace browser;
using widgets::FlexGrid;
using widgets::ListView;

namespace {

// Runs the functions that fill the schema browser's lists and grids against a scripted server,
// then checks the widget's contents, the panel's total and the exact SQL sent. Tests script the
// answer first, call one fill on the fixture's open connection, and read the result back through
// the small helpers below. The panel starts as "before", so a test can tell a panel that was left
// alone from one that was written. Widgets are often seeded with a "stale" entry, which has to be
// gone after the fill.
const QString listSql = QStringLiteral("select object_name, status from objs");

// An open connection to the fake server, a status panel and every dialog answered.
class BrowserFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=scott;Pwd=tiger"));
        // Drops whatever opening the connection recorded, so that statementsSent() can be compared
        // with the fill's own statements alone.
        server.clearEvents();
        panel.setText(QStringLiteral("before"));
    }

    QStringList statementsSent() const { return server.statements(); }

    // Declared ahead of conn: members are destroyed in reverse order, so the fixture lets go of
    // its connection while the server still exists.
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    QLabel panel;
};

QStringList itemTexts(const ListView& list)
{
    QStringList texts;
    for (int i = 0; i < list.itemCount(); ++i)
        texts << list.item(i)->text(0);
    return texts;
}

// Picture numbers in list order, 0 for a row without a picture; comparing the whole list also
// catches a picture that landed on the wrong row.
QList<int> itemImages(const ListView& list)
{
    QList<int> images;
    for (int i = 0; i < list.itemCount(); ++i)
        images << ListView::itemSmallIcon(list.item(i));
    return images;
}

// A width in twips as a grid keeps it: whole pixels.
int asShown(int twips)
{
    // Expected widths take the same round trip through pixels as the grid's own, so a width that
    // is no whole number of pixels still compares equal.
    return widgets::pixelsToTwips(widgets::twipsToPixels(twips));
}

// Reads across all columns of row r. In the grids tested here row 0 holds the captions, so data
// starts at 1.
QStringList row(const FlexGrid& grid, int r)
{
    QStringList texts;
    for (int c = 0; c < grid.cols(); ++c)
        texts << grid.textMatrix(r, c);
    return texts;
}

} // namespace

TEST(ImageList4, ShipsFourteenPicturesThatDraw)
{
    const ImageList4 images;
    for (int n = 1; n <= ImageList4::count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(images.picture(n).pixmap(16, 16).isNull());
    }
    // Picture numbers start at 1, so 0 and 15, one below and one above the range, must give a null
    // icon instead of a neighbour's picture. A fifteenth picture would need this bound moved.
    EXPECT_TRUE(images.picture(0).isNull());
    EXPECT_TRUE(images.picture(15).isNull());
}

TEST_F(BrowserFill, ListViewRowsGetThePictureOfTheirStatus)
{
    struct Case {
        const char* status; // nullptr: NULL
        int image;
    };
    // Case matters for some words and not for others: "valid" gets no picture although "VALID"
    // gets 1, while "permanent" and "Undo" are recognised as written. Unknown words and NULL give
    // 0. Several words share a picture, such as OPEN, ONLINE and ENABLED with 11.
    const Case cases[] = {
        {"VALID", 1},     {"INVALID", 2},  {"valid", 0},      {"ENABLED", 11},   {"DISABLED", 12}, {"CACHE", 13},
        {"NOCACHE", 14},  {"OPEN", 11},    {"LOCKED", 12},    {"ONLINE", 11},    {"OFFLINE", 12},  {"PUBLIC", 8},
        {"SCOTT", 0},     {"P", 5},        {"R", 6},          {"U", 7},          {"C", 0},         {"permanent", 8},
        {"TEMPORARY", 9}, {"Undo", 10},    {"NA", 0},         {nullptr, 0},
    };
    test::FakeRule& rule = server.on(listSql).columns({"OBJECT_NAME", "STATUS"});
    QStringList names;
    QList<int> images;
    for (const Case& c : cases) {
        // The size is read before the name is appended, so the names run from OBJ_0 to OBJ_21 and
        // the panel must end at "Total = 22".
        names << QStringLiteral("OBJ_%1").arg(names.size());
        images << c.image;
        // An empty QVariant stands for SQL NULL, which differs from an empty string.
        rule.row({names.last(), c.status ? QVariant(QString::fromLatin1(c.status)) : QVariant()});
    }
    ListView list;
    ImageList4().installInto(list);
    list.addItem(QStringLiteral("stale"));

    setupDBObjectLstView(list, listSql, conn, &panel);

    EXPECT_EQ(itemTexts(list), names);
    EXPECT_EQ(itemImages(list), images);
    // Row 0 is "VALID" and row 2 is "valid": this checks the icon really drawn, beyond the number
    // stored with the item.
    EXPECT_FALSE(list.item(0)->icon(0).isNull());
    EXPECT_TRUE(list.item(2)->icon(0).isNull());
    EXPECT_EQ(panel.text(), QStringLiteral("Total = %1").arg(names.size()));
    EXPECT_EQ(statementsSent(), QStringList{listSql});
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(BrowserFill, TableRowsShowPartitionBeforeOrganisation)
{
    const QString sql = QStringLiteral("select object_name, partitioned, iot_type from tabs");
    server.on(sql)
        .columns({"OBJECT_NAME", "PARTITIONED", "IOT_TYPE"})
        .rows({{"PLAIN", "NO", "NO"},
               {"PARTED", "YES", "NO"},
               {"IOT", "NO", "IOT"},
               {"PARTED_IOT", "YES", "IOT"},
               {"NULL_IOT", "NO", QVariant()},
               {"LOWER", "yes", "no"}});
    ListView list;

    setupDBObjectLstViewTable(list, sql, conn, &panel);

    // A partitioned table gets 3 even when it is index-organised too, so PARTED_IOT shows 3 and
    // IOT alone shows 4. A NULL organisation counts as none, and "yes" in lower case works like
    // "YES".
    EXPECT_EQ(itemImages(list), (QList<int>{0, 3, 4, 3, 0, 3}));
    EXPECT_EQ(panel.text(), QStringLiteral("Total = 6"));
    EXPECT_EQ(statementsSent(), QStringList{sql});
}

TEST_F(BrowserFill, ListBoxCountsTheRowsOfItsOneQueryBeyondSixteenBits)
{
    // Above 32767, the largest signed 16-bit number: a total kept in 16 bits would wrap to 33000 -
    // 65536 = -32536.
    constexpr int count = 33000;
    const QString sql = QStringLiteral("select object_name from many");
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("N%1").arg(i)});
    server.on(sql).columns({"OBJECT_NAME"}).rows(rows);
    QListWidget list;
    list.addItem(QStringLiteral("stale"));

    setupDBObjectView(list, sql, conn, &panel);

    // Stops the test on a wrong count, because item(count - 1) would otherwise be null when it is
    // dereferenced below.
    ASSERT_EQ(list.count(), count);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("N0"));
    EXPECT_EQ(list.item(count - 1)->text(), QStringLiteral("N%1").arg(count - 1));
    EXPECT_EQ(panel.text(), QStringLiteral("Total = %1").arg(count));
    // No separate count statement that could disagree with the rows.
    EXPECT_EQ(statementsSent(), QStringList{sql});
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(BrowserFill, EmptyResultsGiveEmptyListsAndAZeroTotal)
{
    // Columns without rows: the query succeeds and returns nothing, which is a different path from
    // a failing query.
    server.on(listSql).columns({"OBJECT_NAME", "STATUS"});
    QListWidget box;
    box.addItem(QStringLiteral("stale"));
    ListView view;
    view.addItem(QStringLiteral("stale"));

    setupDBObjectView(box, listSql, conn, &panel);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(panel.text(), QStringLiteral("Total = 0"));

    // Puts the marker back after the first fill wrote "Total = 0", so the last check can show that
    // a null panel argument leaves this label untouched.
    panel.setText(QStringLiteral("before"));
    setupDBObjectLstView(view, listSql, conn, nullptr);   // no panel to report into
    EXPECT_EQ(view.itemCount(), 0);
    EXPECT_EQ(panel.text(), QStringLiteral("before"));
}

TEST_F(BrowserFill, AFailingQueryIsShownAndLeavesTheStatusAsItWas)
{
    const QString error = QStringLiteral("ORA-00942: table or view does not exist");
    server.on(listSql).error(error);
    QListWidget box;
    ListView view;
    FlexGrid grid;
    // The order counts: the loop below treats indexes 0 to 2 as the list fills and the rest as
    // grid fills, so a new list fill belongs before the grids and moves that bound.
    const std::function<void()> fills[] = {
        [&] { setupDBObjectView(box, listSql, conn, &panel); },
        [&] { setupDBObjectLstView(view, listSql, conn, &panel); },
        [&] { setupDBObjectLstViewTable(view, listSql, conn, &panel); },
        [&] { loadMSFlexGrid(grid, listSql, conn); },
        [&] { loadMsFlexGridPortrait(grid, listSql, conn); },
    };
    for (std::size_t i = 0; i < std::size(fills); ++i) {
        SCOPED_TRACE(i);
        ui.clear();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        fills[i]();
        if (i < 3) { // the list fills give the pointer back
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
        // Empties the override stack whatever the fill left on it, so one case's wait cursor can't
        // reach the next case or a later test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains(error));
        EXPECT_EQ(panel.text(), QStringLiteral("before"));
    }
}

TEST_F(BrowserFill, AListWithoutTheNameColumnIsAnError)
{
    // The query itself succeeds, but its name column is called NAME instead of OBJECT_NAME. That
    // has to end in one message and no total.
    server.on(listSql).columns({"NAME", "STATUS"}).row({"A", "VALID"});
    ListView view;

    setupDBObjectLstView(view, listSql, conn, &panel);

    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(panel.text(), QStringLiteral("before"));
}

TEST_F(BrowserFill, TabularGridHasCaptionsAndShowsNullAsNull)
{
    const QString sql = QStringLiteral("select * from cols");
    server.on(sql)
        .columns({"OBJECT_NAME", "LAST_DDL_TIME", "Column Name"})
        .rows({{"EMP", "2024-01-02", QVariant()}, {"DEPT", QVariant(), "X"}});
    FlexGrid grid;
    // Starts larger than the result, with text in a cell outside it, so the fill has to shrink the
    // grid to 3 by 3: one caption row plus two data rows.
    grid.setCols(7);
    grid.setRows(9);
    grid.setTextMatrix(5, 5, QStringLiteral("stale"));

    loadMSFlexGrid(grid, sql, conn);

    ASSERT_EQ(grid.rows(), 3);
    ASSERT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 0);
    // Captions turn underscores into spaces and capitalise each word, so LAST_DDL_TIME becomes
    // "Last Ddl Time"; an alias already in that form stays as it is.
    EXPECT_EQ(row(grid, 0), QStringList({"Object Name", "Last Ddl Time", "Column Name"}));
    EXPECT_EQ(row(grid, 1), QStringList({"EMP", "2024-01-02", "NULL"}));
    EXPECT_EQ(row(grid, 2), QStringList({"DEPT", "NULL", "X"}));
    EXPECT_EQ(grid.colWidth(2), asShown(1500));
    EXPECT_EQ(statementsSent(), QStringList{sql});
}

TEST_F(BrowserFill, EmptyTabularGridKeepsItsCaptionsOverOneEmptyRow)
{
    const QString sql = QStringLiteral("select * from nothing");
    server.on(sql).columns({"GRANTEE", "PRIVILEGE"});
    FlexGrid grid;

    loadMSFlexGrid(grid, sql, conn);

    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(row(grid, 0), QStringList({"Grantee", "Privilege"}));
    // The spare row holds empty strings, not the word "NULL" that a real row shows for a missing
    // value.
    EXPECT_EQ(row(grid, 1), QStringList({"", ""}));
}

TEST_F(BrowserFill, PortraitGridTurnsTheFirstRowIntoNamesAndValues)
{
    const QString sql = QStringLiteral("select * from one");
    // Two rows are served but just the first is shown: three columns become three name and value
    // rows under one heading, four in all. X, Y and Z must not appear.
    server.on(sql).columns({"INDEX_NAME", "LAST_ANALYZED", "STATUS"}).rows({{"PK_EMP", QVariant(), "VALID"}, {"X", "Y", "Z"}});
    FlexGrid grid;
    grid.setFixedCols(1);

    loadMsFlexGridPortrait(grid, sql, conn);

    ASSERT_EQ(grid.rows(), 4);
    EXPECT_EQ(row(grid, 0), QStringList({"Name", "Value"}));
    EXPECT_EQ(row(grid, 1), QStringList({"Index Name", "PK_EMP"}));
    // NULL is shown as an empty value here, unlike in the tabular grid, which writes "NULL".
    EXPECT_EQ(row(grid, 2), QStringList({"Last Analyzed", ""}));
    EXPECT_EQ(row(grid, 3), QStringList({"Status", "VALID"}));
    // The font and alignment getters read the current cell, so the "Value" heading has to be made
    // current first.
    grid.setRow(0);
    grid.setCol(1);
    EXPECT_TRUE(grid.cellFontBold());
    EXPECT_EQ(grid.cellAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.colWidth(0), asShown(2000));
    EXPECT_EQ(grid.colWidth(1), asShown(4000));
    EXPECT_EQ(statementsSent(), QStringList{sql});
}

TEST_F(BrowserFill, PortraitOfAnEmptyResultShowsTheNamesOnly)
{
    const QString sql = QStringLiteral("select * from none");
    server.on(sql).columns({"OWNER", "DB_LINK"});
    FlexGrid grid;

    loadMsFlexGridPortrait(grid, sql, conn);

    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(row(grid, 1), QStringList({"Owner", ""}));
    EXPECT_EQ(row(grid, 2), QStringList({"Db Link", ""}));
    // With no row to show, the value column is 2000 twips wide instead of the 4000 it gets when
    // there is one.
    EXPECT_EQ(grid.colWidth(1), asShown(2000));
}
