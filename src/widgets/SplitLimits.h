// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QSplitter;

namespace widgets {

// Keeps the first pane of a two-pane splitter between `minimum` and `maximum` (shares of both
// panes' joint size) whatever the user drags, so neither pane can be dragged out of sight.
// `moved` gets the first pane's share after each drag, limits applied.
void limitSplit(QSplitter& splitter, float minimum, float maximum, std::function<void(float)> moved = {});

} // namespace widgets
