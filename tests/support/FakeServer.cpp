// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeServer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace test {

// Stands in for an Oracle server behind the db::Driver interface, so tests can script replies and
// inspect what the program sent. Building a FakeServer installs its driver; connecting yields
// numbered sessions, and executing a statement records an event, copies the first matching rule
// into an Answer and returns a cursor that plays it back. Server, driver and sessions share one
// State under a mutex, while each session guards its cancel flags with a mutex of its own. Waits
// for time, rows or a release run on the executing thread and end early when another thread
// cancels.
qint64 steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

using namespace std::chrono_literals;

// A statement waiting for a cancel gives up after this, so a broken test fails instead of hanging.
constexpr auto cancelDeadline = 60s;

// Only a statement's first word is looked up here, and a hit makes execute() record an
// ImplicitCommit event after the Statement event.
const QStringList ddlWords = {
    QStringLiteral("CREATE"), QStringLiteral("ALTER"),    QStringLiteral("DROP"),    QStringLiteral("TRUNCATE"),
    QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),   QStringLiteral("RENAME"),  QStringLiteral("COMMENT"),
    QStringLiteral("AUDIT"),  QStringLiteral("NOAUDIT"),  QStringLiteral("ANALYZE"), QStringLiteral("PURGE"),
    QStringLiteral("FLASHBACK"),
};

// Takes the native error number out of the text: "ORA-01013: user requested cancel" gives 1013,
// the leading zero being lost in toInt(). Text without such a code gives 0, and the whole text
// stays in the record either way.
db::Error serverError(const QString& oraText, const QString& sqlState = QStringLiteral("HY000"))
{
    static const QRegularExpression code(QStringLiteral("ORA-(\\d+)"));
    const QRegularExpressionMatch match = code.match(oraText);
    const int native = match.hasMatch() ? match.captured(1).toInt() : 0;
    return db::Error(QList<db::ErrorRecord>{db::ErrorRecord{sqlState, native, oraText}});
}

