// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmChildTable.h"

#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QListWidget>
#include <QPushButton>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// Offers a list of table names in a small fixed-size dialog and hands back the one picked.
// choose() builds the dialog on the stack, fills it and runs it modally. Picking an entry stores
// its text and accepts, and any other way out leaves the result empty.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace

frmChildTable::frmChildTable(QWidget* parent)
    : QDialog(parent)
    , lstChildTable(named(new QListWidget(this), "lstChildTable"))
    , cmdClose(named(new QPushButton(QStringLiteral("Close"), this), "cmdClose"))
{
    setObjectName(QStringLiteral("frmChildTable"));
    setWindowTitle(QStringLiteral("Select a Child Table"));
    setFixedSize(twipsToPixels(4680), twipsToPixels(3195));
    lstChildTable->setGeometry(twipsRect(165, 180, 4305, 2205));
    cmdClose->setGeometry(twipsRect(1980, 2670, 1005, 345));
    connect(lstChildTable, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { on_lstChildTable_itemClicked(item->text()); });
    // itemActivated adds the keyboard route, such as Enter on the current entry, to the mouse
    // click above.
    connect(lstChildTable, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { on_lstChildTable_itemClicked(item->text()); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChildTable::setTables(const QStringList& tables)
{
    lstChildTable->clear();
    lstChildTable->addItems(tables);
}

void frmChildTable::on_lstChildTable_itemClicked(const QString& table)
{
    // The pick is stored before accept() ends the modal loop, because choose() reads it right
    // afterwards.
    m_pick = table;
    accept();
}

std::optional<QString> frmChildTable::choose(QWidget* owner, const QStringList& tables)
{
    frmChildTable chooser(owner);
    chooser.setTables(tables);
    if (platform::ui::showModal(chooser) != QDialog::Accepted)
        return std::nullopt;
    // pick() returns a copy, so the answer outlives the local dialog.
    return chooser.pick();
}
