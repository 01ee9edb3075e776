// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/MonitorWindow.h"

#include "core/ErrorText.h"
#include "core/Sorting.h"
#include "monitors/CurrentRow.h"
#include "monitors/ExplainPlan.h"
#include "monitors/MonitorSupport.h"
#include "monitors/ServerFigures.h"
#include "monitors/SessionPlanPane.h"
#include "widgets/PlanTree.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/RecordsetChart.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

#include <algorithm>

namespace monitors {

namespace {

// Runs a window's database work as a queue of jobs, one at a time on one asynchronous query, and
// puts the rows or the error text into the window's panes. runLoad starts a load, or parks the
// request while another runs. The load's work queues jobs, startNextJob takes them from the front,
// and the query's signals pass each outcome to the job's handler and call startNextJob again. Jobs
// queued by a handler go ahead of those waiting. When the queue is empty, finishLoad ends the load
// and starts the parked requests as the next one.
const char* const paneMessageName = "paneMessage";

// Keeps a pane's message label over the pane's whole face.
class PaneMessage final : public QLabel {
public:
    explicit PaneMessage(QWidget* pane)
        : QLabel(pane)
    {
        setObjectName(QLatin1String(paneMessageName));
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMargin(8);
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("color: #a00000; background: palette(base);"));
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // No layout manages the label, so it watches the pane's resize events to keep its size.
        pane->installEventFilter(this);
        setGeometry(pane->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            setGeometry(static_cast<QWidget*>(watched)->rect());
        // The event is only observed; returning true would keep the pane from handling its own
        // resize.
        return false;
    }
};

PaneMessage* messageOf(const QWidget* pane)
{
    // PaneMessage has no Q_OBJECT, so the type alone would match any QLabel; the object name tells
    // the label apart. Looking at direct children only keeps the message of a pane nested in this
    // one from being taken for its own.
    return pane->findChild<PaneMessage*>(QLatin1String(paneMessageName), Qt::FindDirectChildrenOnly);
}

} // namespace

BoundedSplitter::BoundedSplitter(Qt::Orientation orientation, Bounds bounds, QWidget* parent)
    : QSplitter(orientation, parent)
    , m_bounds(bounds)
    , m_ratio(bounds.start)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int pos) {
        const int length = this->orientation() == Qt::Vertical ? height() : width();
        if (length > 0)
            setRatio(double(pos) / length);
    });
}

void BoundedSplitter::setRatio(double ratio)
{
    // With bounds of 0.2 and 0.8 a drag to 0.95 is stored as 0.8, and applying it at once moves
    // the handle back to the limit.
    m_ratio = std::clamp(ratio, m_bounds.min, m_bounds.max);
    applyRatio();
}

void BoundedSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyRatio();
}

void BoundedSplitter::applyRatio()
{
    // One ratio can only divide two panes; with any other number QSplitter's own sizes stand.
    if (count() != 2)
        return;
    const int length = (orientation() == Qt::Vertical ? height() : width()) - handleWidth();
    // At a ratio of 0.25, 400 pixels become 100 and 300. The second size is the remainder, so
    // rounding loses no pixel.
    const int first = int(length * m_ratio);
    setSizes({first, std::max(0, length - first)});
}

struct MonitorWindow::Job {
    // A Query hands its result to rows, a Statement calls done, and both report errors to failure.
    // A Step only runs done and sends nothing itself. An empty done is allowed, but rows and
    // failure are called unchecked, so a job that uses them must set them.
    enum class Kind { Query, Statement, Step } kind = Kind::Step;
    QString sql;
    Module1::BindValues binds;
    RowsHandler rows;
    std::function<void()> done;
    FailureHandler failure;
};

namespace {

// Results arrive in blocks of this many rows; a pane is filled once all have arrived.
constexpr qsizetype fetchBlock = 500;

} // namespace

MonitorWindow::MonitorWindow(QWidget* parent)
    : ToolWindow(parent)
{
}