// The first word of a statement, past blanks and comments.
QString firstWord(const QString& sql)
{
    qsizetype at = 0;
    const qsizetype length = sql.size();
    while (at < length) {
        if (sql[at].isSpace()) {
            ++at;
        } else if (sql.mid(at, 2) == QLatin1String("--")) {
            // A line comment without a line break runs to the end of the text, so the word that
            // comes back is empty.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), at);
            at = end < 0 ? length : end + 1;
        } else if (sql.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? length : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = at;
    while (end < length && sql[end].isLetter())
        ++end;
    return sql.sliced(at, end - at);
}

bool isDdl(const QString& sql)
{
    return ddlWords.contains(firstWord(sql), Qt::CaseInsensitive);
}

} // namespace

FakeRule& FakeRule::columns(const QStringList& names)
{
    QList<db::FieldInfo> fields;
    for (const QString& name : names)
        fields.append(db::FieldInfo{name, db::DataType::VarChar, 4000, 0, 0, true});
    return typedColumns(fields);
}

// Replaces the columns of the result set added last, so in a chain it applies to whatever
// nextResult() opened most recently. Columns are needed for rows to come out: the cursor fetches
// nothing from a result without them.
FakeRule& FakeRule::typedColumns(const QList<db::FieldInfo>& fields)
{
    m_results.last().fields = fields;
    return *this;
}

// Appends one row to the current result set. It may be shorter than the column list, as the cursor
// fills the gap with null values.
FakeRule& FakeRule::row(const QVariantList& values)
{
    m_results.last().rows.append(values);
    return *this;
}

FakeRule& FakeRule::rows(const QList<QVariantList>& values)
{
    m_results.last().rows.append(values);
    return *this;
}

// Opens a further result set, which later column and row calls fill. Waits, holds and fetch
// failures do not follow along: the cursor applies them to the first result only.
FakeRule& FakeRule::nextResult()
{
    m_results.append(ResultSet{});
    return *this;
}

FakeRule& FakeRule::outValues(const QVariantList& values)
{
    m_outValues = values;
    return *this;
}

FakeRule& FakeRule::rowsAffected(qint64 count)
{
    m_rowsAffected = count;
    return *this;
}

FakeRule& FakeRule::error(const QString& oraText)
{
    m_error = oraText;
    return *this;
}

FakeRule& FakeRule::sqlState(const QString& state)
{
    m_sqlState = state;
    return *this;
}

// Moves the rule's error or cancel wait from execute() into the fetch. With 2, rows 0 and 1 are
// handed over and the failure comes in place of row 2, so the first result needs at least three
// rows for it to happen.
FakeRule& FakeRule::failFetchAfter(qsizetype rows)
{
    m_failFetchAfter = rows;
    return *this;
}

// Sets how many executions the rule still answers. At 0 it is passed over and later rules get
// their turn; a negative number is not counted down and so sets no limit.
FakeRule& FakeRule::times(int n)
{
    m_remaining = n;
    return *this;
}

// The statement blocks until it is cancelled. The first `lostCancels` cancels go unheard, so with
// 2 it is the third that ends it.
FakeRule& FakeRule::waitForCancel(int lostCancels)
{
    m_waitForCancel = true;
    m_lostCancels = lostCancels;
    return *this;
}

FakeRule& FakeRule::takes(std::chrono::milliseconds duration)
{
    m_takes = duration;
    return *this;
}

// Waits before the first row of each block, row 0 included: with 100 rows per block the waits come
// before rows 0, 100, 200 and so on.
FakeRule& FakeRule::trickle(qsizetype rowsPerBlock, int milliseconds)
{
    m_trickleRows = rowsPerBlock;
    m_trickleMs = milliseconds;
    return *this;
}

FakeRule& FakeRule::pace(const std::vector<PacePhase>& phases)
{
    m_pace = phases;
    return *this;
}

FakeRule& FakeRule::dropIdleCancels()
{
    m_dropIdleCancels = true;
    return *this;
}

// Adds a row, counted from 0, before which the fetch stops until it is released or cancelled.
// Further calls add more stops.
FakeRule& FakeRule::holdFetchAt(qsizetype row)
{
    m_holdsAt.append(row);
    return *this;
}

namespace {

// What a rule hands to one execution.
struct Answer {
    // Runs parallel to `rows`: the same index in both lists is one result set.
    QList<QList<db::FieldInfo>> fields;
    QList<QList<QVariantList>> rows;
    QVariantList outValues;
    qint64 rowsAffected = -1;
    std::optional<QString> error;
    QString sqlState;
    // Negative means that the rule's failure, if it has one, belongs to execute() and not to a
    // fetch.
    qsizetype failFetchAfter = -1;
    bool waitForCancel = false;
    int lostCancels = 0;
    std::chrono::milliseconds takes{0};
    qsizetype trickleRows = 0;
    std::chrono::milliseconds trickleTime{0};
    std::vector<PacePhase> pace;
    QList<qsizetype> holdsAt;
    bool dropIdleCancels = false;
};

} // namespace

struct FakeServer::State {
    mutable std::mutex mutex;
    // A deque keeps references to its elements valid when more are added at the end, and on() and
    // onRegex() hand out such references for chaining.
    std::deque<FakeRule> rules;
    QList<FakeEvent> events;
    QString version = QStringLiteral("10.02.0010");
    QString connectError;
    bool holdConnects = false;
    int connectsWaiting = 0;
    std::condition_variable connectsReleased;
    int sessionCount = 0;
    // Session numbers start at 1, so 0 means that none is dead.
    int deadUpTo = 0;   // sessions numbered up to this report themselves dead
    int fetchesHeld = 0;
    QHash<QString, std::vector<qint64>> rowsHandedAt;   // by statement text, in steadyMicroseconds
    int releases = 0;          // releaseFetches calls so far
    bool releasedForGood = false;
    db::ConnectionString lastTarget;

    void record(FakeEvent event)
    {
        const std::lock_guard lock(mutex);
        events.append(std::move(event));
    }

    // An exact rule compares trimmed texts, and its own was trimmed in on(). A pattern may match
    // anywhere in the statement unless it is anchored.
    static bool matches(const FakeRule& rule, const QString& sql)
    {
        if (rule.m_exact)
            return sql.trimmed() == *rule.m_exact;
        return rule.m_pattern && rule.m_pattern->match(sql).hasMatch();
    }

    // Copies everything out under the lock, so the running statement no longer depends on the
    // rule. When no rule matches, the default Answer makes the statement succeed without columns,
    // rows or an error.
    Answer answer(const QString& sql)
    {
        const std::lock_guard lock(mutex);
        Answer result;
        // The first usable match in the order of registration wins. With a failing rule of
        // times(1) followed by a good one for the same text, the first execution fails and the
        // second succeeds.
        for (FakeRule& rule : rules) {
            if (rule.m_remaining == 0 || !matches(rule, sql))
                continue;
            if (rule.m_remaining > 0)
                --rule.m_remaining;
            for (const FakeRule::ResultSet& set : rule.m_results) {
                result.fields.append(set.fields);
                result.rows.append(set.rows);
            }
            result.outValues = rule.m_outValues;
            result.rowsAffected = rule.m_rowsAffected;
            result.error = rule.m_error;
            result.sqlState = rule.m_sqlState;
            result.failFetchAfter = rule.m_failFetchAfter;
            result.waitForCancel = rule.m_waitForCancel;
            result.lostCancels = rule.m_lostCancels;
            result.takes = rule.m_takes;
            result.trickleRows = rule.m_trickleRows;
            result.trickleTime = std::chrono::milliseconds(rule.m_trickleMs);
            result.pace = rule.m_pace;
            result.holdsAt = rule.m_holdsAt;
            result.dropIdleCancels = rule.m_dropIdleCancels;
            break;
        }
        return result;
    }
};

namespace {

// How a session lets a fetch wait: for a trickle's time, or while held at a row; a cancel
// ends either wait with ORA-01013.
struct FetchWaits {
    std::function<void(std::chrono::milliseconds)> trickle;
    std::function<void()> hold;
};

// Fetches as the ODBC cursor does: a call asked for n rows returns once it has them or the
// result ended, each row a call to the server that its watch hears of, and while the next row
// has not come it waits, holding the rows it has (which the watch may take meanwhile).
class FakeCursor final : public db::Cursor {
public:
    // failFetch runs where the rule's fetch fails: it waits for a cancel or throws.
    // `sent` hears of each row as the fetch hands it over.
    FakeCursor(Answer answer, std::function<void()> failFetch, FetchWaits waits, std::function<void()> sent)
        : m_answer(std::move(answer))
        , m_failFetch(std::move(failFetch))
        , m_waits(std::move(waits))
        , m_sent(std::move(sent))
    {
        // Without any result set, one with no columns is put in, so that fields() and fetch() can
        // index the lists at 0.
        if (m_answer.fields.isEmpty()) {
            m_answer.fields.append(QList<db::FieldInfo>{});
            m_answer.rows.append(QList<QVariantList>{});
        }
    }

    const QList<db::FieldInfo>& fields() const override { return m_answer.fields[m_result]; }

    qsizetype fetch(qsizetype maxRows, db::RowBlock& out, db::FetchWatch* watch) override
    {
        const qsizetype width = fields().size();
        const QList<QVariantList>& rows = m_answer.rows[m_result];
        if (width == 0)
            return 0;
        qsizetype appended = 0;
        // `m_row` lives on between calls, so the next fetch goes on where this one stopped: with 5
        // rows and a `maxRows` of 2, the calls return 2, 2, 1 and then 0.
        for (; appended < maxRows && m_row < rows.size(); ++appended, ++m_row) {
            // Checked before any wait for the row. The callback leaves by exception when the rule
            // has an error or a cancel wait; otherwise it returns and the row is delivered as
            // usual.
            if (m_result == 0 && m_row == m_answer.failFetchAfter)
                m_failFetch();
            const std::chrono::milliseconds paced = m_result == 0 ? paceOf(m_row) : std::chrono::milliseconds(0);
            const bool held = m_result == 0
                && (m_answer.holdsAt.contains(m_row) || paced == std::chrono::milliseconds(PacePhase::held));
            // The test for a positive block size comes first, as it also keeps the remainder from
            // dividing by zero.
            const bool trickles = m_result == 0 && m_answer.trickleRows > 0 && m_row % m_answer.trickleRows == 0;
            {
                // Each row is a call to the server, which may wait for it.
                const db::FetchWait wait(watch);
                if (held)
                    m_waits.hold();
                if (trickles)
                    m_waits.trickle(m_answer.trickleTime);
                if (paced.count() > 0)
                    m_waits.trickle(paced);
            }
            const QVariantList& row = rows[m_row];
            // Goes by the column count and not by the row's length: missing values become null and
            // surplus ones are left out, so each row adds exactly `width` cells to the block.
            for (qsizetype column = 0; column < width; ++column)
                out.append(column < row.size() ? row[column] : QVariant());
            // Comes after the row is in the block, so a row whose wait was cancelled is not
            // counted as sent.
            m_sent();
        }
        return appended;
    }

    // Moves on even when rows of the current result are left unread. At the last result it returns
    // false and leaves the position as it was.
    bool nextResult() override
    {
        if (m_result + 1 >= m_answer.fields.size())
            return false;
        ++m_result;
        m_row = 0;
        return true;
    }

    qint64 rowsAffected() const override { return m_answer.rowsAffected; }
    QList<QVariant> outputValues() override { return m_answer.outValues; }

private:
    // How long row `row` of the first result takes to come, by the rule's pace.
    std::chrono::milliseconds paceOf(qsizetype row) const
    {
        // `row` turns into an offset within each phase in turn. With phases of 100 rows at 0 ms
        // and 50 rows at 20 ms, row 120 becomes 20 in the second phase and takes 20 ms; row 150
        // lies past both and takes none.
        for (const PacePhase& phase : m_answer.pace) {
            if (row < phase.rows)
                return std::chrono::milliseconds(phase.ms);
            row -= phase.rows;
        }
        return std::chrono::milliseconds(0);
    }

    Answer m_answer;
    std::function<void()> m_failFetch;
    FetchWaits m_waits;
    std::function<void()> m_sent;
    qsizetype m_result = 0;
    qsizetype m_row = 0;
};

} // namespace

namespace {

// A streamed input as the server received it.
FakeStream receiveStream(const db::BoundValue& bind)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<char> piece(static_cast<std::size_t>(db::streamPieceBytes));
    FakeStream stream;
    // The length received so far is also the offset of the next read. The body runs before the
    // test, so an empty source still counts one piece. The loop ends only when bind.size bytes
    // have come, so it relies on each read to yield bytes or throw.
    do {
        const qint64 got = db::readSourcePiece(bind, piece.data(), stream.length);
        hash.addData(QByteArrayView(piece.data(), got));
        stream.length += got;
        ++stream.pieces;
    } while (stream.length < bind.size);
    stream.sha1 = hash.result().toHex();
    return stream;
}

} // namespace

