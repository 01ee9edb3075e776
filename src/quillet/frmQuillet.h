// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"
#include "db/AsyncQuery.h"
#include "db/Recordset.h"
#include "sqleditor/RunTask.h"
#include "widgets/DeferredClose.h"
#include "widgets/GridFill.h"
#include "widgets/HeldClicks.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QAction;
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

// Quillet's one SQL editor window, on the process's connection (Module1::editorConn). A run
// goes to the result tab in front: rows into the data grid 25 at a time, an explain plan into
// the tree, or the server output. Statements run off the window thread; the window stays live.
class frmQuillet : public QWidget, public RowFetchWindow {
    Q_OBJECT
public:
    enum Tab { DataTab = 0, PlanTab = 1, OutputTab = 2 };
    // Rows per block of the data grid.
    static constexpr qint32 blockRows = 25;
    // Rows per round trip while every record is retrieved.
    static constexpr qint32 allRowsBlock = 10000;
    // The main toolbar's button that stops a running statement, after the program's twenty.
    static constexpr int stopButtonIndex = 21;

    explicit frmQuillet(QWidget* parent = nullptr);
    ~frmQuillet() override;

    // --- toolbars, by 1-based button index (separators count)
    void tbrSqlW_ButtonClick(int index);
    void Toolbar1_ButtonClick(int index);

    // Runs the editor text as a script; one line per failed statement is appended to errstr.
    void execScript(QString& errstr);
    void setMaxRec(qint16 mr);
    // Esc: stops the running statement on the server and a retrieve-all.
    void stopRun();

    // The caption of the editor text now (the caption rule).
    void refreshCaption();
    // Loads the start file of the program's folder ("dummy.sql") if there is one, and takes the focus.
    void Form_Activate();

    // True when the statement, with every space and line break removed, starts with CREATE,
    // INSERT, UPDATE or DELETE in any case.
    static bool isChangeStatement(const QString& statement);

    // --- RowFetchWindow: the rows come on the process's connection.
    db::ConnectionPtr fetchConnection() const override;
    const void* rowsReader() const override { return rsCursor ? rsCursor->reader() : nullptr; }
    void holdFetches() override { m_heldClicks.pause(); }
    void letGoOfFetches() override;
    void resumeFetches() override;

    // True while a statement runs or rows are being retrieved.
    bool isBusy() const;
    // True while one of the window's handlers is still on the stack (a script waiting for its
    // statements, a message box): a close meanwhile is held until it returns.
    bool isInHandler() const { return m_closing.isBusy(); }
    bool isRetrievingAll() const { return retrievingAll; }
    qint32 rowsRetrieved() const { return m_rowsRetrieved; }
    const db::Recordset* resultRecordset() const { return rsResult.get(); }
    float splitRatio() const { return m_splitRatio; }

    // The clocks of a run, for tests: a monotonic millisecond count and the local time.
    void setClocks(std::function<qint64()> elapsedMs, std::function<QDateTime()> now);

signals:
    // Button 20: the frame ends the program the way File > Exit does.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildResultTabs();
    void buildStatusBar();
    void setPanel(int panel, const QString& text);
    void on_txtSQL_cursorPositionChanged(int line, int index);

