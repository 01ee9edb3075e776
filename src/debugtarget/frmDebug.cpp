// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugtarget/frmDebug.h"

#include "core/ErrorText.h"
#include "debugger/DebugHandshake.h"
#include "debugtarget/DebugTarget.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

// Builds a small window with an editor and one toolbar button, and runs the editor's text as a
// debug target on the window's connection. The button calls tbr_ButtonClick with 1, which calls
// runBkgSQLADO; that hands the text to debugtarget::runBkgSQLADO together with a default
// Handshake. A failure is first written to the hand-over for the debugger and then shown to the
// user.
frmDebug::frmDebug(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debugger"));
    // Qt deletes the window once it is closed, so it must be created with new and no pointer to it
    // may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(widgets::twipsToPixels(10320), widgets::twipsToPixels(8685));
    tbr = named(new QToolBar(this), "tbr");
    QAction* run = tbr->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QString());
    connect(run, &QAction::triggered, this, [this] { tbr_ButtonClick(1); });
    txtsql = named(new platform::CodeEditor(this), "txtsql");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbr);
    layout->addWidget(txtsql, 1);
}

void frmDebug::tbr_ButtonClick(int index)
{
    if (index == 1)
        runBkgSQLADO();
}

void frmDebug::runBkgSQLADO()
{
    try {
        // Thrown rather than shown directly, so that a missing connection takes the same path as a
        // database error and the debugger is told of it too.
        if (!connection())
            throw std::runtime_error("There is no connection to debug on.");
        if (!debugtarget::runBkgSQLADO(*connection(), txtsql->text(), debugger::Handshake()))
            platform::ui::msgBox(this, QStringLiteral("Code to debug not found."), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information, QStringLiteral("Tavik: PL/SQL debugger"));
    } catch (const std::exception& error) {
        try {
            debugger::Handshake().write(debugger::errorMsgKey, debugger::errorState);
        } catch (const std::exception&) {
            // The message below still tells what went wrong.
        }
        Module1::showError(this, error);
    }
}
