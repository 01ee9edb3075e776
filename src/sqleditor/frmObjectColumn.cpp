// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmObjectColumn.h"

#include "platform/CodeEditor.h"
#include "sqleditor/EditorTarget.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// The tables of one owner.
const QString kTables = QStringLiteral("SELECT table_name FROM SYS.ALL_TABLES WHERE owner = :owner");
// The columns of one table.
const QString kColumns =
    QStringLiteral("SELECT column_name FROM SYS.ALL_TAB_COLUMNS WHERE owner = :owner AND table_name = :tname");

} // namespace

frmObjectColumn::frmObjectColumn(QWidget* parent)
    : SchemaPicker("frmObjectColumn", QStringLiteral("Select Schema, Table and Column"), 5010, 4995, parent)
    , cmbTable(new QComboBox(this))
{
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    insertAboveList(cmbTable);
    // currentIndexChanged reports changes made by code as well as by the user. The lambda drops
    // the index, since tableChosen reads the combo's text itself.
    connect(cmbTable, &QComboBox::currentIndexChanged, this, [this] { tableChosen(); });
}

void frmObjectColumn::schemaChosen()
{
    // The columns stay as they were until a table is chosen.
    fill([this] { fillCombo(*cmbTable, kTables, {{QStringLiteral("owner"), cmbSchema->currentText()}}); });
}

void frmObjectColumn::tableChosen()
{
    // Emptied before the query, so the columns of the table chosen before do not stay if it fails.
    // Both the owner and the table name are bound, as tables of different schemas can share a
    // name.
    lstObject->clear();
    fill([this] {
        Module1::popList(kColumns, *lstObject, connection(),
                         {{QStringLiteral("owner"), cmbSchema->currentText()},
                          {QStringLiteral("tname"), cmbTable->currentText()}});
    });
}

// Only the column name goes in, with a blank in front: SAL becomes " SAL". The schema and table
// serve just to find it.
void frmObjectColumn::entryChosen(const QString& entry)
{
    QWidget* target = txtControl();
    sqleditor::insertIntoTarget(target, QLatin1Char(' ') + entry, sqleditor::ColourAfter::Black);
    // A target that is not a code editor ends the dialog after one column. Without a target the
    // picker stays open.
    if (target && !qobject_cast<platform::CodeEditor*>(target))
        accept();
}
