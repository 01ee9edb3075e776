// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IndexDialog.h"

class QComboBox;

namespace ddl {

// "Create Index" with the schema and the table picked from the dictionary.
class frmCrIndex final : public IndexDialog {
    Q_OBJECT
public:
    explicit frmCrIndex(QWidget* parent = nullptr);

protected:
    QString schemaText() const override;
    QString tableText() const override;
    QString sqlTable() const override;
    bool checksSchemaAndTable() const override { return true; }
    void load() override;

private:
    void on_cmbSchema_activated(int index);
    void on_cmbTable_activated(int index);

    QComboBox* cmbSchema;
    QComboBox* cmbTable;
};

} // namespace ddl
