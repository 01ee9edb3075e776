// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "plsql/RichTextHistory.h"
#include "plsql/UnitCompiler.h"
#include "sqleditor/EditorText.h"
#include "widgets/DeferredClose.h"

#include <array>
#include <functional>

#include <memory>
#include <optional>

class QLabel;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace widgets {
class WaitCursor;
}

namespace plsql {
class LineNumberGutter;
}

namespace sqleditor {
class NameCompletion;
}

// The PL/SQL editor over a rich-text box: one unit, typed keyword colouring, its own undo
// list and line-number gutter, compile with the error list stepped through below the text,
// paragraph alignment, background colour and word wrap.
class frmProcedure : public ToolWindow, public EditorWindow {
    Q_OBJECT
public:
    explicit frmProcedure(QWidget* parent = nullptr);
    ~frmProcedure() override;

    // Also loads the window: an opener of a new unit sets no Tag, and the first undo snapshot
    // must hold the text before the opener's.
    void setDbc(const db::ConnectionPtr& dbd) override;

    // Toolbar buttons by index (5, 16 and 19 are separators): 1 compile, 2-4 alignment,
    // 6 background, 7-9 case, 10 word wrap, 11 search, 12 comment, 13 uncomment, 14 undo,
    // 15 redo, 17 and 18 pickers, 20 close.
    void tbrProcW_ButtonClick(int index);

    // EditorWindow
    platform::CodeEditor* codeEditor() const override { return nullptr; }
    QTextEdit* richTextEditor() const override;
    void pressToolbarButton(int buttonIndex) override { tbrProcW_ButtonClick(buttonIndex); }
    QString GetCurrentWord2() override;
    void getObjType(QString& word) override;
    void Undo() override;
    void Redo() override;

    // The gutter's public face.
    bool LineNumbering() const;
    void setLineNumbering(bool bNewLine);
    QColor LineNumberingForeColor() const;
    void setLineNumberingForeColor(const QColor& NewColor);
    QColor LineNumberingBackColor() const;
    void setLineNumberingBackColor(const QColor& NewBackColor);

    const plsql::RichTextHistory& history() const { return m_history; }
    bool isCompiling() const { return m_compiler->isRunning(); }

protected:
    void loadWindow() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setCaptionExcerpt(qsizetype from, qsizetype length);
    void on_txtSql_changed();
    void on_txtSql_selectionChanged();
    void on_Image1_clicked();
    void on_Image2_clicked();
    void showError(const std::optional<plsql::CompileError>& row);
    void selectEditorLine(int line);
    void compileUnit();
    void compileFinished(const plsql::CompileOutcome& outcome);
    void rewriteSelection(const std::function<QString(const QString&)>& transform);
    void toggleWordWrap();
    void chooseBackColor();
    void openFind();
    void openPicker(const QString& name);
    int caretCorrection() const;

    QToolBar* tbrProcW;
    plsql::LineNumberGutter* picLines;
    QTextEdit* txtSql;
    QTextEdit* txtError;
    QToolButton* Image1;
    QToolButton* Image2;
    QStatusBar* sbSql;
    std::array<QLabel*, 3> m_panels{};

    plsql::RichTextHistory m_history;
    plsql::UnitCompiler* m_compiler;
    plsql::ErrorNavigator m_errorList;
    bool m_hasErrorList = false;
    int m_compileFirstLine = 0;
    std::unique_ptr<widgets::WaitCursor> m_compileWait;
    // Holds a close while a handler of the window is on the stack.
    widgets::DeferredClose m_closing{this};
    std::unique_ptr<sqleditor::NameCompletion> m_completion;
    sqleditor::KeyClass m_lastKeyClass = sqleditor::KeyClass::Other;
    QString m_handledText;
    bool m_wordWrapOn = false;
};
