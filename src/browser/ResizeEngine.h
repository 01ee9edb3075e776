// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The browser's pane proportions and limits, in twips, as pure functions. The window turns
// them into splitter sizes and minimum sizes; Qt's layouts do the rest of the fitting.
namespace browser::resize {

inline constexpr int twipsPerInch = 1440;

// The window's reference inner size; below three quarters of it a size change alters nothing.
inline constexpr double designWidth = 15360;
inline constexpr double designHeight = 9810;
inline constexpr double lowerLimitRatio = 0.75;

// The left pane: `lefttbwidth` inches, kept between these shares of the inner width (the
// upper bound applied first).
inline constexpr double leftPaneMaxShare = 0.4;
inline constexpr double leftPaneMinShare = 0.32;

// The left pane's design width; the pane fields are offsets from it.
inline constexpr int leftPaneDesignWidth = 4125;
inline constexpr int listWidthOffset = 3540;      // object lists: 585 narrower than the pane
inline constexpr int rightPaneLeftOffset = 4230;  // detail strips: 105 right of the pane
inline constexpr int rightPaneSpan = 11100;       // the split detail strips end at 4230 + 11100

// Margins of the outer window size taken by frame, toolbar, status bar and the panes' gaps.
inline constexpr int detailStripWidthMargin = 300;
inline constexpr int detailStripHeightMargin = 1300;
inline constexpr int typeStripHeightMargin = 1700;   // tbMain, tbMain2, tvMain
inline constexpr int objectListHeightMargin = 1750;  // below the type strips' tabs and toolbars

// Detail strips' rectangle before the first resize.
inline constexpr int detailStripTop = 435;
inline constexpr int detailStripHeight = 8800;

enum class Layout { Split, Whole };

// How much wider than its design width the left pane is (negative when narrower), from the
// `lefttbwidth` setting and the inner width; computed once when the window opens.
int leftPaneExtra(double lefttbwidthInches, int innerWidth);

struct LeftPaneGeometry {
    int leftPaneWidth = 0;   // tbMain, tbMain2, tvMain
    int listWidth = 0;       // every object list
    int rightPaneLeft = 0;   // detail strips' left edge in the split layout
    int rightPaneWidth = 0;  // detail strips' width before the first resize
    friend bool operator==(const LeftPaneGeometry&, const LeftPaneGeometry&) = default;
};
LeftPaneGeometry leftPaneGeometry(int leftPaneExtra);

// True when a window of this inner size is at or above the lower limit in both directions.
bool layoutApplies(double innerWidth, double innerHeight);

// Sizes from the window's outer size; never negative (a window made much narrower than at
// load, still above the limit, would otherwise give the split strips a negative width).
int detailStripWidth(Layout layout, int outerWidth, int leftPaneWidth);
int detailStripHeightFor(int outerHeight);
int typeStripHeight(int outerHeight);
int objectListHeight(int outerHeight);

// The two queue grids follow the inner height in proportion to the reference height.
double queueGridHeight(double recordedHeight, double innerHeight);

// The detail strips' left edge on a layout switch.
int detailStripLeft(Layout layout, const LeftPaneGeometry& geometry);

// Splitter sizes in twips for a splitter `total` wide: in the split layout the left pane keeps
// the width it got at load and the detail strips take the rest; in the whole layout they take
// everything.
struct SplitSizes {
    int left = 0;
    int right = 0;
    friend bool operator==(const SplitSizes&, const SplitSizes&) = default;
};
SplitSizes splitSizes(Layout layout, int total, const LeftPaneGeometry& geometry);

} // namespace browser::resize
