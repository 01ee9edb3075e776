// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plsql/PlsqlCodeWindow.h"

// The single-unit PL/SQL editor: one code editor txtSql beside the unit list, compiled and
// stepped through like the tabbed editor. No command of the program opens it; the main
// window drives it by name when it is the active child window.
class frmProcedureBC : public plsql::PlsqlCodeWindow {
    Q_OBJECT
public:
    explicit frmProcedureBC(QWidget* parent = nullptr);

    // Moves every selected line three blanks to the right; without a selection, inserts
    // three blanks at the caret.
    void selIndent();

protected:
    void loadWindow() override;

    platform::CodeEditor* currentEditor() const override { return txtSql; }
    platform::CodeEditor* editorAt(int) const override { return txtSql; }
    void unitCompiled(const plsql::CompileOutcome& outcome, int editorIndex) override;

private:
    platform::CodeEditor* txtSql;
};
