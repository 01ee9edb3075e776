// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmDisplayColumns.h"

#include "GridSql.h"

#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using widgets::named;

// Lets the user tick which column items of a table are shown. The caller passes in the full list
// and the shown list with getStr(), runs the dialog, then reads the result with setStr(). The
// check states hold the working selection, and OK turns them into the stored comma list. Cancel
// leaves that list empty, so the caller must treat an empty result as no choice.
frmDisplayColumns::frmDisplayColumns(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisplayColumns"));
    setWindowTitle(QStringLiteral("Select Columns"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(widgets::twipsToPixels(5625), widgets::twipsToPixels(6000));
    lstColumns = named(new QListWidget(this), "lstColumns");
    cmdSelAll = named(new QPushButton(QStringLiteral("Select All"), this), "cmdSelAll");
    cmdUnselectAll = named(new QPushButton(QStringLiteral("Unselect All"), this), "cmdUnselectAll");
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstColumns, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelAll);
    buttons->addWidget(cmdUnselectAll);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(cmdUnselectAll, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(cmdOK, &QPushButton::clicked, this, &frmDisplayColumns::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDisplayColumns::getStr(const QString& strI, const QString& strS)
{
    m_allColumns = strI;
    m_shownColumns = strS;
    // Dropping the earlier answer matters when the dialog is used again: without it, Cancel would
    // hand out the previous choice.
    m_chosenColumns.clear();
    fillColumnList();
    // Runs after fillColumnList(), which creates the entries unchecked.
    checkShownColumns();
}

void frmDisplayColumns::setStr(QString& strO) const
{
    strO = m_chosenColumns;
}

void frmDisplayColumns::fillColumnList()
{
    lstColumns->clear();
    for (const QString& column : datatools::splitColumnItems(m_allColumns)) {
        auto* item = new QListWidgetItem(column, lstColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void frmDisplayColumns::checkShownColumns()
{
    const QStringList shown = datatools::splitColumnItems(m_shownColumns);
    for (int i = 0; i < lstColumns->count(); ++i) {
        QListWidgetItem* item = lstColumns->item(i);
        // The whole item text must match, including case. A shown item that is missing from the
        // full list is skipped and does not come back in the result.
        if (shown.contains(item->text(), Qt::CaseSensitive))
            item->setCheckState(Qt::Checked);
    }
}

QString frmDisplayColumns::collectChosenColumns() const
{
    QStringList chosen;
    for (int i = 0; i < lstColumns->count(); ++i) {
        if (lstColumns->item(i)->checkState() == Qt::Checked)
            chosen << lstColumns->item(i)->text();
    }
    // The result follows the order of the full list, not the order of ticking. With ID and
    // to_char(D,'YY') checked it is ID,to_char(D,'YY'), which splits back into two items because
    // the inner comma is inside parentheses.
    return chosen.join(QLatin1Char(','));
}

void frmDisplayColumns::setAllChecked(bool checked)
{
    for (int i = 0; i < lstColumns->count(); ++i)
        lstColumns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void frmDisplayColumns::on_cmdOK_clicked()
{
    m_chosenColumns = collectChosenColumns();
    accept();
}
