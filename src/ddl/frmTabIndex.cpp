// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTabIndex.h"

#include <QFormLayout>
#include <QLineEdit>

namespace ddl {

frmTabIndex::frmTabIndex(QWidget* parent)
    : IndexDialog(QStringLiteral("frmTabIndex"), QStringLiteral("optIndType"), parent)
    , txtSchema(named(new QLineEdit(this), QStringLiteral("txtSchema")))
    , txtTable(named(new QLineEdit(this), QStringLiteral("txtTable")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Schema"), txtSchema);
    form->addRow(tr("Table"), txtTable);
    finishLayout(form);
}

QString frmTabIndex::schemaText() const
{
    return txtSchema->text();
}

QString frmTabIndex::tableText() const
{
    return txtTable->text();
}

void frmTabIndex::load()
{
    fillColumns(txtSchema->text(), txtTable->text());
}

} // namespace ddl
