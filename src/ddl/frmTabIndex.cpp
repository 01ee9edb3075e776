// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTabIndex.h"

#include "DialogSql.h"

#include <QFormLayout>
#include <QLineEdit>

namespace ddl {

// Supplies the shared index dialog with a schema and table held in two text boxes. The opener must
// fill both before load runs, since load reads the columns for that table.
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

// NameCase::Stored is passed for both parts, whereas schemaText and tableText return the raw box
// text.
QString frmTabIndex::sqlTable() const
{
    // The opener hands the table as the dictionary stores it.
    return sqlName(txtSchema->text(), tr("schema"), NameCase::Stored) + u'.'
           + sqlName(txtTable->text(), tr("table"), NameCase::Stored);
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
