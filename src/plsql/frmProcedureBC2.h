// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plsql/PlsqlCodeWindow.h"

#include <array>

class QTabWidget;

// The tabbed PL/SQL editor: up to ten program units, one per tab of tbProc, each in its own
// code editor txtSql(i); tab 0 shows until more are made visible. The schema browser fills it
// through PlsqlEditorWindow, the main window's menus drive it through EditorWindow.
class frmProcedureBC2 : public plsql::PlsqlCodeWindow, public PlsqlEditorWindow {
    Q_OBJECT
public:
    static constexpr int tabCount = 10;

    explicit frmProcedureBC2(QWidget* parent = nullptr);

    // --- PlsqlEditorWindow
    void setTabCaption(int tab, const QString& caption) override;
    void setTabText(int tab, const QString& text) override;
    void visTabCounter(int count) override;
    void makeTabVisible(int tab) override;
    void listUnitMembers(const QString& name, const QString& owner, const QString& sourceType) override;

    // The tab selection, as a click on a tab runs it.
    void tbProc_Click();

    int currentTab() const { return m_currentTab; }
    int tabCounter() const { return m_tabCounter; }
    platform::CodeEditor* editor(int tab) const { return txtSql.at(std::size_t(tab)); }

protected:
    void loadWindow() override;

    platform::CodeEditor* currentEditor() const override { return editor(m_currentTab); }
    int currentEditorIndex() const override { return m_currentTab; }
    platform::CodeEditor* editorAt(int index) const override { return editor(index); }
    int editorCount() const override { return tabCount; }
    void showEditor(int index) override;
    void addTab() override;
    QString openedOwner(int index) const override { return m_openedOwner.at(std::size_t(index)); }
    void unitCompiled(const plsql::CompileOutcome& outcome, int editorIndex) override;

private:
    void setUnitListWidth();

    QTabWidget* tbProc;
    std::array<platform::CodeEditor*, tabCount> txtSql{};
    // The schema of the unit an opener put into a tab (empty: the window's owner).
    std::array<QString, tabCount> m_openedOwner;
    std::array<bool, tabCount> m_filledByOpener{};
    int m_currentTab = 0;
    int m_tabCounter = 0; // counts on past the last tab, as the add-tab button keeps pressing
};
