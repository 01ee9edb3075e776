// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcDriver.h"

#include "OdbcSupport.h"

#include <QIODevice>
#include <QStringList>

#include <cstdint>

#include <algorithm>
#include <mutex>
#include <vector>

namespace db {

using namespace odbc;

namespace {

constexpr SQLLEN firstPieceBytes = 8192;     // first SQLGetData piece of a long value

// One result column's fetch plan and, when bound, its buffer for the row fetched.
struct Column {
    Kind kind = Kind::Text;
    bool bound = false;
    SQLLEN width = 0;
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;

    bool overflowed(SQLLEN indicator) const
    {
        if (isFixedWidth(kind))
            return false;
        const SQLLEN room = kind == Kind::Text ? width - SQLLEN(sizeof(SQLWCHAR)) : width;
        return indicator == SQL_NO_TOTAL || indicator > room;
    }
};

class OdbcCursor;

// What a session shares with its cursors: the connection handle, the statement running
// (for cancel from another thread) and the cursors to close when the session goes.
struct SessionLink {
    std::shared_ptr<OdbcEnvironment> environment;
    Handle<SQL_HANDLE_DBC> dbc;   // empty once the session is closed
    SQLUINTEGER getDataExtensions = 0;
    int queryTimeout = 0;
    std::mutex mutex;
    SQLHSTMT running = SQL_NULL_HSTMT;
    std::vector<OdbcCursor*> cursors;
    // SQLite's driver frees a result that SQLCancel reaches in the middle of SQLFetch on
    // another thread: its fetches are cancelled between rows instead.
    bool cancelFetchBetweenRows = false;
    bool runningFetch = false;      // under mutex, as the two below
    bool fetchCancelled = false;
};

class RunningScope {
public:
    RunningScope(SessionLink& link, SQLHSTMT statement, bool fetch = false)
        : m_link(link)
    {
        const std::lock_guard lock(m_link.mutex);
        m_link.running = statement;
        m_link.runningFetch = fetch;
        m_link.fetchCancelled = false;
    }
    ~RunningScope()
    {
        const std::lock_guard lock(m_link.mutex);
        m_link.running = SQL_NULL_HSTMT;
        m_link.runningFetch = false;
    }
    // A cancel came for the fetch running in this scope (see cancelFetchBetweenRows).
    bool fetchCancelled() const
    {
        const std::lock_guard lock(m_link.mutex);
        return m_link.fetchCancelled;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    SessionLink& m_link;
};

class OdbcCursor final : public Cursor {
public:
    explicit OdbcCursor(std::shared_ptr<SessionLink> link);
    ~OdbcCursor() override;
    OdbcCursor(const OdbcCursor&) = delete;
    OdbcCursor& operator=(const OdbcCursor&) = delete;

    void execute(const QString& sql, const std::vector<BoundValue>& binds);
    StreamedValue streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds, QIODevice& target);

    const QList<FieldInfo>& fields() const override { return m_fields; }
    qsizetype fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch) override;
    bool nextResult() override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    QList<QVariant> outputValues() override;

    // The session is closing (its link's mutex is held): the statement goes with it.
    void detach();

private:
    SQLHSTMT statement() const;   // throws once the session closed
    SQLHSTMT handle() const { return m_statement.get(); }
    [[noreturn]] void fail(const char* operation) const { throwDiagnostics(SQL_HANDLE_STMT, handle(), operation); }
    void run(const QString& sql, const std::vector<BoundValue>& binds);
    void bindParameters(const std::vector<BoundValue>& binds);
    void bindStreamedInput(SQLUSMALLINT number, qint64 length, Parameter& p);
    SQLRETURN sendStreamedInputs(const std::vector<BoundValue>& binds);
    void describe();
    FieldInfo describeColumn(SQLUSMALLINT number, Column& column) const;
    QString typeName(SQLUSMALLINT number) const;
    void planColumns(const std::vector<SQLULEN>& sizes);
    void unbind();
    void updateRowsAffected();
    bool fetchRow();
    void appendRow(RowBlock& out);
    QVariant readValue(SQLUSMALLINT number, Kind kind);
    QVariant readText(SQLUSMALLINT number);
    QVariant readBinary(SQLUSMALLINT number);

