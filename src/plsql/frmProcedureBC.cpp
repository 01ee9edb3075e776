// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmProcedureBC.h"

#include "platform/CodeEditor.h"
#include "widgets/Named.h"

using widgets::named;

// Fills the shared PL/SQL code window with a single editor. The constructor sets it up as editor 0
// and places it beside the button row, and compiling a package or package body refreshes the unit
// list.
frmProcedureBC::frmProcedureBC(QWidget* parent)
    : PlsqlCodeWindow(parent)
    , txtSql(named(new platform::CodeEditor(this), "txtSql"))
{
    setObjectName(QStringLiteral("frmProcedureBC"));
    setWindowTitle(QStringLiteral("Procedure"));
    setupEditor(txtSql, 0);
    buildControls(plsql::singleEditorButtons(), txtSql);
}

void frmProcedureBC::loadWindow()
{
    setWindowTitle(editorCaption(userName(), 0, 30));
}

void frmProcedureBC::selIndent()
{
    const QString indent = QStringLiteral("   ");
    QString selected = txtSql->selectedText();
    if (selected.isEmpty()) {
        txtSql->insertAtCaret(indent);
        return;
    }
    // Only the line breaks inside the selection gain blanks here; the first line gets its own in
    // the next statement. "a\nb" becomes "   a\n   b", and a selection ending in a line break
    // leaves three blanks after it.
    selected.replace(u'\n', QStringLiteral("\n") + indent);
    txtSql->replaceSelection(indent + selected);
}

void frmProcedureBC::unitCompiled(const plsql::CompileOutcome& outcome, int editorIndex)
{
    Q_UNUSED(editorIndex);
    // Only a package's outline changes; other units leave the list as it was.
    if (outcome.request.unit.kind == plsql::UnitKind::Body)
        fillUnitList(outcome.request.name, outcome.request.owner, QStringLiteral("PACKAGE BODY"));
    else if (outcome.request.unit.kind == plsql::UnitKind::Package)
        fillUnitList(outcome.request.name, outcome.request.owner, QStringLiteral("PACKAGE"));
}
