// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QToolBar;

namespace widgets {

// A toolbar named `name` from its buttons in index order, '|' between them: "-" is a
// separator, "[Text]" a button shown with that text and no tooltip, anything else a button
// with that text as its tooltip. Buttons are named <name>Button<n> (1-based, separators
// counted) and a press calls `pressed` with n.
QToolBar* makeButtonBar(const QString& name, const QString& buttons, const std::function<void(int)>& pressed);

} // namespace widgets