MonitorWindow::~MonitorWindow()
{
    // Nothing the query would still deliver may reach the half-destroyed window.
    m_requests.clear();
    m_jobs.clear();
    delete m_query;
}

void MonitorWindow::setDbc(const db::ConnectionPtr& dbd)
{
    // Loads are dropped before the connection changes, so jobs queued for the old one do not run
    // on the new one.
    dropLoads();
    ToolWindow::setDbc(dbd);
}

QString MonitorWindow::paneMessage(const QWidget* pane)
{
    const PaneMessage* label = messageOf(pane);
    // isHidden looks at the label's own state, so a message is found even while the window is not
    // on screen.
    return label && !label->isHidden() ? label->text() : QString();
}

void MonitorWindow::runLoad(const QObject* pane, std::function<void()> work)
{
    if (!m_loading) {
        startLoad(work);
        return;
    }
    // A newer request for a pane replaces the one still waiting: after three quick selections the
    // running load ends and only the last follows. Requests without a pane are neither replaced
    // nor replace others here.
    if (pane)
        std::erase_if(m_requests, [pane](const Request& request) { return request.pane == pane; });
    m_requests.push_back({pane, std::move(work)});
}

void MonitorWindow::startLoad(const std::function<void()>& work)
{
    // Set before anything else runs, so a runLoad call from a loadStarted slot or from the work
    // itself is parked and does not start a second load.
    m_loading = true;
    // The window's own cursor: the other windows stay usable meanwhile.
    setCursor(Qt::WaitCursor);
    if (m_stop)
        m_stop->setEnabled(true);
    emit loadStarted();
    deliver(work);
    // Called even if the work queued nothing, since finishLoad is reached through it and gives
    // back the cursor.
    startNextJob();
}

void MonitorWindow::enqueue(std::shared_ptr<Job> job)
{
    // While a handler runs, its jobs are collected in deliver's list; otherwise they join the end
    // of the queue.
    if (m_nested)
        m_nested->push_back(std::move(job));
    else
        m_jobs.push_back(std::move(job));
}

void MonitorWindow::queueQuery(const QString& sql, const Module1::BindValues& binds, RowsHandler rows,
                               FailureHandler failure)
{
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Query;
    job->sql = sql;
    job->binds = binds;
    job->rows = std::move(rows);
    job->failure = std::move(failure);
    enqueue(job);
}

void MonitorWindow::queueStatement(const QString& sql, const Module1::BindValues& binds, std::function<void()> done,
                                   FailureHandler failure)
{
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Statement;
    job->sql = sql;
    job->binds = binds;
    job->done = std::move(done);
    job->failure = std::move(failure);
    enqueue(job);
}

void MonitorWindow::queueStep(std::function<void()> step)
{
    auto job = std::make_shared<Job>();
    job->done = std::move(step);
    enqueue(job);
}

// Runs a handler; whatever it queues runs before the rest of the queue, in the order queued.
void MonitorWindow::deliver(const std::function<void()>& handler)
{
    // If C is waiting and the handler queues A and then B, the queue becomes A, B, C. Putting each
    // at the front as it came would reverse them. The enclosing list is remembered in case deliver
    // is entered again before a handler returns.
    std::vector<std::shared_ptr<Job>> nested;
    std::vector<std::shared_ptr<Job>>* outer = m_nested;
    m_nested = &nested;
    ++m_delivering;
    try {
        if (handler)
            handler();
    } catch (const std::exception& e) {
        // Handlers are called from Qt slots, which an exception must not leave. Jobs queued before
        // the throw still run.
        showErrorBox(e);
    }
    --m_delivering;
    m_nested = outer;
    if (m_stopRequested) {
        // Stop came while the handler ran: what it queued is dropped with the rest.
        m_jobs.clear();
        return;
    }
    if (m_nested)
        m_nested->insert(m_nested->begin(), nested.begin(), nested.end());
    else
        m_jobs.insert(m_jobs.begin(), nested.begin(), nested.end());
}