    std::shared_ptr<SessionLink> m_link;
    Handle<SQL_HANDLE_STMT> m_statement;
    std::vector<Parameter> m_parameters;
    QList<FieldInfo> m_fields;
    std::vector<Column> m_columns;
    bool m_resultEnded = true;
    bool m_streamEnded = false;
    qint64 m_rowsAffected = -1;
};

OdbcCursor::OdbcCursor(std::shared_ptr<SessionLink> link)
    : m_link(std::move(link))
{
    const std::lock_guard lock(m_link->mutex);
    if (!m_link->dbc)
        throw Error(closedMessage);
    m_statement = Handle<SQL_HANDLE_STMT>::allocate(SQL_HANDLE_DBC, m_link->dbc.get());
    m_link->cursors.push_back(this);
}

OdbcCursor::~OdbcCursor()
{
    const std::lock_guard lock(m_link->mutex);
    if (!m_statement)
        return;
    m_statement.reset();
    std::erase(m_link->cursors, this);
}

void OdbcCursor::detach()
{
    m_statement.reset();
}

SQLHSTMT OdbcCursor::statement() const
{
    if (!m_statement)
        throw Error(closedMessage);
    return m_statement.get();
}

void OdbcCursor::execute(const QString& sql, const std::vector<BoundValue>& binds)
{
    run(sql, binds);
    describe();
    updateRowsAffected();
}

void OdbcCursor::run(const QString& sql, const std::vector<BoundValue>& binds)
{
    const SQLHSTMT stmt = statement();
    // A driver without statement timeouts runs on; Stop still ends the statement.
    if (m_link->queryTimeout > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, integerAttribute(SQLULEN(m_link->queryTimeout)), 0);
    bindParameters(binds);
    QByteArray text = sql.toUtf8();
    SQLRETURN rc;
    {
        const RunningScope running(*m_link, stmt);
        rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size()));
        if (rc == SQL_NEED_DATA)
            rc = sendStreamedInputs(binds);
    }
    // SQL_NO_DATA: a searched UPDATE or DELETE that touched no row.
    if (rc != SQL_NO_DATA && !succeeded(rc))
        fail("SQLExecDirect");
}

// The driver asks for each streamed input by the token it was bound with (its marker number).
// A source that fails cancels the statement, so nothing of the value is kept.
SQLRETURN OdbcCursor::sendStreamedInputs(const std::vector<BoundValue>& binds)
{
    std::vector<char> piece(static_cast<std::size_t>(streamPieceBytes));
    SQLPOINTER token = nullptr;
    SQLRETURN rc;
    while ((rc = SQLParamData(handle(), &token)) == SQL_NEED_DATA) {
        const BoundValue& bind = binds.at(std::size_t(reinterpret_cast<std::intptr_t>(token)) - 1);
        qint64 done = 0;
        do {
            qint64 got = 0;
            try {
                got = readSourcePiece(bind, piece.data(), done);
            } catch (const Error&) {
                SQLCancel(handle());
                throw;
            }
            if (!succeeded(SQLPutData(handle(), piece.data(), SQLLEN(got))))
                fail("SQLPutData");
            done += got;
        } while (done < bind.size);
    }
    return rc;
}

StreamedValue OdbcCursor::streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                           QIODevice& target)
{
    run(sql, binds);
    const SQLHSTMT stmt = handle();
    SQLSMALLINT columns = 0;
    if (!succeeded(SQLNumResultCols(stmt, &columns)))
        fail("SQLNumResultCols");
    if (columns == 0)
        return StreamedValue::NoRow;
    const RunningScope running(*m_link, stmt);
    const SQLRETURN fetched = SQLFetch(stmt);
    if (fetched == SQL_NO_DATA)
        return StreamedValue::NoRow;
    if (!succeeded(fetched))
        fail("SQLFetch");
    std::vector<char> piece(static_cast<std::size_t>(streamPieceBytes));
    const auto room = SQLLEN(piece.size());
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, 1, SQL_C_BINARY, piece.data(), room, &indicator);
        if (rc == SQL_NO_DATA)   // the last piece was read
            break;
        if (!succeeded(rc))
            fail("SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return StreamedValue::Null;
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room);
        writePieces(target, piece.data(), more ? room : indicator);
        if (!more)
            break;
    }
    return StreamedValue::Written;
}

