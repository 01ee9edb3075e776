// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAddTabFK.h"

#include "DialogSql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Every user, as the parent table's schema.
const QString schemasSql = QStringLiteral("select username object_name from SYS.ALL_USERS order by 1");
// The tables of the chosen schema.
const QString tablesSql = QStringLiteral(
    "Select object_name object_name from SYS.ALL_OBJECTS where object_type = 'TABLE' and owner = :owner");
// The parent's primary-key columns in key order.
const QString keyColumnsSql = QStringLiteral(
    "select b.column_name from SYS.ALL_CONSTRAINTS a, ALL_CONS_COLUMNS b WHERE a.owner = b.owner "
    "and a.table_name = b.table_name and a.constraint_name = b.constraint_name and a.constraint_type = 'P' "
    "and a.owner = :owner and a.table_name = :table_name order by b.position asc");

} // namespace

// Builds the form top down: the parent table's schema, name and key list, then the child columns
// between two move buttons, then the constraint name. Choices cascade: a schema fills the table
// names, a table fills its key columns, and OK turns the whole form into one clause kept with
// setStr(). Widgets created here without a parent get one when they are added to a form on the
// group box.
frmAddTabFK::frmAddTabFK(QWidget* parent)
    : DdlDialog(QStringLiteral("frmAddTabFK"), tr("Add Foreign Key"), parent)
    , cmbFKTableSchema(named(new QComboBox, QStringLiteral("cmbFKTableSchema")))
    , cmbFKTableName(named(new QComboBox, QStringLiteral("cmbFKTableName")))
    , lstFKPrimaryKey(named(new QListWidget, QStringLiteral("lstFKPrimaryKey")))
    , lstFKSource(named(new QListWidget(this), QStringLiteral("lstFKSource")))
    , lstFKTarget(named(new QListWidget(this), QStringLiteral("lstFKTarget")))
    , txtFKConstraintName(named(new QLineEdit(this), QStringLiteral("txtFKConstraintName")))
{
    cmbFKTableSchema->setEditable(true);
    cmbFKTableName->setEditable(true);
    // Only the source list is sorted. The target keeps its entries in the order they arrive, and
    // that order becomes the column order of the clause.
    lstFKSource->setSortingEnabled(true);

    auto* parentTable = named(new QGroupBox(tr("Parent table"), this), QStringLiteral("Frame1"));
    auto* parentForm = new QFormLayout(parentTable);
    parentForm->addRow(tr("Table schema"), cmbFKTableSchema);
    parentForm->addRow(tr("Table name"), cmbFKTableName);
    parentForm->addRow(lstFKPrimaryKey);

    auto* cmdFKAddFK = named(new QPushButton(QStringLiteral(">"), this), QStringLiteral("cmdFKAddFK"));
    auto* cmdFKRemoveFK = named(new QPushButton(QStringLiteral("<"), this), QStringLiteral("cmdFKRemoveFK"));
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdFKAddFK);
    moves->addWidget(cmdFKRemoveFK);
    moves->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addWidget(lstFKSource);
    columns->addLayout(moves);
    columns->addWidget(lstFKTarget);

    auto* nameForm = new QFormLayout;
    nameForm->addRow(tr("Constraint name"), txtFKConstraintName);

    auto* cmdFKOK = named(new QPushButton(tr("OK"), this), QStringLiteral("cmdFKOK"));
    cmdFKOK->setDefault(true);
    auto* cmdFKCancel = named(new QPushButton(tr("Cancel"), this), QStringLiteral("cmdFKCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFKOK);
    buttons->addWidget(cmdFKCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parentTable);
    layout->addLayout(columns);
    layout->addLayout(nameForm);
    layout->addLayout(buttons);

    // activated fires for a user's choice and not for a change made in code, so filling a combo
    // does not start the next query by itself.
    connect(cmbFKTableSchema, &QComboBox::activated, this, &frmAddTabFK::on_cmbFKTableSchema_activated);
    connect(cmbFKTableName, &QComboBox::activated, this, &frmAddTabFK::on_cmbFKTableName_activated);
    connect(cmdFKAddFK, &QPushButton::clicked, this, [this] { moveSelected(*lstFKSource, *lstFKTarget); });
    connect(cmdFKRemoveFK, &QPushButton::clicked, this, [this] { moveSelected(*lstFKTarget, *lstFKSource); });
    connect(cmdFKOK, &QPushButton::clicked, this, &frmAddTabFK::on_cmdFKOK_clicked);
    connect(cmdFKCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the schemas are read up front; tables and key columns wait for a choice, because their
// queries need the owner and table as bind values.
void frmAddTabFK::load()
{
    fillCombo(*cmbFKTableSchema, schemasSql);
}

void frmAddTabFK::on_cmbFKTableSchema_activated(int)
{
    fillCombo(*cmbFKTableName, tablesSql, {{QStringLiteral("owner"), cmbFKTableSchema->currentText()}});
}

// Both bind values are the plain combo texts, since the query compares them with names as the
// dictionary stores them.
void frmAddTabFK::on_cmbFKTableName_activated(int)
{
    fillList(*lstFKPrimaryKey, keyColumnsSql,
             {{QStringLiteral("owner"), cmbFKTableSchema->currentText()},
              {QStringLiteral("table_name"), cmbFKTableName->currentText()}});
}

// Builds the clause from the target list, the parent combos and the optional name. For example,
// name FK1, child column DEPT_ID and parent HR.DEPT with ID current give " CONSTRAINT FK1 FOREIGN
// KEY (DEPT_ID) REFERENCES HR.DEPT(ID) ", if the names need no quoting.
QString frmAddTabFK::foreignKeyClause() const
{
    // The child columns are the names typed into the create-table grid, read the same way.
    QStringList columns;
    for (const QString& column : entries(*lstFKTarget))
        columns.append(sqlName(column, tr("column")));
    // Without child columns there is no key to write, so the parent fields are not even checked
    // and the result is empty.
    if (columns.isEmpty())
        return {};
    QString clause;
    const QString name = txtFKConstraintName->text();
    // This is null when no row is current. Only the current row is read, so the clause names at
    // most one parent column.
    const QListWidgetItem* parentColumn = lstFKPrimaryKey->currentItem();
    if (!name.isEmpty())
        clause = QStringLiteral(" CONSTRAINT ") + sqlName(name, tr("constraint name"));
    // With no parent column chosen the key references the parent's primary key: Oracle takes no
    // empty column list.
    const QString parentColumns = parentColumn
        ? u'(' + sqlName(parentColumn->text(), tr("column"), NameCase::Stored) + u')'
        : QString();
    // The leading space lets the clause follow other text directly; a trailing space is added only
    // when the constraint is named.
    clause += QStringLiteral(" FOREIGN KEY (") + columns.join(u',') + QStringLiteral(") REFERENCES ")
              + pickedName(*cmbFKTableSchema, tr("table schema")) + u'.' + pickedName(*cmbFKTableName, tr("table name"))
              + parentColumns + (name.isEmpty() ? QString() : QStringLiteral(" "));
    return clause;
}

void frmAddTabFK::on_cmdFKOK_clicked()
{
    QString clause;
    try {
        // A refused name throws out of the builder. Returning after the message leaves the dialog
        // open with its input intact, and str() is not touched.
        clause = foreignKeyClause();
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return;
    }
    showMessage(clause);
    // The clause must be stored before accept() ends the dialog, because the opener reads it from
    // str() afterwards.
    setStr(clause);
    accept();
}

} // namespace ddl
