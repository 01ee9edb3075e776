// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Driver.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace test {

// Microseconds of std::chrono::steady_clock, as the fake server and the paced SQLite views
// stamp the rows they hand over.
qint64 steadyMicroseconds();

// `rows` rows, each handed over `ms` milliseconds after the one before it, or held (each row
// waits until released, as at a row of FakeRule::holdFetchAt).
struct PacePhase {
    static constexpr int held = -1;
    qsizetype rows = 0;
    int ms = 0;
};

// One scripted answer: columns and rows, output values, or a server error.
class FakeRule {
public:
    // Column names; types default to VarChar unless given with typedColumns.
    FakeRule& columns(const QStringList& names);
    FakeRule& typedColumns(const QList<db::FieldInfo>& fields);
    FakeRule& row(const QVariantList& values);          // QVariant() is NULL
    FakeRule& rows(const QList<QVariantList>& values);
    // A further result set (a REF CURSOR); the columns and rows calls that follow fill it.
    FakeRule& nextResult();
    FakeRule& outValues(const QVariantList& values);    // in marker order
    FakeRule& rowsAffected(qint64 count);
    // The statement fails with this text, for instance "ORA-00942: table or view does not exist".
    FakeRule& error(const QString& oraText);
    // The SQLSTATE of that error (default "HY000"), e.g. "08S01" for a lost connection.
    FakeRule& sqlState(const QString& state);
    // The error (or the wait for a cancel) comes from the fetch that follows the first n
    // rows instead of from the execute.
    FakeRule& failFetchAfter(qsizetype rows);
    // The rule answers only its first n matches, then gives way to later rules.
    FakeRule& times(int n);
    // The statement runs until its session is cancelled, then fails with ORA-01013
    // (for tests of cancelling work that runs on another thread). The first lostCancels
    // cancels go astray, as one sent just before the driver began its call does.
    FakeRule& waitForCancel(int lostCancels = 0);
    // The statement takes this long on the server before it answers; a cancel meanwhile ends
    // it with ORA-01013, as on a real server.
    FakeRule& takes(std::chrono::milliseconds duration);
    // Rows come slowly, as over a network: each run of rowsPerBlock rows (the first one too)
    // takes `milliseconds` to arrive. As a driver's, a fetch waits for them, holding the rows it
    // has (its watch hears of the call for each row). A cancel ends the fetch at once with
    // ORA-01013.
    FakeRule& trickle(qsizetype rowsPerBlock, int milliseconds);
    // Rows come at a pace that changes: the phases one after the other (rows after the last
    // phase come at once). Waits as trickle's.
    FakeRule& pace(const std::vector<PacePhase>& phases);
    // A fetch that reaches this row waits there, holding the rows it has, until
    // FakeServer::releaseFetches or a cancel (ORA-01013). Given again, the fetch waits at each
    // of the rows, for a release of its own.
    FakeRule& holdFetchAt(qsizetype row);
    // A cancel that comes while the statement waits for nothing (between two fetches, or while
    // a fetch hands over rows it holds) is dropped, as a real driver drops one for an idle
    // statement; otherwise it is kept for the statement's next wait.
    FakeRule& dropIdleCancels();

private:
    friend class FakeServer;
    struct ResultSet {
        QList<db::FieldInfo> fields;
        QList<QVariantList> rows;
    };
    std::optional<QString> m_exact;
    std::optional<QRegularExpression> m_pattern;
    QList<ResultSet> m_results{ResultSet{}};
    QVariantList m_outValues;
    qint64 m_rowsAffected = -1;
    std::optional<QString> m_error;
    QString m_sqlState = QStringLiteral("HY000");
    qsizetype m_failFetchAfter = -1;
    int m_remaining = -1;
    bool m_waitForCancel = false;
    int m_lostCancels = 0;
    std::chrono::milliseconds m_takes{0};
    qsizetype m_trickleRows = 0;
    int m_trickleMs = 0;
    std::vector<PacePhase> m_pace;
    QList<qsizetype> m_holdsAt;
    bool m_dropIdleCancels = false;
};

// A binary input the server received in pieces.
struct FakeStream {
    qint64 length = 0;
    int pieces = 0;
    QByteArray sha1;   // hex
};

// What the server saw: a statement with its binds, or a transaction event.
struct FakeEvent {
    enum class Kind { Connect, Statement, Commit, ImplicitCommit, Rollback, Disconnect };
    Kind kind = Kind::Statement;
    QString sql;            // the text as the session received it ('?' markers)
    QVariantList binds;     // input values in marker order ("<n bytes>" for a streamed one)
    int session = 0;        // 1 for the first session opened, 2 for the next, ...
    QList<FakeStream> streams;   // the streamed inputs, in marker order
};

// A scripted server behind db::Connection. While it lives it is the default driver, so
// every Connection opened by the code under test talks to it. Rules are tried in the
// order they were added; the first match answers. A statement no rule matches succeeds
// with no result set. DDL commits implicitly, as on the real server.
class FakeServer {
public:
    FakeServer();
    ~FakeServer();

    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    FakeRule& on(const QString& exactSql);              // exact text, after trimming
    FakeRule& onRegex(const QString& pattern);          // case-insensitive search

    void setVersion(const QString& dbmsVersion);        // "DBMS VERSION"; default "10.02.0010"
    // The next connects fail with this text (empty again lets them succeed).
    void failConnects(const QString& oraText);
    // While held, connects wait (a login the server is slow to answer) until released.
    void holdConnects(bool hold);
    int connectsWaiting() const;
    // Every session opened so far reports itself dead (SQL_ATTR_CONNECTION_DEAD).
    void killSessions();
    // Fetches waiting at a row of holdFetchAt, and letting those go on.
    int fetchesHeld() const;
    void releaseFetches();
    // Rows the fetches of every session have handed over so far for statements of this text,
    // and when each was (steadyMicroseconds()).
    qint64 rowsSent(const QString& sql) const;
    std::vector<qint64> rowsHandedAt(const QString& sql) const;

    // What happened so far, as one snapshot: sessions on other threads may go on meanwhile.
    QList<FakeEvent> events() const;
    // Statement texts only, in order.
    QStringList statements() const;
    // The last statement whose text matches the pattern (case-insensitive), or nullptr.
    const FakeEvent* lastMatching(const QString& pattern) const;
    int count(FakeEvent::Kind kind) const;
    // The connection string of the last connect.
    db::ConnectionString lastTarget() const;
    void clearEvents();

private:
    struct State;
    class FakeDriver;
    class FakeSession;
    std::shared_ptr<State> m_state;
    std::shared_ptr<db::Driver> m_previousDriver;
};

} // namespace test
