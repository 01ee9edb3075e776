// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Types.h"
#include "platform/Ui.h"

#include <QString>

#include <exception>

class QWidget;

namespace Module1 {

// The description a message box shows: every driver message of a database error, else what().
inline QString errorText(const std::exception& error)
{
    return db::errorDescription(error);
}

// The error box of the windows and shared routines: the description, OK, the given title
// (empty: the program's title).
inline void showError(QWidget* parent, const std::exception& error, const QString& title = {})
{
    platform::ui::msgBox(parent, errorText(error), platform::ui::Buttons::Ok, platform::ui::Icon::None, title);
}

} // namespace Module1
