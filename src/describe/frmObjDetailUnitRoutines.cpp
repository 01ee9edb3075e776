// SPDX-License-Identifier: GPL-3.0-or-later
// The describe window's routines behind its PL/SQL unit actions: the recompile of one unit with
// its error list and a unit's code in a new PL/SQL editor.
#include "describe/frmObjDetail.h"

#include "core/ChildWindows.h"
#include "core/ErrorText.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QTextEdit>

namespace describe {

void frmObjDetail::recompileObject(const QString& typeWord, const QString& name)
{
    // Only the named part is compiled, and the errors come from ALL_ERRORS.
    m_actions.recompileUnit(typeWord, name, false, false);
}

ToolWindow* frmObjDetail::newProcedureEditor(const QString& title)
{
    // Its connection's slot as Tag, so closing that connection closes the editor too.
    return Module1::newEditorWindow(m_windows, QStringLiteral("frmProcedure"), m_connection, m_userName, m_alias,
                                    Module1::slotTagOf(m_connection), title);
}

void frmObjDetail::loadCodeInEditor(const QString& code, const QString& title)
{
    try {
        ToolWindow* editor = newProcedureEditor(title);
        if (const auto* face = dynamic_cast<EditorWindow*>(editor); face && face->richTextEditor()) {
            QTextEdit& text = *face->richTextEditor();
            text.setPlainText(code);
            if (!code.isEmpty())
                m_format.txtFind(text);
        }
        Module1::showChildWindow(*editor);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

} // namespace describe
