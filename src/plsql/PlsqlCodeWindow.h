// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "plsql/UnitCompiler.h"
#include "sqleditor/EditorText.h"
#include "widgets/DeferredClose.h"

#include <array>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

namespace platform {
class CodeEditor;
}
namespace sqleditor {
class NameCompletion;
}
namespace widgets {
class ListView;
}

namespace plsql {

// What a toolbar button does; the two code-editor windows number their buttons differently.
enum class EditorAction {
    None,
    Compile,
    AddTab,
    UpperCase,
    LowerCase,
    InitCap,
    Search,
    Comment,
    Uncomment,
    Undo,
    Redo,
    PickTables,
    PickColumns,
    Close,
    StopCompile,
};

// How far the word and paragraph scans step back from the caret after a key of each class:
// one character after a blank, Tab, "(" or ")", and after Enter over its line end (one LF).
inline constexpr sqleditor::KeyCorrection plsqlKeyCorrection{0, 1, 1, 1, 1, 1, 0, 0};

// One toolbar button of tbrProcW.
struct ToolButtonSpec {
    EditorAction action;
    const char* tooltip; // nullptr: a separator
};

// tbrProcW of the tabbed editor by 1-based index; the last one stops a running compile.
// The single-unit editor has the same buttons without the add-tab one.
const std::vector<ToolButtonSpec>& tabbedEditorButtons();
const std::vector<ToolButtonSpec>& singleEditorButtons();

// The PL/SQL editors that hold their units in code editors (frmProcedureBC2 with ten tabs,
// frmProcedureBC with one): the toolbar tbrProcW, the unit list lvProc, the error pane txtError
// with its arrows Image1 (next) and Image2 (previous), the status bar sbSql, compilation with
// its error list, and the editors' events. A compile runs off the window thread; the window
// stays usable and Stop (or closing the window) ends it.
class PlsqlCodeWindow : public ToolWindow, public EditorWindow {
    Q_OBJECT
public:
    ~PlsqlCodeWindow() override;

    // Runs the command of a 1-based toolbar button, as a click on it would.
    void tbrProcW_ButtonClick(int index);

    // --- EditorWindow
    platform::CodeEditor* codeEditor() const override { return currentEditor(); }
    void pressToolbarButton(int buttonIndex) override { tbrProcW_ButtonClick(buttonIndex); }
    QString GetCurrentWord2() override;
    // Describes the object named by the editor's word at the caret (`word` is replaced by it).
    void getObjType(QString& word) override;

    // --- the text at the caret of the current editor
    QString GetCurrentWord3() const;
    QString GetCurrentParagraph() const;
    // The table that a name or alias stands for in the statement at the caret; empty when none.
    QString getObjectName(const QString& name) const;
    int caretOffset() const;
    sqleditor::KeyClass lastKeyClass() const;

    // The lines of the editor's text above the line that holds the first "CREATE".
    static int CurrentLineForCreate(const platform::CodeEditor& editor);

    bool isCompiling() const { return m_compiler->isRunning(); }
    // The schema the units belong to: the user name, or for "/" the slot's login name; an
    // owner.name written in the unit replaces it.
    const QString& ownerName() const { return m_ownerName; }
    int caretLine() const { return m_caretLine; }
    int caretColumn() const { return m_caretColumn; }

signals:
    // A compile has ended and its results are shown.
    void compileFinished();

protected:
    explicit PlsqlCodeWindow(QWidget* parent = nullptr);

    // Builds tbrProcW, lvProc, txtError, the arrows and sbSql around `editorArea`.
    void buildControls(const std::vector<ToolButtonSpec>& buttons, QWidget* editorArea);
    // Connects an editor's events; `index` is the one the tabbed window hands its events.
    void setupEditor(platform::CodeEditor* editor, int index);

    virtual platform::CodeEditor* currentEditor() const = 0;
    virtual int currentEditorIndex() const { return 0; }
    virtual platform::CodeEditor* editorAt(int index) const = 0;
    virtual int editorCount() const { return 1; }
    // Brings editor `index` forward (the tabbed window selects its tab).
    virtual void showEditor(int index) { Q_UNUSED(index); }
    virtual void addTab() {}
    // The schema the unit in editor `index` belongs to, when its opener said so.
    virtual QString openedOwner(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    // What the window changes after a compile of a recognised unit (tab caption, unit list).
    virtual void unitCompiled(const CompileOutcome& outcome, int editorIndex) = 0;

    void recomputeOwnerName();
    // Replaces ownerName with the owner written in the unit's name, if any.
    void takeWrittenOwner(const UnitId& unit);
    void fillUnitList(const QString& name, const QString& owner, const QString& sourceType);
    void setPanel(int panel, const QString& text);
    QString panelText(int panel) const;
    // "USER@ALIAS - PL/SQL Editor: " and `length` characters of the trimmed text from `from`,
    // its secrets masked.
    QString editorCaption(const QString& user, qsizetype from, qsizetype length) const;

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QToolBar* tbrProcW = nullptr;
    widgets::ListView* lvProc = nullptr;
    QTextEdit* txtError = nullptr;
    QToolButton* Image1 = nullptr;
    QToolButton* Image2 = nullptr;
    QStatusBar* sbSql = nullptr;

private:
    void runAction(EditorAction action);
    void compile();
    void compiled(const CompileOutcome& outcome);
    void showCompiling(bool compiling);
    void on_Image1_clicked();
    void on_Image2_clicked();
    void showError(const CompileError& error);
    void markErrorLines(const std::vector<CompileError>& errors);
    void on_lvProc_itemClicked(QTreeWidgetItem* item);
    void replaceSelection(QString (*transform)(const QString&), bool skipEmpty);
    void openSearch();
    void openPicker(const char* dialogName);
    void showCaretPosition(int line, int index);
    void showEditorMenu(const QPoint& position);
    const sqleditor::EditorText& editorText() const;
    // Esc completes the name before the caret; true when the key was taken.
    bool editorKeyPress(platform::CodeEditor* editor, const QKeyEvent& event);
    void report(const QString& text);

    std::vector<QAction*> m_buttons; // by 1-based index; [0] unused
    std::vector<EditorAction> m_actions;
    std::array<QLabel*, 3> m_panels{};
    std::vector<std::unique_ptr<sqleditor::EditorText>> m_editorTexts; // by editor index
    UnitCompiler* m_compiler;
    std::unique_ptr<sqleditor::NameCompletion> m_completion;
    int m_compiledEditor = 0;
    int m_compiledFirstLine = 0;
    ErrorNavigator m_errors;
    int m_errorEditor = 0;   // the editor the error rows belong to
    QString m_ownerName;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    bool m_closePending = false;
    // Holds a close while a handler of the window is on the stack.
    widgets::DeferredClose m_closing{this};
};

} // namespace plsql
