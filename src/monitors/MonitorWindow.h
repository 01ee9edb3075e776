// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "core/ToolWindow.h"

#include <QPointer>
#include <QSplitter>
#include <QStringList>
#include <QVersionNumber>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

namespace db {
class AsyncQuery;
}

namespace widgets {
class FlexGrid;
class ListView;
class PlanTree;
class RecordsetChart;
} // namespace widgets

namespace monitors {

class CurrentRow;
class SessionPlanPane;
struct SessionKey;

// A splitter that keeps the first pane's share of its length between two bounds and holds
// that share when the window is resized.
class BoundedSplitter : public QSplitter {
    Q_OBJECT
public:
    struct Bounds {
        double min;
        double max;
        double start;
    };
    BoundedSplitter(Qt::Orientation orientation, Bounds bounds, QWidget* parent = nullptr);

    double ratio() const { return m_ratio; }
    void setRatio(double ratio);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRatio();

    Bounds m_bounds;
    double m_ratio;
};

// The frame every monitor window stands on: its queries run off the window thread, one load
// at a time, under the window's wait cursor, with Stop on the toolbar; each pane's failure
// shows in that pane (a refused view costs one pane, never a modal box in the middle of a load).
class MonitorWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MonitorWindow(QWidget* parent = nullptr);
    ~MonitorWindow() override;

    // A switch stops a running load before the window takes the new connection.
    void setDbc(const db::ConnectionPtr& dbd) override;

    // Toolbar buttons by their 1-based index, as a click on them would.
    virtual void ButtonClick(int index) = 0;

    bool isLoading() const { return m_loading; }
    // Ends the running load at once (its statement is cancelled); the panes keep what they
    // showed, and the requests made while it ran start next. The toolbar's Stop.
    void stopLoad();
    // The message a pane shows in place of its rows; empty when it shows rows.
    static QString paneMessage(const QWidget* pane);

signals:
    void loadStarted();
    // The running load has delivered its last result (or was stopped).
    void loadFinished();

protected:
    // A user's request for a load of `pane`: `work` queues the load's steps (the fills and
    // queries below, and plain steps that run once the queries queued before them have
    // delivered). While a load runs the request waits, a newer request for the same pane
    // taking its place; the waiting requests run, in the order made, once the load ends or is
    // stopped, each after what the ones before it loaded has arrived (a plan request reads
    // the statement a row request loaded). `pane` only names what the request fills; a
    // command (nullptr) is never replaced.
    void runLoad(const QObject* pane, std::function<void()> work);
    // A request for the window's main content.
    void runLoad(std::function<void()> work) { runLoad(this, std::move(work)); }

    using RowsHandler = std::function<void(const db::Recordset&)>;
    using FailureHandler = std::function<void(const db::Error&)>;
    // Queues a query; its rows, or its failure, are handed over in queue order. Steps queued
    // from inside a handler run next, before the rest of the queue.
    void queueQuery(const QString& sql, const Module1::BindValues& binds, RowsHandler rows, FailureHandler failure);
    // Queues a statement that returns no rows.
    void queueStatement(const QString& sql, const Module1::BindValues& binds, std::function<void()> done,
                        FailureHandler failure);
    // Queues window-thread work after what is queued so far.
    void queueStep(std::function<void()> step);

    // Pane fills: queue the query, then fill. A failure shows "<view>: <server text>" in the
    // pane instead of its rows; `then` runs after a successful fill.
    void fillPane(QWidget* pane, const QString& view, const QString& sql, const Module1::BindValues& binds,
                  RowsHandler fill);
    void fillGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                  const Module1::BindValues& binds = {}, std::function<void()> then = {});
    // fillGrid for a list whose rows each stand for something the user acts on (a session):
    // the refill keeps `current` on its row (CurrentRow); `then` runs after a successful fill.
    void refillGrid(CurrentRow& current, const QString& view, const QString& sql, const Module1::BindValues& binds = {},
                    std::function<void()> then = {});
    void fillNameValueGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                           const Module1::BindValues& binds = {});
    // Column widths in twips, from the first column on, are set after each fill.
    void fillListView(widgets::ListView* list, const QString& view, const QString& sql,
                      const Module1::BindValues& binds = {}, const QList<int>& widths = {});
    static void setColumnWidths(widgets::ListView* list, const QList<int>& widths);
    // A result without rows keeps what the chart showed.
    void fillChart(widgets::RecordsetChart* chart, const QString& view, const QString& sql,
                   const Module1::BindValues& binds = {});
    static void setPaneMessage(QWidget* pane, const QString& text);

    // A figure box: the first value of the query's first row, rounded to `places` decimals
    // (as is when places < 0). A failed, NULL or missing figure empties the box and puts its
    // reason in the box's tooltip; the next figure still loads.
    void fillFigure(QLineEdit* box, const QString& sql, int places = -1);
    // A figure as shown (empty text with the reason as tooltip when there is none).
    static void showFigure(QLineEdit* box, const QString& text, const QString& reason);

    // Reads into `pane` the cursor the session `key` runs now (server version 10 on; before, the
    // pane has none). Read it with the statement text the window shows, so that the plan is that
    // statement's. A failed read shows in the pane.
    void queueSessionCursor(SessionPlanPane* pane, SessionKey key);
    // The plan of that statement: its cursor's own plan from server version 10 on; before,
    // `sqlText` explained here. With no statement (no cursor, empty text) the pane shows no
    // plan and nothing is sent.
    void queueSessionPlan(SessionPlanPane* pane, const QString& sqlText);

    // The server's major version; 0 when it cannot be read.
    int serverMajorVersion() const;
    // The server's release ("10.02.0010" is 10.2.10); null when it cannot be read.
    QVersionNumber serverVersion() const;

    // The error box for commands the user gives (kill, explain).
    void showErrorBox(const std::exception& error);

    // A toolbar whose buttons call ButtonClick with their 1-based index; an empty tip is a
    // separator (it keeps its index). Stop follows them, enabled while a load runs.
    QToolBar* makeToolbar(const char* name, const QStringList& tips);

    // A grid that sorts on a press on its header row, and a report list that sorts on a
    // header click (the program-wide sort state).
    static widgets::FlexGrid* makeGrid(QWidget* parent, const char* name);
    static widgets::ListView* makeListView(QWidget* parent, const char* name);

    void closeEvent(QCloseEvent* event) override;

private:
    struct Job;
    struct Request {
        const QObject* pane;
        std::function<void()> work;
    };
    // Explains a statement as written into PLAN_TABLE, shows the plan in `tree` and deletes the
    // rows it wrote by their statement id. A refusal shows in the error box; the tree then
    // keeps its plan.
    void queueExplain(widgets::PlanTree* tree, const QString& sqlText);
    void startLoad(const std::function<void()>& work);
    void enqueue(std::shared_ptr<Job> job);
    // Stops the running load and forgets the waiting requests (close, connection switch).
    void dropLoads();
    void startNextJob();
    void startQuery(const Job& job);
    void rowsArrived();
    void deliver(const std::function<void()>& handler);
    void finishLoad();

    bool m_loading = false;
    // Handlers being run, and a Stop that came during one (a message box lets events in).
    int m_delivering = 0;
    bool m_stopRequested = false;
    std::vector<Request> m_requests;
    QAction* m_stop = nullptr;
    QPointer<db::AsyncQuery> m_query;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::shared_ptr<Job>>* m_nested = nullptr;
    std::shared_ptr<Job> m_current;
};

} // namespace monitors
