// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "widgets/DeferredClose.h"

#include <QString>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace widgets {
class ListView;
}

namespace debugger {

// Where selectEditorLine puts the selection: the line's first character and its length up to
// the line end, or 100 characters when no line end follows. Lines count from 1.
struct LineSelection {
    int start = 0;
    int length = 0;
};
LineSelection lineSelection(const QString& text, int line);

// After a drag, keeps the splitter's upper share within the limits and returns that share.
double clampSplitter(QSplitter& splitter, double currentRatio);

// The profiler's and the trace's common window: a toolbar, the "Test Script" tab with the run
// name and the block, ten source tabs, and the lists of runs and of one run's lines below a
// splitter. The derived window fills the lists and answers the toolbar.
class RunWindowBase : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int maxUnits = 10;

    struct ToolbarButton {
        const char* tooltip;   // nullptr: a separator
        int standardIcon;      // a QStyle::StandardPixmap
    };

    double splitRatio() const { return m_splitRatio; }

protected:
    RunWindowBase(const char* name, const QString& title, const QString& runNameLabel, QWidget* parent);

    void buildToolbar(const QList<ToolbarButton>& buttons);
    QAction* button(int number) const { return m_buttons.value(number - 1); }
    virtual void ButtonClick(int index) = 0;
    virtual void loadRuns() = 0;
    virtual void loadRunLines() = 0;
    virtual void on_lstRuns_Click() = 0;

    // Held by each handler that may turn a nested loop (a wait, a box): a close meanwhile waits
    // until the handler has returned.
    [[nodiscard]] widgets::DeferredClose::Busy busy() { return m_closing.busy(); }
    void closeEvent(QCloseEvent* event) override;

    void hideUnitTabs();
    // The error box of these windows: the description, OK, no icon, the program's title.
    void showError(const std::exception& error);
    // Runs the deletes of the run selected in lstRuns (its id bound as :p_runid) without a
    // question and lists the runs again; nothing is committed.
    void deleteRun(const QStringList& statements);
    // Commits the window's connection and begins the next transaction.
    void commitWork();
    // Selects `line` of a view and gives it the focus; never fails.
    static void selectEditorLine(int line, QPlainTextEdit& view);

    QToolBar* tbrProfiler;
    QSplitter* splitter;
    QTabWidget* tbProfilerCode;
    QLabel* Label1;
    QLineEdit* txtRunName;
    QPlainTextEdit* txtSql;
    std::array<QPlainTextEdit*, maxUnits> rtb{};
    QTabWidget* tbProfilerResult;
    widgets::ListView* lstRuns;
    widgets::ListView* lstResultLine;

private:
    void on_tbProfilerResult_Click(int index);
    void on_splitter_splitterMoved();

    QList<QAction*> m_buttons;
    double m_splitRatio = 0.5;
    widgets::DeferredClose m_closing{this};
};

} // namespace debugger
