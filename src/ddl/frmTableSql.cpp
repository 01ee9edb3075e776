// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTableSql.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ddl {

// Builds a small dialog that shows a statement as plain text and lets the user copy it. The text
// enters through setStr and sits in the edit box. It leaves through the Copy button, which reads
// the box itself, so edits typed there are copied too. Close ends the dialog through accept.
frmTableSql::frmTableSql(QWidget* parent)
    : ToolDialog(parent)
    , rtbTableSql(new QTextEdit(this))
{
    setObjectName(QStringLiteral("frmTableSql"));
    setWindowTitle(tr("Create Table SQL"));
    rtbTableSql->setObjectName(QStringLiteral("rtbTableSql"));
    rtbTableSql->setAcceptRichText(false);
    auto* cmdCopy = new QPushButton(tr("Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    auto* cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtbTableSql);
    layout->addLayout(buttons);
    connect(cmdCopy, &QPushButton::clicked, this, &frmTableSql::on_cmdCopy_clicked);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmTableSql::setStr(const QString& text)
{
    ToolDialog::setStr(text);
    // setPlainText takes the statement literally; setText would guess whether it is HTML.
    rtbTableSql->setPlainText(text);
}

void frmTableSql::on_cmdCopy_clicked()
{
    QGuiApplication::clipboard()->setText(rtbTableSql->toPlainText());
}

} // namespace ddl
