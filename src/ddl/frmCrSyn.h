// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QComboBox;
class QLineEdit;

namespace ddl {

// "Create Synonym": a synonym in one schema for an object of another.
class frmCrSyn final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCrSyn(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    void on_cmbSourceSchema_activated(int index);

    QComboBox* cmbSourceSchema;
    QComboBox* cmbSourceObject;
    QComboBox* cmbSynSchema;
    QLineEdit* txtSyn;
};

} // namespace ddl