void OdbcCursor::bindParameters(const std::vector<BoundValue>& binds)
{
    // Sized once: the driver keeps pointers into every element until the statement ends.
    m_parameters.resize(binds.size());
    for (std::size_t index = 0; index < binds.size(); ++index) {
        Parameter& p = m_parameters[index];
        if (binds[index].source) {
            bindStreamedInput(SQLUSMALLINT(index + 1), binds[index].size, p);
            continue;
        }
        p.prepare(binds[index]);
        // Input buffers may share the caller's data: the driver only reads them.
        const SQLPOINTER data = isOutput(p.direction) ? p.storage.data() : const_cast<char*>(p.storage.constData());
        const SQLRETURN rc = SQLBindParameter(handle(), SQLUSMALLINT(index + 1), ioTypeOf(p.direction),
                                              cTypeOf(p.kind), p.sqlType, p.columnSize, p.digits, data,
                                              SQLLEN(p.storage.size()), &p.indicator);
        if (!succeeded(rc))
            fail("SQLBindParameter");
    }
}

// Sent at execute time in pieces; the buffer pointer is the token SQLParamData hands back.
void OdbcCursor::bindStreamedInput(SQLUSMALLINT number, qint64 length, Parameter& p)
{
    p.direction = Direction::Input;
    p.kind = Kind::Binary;
    p.sqlType = SQL_LONGVARBINARY;
    p.columnSize = SQLULEN(std::max<qint64>(length, 1));
    p.indicator = SQL_LEN_DATA_AT_EXEC(SQLLEN(length));
    const auto token = reinterpret_cast<SQLPOINTER>(std::intptr_t(number));
    if (!succeeded(SQLBindParameter(handle(), number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                    p.columnSize, 0, token, 0, &p.indicator)))
        fail("SQLBindParameter");
}

void OdbcCursor::describe()
{
    unbind();
    m_fields.clear();
    m_columns.clear();
    SQLSMALLINT count = 0;
    if (!succeeded(SQLNumResultCols(handle(), &count)))
        fail("SQLNumResultCols");
    m_resultEnded = count == 0;
    m_columns.resize(std::size_t(count));
    std::vector<SQLULEN> sizes;
    sizes.reserve(std::size_t(count));
    for (SQLUSMALLINT number = 1; number <= SQLUSMALLINT(count); ++number) {
        m_fields.append(describeColumn(number, m_columns[number - 1]));
        sizes.push_back(SQLULEN(m_fields.back().definedSize));
    }
    planColumns(sizes);
}

FieldInfo OdbcCursor::describeColumn(SQLUSMALLINT number, Column& column) const
{
    QByteArray name(256, '\0');
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
    const auto read = [&] {
        return SQLDescribeCol(handle(), number, reinterpret_cast<SQLCHAR*>(name.data()), SQLSMALLINT(name.size()),
                              &nameLength, &sqlType, &size, &scale, &nullable);
    };
    SQLRETURN rc = read();
    if (rc == SQL_SUCCESS_WITH_INFO && nameLength >= name.size()) {
        name.resize(qsizetype(nameLength) + 1);
        rc = read();
    }
    if (!succeeded(rc))
        fail("SQLDescribeCol");

    FieldInfo field;
    field.name = QString::fromUtf8(name.constData(), std::clamp<qsizetype>(nameLength, 0, name.size() - 1));
    field.type = dataTypeOf(sqlType);
    field.nullable = nullable != SQL_NO_NULLS;
    field.typeName = typeName(number);
    column.kind = columnKind(field.type, size, scale);
    if (isTextType(field.type) || column.kind == Kind::Binary) {
        field.definedSize = qint64(size);
    } else {
        SQLLEN displaySize = 0;
        if (!succeeded(SQLColAttribute(handle(), number, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize)))
            fail("SQLColAttribute");
        field.definedSize = displaySize;
        field.precision = int(size);
        field.scale = scale;
    }
    return field;
}

