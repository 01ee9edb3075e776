// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmObject.h"

#include "sqleditor/EditorTarget.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// The tables of one owner.
const QString kTables = QStringLiteral("SELECT table_name FROM SYS.ALL_TABLES WHERE owner = :owner");

} // namespace

frmObject::frmObject(QWidget* parent)
    : SchemaPicker("frmObject", QStringLiteral("Select Schema and Table"), 5130, 3705, parent)
{
}

void frmObject::schemaChosen()
{
    // The list is emptied before the query, so a query that fails cannot leave another schema's
    // tables on show. The owner goes in as a bind value, not as part of the SQL text.
    lstObject->clear();
    fill([this] {
        Module1::popList(kTables, *lstObject, connection(), {{QStringLiteral("owner"), cmbSchema->currentText()}});
    });
}

void frmObject::entryChosen(const QString& entry)
{
    // Schema HR and table EMP go in as " HR.EMP "; the blanks keep the name apart from the text on
    // either side.
    const QString name = cmbSchema->currentText() + QLatin1Char('.') + entry;
    sqleditor::insertIntoTarget(txtControl(), QLatin1Char(' ') + name + QLatin1Char(' '), sqleditor::ColourAfter::Inserted);
}
