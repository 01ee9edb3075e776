// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QLineEdit;
class QRadioButton;

namespace ddl {

// "Add Constraint": a primary-key, unique or check constraint, or a NOT NULL column, on a
// table the opener may preset (and lock) in txtTabName.
class frmConstrName final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmConstrName(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;

private:
    QLineEdit* txtTabName;
    QLineEdit* txtColName;
    QLineEdit* txtConstrName;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QLineEdit* txtChkConstr;
};

} // namespace ddl