// A name the driver cannot give is no reason to refuse the rows: it stays empty.
QString OdbcCursor::typeName(SQLUSMALLINT number) const
{
    QByteArray name(128, '\0');
    SQLSMALLINT length = 0;
    if (!succeeded(SQLColAttribute(handle(), number, SQL_DESC_TYPE_NAME, name.data(), SQLSMALLINT(name.size()),
                                   &length, nullptr)))
        return {};
    return QString::fromUtf8(name.constData(), std::clamp<qsizetype>(length, 0, name.size() - 1));
}

// Binds what can be bound: fixed-width columns, and text and binary columns of a known
// short size when the driver lets SQLGetData re-read a bound column that overflowed.
// Without SQL_GD_ANY_COLUMN nothing after the first unbound column can be bound.
// Each SQLFetch brings one row, never an array of them: a driver asked for an array returns
// only once it has every row of it, so on a server whose pace slows the rows it already has
// would wait unseen for the rest. With the columns bound a row costs one driver call, which
// is no more than a reader that streams rows with SQLGetData pays.
void OdbcCursor::planColumns(const std::vector<SQLULEN>& sizes)
{
    const bool anyColumn = m_link->getDataExtensions & SQL_GD_ANY_COLUMN;
    const bool rereadBound = m_link->getDataExtensions & SQL_GD_BOUND;
    bool contiguous = true;
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        Column& column = m_columns[index];
        const bool fixed = isFixedWidth(column.kind);
        const bool isLong = !fixed
            && (isLongType(m_fields[qsizetype(index)].type) || sizes[index] == 0 || sizes[index] > longColumnSize);
        column.bound = !isLong && (fixed || rereadBound) && (contiguous || anyColumn);
        contiguous = contiguous && column.bound;
        if (fixed)
            column.width = fixedWidthOf(column.kind);
        else if (column.kind == Kind::Text)   // a character may take two UTF-16 units; decimals a sign and a point
            column.width = SQLLEN(sizes[index] * 2 + 8) * SQLLEN(sizeof(SQLWCHAR));
        else
            column.width = SQLLEN(std::max<SQLULEN>(sizes[index], 1));
    }
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        Column& column = m_columns[index];
        if (!column.bound)
            continue;
        column.buffer.resize(std::size_t(column.width));
        column.indicators.resize(1);
        if (!succeeded(SQLBindCol(handle(), SQLUSMALLINT(index + 1), cTypeOf(column.kind), column.buffer.data(),
                                  column.width, column.indicators.data())))
            fail("SQLBindCol");
    }
}

void OdbcCursor::unbind()
{
    if (std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.bound; })
        && !succeeded(SQLFreeStmt(handle(), SQL_UNBIND)))
        fail("SQLFreeStmt");
}

void OdbcCursor::updateRowsAffected()
{
    SQLLEN count = -1;
    if (!m_fields.isEmpty() || !succeeded(SQLRowCount(handle(), &count)))
        count = -1;
    m_rowsAffected = count;
}

qsizetype OdbcCursor::fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch)
{
    const SQLHSTMT stmt = statement();
    if (m_columns.empty() || maxRows <= 0)
        return 0;
    const RunningScope running(*m_link, stmt, true);
    qsizetype appended = 0;
    while (appended < maxRows && !m_resultEnded) {
        if (running.fetchCancelled())
            throw cancelledError();
        {
            const FetchWait wait(watch);
            if (!fetchRow())
                break;
        }
        appendRow(out);
        ++appended;
    }
    return appended;
}

bool OdbcCursor::fetchRow()
{
    const SQLRETURN rc = SQLFetch(handle());
    if (rc == SQL_NO_DATA) {
        m_resultEnded = true;
        return false;
    }
    if (!succeeded(rc))
        fail("SQLFetch");
    return true;
}

