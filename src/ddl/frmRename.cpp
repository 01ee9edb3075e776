// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmRename.h"

#include "DialogSql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ddl {

// Asks for a new table name and builds an ALTER TABLE ... RENAME TO statement for the table given
// by str(). An empty name counts as cancelling the dialog.
frmRename::frmRename(QWidget* parent)
    : CreateDialog(QStringLiteral("frmRename"), tr("Rename Table"), parent)
    , txtRename(named(new QLineEdit(this), QStringLiteral("txtRename")))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* row = new QHBoxLayout;
    row->addWidget(named(new QLabel(tr("Rename Table To"), this), QStringLiteral("lblRename")));
    row->addWidget(txtRename);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(okCancelRow(QStringLiteral("cmdRenOK"), QStringLiteral("cmdRenCancel")));
}

void frmRename::reject()
{
    // The text is cleared before closing, so a cancelled name is not still there if the same
    // dialog is shown again.
    txtRename->clear();
    CreateDialog::reject();
}

std::optional<QString> frmRename::buildStatement()
{
    if (txtRename->text().isEmpty()) {
        reject();
        return std::nullopt;
    }
    // The opener names the browsed schema's table as stored; RENAME alone would act on the
    // connected user's own schema.
    const QString table = sqlQualifiedName(str(), tr("table"), NameCase::Stored);
    // The new name carries no schema, because Oracle renames a table within its own schema.
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO ") + sqlName(txtRename->text(), tr("new name"));
}

} // namespace ddl