// Shares ownership of the State, so a session may outlive the FakeServer and still record its
// Disconnect. execute() and the waits belong to the thread that runs the statement, while cancel()
// may come from another.
class FakeServer::FakeSession final : public db::Session {
public:
    FakeSession(std::shared_ptr<FakeServer::State> state, int number)
        : m_state(std::move(state))
        , m_number(number)
    {
    }
    ~FakeSession() override { m_state->record(event(FakeEvent::Kind::Disconnect)); }

    void setAutoCommit(bool) override {}
    void commit() override { m_state->record(event(FakeEvent::Kind::Commit)); }
    void rollback() override { m_state->record(event(FakeEvent::Kind::Rollback)); }

    std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundValue>& binds) override
    {
        {
            // Each statement starts with a clean slate, so a cancel meant for the previous one
            // cannot end this one.
            const std::lock_guard lock(m_cancelMutex);
            m_cancelled = false;
            m_cancelsToLose = 0;
            m_dropIdleCancels = false;
        }
        FakeEvent statement = event(FakeEvent::Kind::Statement);
        statement.sql = sql;
        for (const db::BoundValue& bind : binds) {
            if (bind.source) {
                // Read as the real driver does, piece by piece; a failing source cancels
                // the statement before the server saw it.
                statement.streams.append(receiveStream(bind));
                // The placeholder keeps the list of input values in step with the statement's
                // inputs, while length, hash and piece count go into `streams`.
                statement.binds.append(QStringLiteral("<%1 bytes>").arg(bind.size));
            } else if (bind.direction != db::Direction::Output && bind.direction != db::Direction::ReturnValue) {
                statement.binds.append(bind.value);
            }
        }
        // Recorded before a rule is looked up, so failing and cancelled statements show among the
        // events too.
        m_state->record(std::move(statement));
        // The server commits before it runs DDL, so even a failing one ends the transaction.
        if (isDdl(sql))
            m_state->record(event(FakeEvent::Kind::ImplicitCommit));

        Answer answer = m_state->answer(sql);
        {
            const std::lock_guard lock(m_cancelMutex);
            m_dropIdleCancels = answer.dropIdleCancels;
            if (answer.lostCancels > 0) {
                // A cancel that came since the start of execute() is forgotten here and does not
                // use up one of those to lose.
                m_cancelled = false;
                m_cancelsToLose = answer.lostCancels;
            }
        }
        if (answer.takes.count() > 0)
            takeTime(answer.takes);
        // Holds copies of the rule's failure, because the cursor may call it long after `answer`
        // has been changed and moved from. It also holds `this`, so the session must outlive its
        // cursors.
        const auto fail = [this, waits = answer.waitForCancel, error = answer.error, state = answer.sqlState] {
            if (waits)
                waitForCancel();
            if (error)
                throw serverError(*error, state);
        };
        // Without a fetch position the failure happens now, and no cursor is made if it throws.
        // Otherwise execute() succeeds and the cursor gets the same callback for later.
        if (answer.failFetchAfter < 0) {
            fail();
            answer.waitForCancel = false;
            answer.error.reset();
        }
        FetchWaits waits{[this](std::chrono::milliseconds time) { waitForRows(time); },
                         [this] { holdFetch(); }};
        auto sent = [state = m_state, sql = sql.trimmed()] {
            // The time is read before the lock is taken, so waiting for the mutex does not make
            // the row look later than it was.
            const qint64 now = steadyMicroseconds();
            const std::lock_guard lock(state->mutex);
            state->rowsHandedAt[sql].push_back(now);
        };
        return std::make_unique<FakeCursor>(std::move(answer), fail, std::move(waits), std::move(sent));
    }

    bool isDead() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return m_number <= m_state->deadUpTo;
    }

    QString dbmsVersion() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->version;
    }
    QString dbmsName() const override { return QStringLiteral("Oracle"); }

    // Lost cancels are used up first, even by a cancel that finds the statement idle; then idle
    // ones are dropped if the rule says so. What remains sets a flag that outlasts the signal, so
    // a wait that begins afterwards sees it as well.
    void cancel() override
    {
        const std::lock_guard lock(m_cancelMutex);
        if (m_cancelsToLose > 0) {
            --m_cancelsToLose;
            return;
        }
        if (m_dropIdleCancels && m_waits == 0)
            return;
        m_cancelled = true;
        m_cancelSignal.notify_all();
    }

