// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCrIndex.h"

#include "DialogSql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QListWidget>

namespace ddl {

namespace {

// Every user, as the index's schema.
const QString schemasSql = QStringLiteral("select username object_name from SYS.ALL_USERS order by username");
// The tables of the chosen schema.
const QString tablesSql =
    QStringLiteral("select table_name object_name from SYS.ALL_TABLES where owner = :owner");

} // namespace

// Adds the schema and table pickers to the index form of the base class. Neither combo is
// editable, so their texts are list entries, or empty when nothing is current.
frmCrIndex::frmCrIndex(QWidget* parent)
    : IndexDialog(QStringLiteral("frmCrIndex"), QStringLiteral("optIndexType"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , cmbTable(named(new QComboBox(this), QStringLiteral("cmbTable")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Schema"), cmbSchema);
    form->addRow(tr("Table"), cmbTable);
    finishLayout(form);
    connect(cmbSchema, &QComboBox::activated, this, &frmCrIndex::on_cmbSchema_activated);
    connect(cmbTable, &QComboBox::activated, this, &frmCrIndex::on_cmbTable_activated);
}

// Gives the table as it is written in SQL, while schemaText() and tableText() return the bare
// combo texts.
QString frmCrIndex::sqlTable() const
{
    return pickedName(*cmbSchema, tr("schema")) + u'.' + pickedName(*cmbTable, tr("table"));
}

QString frmCrIndex::schemaText() const
{
    return cmbSchema->currentText();
}

QString frmCrIndex::tableText() const
{
    return cmbTable->currentText();
}

void frmCrIndex::load()
{
    fillCombo(*cmbSchema, schemasSql);
}

void frmCrIndex::on_cmbSchema_activated(int)
{
    // The listed columns belong to a table of the previous schema, so both lists are emptied
    // before the table names change. They fill again once a table is picked.
    lstSource->clear();
    lstTarget->clear();
    fillCombo(*cmbTable, tablesSql, {{QStringLiteral("owner"), cmbSchema->currentText()}});
}

void frmCrIndex::on_cmbTable_activated(int)
{
    // The schema and table are passed as plain text, the form in which the dictionary stores them.
    fillColumns(cmbSchema->currentText(), cmbTable->currentText());
}

} // namespace ddl
