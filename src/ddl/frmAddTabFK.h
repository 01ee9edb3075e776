// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace ddl {

// "Add Foreign Key": composes one foreign-key clause for the table the create-table dialog
// defines; runs nothing. The opener fills lstFKSource with the new table's columns and,
// after the dialog closes, reads the clause from str() (empty when none was built).
class frmAddTabFK final : public DdlDialog {
    Q_OBJECT
public:
    explicit frmAddTabFK(QWidget* parent = nullptr);

    // The new table's columns; the opener adds one entry per column.
    QListWidget& sourceColumns() { return *lstFKSource; }

protected:
    void load() override;

private:
    void on_cmbFKTableSchema_activated(int index);
    void on_cmbFKTableName_activated(int index);
    void on_cmdFKOK_clicked();
    // The clause of the chosen columns; empty without any. Throws Refusal.
    QString foreignKeyClause() const;

    QComboBox* cmbFKTableSchema;
    QComboBox* cmbFKTableName;
    QListWidget* lstFKPrimaryKey;
    QListWidget* lstFKSource;
    QListWidget* lstFKTarget;
    QLineEdit* txtFKConstraintName;
};

} // namespace ddl
