// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace widgets {

// Gives a new control its system name as objectName and hands it back, so a window can
// create, name and keep a control in one line: cmdOK = named(new QPushButton(...), "cmdOK").
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace widgets