void MonitorWindow::startNextJob()
{
    while (!m_jobs.empty()) {
        // Kept in a member because the query's signals arrive later and carry no job; they look
        // here for the handlers to call.
        m_current = m_jobs.front();
        m_jobs.pop_front();
        if (m_current->kind == Job::Kind::Step) {
            deliver(m_current->done);
            // A step is finished when its handler returns, so the loop goes on without waiting for
            // a signal.
            continue;
        }
        try {
            startQuery(*m_current);
            return; // the query's signals go on from here
        } catch (const db::Error& e) {
            // The copy keeps the job, and so its handler, alive even if m_current is reset while
            // the handler runs.
            const auto job = m_current;
            deliver([&job, &e] { job->failure(e); });
        }
    }
    // Also reached after a Stop during a handler: deliver has emptied the queue, and finishLoad
    // resets the flag.
    finishLoad();
}

void MonitorWindow::startQuery(const Job& job)
{
    if (!connection())
        throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
    // One query object serves job after job. It belongs to its connection, so a changed connection
    // needs a new object with its signals connected again.
    if (!m_query || m_query->connection() != connection()) {
        delete m_query;
        m_query = new db::AsyncQuery(connection(), this);
        connect(m_query, &db::AsyncQuery::opened, this, &MonitorWindow::rowsArrived);
        connect(m_query, &db::AsyncQuery::fetched, this, &MonitorWindow::rowsArrived);
        connect(m_query, &db::AsyncQuery::executed, this, [this] {
            const auto job = m_current;
            if (job->kind == Job::Kind::Query) {
                // Stands in when the query gave no result set, so the handler still runs and can
                // empty its pane.
                static const db::Recordset none;
                const auto& results = m_query->results();
                deliver([&job, &results] { job->rows(results.empty() ? none : *results.front()); });
            } else {
                deliver(job->done);
            }
            startNextJob();
        });
        connect(m_query, &db::AsyncQuery::failed, this, [this](const db::Error& error) {
            const auto job = m_current;
            deliver([&job, &error] { job->failure(error); });
            startNextJob();
        });
    }
    // Without binds a query is opened in blocks of fetchBlock rows and a statement is executed
    // directly. Bind values need a Command, and the rows of such a query are taken from results()
    // in the executed handler.
    if (job.binds.isEmpty()) {
        if (job.kind == Job::Kind::Query)
            m_query->open(job.sql, db::OpenOptions{0, fetchBlock});
        else
            m_query->execute(job.sql);
        return;
    }
    auto command = std::make_shared<db::Command>(connection());
    command->setCommandText(job.sql);
    Module1::addBindParameters(*command, job.binds);
    m_query->run(command);
}

// Fetches on until every row is here, then hands the rows to the pane.
void MonitorWindow::rowsArrived()
{
    // With 1200 rows the first two blocks of 500 only ask for more, and the handler runs once,
    // after the last 200. If fetchMore returns false, the rows already here are delivered.
    if (!m_query->recordset()->isComplete() && m_query->fetchMore(fetchBlock))
        return;
    const auto job = m_current;
    deliver([this, &job] { job->rows(*m_query->recordset()); });
    startNextJob();
}

void MonitorWindow::finishLoad()
{
    m_current.reset();
    m_stopRequested = false;
    if (!m_loading)
        return;
    // Cleared before loadFinished is emitted, so slots see the window as idle.
    m_loading = false;
    unsetCursor();
    if (m_stop)
        m_stop->setEnabled(false);
    emit loadFinished();
    if (m_requests.empty())
        return;
    // The list is emptied before the new load starts, so requests made during that load are parked
    // afresh and not lost with the old ones.
    const std::vector<Request> requests = std::exchange(m_requests, {});
    // The reference to the local list is sound because startLoad runs this handler before it
    // returns, and queueStep takes its own copy of the work.
    startLoad([this, &requests] {
        for (const Request& request : requests)
            queueStep(request.work);
    });
}