void OdbcCursor::appendRow(RowBlock& out)
{
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        const Column& column = m_columns[index];
        const auto number = SQLUSMALLINT(index + 1);
        if (!column.bound) {
            out.append(readValue(number, column.kind));
            continue;
        }
        const SQLLEN indicator = column.indicators.front();
        const char* data = column.buffer.data();
        if (indicator == SQL_NULL_DATA)
            out.appendNull();
        else if (column.overflowed(indicator))
            out.append(readValue(number, column.kind));
        else if (column.kind == Kind::Text)
            out.appendText(textView(data, indicator / qsizetype(sizeof(SQLWCHAR))));
        else if (column.kind == Kind::Binary)
            out.appendBytes(QByteArrayView(data, indicator));
        else
            appendFixed(column.kind, data, out);
    }
}

QVariant OdbcCursor::readValue(SQLUSMALLINT number, Kind kind)
{
    if (kind == Kind::Text)
        return readText(number);
    if (kind == Kind::Binary)
        return readBinary(number);
    alignas(SQL_TIMESTAMP_STRUCT) char data[sizeof(SQL_TIMESTAMP_STRUCT)] = {};
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(handle(), number, cTypeOf(kind), data, sizeof data, &indicator);
    if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
        return {};
    if (!succeeded(rc))
        fail("SQLGetData");
    return fixedValue(kind, data);
}

// Long values in pieces: the first into a buffer here, so a short value costs one exact
// allocation; once the driver tells the whole length, the rest in one more call.
QVariant OdbcCursor::readText(SQLUSMALLINT number)
{
    constexpr auto unit = qsizetype(sizeof(SQLWCHAR));
    SQLWCHAR piece[firstPieceBytes / unit];
    constexpr auto pieceUnits = qsizetype(std::size(piece)) - 1;   // and the terminator
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(handle(), number, SQL_C_WCHAR, piece, sizeof piece, &indicator);
    if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
        return {};
    if (!succeeded(rc))
        fail("SQLGetData");
    const auto complete = [&](qsizetype room) {
        return rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator / unit <= room);
    };
    if (complete(pieceUnits))
        return textFrom(piece, indicator / unit);

    QString text = textFrom(piece, pieceUnits);
    qsizetype want = indicator == SQL_NO_TOTAL ? pieceUnits : indicator / unit - pieceUnits;
    for (;;) {
        const qsizetype used = text.size();
        text.resize(used + want);   // a QString keeps room for the terminator
        rc = SQLGetData(handle(), number, SQL_C_WCHAR, text.data() + used, SQLLEN(want + 1) * unit, &indicator);
        if (rc == SQL_NO_DATA) {
            text.resize(used);
            break;
        }
        if (!succeeded(rc))
            fail("SQLGetData");
        if (complete(want)) {
            text.resize(used + indicator / unit);
            break;
        }
        want = indicator == SQL_NO_TOTAL ? want * 2 : std::max<qsizetype>(indicator / unit - want, 1);
    }
    text.squeeze();
    return text;
}

QVariant OdbcCursor::readBinary(SQLUSMALLINT number)
{
    char piece[firstPieceBytes];
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(handle(), number, SQL_C_BINARY, piece, sizeof piece, &indicator);
    if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
        return {};
    if (!succeeded(rc))
        fail("SQLGetData");
    const auto complete = [&](qsizetype room) {
        return rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator <= room);
    };
    if (complete(qsizetype(sizeof piece)))
        return QByteArray(piece, indicator);

    QByteArray bytes(piece, sizeof piece);
    qsizetype want = indicator == SQL_NO_TOTAL ? qsizetype(sizeof piece) : indicator - qsizetype(sizeof piece);
    for (;;) {
        const qsizetype used = bytes.size();
        bytes.resize(used + want);
        rc = SQLGetData(handle(), number, SQL_C_BINARY, bytes.data() + used, SQLLEN(want), &indicator);
        if (rc == SQL_NO_DATA) {
            bytes.resize(used);
            break;
        }
        if (!succeeded(rc))
            fail("SQLGetData");
        if (complete(want)) {
            bytes.resize(used + indicator);
            break;
        }
        want = indicator == SQL_NO_TOTAL ? want * 2 : std::max<qsizetype>(indicator - want, 1);
    }
    bytes.squeeze();
    return bytes;
}

