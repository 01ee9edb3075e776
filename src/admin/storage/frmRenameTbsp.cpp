// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmRenameTbsp.h"

#include "admin/storage/StorageSupport.h"
#include "core/SqlRoutines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmRenameTbsp::onOk);
    connect(CancelButton, &QPushButton::clicked, this, &frmRenameTbsp::onCancel);
}

void frmRenameTbsp::onOk()
{
    const QString newName = txtNewTbsp->text().trimmed();
    // A name that is not an identifier is never sent; like a refused rename it closes the
    // dialog silently and the opener's reloaded list shows the old name.
    if (!newName.isEmpty() && admin::isOracleIdentifier(newName) && connection() && !str().isEmpty()) {
        try {
            connection()->execute(QStringLiteral("ALTER TABLESPACE ") + Module1::quoteIdentifier(str())
                                  + QStringLiteral(" RENAME TO ") + newName);
        } catch (const std::exception&) {
            // The opener's reloaded list is the report.
        }
    }
    accept();
}

void frmRenameTbsp::onCancel()
{
    txtNewTbsp->clear();
    reject();
}
