// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/frmDebugSetVar.h"

#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QLineEdit>
#include <QPushButton>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// Asks for one line of text at fixed positions, given in twips and converted to pixels by place().
// The text reaches strVar() only by way of on_cmdOK_clicked(), so every other way of closing
// leaves it empty.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmDebugSetVar::frmDebugSetVar(const QString& initialText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDebugSetVar"));
    setWindowTitle(QStringLiteral("Set Debugger Variable"));
    // The controls are placed without a layout, so the size is fixed to keep them in view.
    setFixedSize(twipsToPixels(4680), twipsToPixels(1140));
    txtSetVar = named(new QLineEdit(initialText, this), "txtSetVar");
    place(txtSetVar, 150, 240, 4470, 315);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    place(cmdOK, 2910, 675, 825, 345);
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    place(cmdCancel, 3780, 675, 825, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmDebugSetVar::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDebugSetVar::on_cmdOK_clicked()
{
    // Stored before accept() ends the dialog, since the caller reads strVar() right afterwards.
    m_accepted = txtSetVar->text();
    accept();
}
