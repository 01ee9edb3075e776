// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

// Declares a dialog that turns an owner, a name and a few numbers into one statement: load() lists
// the owners, the cache box shows its number field, and buildStatement() reads the widgets.
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ddl {

// "Create Sequence".
class frmCrSeq final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCrSeq(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    void on_Check2_toggled(bool cache);

    QComboBox* cmbSchema;
    QLineEdit* txtSequence;
    QLineEdit* txtStart;
    QLineEdit* txtIncrement;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QLineEdit* txtCache;
    QLineEdit* txtMaxVal;
};

} // namespace ddl
