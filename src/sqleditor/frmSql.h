// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "sqleditor/EditorText.h"
#include "sqleditor/NameCompletion.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/StatementPrep.h"
#include "widgets/DeferredClose.h"
#include "widgets/GridFill.h"
#include "widgets/HeldClicks.h"

#include <QElapsedTimer>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;

namespace platform {
class CodeEditor;
}
namespace widgets {
class PlanTree;
class RecordsetModel;
class StatusPanels;
}

// The SQL editor: statements written in txtSql run on the window's connection into the shown
// result tab: a data grid, an explain-plan tree, the server output or fixed-width text. Every
// statement runs off the window thread and can be stopped (toolbar or Esc); while a run or a
// fetch goes on the window refuses to start another and defers its close until it ends.
class frmSql : public ToolWindow, public EditorWindow, public RowFetchWindow {
    Q_OBJECT
public:
    // Result tabs, by index.
    enum Tab { DataTab = 0, PlanTab = 1, OutputTab = 2, TextTab = 3 };
    // The toolbar button that stops a run, after the 23 buttons of tbrSqlW.
    static constexpr int stopButton = 24;

    explicit frmSql(QWidget* parent = nullptr);
    ~frmSql() override;

    // Opens wide enough that the status bar shows each panel's whole text: how a run ended
    // above all.
    QSize sizeHint() const override;

    // --- toolbars, by 1-based button index
    void tbrSqlW_ButtonClick(int index);
    void tbrData_ButtonClick(int index);
    void tbrTextOut_ButtonClick(int index);
    void Toolbar1_ButtonClick(int index);

    // Sets the program's row limit (a 16-bit value, widened with its sign).
    void setMaxRec(qint16 value);
    // True while a statement runs or rows are being fetched.
    bool isBusy() const;

    // --- RowFetchWindow
    db::ConnectionPtr fetchConnection() const override { return connection(); }
    const void* rowsReader() const override { return m_serverRs ? m_serverRs->reader() : nullptr; }
    // What is held is the fetch clicks that wait for rows still coming.
    void holdFetches() override { m_heldClicks.pause(); }
    void letGoOfFetches() override;
    void resumeFetches() override { m_heldClicks.resume(); }

    // --- EditorWindow
    platform::CodeEditor* codeEditor() const override { return txtSql; }
    void pressToolbarButton(int buttonIndex) override { tbrSqlW_ButtonClick(buttonIndex); }
    // Runs the editor's text as a script off the window thread (the window stays live and
    // Stop ends it); failures are appended to errorText.
    void execScript(QString& errorText) override;
    QString GetCurrentWord2() override;
    void getObjType(QString& word) override;

    // --- text at the caret (the scans start after the last key's correction)
    // The statement around the caret: the text between the empty lines before and after it.
    QString GetCurrentParagraph() const;
    QString GetCurrentWord3() const;
    QString getCurrentChar() const;
    // The table that a name or alias stands for in the statement at the caret; empty when none.
    QString getObjectName(const QString& name) const;

    // The editor's typed characters by their codes: "." completes members, Esc (27) object
    // names, Ctrl+B (2), Ctrl+K (11) and Ctrl+L (12) fetch as the result toolbar does.
    void onEditorKeyPress(int charCode);
    const sqleditor::NameCompletion& completion() const { return *m_completion; }

    const sqleditor::VarTable& substVars() const { return m_substVars; }
    const sqleditor::VarTable& bindVars() const { return m_bindVars; }
    const QStringList& history() const { return m_history; }
    int historyPos() const { return m_historyPos; }

protected:
    void loadWindow() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What a run hands from its preparation to its execution.
    struct Statement {
        QString source;    // as picked, comments kept: history, change statements, echo
        QString run;       // comments stripped: queries, plans, server output
        std::vector<db::Parameter> binds;
    };

    void buildControls();
    void buildToolbar();
    void buildResultTabs();
    void buildStatusBar();
    QAction* button(int index) const { return m_buttons.at(std::size_t(index)); }
    // Makes the grid's current row the result's current record.
    void moveToCurrentRow();
    // frmSRV on the result's current row, shown modally.
    void showRecordDialog(QDialog& dialog);
    // The shared cell viewer on the grid's current cell, shown not modal.
    void showCellText();
    // The shared cell viewer lets go of the result, which is about to go.
    void releaseCellText();

    // --- the statement run
    void runStatement(int buttonIndex);
    void refreshCaption();
    void recordHistory(const QString& source);
    // Asks for the statement's substitution values; false when the user cancelled.
    bool resolveSubstitutions(Statement& statement);
    // Asks for the bind values and builds the binds; false when the user cancelled.
    bool resolveBinds(Statement& statement);
    void runOnResultTab(Statement statement, int tab, int buttonIndex);
    void runQuery(const Statement& statement, int tab, int buttonIndex);
    void runChange(const Statement& statement, int tab, bool dml);
    void runExplain(const QString& sql);
    void runServerOutput(const QString& sql, int buttonIndex);
    void openBackgroundWindow(const Statement& statement);
    // Whether the user lets a statement that ends the shared transaction go ahead.
    bool confirmImplicitCommit(const QString& sql);
    std::unique_ptr<db::Command> makeCommand(const QString& sql, const std::vector<db::Parameter>& binds) const;
    // Starts the steps of a run on the connection's worker; onSuccess runs when all succeeded.
    // A run that a Stop ended says so in the status bar, with `stoppedText` when given.
    void startRun(std::deque<sqleditor::RunTask::Step> steps, std::function<void()> onSuccess,
                  std::function<QString()> stoppedText = {});
    void failRun(const std::exception& error, const QString& stoppedText = {});
    void endRun();
    // A close came while the window was busy and waits for it to end.
    bool closeRequested() const { return m_closePending || m_closing.closeHeld(); }
    void startClock();
    QString stopClock();
    void setPanel(int panel, const QString& text);
    // A run begins: the time and the count of the last one go, and this one's start is shown.
    void startPanels();
    void showCaretPosition(int line, int column);
    // Keys of the code editor that the window handles itself; true when it took the key.
    bool editorKeyPress(const QKeyEvent& event);
    void showEditorMenu(const QPoint& position);