    // --- runs (frmQuilletRun.cpp)
    void runStatement();
    void runData(const QString& raw, const QString& statement);
    void runChange(const QString& raw, const QString& statement);
    void fetchIntoLocalRs(const QString& statement);
    // The result shows the first rows of the query's open while they come.
    void showOpeningRows(db::AsyncQuery& query);
    // However the run of a query ended, the cursor keeps its rows (those read, when stopped).
    void keepRunRows();
    // The query whose rows the cursor holds, whether the run still has it or the window does.
    db::AsyncQuery* cursorQuery() const;
    void finishDataRun();
    // An empty grid, no rows counted and the run's time: the end of a change, and of any
    // "Data" run a Stop ended (none of the previous statement's rows stay).
    void endRunWithoutRows();
    void runExplain(const QString& statement);
    void runServerOutput(const QString& statement);
    // Runs the steps on the connection's worker; a failure is shown, onSuccess runs after the last.
    // A run that a Stop ended calls onStopped, whose text (or "Stopped." when it gives none or
    // there is none) status panel 2 shows.
    void startRun(std::deque<sqleditor::RunTask::Step> steps, std::function<void()> onSuccess,
                  std::function<QString()> onStopped = {});
    QString executedAt() const;
    void commitOrRollback(bool commit);
    void replaceSelection(QString (*transform)(const QString&));
    void chooseBackColor();
    void openPicker(const QString& name);
    void exportResult();

    // --- result fetching (frmQuilletFetch.cpp)
    // The unique column list of source as the empty, open result recordset target.
    static void cloneFieldList(const db::Recordset& source, db::Recordset& target);
    // Copies up to count further rows of the cursor into the result; rows not fetched yet
    // are asked for and copied when they arrive.
    void copyRowBlock(qint32 count);
    void copyAllRows();
    // Ends the rows' coming: the fetch and its read-ahead are cancelled on the server, and
    // every row read is shown. Says "Stopped." when rows were on their way, and that the rest
    // needs a new run when a statement had to be cancelled.
    void stopRetrieval();
    // Moves every row the cursor has read into the result and shows them with their count.
    void showEveryRowRead();
    // The rows stopped coming: by a Stop, or a failure, which is shown.
    void rowsEnded(const db::Error& error);
    // The Data toolbar's two retrieve buttons; off once the rows ended early.
    void setFetchButtonsEnabled(bool enabled);
    // Shows the rows that arrived (those read meanwhile too) and their count.
    void showRetrievedRows();
    // Copies what the cursor holds up to the rows wanted, then asks the server for more.
    void pumpRows();
    // Moves what the cursor holds, up to the rows wanted, into the result.
    void takeAvailableRows();
    void showRowCount();
    void dropCursor();

    QToolBar* tbrSqlW;
    QSplitter* m_splitter;
    platform::CodeEditor* txtSQL;
    QTabWidget* tbSql;
    QToolBar* Toolbar1;
    QTableView* SqlDataGrid;
    widgets::RecordsetModel* m_gridModel;
    widgets::PlanTree* tvwColumns;
    QLabel* Label1;
    QLineEdit* txtBufferSize;
    QTextEdit* rtbdbms;
    QStatusBar* sbSql;
    widgets::StatusPanels* m_panels;

    float m_splitRatio = 0.5f;
    sqleditor::RunTask* m_run;
    std::function<qint64()> m_elapsedMs;
    std::function<QDateTime()> m_now;
    QElapsedTimer m_timer;
    qint64 m_runStart = 0;

    // The query cursor of the last query: its AsyncQuery owns the rows (rsCursor) and
    // fetches more of them on request.
    std::unique_ptr<db::AsyncQuery> m_cursorQuery;
    db::Recordset* rsCursor = nullptr;
    bool m_rowsFromRun = false;   // rsCursor is the rows of an open the run still makes
    std::unique_ptr<db::Recordset> rsResult;
    std::unique_ptr<db::AsyncQuery> m_planQuery;   // owns the rows of the plan shown
    qint32 m_rowsRetrieved = 0;
    qint64 m_rowsWanted = 0;    // copying goes on until rsResult holds this many rows
    bool retrievingAll = false;
    // How often a retrieve-all shows its progress.
    widgets::FillPace m_rowsShown{[this] { showRetrievedRows(); }};
    // Retrieve clicks that came while a statement ran: carried out once it has ended. While
    // they are paused, no set is asked for behind the one on its way either.
    widgets::HeldClicks m_heldClicks{this, [this] { return !m_run->isRunning(); }};
    widgets::DeferredClose m_closing{this};
};
