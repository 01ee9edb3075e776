// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmProcedureBC.h"

#include "platform/CodeEditor.h"
#include "widgets/Named.h"

using plsql::EditorAction;
using widgets::named;

namespace {

// tbrProcW by 1-based index: the tabbed editor's buttons without its add-tab button; the
// last one stops a running compile.
const std::vector<plsql::ToolButtonSpec>& toolbarButtons()
{
    static const std::vector<plsql::ToolButtonSpec> buttons{
        {EditorAction::Compile, "Compile Stored Procedure"},
        {EditorAction::UpperCase, "Convert to upper case"},
        {EditorAction::LowerCase, "Convert to lower case"},
        {EditorAction::InitCap, "Convert to initcap"},
        {EditorAction::Search, "Search text"},
        {EditorAction::Comment, "Comment text"},
        {EditorAction::Uncomment, "Uncomment text"},
        {EditorAction::Undo, "Undo"},
        {EditorAction::Redo, "Redo"},
        {EditorAction::None, nullptr},
        {EditorAction::PickTables, "Display Schema and Tables"},
        {EditorAction::PickColumns, "Display Schema, Tables and Columns"},
        {EditorAction::None, nullptr},
        {EditorAction::Close, "Close Window"},
        {EditorAction::StopCompile, "Stop compiling"},
    };
    return buttons;
}

} // namespace

frmProcedureBC::frmProcedureBC(QWidget* parent)
    : PlsqlCodeWindow(parent)
    , txtSql(named(new platform::CodeEditor(this), "txtSql"))
{
    setObjectName(QStringLiteral("frmProcedureBC"));
    setWindowTitle(QStringLiteral("Procedure"));
    setupEditor(txtSql, 0);
    buildControls(toolbarButtons(), txtSql);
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
