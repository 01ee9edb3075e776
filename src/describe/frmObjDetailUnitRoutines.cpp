// SPDX-License-Identifier: GPL-3.0-or-later
// The describe window's routines behind its PL/SQL unit actions: the recompile of one unit with
// its error list and the copy of a code pane into a new PL/SQL editor.
#include "describe/frmObjDetail.h"

#include "core/ChildWindows.h"
#include "core/ErrorText.h"
#include "core/ObjectRoutines.h"
#include "core/PendingWork.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QTextEdit>

namespace describe {

void frmObjDetail::recompileObject(const QString& typeWord, const QString& owner, const QString& name)
{
    try {
        const bool compile = platform::ui::msgBox(this,
                                                  QStringLiteral("Recompile ") + typeWord + QStringLiteral("  ") + owner
                                                      + QLatin1Char('.') + name + QLatin1Char('?'),
                                                  platform::ui::Buttons::YesNo, platform::ui::Icon::Question)
            == platform::ui::Answer::Yes;
        QString report;
        if (compile) {
            if (!Module1::confirmPendingWork(m_connection, QStringLiteral("the compile"), this))
                return;
            widgets::WaitCursor wait;
            // Only the named part is compiled: a package's body is left as it is.
            const Module1::CompileResult result =
                Module1::compileUnit(m_connection, typeWord, owner, name, QString(), false, false);
            report = result.errors.isEmpty() ? result.failure : result.errors;
        } else {
            // The unit's current errors, also when the compile was declined.
            report = Module1::unitErrorLines(m_connection, owner, name, typeWord, QString(), false);
        }
        if (!report.isEmpty())
            platform::ui::msgBox(this, report);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

ToolWindow* frmObjDetail::newProcedureEditor(const QString& title)
{
    // Its connection's slot as Tag, so closing that connection closes the editor too.
    return Module1::newEditorWindow(m_windows, QStringLiteral("frmProcedure"), m_connection, m_userName, m_alias,
                                    Module1::slotTagOf(m_connection), title);
}

void frmObjDetail::loadCodeInEditor(const QTextEdit& pane, const QString& title, const QString& unitName)
{
    try {
        ToolWindow* editor = newProcedureEditor(title);
        if (const auto* face = dynamic_cast<EditorWindow*>(editor); face && face->richTextEditor())
            face->richTextEditor()->setPlainText(objectactions::ownedCreateText(pane.toPlainText(), owner(), unitName));
        Module1::showChildWindow(*editor);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

} // namespace describe
