// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmRenameTbsp.h"

#include "admin/storage/StorageSupport.h"
#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "platform/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a new tablespace name and sends one ALTER TABLESPACE statement over the dialog's
// connection. OK passes through a chain of checks: nothing to do closes the dialog, while an
// invalid name, a declined confirmation or a database error leaves it open with the text intact.
// Connection and old name come from the ToolDialog base and have to be set before OK is clicked,
// or the click closes the dialog without renaming.
frmRenameTbsp::frmRenameTbsp(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmRenameTbsp"));
    setWindowTitle(QStringLiteral("Rename Tablespace"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Rename Tablespace to"), this));
    txtNewTbsp = new QLineEdit(this);
    txtNewTbsp->setObjectName(QStringLiteral("txtNewTbsp"));
    layout->addWidget(txtNewTbsp);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmRenameTbsp::onOk);
    connect(CancelButton, &QPushButton::clicked, this, &frmRenameTbsp::onCancel);
}

void frmRenameTbsp::onOk()
{
    const QString newName = txtNewTbsp->text().trimmed();
    if (newName.isEmpty() || !connection() || str().isEmpty()) {
        accept();
        return;
    }
    // A name that is not an identifier is never sent; the dialog stays open to correct it.
    if (!admin::isOracleIdentifier(newName)) {
        platform::ui::msgBox(this, QStringLiteral("\"%1\" is not a valid tablespace name.").arg(newName));
        return;
    }
    // DDL commits the open transaction in Oracle, so the user is asked before pending work is
    // affected.
    if (!Module1::confirmPendingWork(connection(), QStringLiteral("renaming the tablespace"), this))
        return;
    try {
        // The old name is quoted and thus matched in its exact case. The new one goes in as typed,
        // so Oracle stores users2 as USERS2.
        connection()->execute(QStringLiteral("ALTER TABLESPACE ") + Module1::quoteIdentifier(str())
                              + QStringLiteral(" RENAME TO ") + newName);
    } catch (const std::exception& e) {
        // A refused rename is told, and the dialog stays open.
        platform::ui::msgBox(this, Module1::errorText(e));
        return;
    }
    accept();
}

void frmRenameTbsp::onCancel()
{
    txtNewTbsp->clear();
    reject();
}
