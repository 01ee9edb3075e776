// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ddl {

// "Tavik - Grant": object privileges on a table (preset by the opener in txtTableName) to a user.
class frmGrant final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmGrant(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    bool showsStatement() const override { return true; }
    void load() override;

private:
    QString granteeName() const;
    void on_Check1_toggled(bool allPrivileges);

    QLineEdit* txtTableName;
    QComboBox* cmbUserGrant;
    QCheckBox* Check1;
    // Alter, Control, Delete, Index, Insert, References, Select, Update: Check2 to Check9.
    std::array<QCheckBox*, 8> m_privileges{};
    QCheckBox* Check13;
};

} // namespace ddl
