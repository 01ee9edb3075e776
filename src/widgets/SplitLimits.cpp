// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SplitLimits.h"

#include <QSplitter>

#include <algorithm>

namespace widgets {

// Corrects a two-pane splitter after each move of its handle. The handler works out the first
// pane's share, clamps it, resizes the panes if needed and then reports the share. It holds a
// reference to the splitter, which is also its connection context, so it ends with the splitter.
void limitSplit(QSplitter& splitter, float minimum, float maximum, std::function<void(float)> moved)
{
    splitter.setChildrenCollapsible(false);
    QObject::connect(&splitter, &QSplitter::splitterMoved, &splitter,
                     [&splitter, minimum, maximum, moved = std::move(moved)] {
                         const QList<int> sizes = splitter.sizes();
                         const int total = sizes.value(0) + sizes.value(1);
                         if (total <= 0)
                             return;
                         const float share = float(sizes.value(0)) / float(total);
                         const float limited = std::clamp(share, minimum, maximum);
                         if (limited != share) {
                             // With a total of 1000 and a maximum of 0.75, a drag to 900 becomes
                             // 750 and 250.
                             const int first = int(float(total) * limited);
                             splitter.setSizes({first, total - first});
                         }
                         if (moved)
                             moved(limited);
                     });
}

} // namespace widgets
