// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IndexDialog.h"

class QLineEdit;

namespace ddl {

// "Create Index" on the table its opener writes into txtSchema and txtTable.
class frmTabIndex final : public IndexDialog {
    Q_OBJECT
public:
    explicit frmTabIndex(QWidget* parent = nullptr);

protected:
    QString schemaText() const override;
    QString tableText() const override;
    QString sqlTable() const override;
    bool checksSchemaAndTable() const override { return false; }
    // The column list, read once for the table named when the dialog first shows.
    void load() override;

private:
    QLineEdit* txtSchema;
    QLineEdit* txtTable;
};

} // namespace ddl