void MonitorWindow::fillPane(QWidget* pane, const QString& view, const QString& sql, const Module1::BindValues& binds,
                             RowsHandler fill)
{
    queueQuery(
        sql, binds,
        [pane, fill = std::move(fill)](const db::Recordset& rs) {
            // Hidden first, or the message of an earlier failure would go on covering the new
            // content.
            setPaneMessage(pane, {});
            fill(rs);
        },
        [pane, view](const db::Error& error) { setPaneMessage(pane, view + QStringLiteral(": ") + error.description()); });
}

void MonitorWindow::fillGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                             const Module1::BindValues& binds, std::function<void()> then)
{
    // A failed fill never leaves rows of an earlier query (or connection) under the message.
    queueQuery(
        sql, binds,
        [grid, then = std::move(then)](const db::Recordset& rs) {
            setPaneMessage(grid, {});
            Module1::popGridFromResult(*grid, rs);
            // Runs as part of the delivery, so queries it queues for the filled grid come before
            // the rest of the load.
            if (then)
                then();
        },
        [grid, view](const db::Error& error) {
            grid->clear();
            setPaneMessage(grid, view + QStringLiteral(": ") + error.description());
        });
}

void MonitorWindow::refillGrid(CurrentRow& current, const QString& view, const QString& sql,
                               const Module1::BindValues& binds, std::function<void()> then)
{
    widgets::FlexGrid* grid = &current.grid();
    queueQuery(
        sql, binds,
        [grid, current = &current, then = std::move(then)](const db::Recordset& rs) {
            setPaneMessage(grid, {});
            current->refill(rs);
            if (then)
                then();
        },
        [grid, current = &current, view](const db::Error& error) {
            grid->clear();
            // Forgets the key as well; otherwise the next refill that works would make the old row
            // current again after it was reported lost.
            current->clear();
            setPaneMessage(grid, view + QStringLiteral(": ") + error.description());
        });
}

void MonitorWindow::fillNameValueGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                                      const Module1::BindValues& binds)
{
    queueQuery(
        sql, binds,
        [grid, view](const db::Recordset& rs) {
            setPaneMessage(grid, {});
            // Caught here so that the text appears over this grid; left to deliver, it would open
            // an error box.
            try {
                Module1::popNameValueGridFromResult(*grid, rs);
            } catch (const std::exception& e) {
                setPaneMessage(grid, view + QStringLiteral(": ") + Module1::errorText(e));
            }
        },
        [grid, view](const db::Error& error) {
            grid->clear();
            setPaneMessage(grid, view + QStringLiteral(": ") + error.description());
        });
}

void MonitorWindow::fillListView(widgets::ListView* list, const QString& view, const QString& sql,
                                 const Module1::BindValues& binds, const QList<int>& widths)
{
    queueQuery(
        sql, binds,
        [list, widths](const db::Recordset& rs) {
            setPaneMessage(list, {});
            Module1::popListViewFromResult(*list, rs);
            setColumnWidths(list, widths);
        },
        [list, view](const db::Error& error) {
            list->clearItems();
            setPaneMessage(list, view + QStringLiteral(": ") + error.description());
        });
}

void MonitorWindow::setColumnWidths(widgets::ListView* list, const QList<int>& widths)
{
    // Surplus widths are ignored, and columns without a width keep theirs.
    for (int i = 0; i < widths.size() && i < list->columnCount(); ++i)
        list->setColumnWidth(i, widgets::twipsToPixels(widths[i]));
}

void MonitorWindow::fillChart(widgets::RecordsetChart* chart, const QString& view, const QString& sql,
                              const Module1::BindValues& binds)
{
    fillPane(chart, view, sql, binds, [chart](const db::Recordset& rs) {
        if (chart->setRecordset(rs))
            chart->show();
    });
}

