// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DetachedWork.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "widgets/DeferredClose.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <exception>
#include <vector>

class QAction;
class QLabel;
class QTextEdit;
class QTimer;
class QToolBar;

// Runs one data-changing statement on a session of its own, on a worker thread, so a long
// INSERT, UPDATE or DELETE does not hold up the SQL window. The window shows the time taken,
// can cancel the statement on the server, and then commits or rolls back its session. The
// worker is never waited for: a window deleted while it runs leaves it to end by itself, and
// its session then ends with the work rolled back.
class frmBkgSQL : public QWidget {
    Q_OBJECT
public:
    explicit frmBkgSQL(QWidget* parent = nullptr);
    ~frmBkgSQL() override;

    void setStr(const QString& sql);
    // The values of the statement's bind variables; each binds every marker of its name that
    // the statement holds when it runs. A marker without one stays as written.
    void setBinds(std::vector<db::Parameter> binds);
    // The SQL window's connection: its connection string opens this window's own session.
    void setDbc(const db::ConnectionPtr& dbc);
    // Toolbar buttons by 1-based index: 1 Execute DML, 2 Cancel, 3 Rollback, 4 Commit, 5 Exit.
    void tbrBkgSQL_ButtonClick(int index);
    bool isRunning() const { return m_running; }

protected:
    // Closing stops a running statement and closes once it has ended; then it asks what
    // becomes of the session's work.
    void closeEvent(QCloseEvent* event) override;

private:
    // What the worker hands back: the rows the statement changed, or its failure.
    struct Outcome {
        qint64 rowsAffected = -1;
        std::exception_ptr error;
    };

    void runBkgSQL(const QString& sql);
    void showTime();
    void statementEnded(const Outcome& outcome);
    void endSession(bool commit);
    // Asks Commit / Rollback / Cancel for work not yet ended; false when the user cancels.
    bool resolveSession();
    void setButtons(bool execute, bool cancel, bool rollback, bool commit);

    QTextEdit* rtbSQL;
    QToolBar* tbrBkgSQL;
    QLabel* panel1;
    QLabel* panel2;
    QTimer* m_poll;

    db::ConnectionPtr m_dbc;
    db::ConnectionPtr m_session;
    std::vector<db::Parameter> m_binds;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_running = false;
    bool m_keepRunning = true;
    bool m_workPending = false;
    bool m_closePending = false;
    Module1::DetachedWork m_work{this};
    // Holds a close while a handler of the window (a wait, a box) is on the stack.
    widgets::DeferredClose m_closing{this};
};