bool OdbcCursor::nextResult()
{
    if (m_streamEnded)
        return false;
    const SQLHSTMT stmt = statement();
    SQLRETURN rc;
    {
        const RunningScope running(*m_link, stmt);
        rc = SQLMoreResults(stmt);
    }
    if (rc == SQL_NO_DATA) {
        m_streamEnded = true;
        unbind();
        m_columns.clear();
        m_fields.clear();
        m_resultEnded = true;
        return false;
    }
    if (!succeeded(rc))
        fail("SQLMoreResults");
    describe();
    updateRowsAffected();
    return true;
}

QList<QVariant> OdbcCursor::outputValues()
{
    statement();
    // Drivers fill output buffers once the last result set has been passed.
    while (nextResult()) {
    }
    QList<QVariant> values;
    for (const Parameter& p : m_parameters) {
        if (isOutput(p.direction))
            values.append(p.output());
    }
    return values;
}

// How a session logs in: a connection string for SQLDriverConnect, or a data source name
// with the user and password as SQLConnect's own arguments, so no value is ever parsed.
struct Login {
    QString connectionString;
    QString dataSource;
    QString user;
    QString password;
    bool byDataSource = false;
};

class OdbcSession final : public Session {
public:
    OdbcSession(std::shared_ptr<OdbcEnvironment> environment, const Login& login, const Timeouts& timeouts);
    ~OdbcSession() override;
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    void setAutoCommit(bool on) override;
    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }
    std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundValue>& binds) override;
    StreamedValue streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                   QIODevice& target) override
    {
        return OdbcCursor(m_link).streamFirstValue(sql, binds, target);
    }
    QString dbmsVersion() const override { return info(SQL_DBMS_VER); }
    QString dbmsName() const override { return info(SQL_DBMS_NAME); }
    void cancel() override;
    bool isDead() const override;

private:
    SQLHDBC dbc() const { return m_link->dbc.get(); }
    void endTransaction(SQLSMALLINT completion);
    QString info(SQLUSMALLINT type) const;

    std::shared_ptr<SessionLink> m_link;
};

} // namespace

