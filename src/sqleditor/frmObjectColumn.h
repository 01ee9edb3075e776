// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sqleditor/SchemaPicker.h"

// Picks a column of a table of a schema; the column goes into the caller's editor as
// " COLUMN". A code editor can take more; a rich-text editor's picker closes after one.
class frmObjectColumn : public sqleditor::SchemaPicker {
    Q_OBJECT
public:
    explicit frmObjectColumn(QWidget* parent = nullptr);

protected:
    void schemaChosen() override;
    void entryChosen(const QString& entry) override;

private:
    void tableChosen();

    QComboBox* cmbTable;
};
