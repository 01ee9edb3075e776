// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

class QAction;
class QLabel;
class QTextEdit;
class QTimer;
class QToolBar;

// Runs one data-changing statement on a session of its own, on a worker thread, so a long
// INSERT, UPDATE or DELETE does not hold up the SQL window. The window polls the worker with a
// timer, can cancel the statement on the server, and then commits or rolls back its session.
class frmBkgSQL : public QWidget {
    Q_OBJECT
public:
    explicit frmBkgSQL(QWidget* parent = nullptr);
    ~frmBkgSQL() override;

    void setStr(const QString& sql);
    // The SQL window's connection: its connection string opens this window's own session.
    void setDbc(const db::ConnectionPtr& dbc);
    // Toolbar buttons by 1-based index: 1 Execute DML, 2 Cancel, 3 Rollback, 4 Commit, 5 Exit.
    void tbrBkgSQL_ButtonClick(int index);
    bool isRunning() const { return m_worker.joinable() && !m_finished.load(); }

protected:
    // Closing waits for a running statement to stop and asks what becomes of the session's work.
    void closeEvent(QCloseEvent* event) override;

private:
    void runBkgSQL(const QString& sql);
    void pollWorker();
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
    std::thread m_worker;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_keepRunning{true};
    qint64 m_rowsAffected = -1;
    std::exception_ptr m_error;
    QElapsedTimer m_clock;
    bool m_workPending = false;
};
