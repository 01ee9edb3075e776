// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmCaptureError.h"

#include "platform/CodeEditor.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// Builds a dialog of fixed size around a code editor and copies the editor's text to the clipboard
// on request. Positions and sizes are written in twips, and this helper turns each value into
// pixels; OK closes the dialog through accept.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmCaptureError::frmCaptureError(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmCaptureError"));
    setWindowTitle(QStringLiteral("Errors Captured"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    txtError = named(new platform::CodeEditor(this), "txtError");
    place(txtError, 60, 75, 10200, 4380);
    cmdCopy = named(new QPushButton(QStringLiteral("Copy"), this), "cmdCopy");
    place(cmdCopy, 7890, 4530, 1065, 390);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    place(cmdOK, 9015, 4530, 1065, 390);
    // The viewer keeps its size: the user cannot drag its border.
    setFixedSize(twipsToPixels(10305), twipsToPixels(5025));

    connect(cmdCopy, &QPushButton::clicked, this, &frmCaptureError::on_cmdCopy_clicked);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmCaptureError::on_cmdCopy_clicked()
{
    // The trimmed text only decides whether there is anything to copy: blanks alone leave the
    // clipboard as it was, while other text goes there with its own leading and trailing blanks.
    const QString text = txtError->text();
    if (text.trimmed().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
}