private:
    FakeEvent event(FakeEvent::Kind kind) const
    {
        FakeEvent result;
        result.kind = kind;
        result.session = m_number;
        return result;
    }

    // Marks a wait of the statement, under the cancel mutex: a cancel meanwhile is never idle.
    class Waiting {
    public:
        explicit Waiting(int& waits)
            : m_waits(waits)
        {
            ++m_waits;
        }
        ~Waiting() { --m_waits; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        int& m_waits;
    };

    // Returns normally when the time is up and throws when cancelled. The flag is part of the wait
    // condition, so a cancel that came earlier ends the wait at once.
    void takeTime(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_cancelMutex);
        // Declared after the lock and therefore destroyed before it, so the count changes only
        // under the mutex. It stays raised while the condition variable lets the mutex go, and
        // that is when cancel() reads it.
        const Waiting waiting(m_waits);
        if (m_cancelSignal.wait_for(lock, duration, [this] { return m_cancelled; }))
            throw serverError(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    // Never returns normally: a cancel gives ORA-01013, and a deadline that passes without one
    // gives ORA-03113, so a test can tell the two apart.
    void waitForCancel()
    {
        std::unique_lock lock(m_cancelMutex);
        const Waiting waiting(m_waits);
        if (!m_cancelSignal.wait_for(lock, cancelDeadline, [this] { return m_cancelled; }))
            throw serverError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
        throw serverError(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    // A cancel consumed by a fetch ends it; one that comes while no fetch waits is kept for
    // the next wait of the same statement, as a driver's pending cancel is.
    [[noreturn]] void endCancelledFetch()
    {
        m_cancelled = false;
        throw serverError(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    void waitForRows(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_cancelMutex);
        const Waiting waiting(m_waits);
        if (m_cancelSignal.wait_for(lock, time, [this] { return m_cancelled; }))
            endCancelledFetch();
    }

    // Waits for the release counter to move on from the value seen on entry. If it was 3, the next
    // releaseFetches() makes it 4 and frees this fetch, while a fetch held after that starts from
    // 4 and needs a release of its own.
    void holdFetch()
    {
        int releases = 0;
        {
            // Count and snapshot are taken under one lock, so a test that sees this fetch in
            // fetchesHeld() can release it at once without the release being missed.
            const std::lock_guard lock(m_state->mutex);
            ++m_state->fetchesHeld;
            releases = m_state->releases;
        }
        const auto leave = [this] {
            const std::lock_guard lock(m_state->mutex);
            --m_state->fetchesHeld;
        };
        const auto deadline = std::chrono::steady_clock::now() + cancelDeadline;
        std::unique_lock lock(m_cancelMutex);
        const Waiting waiting(m_waits);
        while (std::chrono::steady_clock::now() < deadline) {
            if (m_cancelled) {
                // Must come before the next call, which throws; the fetch would otherwise stay
                // counted as held.
                leave();
                endCancelledFetch();
            }
            {
                // Locks the State while the cancel mutex is held. No code here takes the two in
                // the opposite order, and it must stay so to rule out a deadlock.
                const std::lock_guard state(m_state->mutex);
                if (m_state->releasedForGood || m_state->releases != releases) {
                    // Lowers the count directly, as leave() would lock the State mutex that is
                    // already held here.
                    --m_state->fetchesHeld;
                    return;
                }
            }
            // A release does not signal this condition variable, so the wait is short and the
            // counter is looked at again. A cancel does signal it and is noticed straight away.
            m_cancelSignal.wait_for(lock, 5ms);
        }
        leave();
        throw serverError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    }

    std::shared_ptr<FakeServer::State> m_state;
    int m_number;
    std::mutex m_cancelMutex;
    std::condition_variable m_cancelSignal;
    bool m_cancelled = false;
    int m_cancelsToLose = 0;
    bool m_dropIdleCancels = false;
    int m_waits = 0;   // waits under way, under m_cancelMutex
};

class FakeServer::FakeDriver final : public db::Driver {
public:
    explicit FakeDriver(std::shared_ptr<FakeServer::State> state)
        : m_state(std::move(state))
    {
    }

    std::unique_ptr<db::Session> connect(const db::ConnectionString& target) override
    {
        int number = 0;
        {
            std::unique_lock lock(m_state->mutex);
            ++m_state->connectsWaiting;
            // The wait gives up the mutex, so a test can meanwhile read connectsWaiting(). It has
            // no deadline: whoever holds connects must also let them go.
            m_state->connectsReleased.wait(lock, [this] { return !m_state->holdConnects; });
            --m_state->connectsWaiting;
            // Looked at after the wait, so an error set while connects are held still applies. A
            // refused connect gets no number, no Connect event and leaves `lastTarget` alone.
            if (!m_state->connectError.isEmpty())
                throw serverError(m_state->connectError);
            number = ++m_state->sessionCount;
            m_state->lastTarget = target;
            m_state->events.append(FakeEvent{FakeEvent::Kind::Connect, QString(), {}, number, {}});
        }
        return std::make_unique<FakeSession>(m_state, number);
    }

private:
    std::shared_ptr<FakeServer::State> m_state;
};

// The driver is built from `m_state`, so that member must be declared before `m_previousDriver` in
// the class.
FakeServer::FakeServer()
    : m_state(std::make_shared<State>())
    , m_previousDriver(db::setDefaultDriver(std::make_shared<FakeDriver>(m_state)))
{
}

// Lets held fetches go, and later ones pass their stops, before the former driver is put back.
// Servers that overlap must go in reverse order of creation, or the wrong driver ends up
// installed.
FakeServer::~FakeServer()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->releasedForGood = true;
    }
    db::setDefaultDriver(m_previousDriver);
}

// The lock covers only the adding. The chained setters change the rule without it, so finish the
// chain before another thread can run a statement.
FakeRule& FakeServer::on(const QString& exactSql)
{
    const std::lock_guard lock(m_state->mutex);
    FakeRule& rule = m_state->rules.emplace_back();
    rule.m_exact = exactSql.trimmed();
    return rule;
}

FakeRule& FakeServer::onRegex(const QString& pattern)
{
    const std::lock_guard lock(m_state->mutex);
    FakeRule& rule = m_state->rules.emplace_back();
    rule.m_pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    return rule;
}

// Marks the sessions opened so far: after three connects, numbers 1 to 3 report themselves dead
// and a fourth is alive.
void FakeServer::killSessions()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->deadUpTo = m_state->sessionCount;
}

// Adds up the rows of all executions and result sets with this trimmed text, and gives 0 for one
// that has sent none.
qint64 FakeServer::rowsSent(const QString& sql) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->rowsHandedAt.constFind(sql.trimmed());
    return found == m_state->rowsHandedAt.cend() ? 0 : qint64(found->size());
}

