// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/AsyncQuery.h"
#include "db/Connection.h"

#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace sqleditor {

// The one place where the SQL window's statements meet the server: a run is a list of steps,
// each one job of the data-access layer's asynchronous query (open, execute or run), done one
// after the other on the connection's worker while the window stays live. stop() cancels the
// running statement on the server.
class RunTask : public QObject {
    Q_OBJECT
public:
    struct Step {
        // Starts one job on the query.
        std::function<void(db::AsyncQuery&)> start;
        // After the job delivered (opened or executed); may add steps with insertNext.
        std::function<void(db::AsyncQuery&)> done;
        // After the job failed; true lets the run go on with the next step. Not called for a
        // cancelled statement, which always ends the run.
        std::function<bool(const db::Error&)> failed;
        // An open's fields are known and its first rows are coming (AsyncQuery::begun).
        std::function<void(db::AsyncQuery&)> begun;
        // The step brings the rows the window shows (a query's open or run).
        bool bringsRows = false;
    };
    // Called on the window thread when the run has ended; error is null when every step succeeded.
    using Done = std::function<void(std::exception_ptr error)>;

    explicit RunTask(QObject* parent = nullptr);
    ~RunTask() override;

    bool isRunning() const { return m_running; }
    bool stopRequested() const { return m_stopRequested; }
    // The running step brings the rows the window shows: the Stop of those rows ends the run.
    bool isBringingRows() const { return m_running && m_current.bringsRows; }
    // Starts the steps on a new query over `connection`; false (nothing started) while a run goes on.
    bool start(const db::ConnectionPtr& connection, std::deque<Step> steps, Done done);
    // Adds a step to run right after the current one (from a step's done).
    void insertNext(Step step);
    void stop();
    // The query of the last run, which owns the rows of its last open; the caller keeps it
    // alive as long as it shows them.
    std::unique_ptr<db::AsyncQuery> takeQuery();
    // That query while the run still has it, or nullptr.
    db::AsyncQuery* query() const { return m_query.get(); }

signals:
    void runningChanged(bool running);

private:
    void startNext();
    void stepDone();
    void stepFailed(const db::Error& error);
    void finish(std::exception_ptr error);

    std::unique_ptr<db::AsyncQuery> m_query;
    std::deque<Step> m_steps;
    Step m_current;
    Done m_done;
    bool m_running = false;
    bool m_stopRequested = false;
};

} // namespace sqleditor
