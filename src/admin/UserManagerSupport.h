// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/WaitCursor.h"

#include <QStringList>

#include <exception>

class QListWidget;
class QWidget;

// Small helpers the two source files of the user and role manager share.
namespace admin::detail {

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Holds the busy pointer for a scope, so every way out restores the default one.
using BusyCursor = widgets::WaitCursor;

// The window's error box: the failure's description, OK, the program's title.
void errorBox(QWidget* parent, const std::exception& error);

// Gives every item of the list a check box, unchecked.
void makeCheckList(QListWidget& list);
void uncheckAll(QListWidget& list);
// The texts of the checked items, in list order.
QStringList checkedTexts(const QListWidget& list);

} // namespace admin::detail
