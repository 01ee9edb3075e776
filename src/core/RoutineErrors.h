// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Types.h"
#include "platform/Ui.h"

#include <QString>

#include <exception>

class QWidget;

namespace Module1::detail {

inline QString errorText(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error))
        return dbError->description();
    return QString::fromUtf8(error.what());
}

// The shared routines that catch their errors show them with OK and the program's title.
inline void showError(QWidget* parent, const std::exception& error)
{
    platform::ui::msgBox(parent, errorText(error));
}

} // namespace Module1::detail