// The one ODBC 3 environment the sessions of a driver share.
class OdbcEnvironment {
public:
    OdbcEnvironment()
        : m_handle(Handle<SQL_HANDLE_ENV>::allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE))
    {
        check(SQLSetEnvAttr(handle(), SQL_ATTR_ODBC_VERSION, integerAttribute(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
              handle(), "SQLSetEnvAttr");
    }

    SQLHENV handle() const { return m_handle.get(); }

private:
    Handle<SQL_HANDLE_ENV> m_handle;
};

namespace {

OdbcSession::OdbcSession(std::shared_ptr<OdbcEnvironment> environment, const Login& login, const Timeouts& timeouts)
    : m_link(std::make_shared<SessionLink>())
{
    m_link->environment = std::move(environment);
    m_link->queryTimeout = timeouts.query;
    auto dbc = Handle<SQL_HANDLE_DBC>::allocate(SQL_HANDLE_ENV, m_link->environment->handle());
    // Drivers that cannot time out a login or a call answer HYC00 here and simply wait.
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT, integerAttribute(SQLULEN(std::max(timeouts.login, 0))), 0);
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_CONNECTION_TIMEOUT,
                      integerAttribute(SQLULEN(std::max(timeouts.connection, 0))), 0);
    if (login.byDataSource) {
        QByteArray dataSource = login.dataSource.toUtf8();
        QByteArray user = login.user.toUtf8();
        QByteArray password = login.password.toUtf8();
        const auto text = [](QByteArray& bytes) { return reinterpret_cast<SQLCHAR*>(bytes.data()); };
        const SQLRETURN rc = SQLConnect(dbc.get(), text(dataSource), SQLSMALLINT(dataSource.size()), text(user),
                                        SQLSMALLINT(user.size()), text(password), SQLSMALLINT(password.size()));
        password.fill('\0');
        if (!succeeded(rc))
            throwDiagnostics(SQL_HANDLE_DBC, dbc.get(), "SQLConnect");
    } else {
        QByteArray text = login.connectionString.toUtf8();
        const SQLRETURN rc = SQLDriverConnect(dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        text.fill('\0');
        if (!succeeded(rc))
            throwDiagnostics(SQL_HANDLE_DBC, dbc.get(), "SQLDriverConnect");
    }
    SQLUINTEGER extensions = 0;
    if (succeeded(SQLGetInfo(dbc.get(), SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
        m_link->getDataExtensions = extensions;
    SQLCHAR driver[256] = {};
    if (succeeded(SQLGetInfo(dbc.get(), SQL_DRIVER_NAME, driver, sizeof driver, nullptr)))
        m_link->cancelFetchBetweenRows =
            QByteArray(reinterpret_cast<const char*>(driver)).contains("sqlite");
    m_link->dbc = std::move(dbc);
}

OdbcSession::~OdbcSession()
{
    const std::lock_guard lock(m_link->mutex);
    for (OdbcCursor* cursor : m_link->cursors)
        cursor->detach();
    m_link->cursors.clear();
    // Work the user did not commit is not committed by closing.
    SQLEndTran(SQL_HANDLE_DBC, dbc(), SQL_ROLLBACK);
    SQLDisconnect(dbc());
    m_link->dbc.reset();
}

void OdbcSession::setAutoCommit(bool on)
{
    const SQLULEN mode = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    check(SQLSetConnectAttr(dbc(), SQL_ATTR_AUTOCOMMIT, integerAttribute(mode), SQL_IS_UINTEGER), SQL_HANDLE_DBC,
          dbc(), "SQLSetConnectAttr");
}

void OdbcSession::endTransaction(SQLSMALLINT completion)
{
    check(SQLEndTran(SQL_HANDLE_DBC, dbc(), completion), SQL_HANDLE_DBC, dbc(), "SQLEndTran");
}

std::unique_ptr<Cursor> OdbcSession::execute(const QString& sql, const std::vector<BoundValue>& binds)
{
    auto cursor = std::make_unique<OdbcCursor>(m_link);
    cursor->execute(sql, binds);
    return cursor;
}

QString OdbcSession::info(SQLUSMALLINT type) const
{
    char text[256] = {};
    SQLSMALLINT length = 0;
    check(SQLGetInfo(dbc(), type, text, sizeof text, &length), SQL_HANDLE_DBC, dbc(), "SQLGetInfo");
    return QString::fromUtf8(text, std::clamp<qsizetype>(length, 0, qsizetype(sizeof text) - 1));
}

bool OdbcSession::isDead() const
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return succeeded(SQLGetConnectAttr(dbc(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr))
        && dead == SQL_CD_TRUE;
}

void OdbcSession::cancel()
{
    const std::lock_guard lock(m_link->mutex);
    if (m_link->running == SQL_NULL_HSTMT)
        return;
    if (m_link->runningFetch && m_link->cancelFetchBetweenRows)
        m_link->fetchCancelled = true;
    else
        check(SQLCancel(m_link->running), SQL_HANDLE_STMT, m_link->running, "SQLCancel");
}

} // namespace

namespace {

// The driver behind a data source name, as the driver manager lists it; empty when unknown.
QString dataSourceDriver(SQLHENV environment, const QString& dataSource)
{
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR driver[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (succeeded(SQLDataSources(environment, direction, name, sizeof name, &nameLength, driver, sizeof driver,
                                    &driverLength))) {
        direction = SQL_FETCH_NEXT;
        const QString listed = QString::fromUtf8(reinterpret_cast<const char*>(name),
                                                 std::clamp<qsizetype>(nameLength, 0, qsizetype(sizeof name) - 1));
        if (listed.compare(dataSource, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(reinterpret_cast<const char*>(driver),
                                     std::clamp<qsizetype>(driverLength, 0, qsizetype(sizeof driver) - 1));
    }
    return {};
}

} // namespace

bool driverIgnoresBraces(const QString& driverName)
{
    return driverName.contains(QLatin1StringView("sqlite"), Qt::CaseInsensitive);
}

QString odbcDriverConnectString(const QString& odbc)
{
    QStringList parts;
    const qsizetype length = odbc.size();
    qsizetype at = 0;
    while (at < length) {
        const qsizetype equals = odbc.indexOf(QLatin1Char('='), at);
        const qsizetype semicolon = odbc.indexOf(QLatin1Char(';'), at);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                break;
            at = semicolon + 1;
            continue;
        }
        const QString key = odbc.sliced(at, equals - at).trimmed();
        QString value;
        at = equals + 1;
        if (at < length && odbc[at] == QLatin1Char('{')) {
            for (++at; at < length; ++at) {
                if (odbc[at] == QLatin1Char('}')) {
                    if (at + 1 < length && odbc[at + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        ++at;
                        continue;
                    }
                    break;
                }
                value += odbc[at];
            }
            at = odbc.indexOf(QLatin1Char(';'), at);
        } else {
            const qsizetype end = odbc.indexOf(QLatin1Char(';'), at);
            value = odbc.sliced(at, (end < 0 ? length : end) - at);
            at = end;
        }
        at = at < 0 ? length : at + 1;
        if (key.isEmpty())
            continue;
        const bool braced = needsBraces(value) || key.compare(QLatin1StringView("DRIVER"), Qt::CaseInsensitive) == 0;
        parts << key + QLatin1Char('=') + (braced ? odbcQuote(value) : value);
    }
    return parts.join(QLatin1Char(';'));
}

OdbcDriver::OdbcDriver()
    : OdbcDriver(ConnectionString::oracleDriverName())
{
}

OdbcDriver::OdbcDriver(QString oracleDriverName)
    : m_oracleDriverName(std::move(oracleDriverName))
    , m_environment(std::make_shared<OdbcEnvironment>())
{
}

OdbcDriver::~OdbcDriver() = default;

std::unique_ptr<Session> OdbcDriver::connect(const ConnectionString& target)
{
    return connect(target, Timeouts{});
}

std::unique_ptr<Session> OdbcDriver::connect(const ConnectionString& target, const Timeouts& timeouts)
{
    Login login;
    if (target.form == ConnectionString::Form::OdbcDsn || target.form == ConnectionString::Form::OdbcPrivileged) {
        login.byDataSource = true;
        login.dataSource = target.dataSource;
        login.user = target.user;
        // The privilege rides on the password, as in the string the login built.
        login.password = target.privilege.isEmpty() ? target.password
                                                    : target.password + QLatin1String(" AS ") + target.privilege;
    } else {
        refuseUnquotableValues(target);
        login.connectionString = odbcDriverConnectString(target.toOdbc(m_oracleDriverName));
    }
    return std::make_unique<OdbcSession>(m_environment, login, timeouts);
}

QString OdbcDriver::driverOf(const ConnectionString& target) const
{
    if (target.form != ConnectionString::Form::Odbc)
        return m_oracleDriverName;
    QString dataSource;
    for (const auto& [key, value] : target.attributes) {
        if (key.compare(QLatin1StringView("DRIVER"), Qt::CaseInsensitive) == 0)
            return value;
        if (key.compare(QLatin1StringView("DSN"), Qt::CaseInsensitive) == 0)
            dataSource = value;
    }
    return dataSource.isEmpty() ? QString() : dataSourceDriver(m_environment->handle(), dataSource);
}

// Some drivers (SQLite's) read a braced value literally and end it at the first ';', so
// quoting cannot keep a '}' or ';' inside one value: such a value could set other
// attributes. It is refused instead.
void OdbcDriver::refuseUnquotableValues(const ConnectionString& target) const
{
    const QString driver = driverOf(target);
    if (!driverIgnoresBraces(driver))
        return;
    std::vector<std::pair<QString, QString>> values = target.attributes;
    if (target.form != ConnectionString::Form::Odbc) {
        values = {{QStringLiteral("DBQ"), target.dataSource},
                  {QStringLiteral("UID"), target.user},
                  {QStringLiteral("PWD"), target.password}};
    }
    for (const auto& [key, value] : values) {
        if (value.contains(QLatin1Char('}')) || value.contains(QLatin1Char(';')))
            throw Error(QStringLiteral("The %1 value holds a '}' or ';', which the ODBC driver %2 cannot take safely.")
                            .arg(key.toUpper(), driver));
    }
}

} // namespace db