    // --- results
    // Rows per block of the grid and per page of the text output (the setting sqlrecords).
    static qsizetype blockSize();
    // Shows the rows of the run's query, which then stays with the window for further fetches.
    void showResult(std::unique_ptr<db::AsyncQuery> query, db::Recordset* rs);
    // The grid shows the first rows of a query's open while they come.
    void showOpeningRows(db::AsyncQuery& query);
    // However the run of a query ended, its rows (those read, when it was stopped) stay shown.
    void keepRunRows();
    // The query whose rows the grid shows, whether the run still has it or the window does.
    db::AsyncQuery* rowsQuery() const;
    void showRowCount();
    // Shows the grid's rows that arrived since they were last shown, and their count.
    void showArrivedRows();
    // Asks the server cursor for more rows; they arrive in rowsFetched.
    void fetchRows(qsizetype rows);
    void rowsFetched();
    void startFetchAll(bool textOutput);
    // The user's Stop of the rows on their way: the fetch and its read-ahead are cancelled on
    // the server, and the rows that arrived are all shown.
    void stopFetching();
    void endFetchAll();
    // Says in the status bar how the rows ended when no more will come.
    void showFetchEnd();
    void updateFetchButtons();
    // Whether a click on tbrData has to wait for the rows now coming before it can act.
    bool waitsForRows(int index) const;
    // Starts the next page of the text output: its rows are written as they come.
    void writeTextPage(const QString& caption);
    // Writes the page's rows that are there and asks the server for the rest of them.
    void continueTextPage();
    void endTextPage();
    // Writes the rows up to upTo, the page's caption line and header before its first row.
    void writeTextRows(qsizetype upTo);
    void clearResult();

    // --- toolbar commands
    void stepHistory(int step);
    void commitOrRollback(bool commit);
    void replaceSelection(QString (*transform)(const QString&));
    void openRecordViewer(const char* dialogName);
    // The schema and table picker, or the column picker, over txtSql.
    void openPicker(const char* dialogName);
    void exportResult();

    QToolBar* tbrSqlW;
    std::array<QAction*, stopButton + 1> m_buttons{};
    QSplitter* m_splitter;
    platform::CodeEditor* txtSql;
    std::unique_ptr<sqleditor::EditorText> m_editorText;
    std::unique_ptr<sqleditor::NameCompletion> m_completion;
    QTabWidget* tbSql;
    QToolBar* tbrData;
    QTableView* SqlDataGrid;
    widgets::RecordsetModel* m_gridModel;
    QToolBar* Toolbar1;
    widgets::PlanTree* tvwColumns;
    QTextEdit* rtbdbms;
    QLabel* Label1;
    QLineEdit* txtBufferSize;
    QToolBar* tbrTextOut;
    platform::CodeEditor* txtTextOutput;
    QStatusBar* sbSql;
    widgets::StatusPanels* m_panels;

    sqleditor::RunTask* m_run;
    QElapsedTimer m_clock;

    // The last query, which owns its rows and fetches more of them.
    std::unique_ptr<db::AsyncQuery> m_resultQuery;
    db::Recordset* m_serverRs = nullptr;
    // The query behind m_serverRs as it was sent, and the values of its markers.
    QString m_resultSql;
    std::vector<db::BoundValue> m_resultBinds;
    std::unique_ptr<db::AsyncQuery> m_planQuery;   // owns the rows of the plan shown
    db::Recordset* m_planRs = nullptr;
    qsizetype m_textRowsWritten = 0;   // rows of m_serverRs already in the text output
    qsizetype m_textTarget = 0;        // the text output writes the rows up to here as they come
    // The caption of the text page whose first row has not come yet.
    std::optional<QString> m_textCaption;
    bool m_fetchingAll = false;
    // The grid shows the rows of an open the run still makes (see showOpeningRows).
    bool m_rowsFromRun = false;
    // How often a fetch of all records shows its rows.
    widgets::FillPace m_fillPace{[this] { showArrivedRows(); }};
    bool m_fetchAllIntoText = false;
    // Fetch clicks that came while the rows they act on were still coming.
    widgets::HeldClicks m_heldClicks{this, [this] { return !isBusy(); }};
    bool m_closePending = false;
    // Holds a close while a handler of the window is on the stack.
    widgets::DeferredClose m_closing{this};

    sqleditor::VarTable m_substVars;
    sqleditor::VarTable m_bindVars;
    QStringList m_history;             // oldest first, at most m_historySize entries
    int m_historySize = 40;
    int m_historyPos = 0;              // 1-based entry shown by Previous and Next; 0 before a run
};
