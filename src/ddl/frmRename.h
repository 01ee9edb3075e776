// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QLineEdit;

namespace ddl {

// "Rename Table": renames the table named by setStr (owner + "." + table) with RENAME, which
// acts on the connected user's own schema.
class frmRename final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmRename(QWidget* parent = nullptr);

    void reject() override;

protected:
    std::optional<QString> buildStatement() override;

private:
    QLineEdit* txtRename;
};

} // namespace ddl
