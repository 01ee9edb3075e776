// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QHeaderView>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using widgets::ListView;

namespace {

// Checks ListView's headers, items, small icons, sorting and header clicks, mostly without showing
// the view. Items are added first and then read back in display order through texts(), which is
// how the sort tests see their result. Header widths are given in twips, and small icons are
// numbered from 1 in the order they were added, with 0 for none.
QStringList texts(const ListView& view, int column = 0)
{
    QStringList result;
    for (int i = 0; i < view.itemCount(); ++i)
        result << view.item(i)->text(column);
    return result;
}

// A filled pixmap makes a non-null icon, so isNull() can tell an item with an icon from one
// without.
QIcon colourIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

TEST(ListView, IsAReportListWithoutRootDecoration)
{
    ListView view;
    EXPECT_FALSE(view.rootIsDecorated());
    EXPECT_EQ(view.columnHeaderCount(), 0);
}

TEST(ListView, HoldsColumnHeadersAndItemsWithSubItems)
{
    ListView view;
    view.addColumnHeader("NAME", 2100);
    view.addColumnHeader("VALUE");
    // Sub-items start at column 1, so "1" stands under VALUE. The second one, "extra", has no
    // header and does not add one.
    view.addItem("a", {"1", "extra"});
    view.addItem("b");

    EXPECT_EQ(view.columnHeaderCount(), 2);
    EXPECT_EQ(view.columnHeaderText(0), "NAME");
    EXPECT_EQ(view.columnHeaderText(1), "VALUE");
    EXPECT_EQ(view.columnWidth(0), widgets::twipsToPixels(2100));
    EXPECT_EQ(texts(view), QStringList({"a", "b"}));
    EXPECT_EQ(view.item(0)->text(1), "1");

    view.clearColumnHeaders();
    view.clearItems();
    EXPECT_EQ(view.columnHeaderCount(), 0);
    EXPECT_EQ(view.itemCount(), 0);
    // After clearing, numbering starts over and the new header is column 0.
    view.addColumnHeader("AGAIN");
    EXPECT_EQ(view.columnHeaderText(0), "AGAIN");
}

TEST(ListView, GivesItemsSmallIconsByNumberOrKey)
{
    ListView view;
    view.addColumnHeader("X");
    // "proc" becomes icon 1 and "func" icon 2, so a key and a number can name the same icon.
    view.addSmallIcon(colourIcon(Qt::red), "proc");
    view.addSmallIcon(colourIcon(Qt::blue), "func");
    auto* byNumber = view.addItem("one");
    auto* byKey = view.addItem("two");
    auto* unknown = view.addItem("three");

    view.setItemSmallIcon(byNumber, 2);
    view.setItemSmallIcon(byKey, "proc");
    // Only two icons exist, so number 9 leaves the item without a picture.
    view.setItemSmallIcon(unknown, 9);

    EXPECT_EQ(ListView::itemSmallIcon(byNumber), 2);
    EXPECT_EQ(ListView::itemSmallIcon(byKey), 1);
    EXPECT_FALSE(byNumber->icon(0).isNull());
    EXPECT_TRUE(unknown->icon(0).isNull());
}

TEST(ListView, AddsManyItemsAtOnceInOrderWithTheIconOfTheirPlace)
{
    ListView view;
    view.addColumnHeader("X");
    view.addSmallIcon(colourIcon(Qt::red));
    view.addSmallIcon(colourIcon(Qt::blue));
    view.addItem("first");

    // Fewer icon numbers than texts: the rest get none.
    view.addItems({"b", "a", "c", "d"}, {2, 0, 9});

    EXPECT_EQ(texts(view), QStringList({"first", "b", "a", "c", "d"}));
    QList<int> icons;
    for (int i = 0; i < view.itemCount(); ++i)
        icons << ListView::itemSmallIcon(view.item(i));
    // "first" was added without an icon, "a" was given 0, and "d" lies past the end of the number
    // list. "c" keeps its 9 although no picture belongs to it.
    EXPECT_EQ(icons, QList<int>({0, 2, 0, 9, 0}));
    EXPECT_FALSE(view.item(1)->icon(0).isNull());
    EXPECT_TRUE(view.item(3)->icon(0).isNull()) << "a number beyond the icons shows none";

    // A sorted list orders a batch like single items.
    view.setSorted(true);
    view.addItems({"B", "0"});
    // Applies the order before the texts are read, so that the new items are in their places.
    view.applySort();
    // "B" and "b" stand together between "a" and "c", since case does not count.
    EXPECT_EQ(texts(view), QStringList({"0", "a", "B", "b", "c", "d", "first"}));
}

TEST(ListView, SortsByTheTextOfTheSortKeyIgnoringCase)
{
    ListView view;
    view.addColumnHeader("A");
    view.addColumnHeader("B");
    view.addItem("b", {"2"});
    view.addItem("C", {"10"});
    view.addItem("a", {"3"});

    // Switching sorting on also orders the items that are already there.
    view.setSorted(true);
    EXPECT_EQ(texts(view), QStringList({"a", "b", "C"}));
    // The sort key is a column counted from 0, so 1 means the first sub-item.
    view.setSortKey(1);
    EXPECT_EQ(texts(view, 1), QStringList({"10", "2", "3"}));   // text, not numbers
    view.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(texts(view, 1), QStringList({"3", "2", "10"}));

    view.addItem("late", {"25"});
    view.applySort();
    // As text, "25" is greater than "2" but less than "3", so in descending order it lands between
    // them.
    EXPECT_EQ(texts(view, 1), QStringList({"3", "25", "2", "10"}));
}

TEST(ListView, AHeaderClickOnlyReportsTheColumn)
{
    ListView view;
    view.addColumnHeader("A", 1500);
    view.addColumnHeader("B", 1500);
    view.addItem("b");
    view.addItem("a");
    // With sorting on, a header that sorted by itself would flip the order to "b", "a".
    view.setSorted(true);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &ListView::columnClicked);

    QHeaderView* header = view.header();
    // A header takes its mouse events on its viewport, so the click is sent there, 5 pixels into
    // column 0.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));

    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    // Gives any sorting queued by the click a chance to run before the order is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(view), QStringList({"a", "b"}));
    EXPECT_EQ(view.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}
