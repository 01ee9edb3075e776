// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResizeEngine.h"

#include <algorithm>
#include <cmath>

namespace browser::resize {

namespace {

// Halves round to even, as the window's arithmetic always has.
int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest even, so 2.5 gives 2 and
    // 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

int leftPaneExtra(double lefttbwidthInches, int innerWidth)
{
    int extra = roundHalfEven(lefttbwidthInches * twipsPerInch - leftPaneDesignWidth);
    if (leftPaneMaxShare * innerWidth < extra + leftPaneDesignWidth)
        extra = roundHalfEven(leftPaneMaxShare * innerWidth - leftPaneDesignWidth);
    // With 3 inches and an inner width of 15360, the wish is 4320 twips but the minimum share is
    // 4915.2, so the result is 790 and the pane 4915 wide.
    if (leftPaneMinShare * innerWidth > extra + leftPaneDesignWidth)
        extra = roundHalfEven(leftPaneMinShare * innerWidth - leftPaneDesignWidth);
    return extra;
}

LeftPaneGeometry leftPaneGeometry(int leftPaneExtra)
{
    // An extra of 790 gives 4915, 4330, 5020 and 10310; left edge plus width stays 15330 whatever
    // the extra.
    return {leftPaneExtra + leftPaneDesignWidth, leftPaneExtra + listWidthOffset,
            leftPaneExtra + rightPaneLeftOffset, rightPaneSpan - leftPaneExtra};
}

bool layoutApplies(double innerWidth, double innerHeight)
{
    // Both limits are inclusive: 11520 wide and 7357.5 high still pass.
    return innerWidth / designWidth >= lowerLimitRatio && innerHeight / designHeight >= lowerLimitRatio;
}

int detailStripWidth(Layout layout, int outerWidth, int leftPaneWidth)
{
    const int width = outerWidth - detailStripWidthMargin - (layout == Layout::Split ? leftPaneWidth : 0);
    return std::max(0, width);
}

int detailStripHeightFor(int outerHeight)
{
    return std::max(0, outerHeight - detailStripHeightMargin);
}

int typeStripHeight(int outerHeight)
{
    return std::max(0, outerHeight - typeStripHeightMargin);
}

int objectListHeight(int outerHeight)
{
    // Subtracts from the already clamped strip height, so a list shows only above 3450 twips of
    // outer height.
    return std::max(0, typeStripHeight(outerHeight) - objectListHeightMargin);
}

double queueGridHeight(double recordedHeight, double innerHeight)
{
    return innerHeight / designHeight * recordedHeight;
}

int detailStripLeft(Layout layout, const LeftPaneGeometry& geometry)
{
    return layout == Layout::Split ? geometry.rightPaneLeft : 0;
}

SplitSizes splitSizes(Layout layout, int total, const LeftPaneGeometry& geometry)
{
    total = std::max(0, total);
    if (layout == Layout::Whole)
        return {0, total};
    // A splitter narrower than the left pane gives it everything: 3000 against 4915 yields 3000
    // and 0, so the parts still add up to the total.
    const int left = std::min(geometry.leftPaneWidth, total);
    return {left, total - left};
}

} // namespace browser::resize