std::vector<qint64> FakeServer::rowsHandedAt(const QString& sql) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->rowsHandedAt.value(sql.trimmed());
}

int FakeServer::fetchesHeld() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->fetchesHeld;
}

// Frees the fetches held at this moment and leaves nothing behind for later ones. Each notices it
// at its next look at the counter.
void FakeServer::releaseFetches()
{
    const std::lock_guard lock(m_state->mutex);
    ++m_state->releases;
}

void FakeServer::setVersion(const QString& dbmsVersion)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->version = dbmsVersion;
}

void FakeServer::holdConnects(bool hold)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->holdConnects = hold;
    }
    // Wakes all waiting connects after the mutex is free; when `hold` is true they find the
    // condition unmet and go on waiting.
    m_state->connectsReleased.notify_all();
}

int FakeServer::connectsWaiting() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->connectsWaiting;
}

// Applies to each later connect until it is set again; an empty text lets them succeed.
void FakeServer::failConnects(const QString& oraText)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->connectError = oraText;
}

QList<FakeEvent> FakeServer::events() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->events;
}

QStringList FakeServer::statements() const
{
    const std::lock_guard lock(m_state->mutex);
    QStringList texts;
    for (const FakeEvent& event : m_state->events) {
        if (event.kind == FakeEvent::Kind::Statement)
            texts << event.sql;
    }
    return texts;
}

// Searches from the newest event back and returns null when no statement matches. The pointer
// leads into the live list, so read it before another event is recorded or the list is cleared.
const FakeEvent* FakeServer::lastMatching(const QString& pattern) const
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    const std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->events.crbegin(); it != m_state->events.crend(); ++it) {
        if (it->kind == FakeEvent::Kind::Statement && expression.match(it->sql).hasMatch())
            return &*it;
    }
    return nullptr;
}

// Kinds are counted strictly apart: a commit caused by DDL counts as ImplicitCommit and not as
// Commit.
int FakeServer::count(FakeEvent::Kind kind) const
{
    const std::lock_guard lock(m_state->mutex);
    return int(std::count_if(m_state->events.cbegin(), m_state->events.cend(),
                             [kind](const FakeEvent& event) { return event.kind == kind; }));
}

db::ConnectionString FakeServer::lastTarget() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->lastTarget;
}

// Empties the event list only. Rules, session numbers and the row times behind rowsSent() carry
// on.
void FakeServer::clearEvents()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->events.clear();
}

} // namespace test
