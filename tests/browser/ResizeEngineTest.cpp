// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ResizeEngine.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using namespace browser::resize;

// The setting in inches is turned into twips (1440 to the inch), held between 32% and 40% of the
// inner width, and returned as what exceeds the design width of 4125. For 8 inches in 15000: 11520
// is cut to 6000, and 6000 - 4125 = 1875.
TEST(ResizeEngine, LeftPaneFollowsTheSettingWithinItsShareOfTheWidth)
{
    struct Case {
        double inches;
        int innerWidth;
        int extra;
    };
    const Case cases[] = {
        {8.0, 15000, 1875},   // 11520 wide wanted: 40% of the width
        {3.5, 15000, 915},    // 5040: inside the bounds
        {0.0, 15000, 675},    // 0: 32% of the width
        {8.0, 30000, 7395},   // a wide window takes the whole setting
        {2.0, 30000, 5475},   // 2880 is below 32% of 30000
        {4.0, 14400, 1635},   // 5760 = exactly 40%: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inches << " in, width " << c.innerWidth);
        const int extra = leftPaneExtra(c.inches, c.innerWidth);
        EXPECT_EQ(extra, c.extra);
        // Checked beside the exact figures, so a changed table entry still has to respect the
        // share limits. Both limits are inclusive.
        EXPECT_LE(extra + leftPaneDesignWidth, qRound(leftPaneMaxShare * c.innerWidth));
        EXPECT_GE(extra + leftPaneDesignWidth, qRound(leftPaneMinShare * c.innerWidth));
    }
}

// The first three fields grow by the extra width and the last one shrinks by it. With 500: 4125
// becomes 4625, and 11100 becomes 10600. A negative extra works the same way in reverse.
TEST(ResizeEngine, PaneFieldsDeriveFromTheExtraWidth)
{
    struct Case {
        int extra;
        LeftPaneGeometry geometry;
    };
    const Case cases[] = {
        {0, {4125, 3540, 4230, 11100}},
        {500, {4625, 4040, 4730, 10600}},
        {-300, {3825, 3240, 3930, 11400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const LeftPaneGeometry g = leftPaneGeometry(c.extra);
        EXPECT_EQ(g, c.geometry);
        // The split detail strips always end at the same right edge.
        EXPECT_EQ(g.rightPaneLeft + g.rightPaneWidth, 4230 + 11100);
        EXPECT_EQ(detailStripLeft(Layout::Split, g), g.rightPaneLeft);
        EXPECT_EQ(detailStripLeft(Layout::Whole, g), 0);
    }
}

// The limit is inclusive, and both directions must pass. Height is a double because three quarters
// of 9810 is 7357.5, which no whole number of twips can hit.
TEST(ResizeEngine, NothingIsResizedBelowThreeQuartersOfTheDesignSize)
{
    struct Case {
        double width;
        double height;
        bool applies;
    };
    const Case cases[] = {
        {11520, 7357.5, true},   // exactly 0.75 in both directions
        {11519, 9810, false},    // one twip narrower
        {15360, 7357, false},
        {15360, 9810, true},
        {30000, 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(layoutApplies(c.width, c.height), c.applies);
    }
}

// Each size is the outer size less a constant, with zero as the floor. In the first case 16000 -
// 6000 - 300 = 9700, and the heights lose 1300, 1700 and 3450. Layout::Whole ignores the left pane
// width.
TEST(ResizeEngine, StripsAndListsKeepFixedMarginsToTheWindow)
{
    struct Case {
        Layout layout;
        int outerWidth;
        int outerHeight;
        int leftPaneWidth;
        int stripWidth;
        int stripHeight;
        int typeStrip;
        int list;
    };
    const Case cases[] = {
        {Layout::Split, 16000, 10000, 6000, 9700, 8700, 8300, 6550},
        {Layout::Whole, 16000, 10000, 6000, 15700, 8700, 8300, 6550},
        {Layout::Split, 24000, 15000, 4125, 19575, 13700, 13300, 11550},
        // Much narrower than at load: zero, never negative.
        {Layout::Split, 6000, 2500, 6000, 0, 1200, 800, 0},
        {Layout::Whole, 200, 1000, 6000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outerWidth << " x " << c.outerHeight);
        EXPECT_EQ(detailStripWidth(c.layout, c.outerWidth, c.leftPaneWidth), c.stripWidth);
        EXPECT_EQ(detailStripHeightFor(c.outerHeight), c.stripHeight);
        EXPECT_EQ(typeStripHeight(c.outerHeight), c.typeStrip);
        EXPECT_EQ(objectListHeight(c.outerHeight), c.list);
    }
}

// The first argument is the grid's height at the design size, scaled by inner height over
// designHeight.
TEST(ResizeEngine, QueueGridsScaleWithTheInnerHeight)
{
    EXPECT_DOUBLE_EQ(queueGridHeight(8200, designHeight), 8200);
    EXPECT_DOUBLE_EQ(queueGridHeight(8200, 1.5 * designHeight), 12300);
    EXPECT_DOUBLE_EQ(queueGridHeight(8200, 0.75 * designHeight), 6150);
}

// An extra of 1875 means a left pane of 4125 + 1875 = 6000. The right side gets the rest, the left
// side gives way when the total is smaller, and a negative total counts as zero.
TEST(ResizeEngine, SplitterSizesKeepTheLeftPaneWidthOfLoad)
{
    const LeftPaneGeometry g = leftPaneGeometry(1875);
    EXPECT_EQ(splitSizes(Layout::Split, 16000, g), (SplitSizes{6000, 10000}));
    EXPECT_EQ(splitSizes(Layout::Split, 5000, g), (SplitSizes{5000, 0}));
    EXPECT_EQ(splitSizes(Layout::Whole, 16000, g), (SplitSizes{0, 16000}));
    EXPECT_EQ(splitSizes(Layout::Split, -10, g), (SplitSizes{0, 0}));
}