void MonitorWindow::fillFigure(QLineEdit* box, const QString& sql, int places)
{
    queueQuery(
        sql, {},
        [box, places](const db::Recordset& rs) {
            const FigureText figure = figureText(rs, places);
            showFigure(box, figure.text, figure.reason);
        },
        [box](const db::Error& error) { showFigure(box, {}, error.description()); });
}

void MonitorWindow::showFigure(QLineEdit* box, const QString& text, const QString& reason)
{
    box->setText(text);
    // An empty reason also removes the tooltip left by an earlier failure.
    box->setToolTip(reason);
}

void MonitorWindow::queueExplain(widgets::PlanTree* tree, const QString& sqlText)
{
    // Made once and shared by all three statements; a second call would contain another time and
    // miss the plan rows.
    const QString id = planStatementId(userName(), QDateTime::currentDateTime());
    const Module1::BindValues idBind{{QStringLiteral("statement_id"), id}};
    auto showFailure = [this](const db::Error& error) { showErrorBox(error); };
    queueStatement(
        explainSql(id, sqlText), {},
        [this, tree, idBind, showFailure] {
            // Queued only after EXPLAIN PLAN has succeeded. Both jobs run ahead of the rest of the
            // load, and the read has to come before the delete.
            queueQuery(planQuerySql(), idBind, [tree](const db::Recordset& rs) { tree->showPlan(rs); }, showFailure);
            // The rows are gone whether or not the plan could be read; a failed delete leaves
            // them under their own id, where nothing else reads them.
            queueStatement(deletePlanRowsSql(), idBind, {}, [](const db::Error&) {});
        },
        showFailure);
}

void MonitorWindow::queueSessionCursor(SessionPlanPane* pane, SessionKey key)
{
    // Reset before the query, so that a failure or an empty result does not leave the cursor of
    // the session shown before.
    pane->setSessionCursor(std::nullopt);
    setPaneMessage(pane, {});
    // An unknown version counts as 0 and ends here too; queueSessionPlan makes the same test and
    // explains the text instead.
    if (serverMajorVersion() < 10)
        return;
    queueQuery(
        SessionPlanPane::currentCursorSql(), {{QStringLiteral("sid"), key.sid}, {QStringLiteral("serial"), key.serial}},
        [pane](const db::Recordset& rs) {
            // A null in the first column means there is no cursor to show, so none is set.
            if (rs.rowCount() > 0 && !db::isNull(rs.value(0, 0)))
                pane->setSessionCursor(SessionPlanPane::Cursor{rs.value(0, 0).toString(), rs.value(0, 1).toLongLong()});
        },
        [pane](const db::Error& error) { setPaneMessage(pane, QStringLiteral("v$session: ") + error.description()); });
}

void MonitorWindow::queueSessionPlan(SessionPlanPane* pane, const QString& sqlText)
{
    // Another session's plan is never left under a statement that has none.
    if (serverMajorVersion() < 10) {
        pane->showExplained();
        if (sqlText.trimmed().isEmpty())
            pane->tree()->clear();
        else
            queueExplain(pane->tree(), sqlText);
        return;
    }
    pane->showCursorPlan();
    QPlainTextEdit* text = pane->cursorPlanText();
    // Filled in by the query of queueSessionCursor, so this method has to run after that query has
    // delivered, for instance in a later step. Called earlier, it finds no cursor and empties the
    // text.
    const auto& cursor = pane->sessionCursor();
    if (!cursor) {
        text->clear();
        setPaneMessage(text, {});
        return;
    }
    fillPane(text, QStringLiteral("DBMS_XPLAN"), SessionPlanPane::cursorPlanSql(),
             {{QStringLiteral("sql_id"), cursor->sqlId}, {QStringLiteral("child_number"), cursor->childNumber}},
             [pane](const db::Recordset& rs) { pane->setCursorPlan(rs); });
}

