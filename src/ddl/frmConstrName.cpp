// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmConstrName.h"

#include "DialogSql.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ddl {

// Collects a table, columns, a constraint name and one of four kinds, and turns them into a single
// ALTER TABLE statement. The constructor lays out the fields and takes its OK and Cancel buttons
// from the base class. buildStatement() then reads the widgets afresh, so nothing is kept between
// attempts. The check condition sits beside its radio button and is read for that kind alone.
frmConstrName::frmConstrName(QWidget* parent)
    : CreateDialog(QStringLiteral("frmConstrName"), tr("Add Constraint"), parent)
    , txtTabName(named(new QLineEdit(this), QStringLiteral("txtTabName")))
    , txtColName(named(new QLineEdit(this), QStringLiteral("txtColName")))
    , txtConstrName(named(new QLineEdit(this), QStringLiteral("txtConstrName")))
    , Option1(named(new QRadioButton(tr("Primary Key")), QStringLiteral("Option1")))
    , Option2(named(new QRadioButton(tr("Unique")), QStringLiteral("Option2")))
    , Option3(named(new QRadioButton(tr("Not Null")), QStringLiteral("Option3")))
    , Option4(named(new QRadioButton(tr("Check")), QStringLiteral("Option4")))
    , txtChkConstr(named(new QLineEdit, QStringLiteral("txtChkConstr")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Table name"), txtTabName);
    form->addRow(tr("Column"), txtColName);
    form->addRow(tr("Constraint name"), txtConstrName);

    // One frame, so the four kinds exclude each other.
    auto* kinds = new QGroupBox(this);
    auto* grid = new QGridLayout(kinds);
    grid->addWidget(Option1, 0, 0);
    grid->addWidget(Option2, 1, 0);
    grid->addWidget(Option3, 2, 0);
    grid->addWidget(Option4, 3, 0);
    grid->addWidget(txtChkConstr, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kinds);
    layout->addLayout(okCancelRow());
}

std::optional<QString> frmConstrName::buildStatement()
{
    const QString table = sqlQualifiedName(txtTabName->text(), tr("table name"));
    // A lambda delays reading the columns until a branch needs them, so a bad constraint name is
    // reported before a bad column.
    const auto columns = [this] { return sqlNameList(txtColName->text(), tr("column")); };
    // NOT NULL goes through MODIFY and takes no constraint name, so this branch must come before
    // the name is read. Table EMP and column NAME give "Alter table EMP modify NAME NOT NULL".
    if (Option3->isChecked())
        return QStringLiteral("Alter table ") + table + QStringLiteral(" modify ") + columns() + QStringLiteral(" NOT NULL");
    QString sql = QStringLiteral("Alter table ") + table + QStringLiteral(" add constraint ")
                  + sqlName(txtConstrName->text(), tr("constraint name"));
    // The check text is appended as typed after the column: SAL with "> 0" gives "Check (SAL  >
    // 0)".
    if (Option1->isChecked())
        sql += QStringLiteral(" Primary Key (") + columns() + u')';
    else if (Option2->isChecked())
        sql += QStringLiteral(" Unique (") + columns() + u')';
    else if (Option4->isChecked())
        sql += QStringLiteral(" Check (") + columns() + QStringLiteral("  ") + txtChkConstr->text() + u')';
    return sql;
}

} // namespace ddl
