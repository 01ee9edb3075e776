// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QToolBar;

namespace widgets {

// A toolbar named `name` from its buttons in index order, '|' between them: "-" is a
// separator, "[Text]" a button shown with that text and no tooltip, anything else a button
// with that text as its tooltip. Buttons are named <name>Button<n> (1-based, separators
// counted) and a press calls `pressed` with n. Buttons show their pictures (showPictures).
QToolBar* makeButtonBar(const QString& name, const QString& buttons, const std::function<void(int)>& pressed);

// The picture of a toolbar button chosen by what the button does, read from its caption
// ("Drop table", "Filter data"); a null icon for a caption no picture fits.
QIcon buttonIcon(const QString& caption);

// Gives every button of `bar` its picture by its tooltip (its text when it has none) and shows
// the pictures alone, so a row of buttons fits a narrow pane; the caption stays the tooltip.
void showPictures(QToolBar& bar);

} // namespace widgets
