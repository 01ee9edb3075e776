// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmSetVar.h"

#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// The order has to match the titles set in the VariableDialog constructor. DatatypeColumn exists
// only when the dialog was made with data types.
enum Column { NameColumn = 0, ValueColumn = 1, DatatypeColumn = 2 };

} // namespace

VariableDialog::VariableDialog(const char* name, const QString& caption, bool withDatatype, QWidget* parent)
    : QDialog(parent)
    , m_withDatatype(withDatatype)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    dgVar = named(new QTableWidget(this), "dgVar");
    QStringList titles{QStringLiteral("Name"), QStringLiteral("Value")};
    if (withDatatype)
        titles.append(QStringLiteral("Datatype"));
    dgVar->setColumnCount(int(titles.size()));
    dgVar->setHorizontalHeaderLabels(titles);
    dgVar->setColumnWidth(NameColumn, twipsToPixels(2000));
    dgVar->setColumnWidth(ValueColumn, twipsToPixels(4000));
    // The last column takes the remaining width. Without data types that is the Value column, so
    // its own width counts only in the form with three columns.
    dgVar->horizontalHeader()->setStretchLastSection(true);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dgVar);
    layout->addLayout(buttons);
    resize(twipsToPixels(withDatatype ? 10230 : 6645), twipsToPixels(withDatatype ? 3255 : 3270));

    connect(cmdOK, &QPushButton::clicked, this, &VariableDialog::on_cmdOK_clicked);
    // Cancel goes straight to reject(). Nothing is written to the caller's table before OK, so
    // there is nothing to undo.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VariableDialog::setRs(sqleditor::VarTable& table)
{
    // Only the address is kept, so the table must live until the dialog has finished.
    m_table = &table;
    // Grid row and table index are the same number, and on_cmdOK_clicked relies on that when it
    // writes back. The grid is therefore not to be sorted.
    dgVar->setRowCount(int(table.size()));
    for (int row = 0; row < table.size(); ++row) {
        const sqleditor::VarRow& var = table.at(row);
        auto* name = new QTableWidgetItem(var.name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        dgVar->setItem(row, NameColumn, name);
        dgVar->setItem(row, ValueColumn, new QTableWidgetItem(var.value));
        if (m_withDatatype) {
            // A variable without a chosen type is offered as a string.
            auto* lstDataType = new QComboBox(dgVar);
            lstDataType->setObjectName(QStringLiteral("lstDataType"));
            lstDataType->addItems(sqleditor::bindDataTypes());
            // setCurrentText picks the matching entry of a combo that cannot be edited. A stored
            // type that is not in the list changes nothing, and the first entry stays selected.
            lstDataType->setCurrentText(var.datatype.isEmpty() ? QStringLiteral("String") : var.datatype);
            dgVar->setCellWidget(row, DatatypeColumn, lstDataType);
        }
    }
}

void VariableDialog::on_cmdOK_clicked()
{
    // A cell still being typed in was committed when OK took the focus from it.
    if (m_table) {
        // Both sizes bound the loop, so a table that grew or shrank since setRs is not read past
        // the end of either side.
        for (int row = 0; row < m_table->size() && row < dgVar->rowCount(); ++row) {
            sqleditor::VarRow& var = (*m_table)[row];
            var.value = dgVar->item(row, ValueColumn)->text();
            // Without the third column cellWidget returns null, the cast fails and the row's
            // datatype keeps its old value.
            if (auto* type = qobject_cast<QComboBox*>(dgVar->cellWidget(row, DatatypeColumn)))
                var.datatype = type->currentText();
        }
    }
    accept();
}

// Two columns only: a substitution variable is replaced as text and needs no data type here.
frmSetVar::frmSetVar(QWidget* parent)
    : VariableDialog("frmSetVar", QStringLiteral("Replace Placeholder Parameters (&)"), false, parent)
{
}

frmSetBind::frmSetBind(QWidget* parent)
    : VariableDialog("frmSetBind", QStringLiteral("Replace Bind Variables (:)"), true, parent)
{
}
