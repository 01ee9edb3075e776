// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/UserManagerSupport.h"

#include "core/ErrorText.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QListWidget>

namespace admin::detail {

void errorBox(QWidget* parent, const std::exception& error)
{
    platform::ui::msgBox(parent, Module1::errorText(error));
}

void makeCheckList(QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        // Adds to the item's flags, so it stays selectable and enabled as before.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The box is drawn only once the item has a check state; the flag alone merely lets the
        // user toggle it.
        item->setCheckState(Qt::Unchecked);
    }
}

void uncheckAll(QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(Qt::Unchecked);
    // Selection is separate from the check marks and would otherwise stay highlighted.
    list.clearSelection();
}

QStringList checkedTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->checkState() == Qt::Checked)
            texts << list.item(i)->text();
    }
    return texts;
}

} // namespace admin::detail