void MonitorWindow::setPaneMessage(QWidget* pane, const QString& text)
{
    PaneMessage* label = messageOf(pane);
    if (text.isEmpty()) {
        // The label is hidden, not deleted, and serves again for the next message.
        if (label)
            label->hide();
        return;
    }
    if (!label)
        label = new PaneMessage(pane);
    label->setText(text);
    label->setGeometry(pane->rect());
    label->show();
    // Child widgets added to the pane after the label would otherwise lie on top of it.
    label->raise();
}

int MonitorWindow::serverMajorVersion() const
{
    try {
        // Returns 0 without a connection or when the version cannot be read, which the callers
        // here treat as older than 10.
        return connection() ? connection()->majorVersion() : 0;
    } catch (const db::Error&) {
        return 0;
    }
}

QVersionNumber MonitorWindow::serverVersion() const
{
    try {
        if (!connection())
            return {};
        return QVersionNumber::fromString(connection()->property(QStringLiteral("DBMS VERSION")).toString());
    } catch (const db::Error&) {
        return {};
    }
}

void MonitorWindow::showErrorBox(const std::exception& error)
{
    Module1::showError(this, error);
}

QToolBar* MonitorWindow::makeToolbar(const char* name, const QStringList& tips)
{
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QLatin1String(name));
    for (int i = 0; i < tips.size(); ++i) {
        // An empty tip becomes a separator but still uses up a number: "Refresh", "", "Kill" call
        // ButtonClick with 1 and 3. Adding or removing an entry therefore renumbers the buttons
        // after it.
        if (tips[i].isEmpty()) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = toolbar->addAction(tips[i]);
        action->setToolTip(tips[i]);
        connect(action, &QAction::triggered, this, [this, i] { ButtonClick(i + 1); });
    }
    toolbar->addSeparator();
    m_stop = toolbar->addAction(QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("actStop"));
    m_stop->setToolTip(QStringLiteral("Stop"));
    // Matches the current state, since the toolbar may be built while a load is running.
    m_stop->setEnabled(m_loading);
    connect(m_stop, &QAction::triggered, this, &MonitorWindow::stopLoad);
    // The wait cursor is the window's; Stop shows that it can still be pressed.
    toolbar->widgetForAction(m_stop)->setCursor(Qt::ArrowCursor);
    return toolbar;
}

widgets::FlexGrid* MonitorWindow::makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new widgets::FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    connect(grid, &widgets::FlexGrid::mouseDown, grid, [grid](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        // The sort order comes from Module1, so the grids made here share it.
        Module1::sortGridOnHeaderClick(*grid, Module1::gridSortOrder, x, y);
    });
    return grid;
}

widgets::ListView* MonitorWindow::makeListView(QWidget* parent, const char* name)
{
    auto* list = new widgets::ListView(parent);
    list->setObjectName(QLatin1String(name));
    connect(list, &widgets::ListView::columnClicked, list,
            [list](int column) { Module1::sortListViewOnColumnClick(*list, column); });
    return list;
}

void MonitorWindow::closeEvent(QCloseEvent* event)
{
    dropLoads();
    ToolWindow::closeEvent(event);
}

void MonitorWindow::stopLoad()
{
    if (!m_loading)
        return;
    m_jobs.clear();
    // The handler may have been called by a signal of m_query and be reading its recordset, so the
    // query must not be deleted under it.
    if (m_delivering > 0) {
        // A handler is running (its query has delivered): the load ends when it returns.
        m_stopRequested = true;
        return;
    }
    // Deleting the query stops its statement and drops what it would still deliver.
    delete m_query;
    // Requests parked behind the stopped load start from here; only dropLoads discards them.
    finishLoad();
}

void MonitorWindow::dropLoads()
{
    // Emptied first, because stopLoad can go straight on to finishLoad, which would start whatever
    // is still parked.
    m_requests.clear();
    stopLoad();
}

} // namespace monitors
