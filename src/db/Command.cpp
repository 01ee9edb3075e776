// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"

#include "TypedText.h"

#include <algorithm>

namespace db {

namespace {

// Runs a command's text with its parameters on the connection's session and hands out the result
// sets one at a time. prepare() builds the marker text, the bound values and the list of
// parameters that receive output; execute() sends them and keeps the cursor, and nextRecordset()
// moves it on. When no result set is left, the output values are copied into the parameters and
// the cursor is dropped. The recordsets of one run share that cursor, so each reads through a
// ResultSetCursor that is ended before the command moves on.
const QString itemNotFoundMessage = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");
const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString missingParameterMessage = QStringLiteral("No value given for one or more required parameters.");

bool isOutput(Direction direction)
{
    return direction == Direction::Output || direction == Direction::InputOutput
        || direction == Direction::ReturnValue;
}

} // namespace

// One result set of the command's cursor as its recordset sees it: once the command
// moves on to the next result set, this one ends.
class Command::ResultSetCursor final : public Cursor {
public:
    // The fields are copied because the stream describes the next result set once the command has
    // moved it on, while this recordset still needs its own.
    explicit ResultSetCursor(std::shared_ptr<Cursor> stream)
        : m_stream(std::move(stream))
        , m_fields(m_stream->fields())
    {
    }

    void end() { m_ended = true; }

    const QList<FieldInfo>& fields() const override { return m_fields; }
    qsizetype fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch) override
    {
        // Without the m_ended test, a recordset kept by the caller would fetch rows of a later
        // result set as if they were its own.
        return m_ended ? 0 : m_stream->fetch(maxRows, out, watch);
    }
    // Only the command moves the shared stream on; a recordset that did so would skip a result set
    // behind its back.
    bool nextResult() override { return false; }
    qint64 rowsAffected() const override { return m_stream->rowsAffected(); }
    QList<QVariant> outputValues() override { return {}; }

private:
    std::shared_ptr<Cursor> m_stream;
    QList<FieldInfo> m_fields;
    bool m_ended = false;
};

struct Command::Prepared {
    QString text;
    std::vector<BoundValue> binds;
    // Indexes into m_parameters, one for each output marker in marker order; a parameter bound
    // twice appears twice.
    std::vector<int> outputTargets;
};

Command::Command(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

Parameter& Command::addParameter(const QString& name, DataType type, Direction direction, qint64 size,
                                 const QVariant& value)
{
    // m_parameters is a deque, so adding at its end leaves the references handed out earlier
    // valid.
    return m_parameters.emplace_back(Parameter{name, type, direction, size, value});
}

Parameter& Command::parameter(int index)
{
    if (index < 0 || index >= parameterCount())
        throw Error(itemNotFoundMessage);
    return m_parameters[std::size_t(index)];
}

Parameter& Command::parameter(const QString& name)
{
    const auto found = std::find_if(m_parameters.begin(), m_parameters.end(), [&name](const Parameter& p) {
        return p.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == m_parameters.end())
        throw Error(itemNotFoundMessage);
    return *found;
}

void Command::typeTextInputs()
{
    for (Parameter& p : m_parameters) {
        // InputOutput counts as an output in isOutput(), yet its value is sent as well, so it is
        // typed like an input.
        if (!isOutput(p.direction) || p.direction == Direction::InputOutput)
            p.value = typedValue(p.type, p.value, p.name);
    }
}

Command::Prepared Command::prepare() const
{
    Prepared prepared;
    std::vector<int> order;
    if (m_type == CommandType::StoredProc) {
        // A function's return value is the first parameter and the call's first marker.
        const bool function = !m_parameters.empty() && m_parameters.front().direction == Direction::ReturnValue;
        QStringList markers;
        for (int index = 0; index < parameterCount(); ++index) {
            order.push_back(index);
            if (index > 0 || !function)
                markers << QStringLiteral("?");
        }
        // With a ReturnValue and two inputs, the text "f" becomes "{? = call f(?,?)}" and the
        // order is 0, 1, 2. Without parameters, "p" becomes "{call p}", with no parentheses.
        prepared.text = (function ? QLatin1String("{? = call ") : QLatin1String("{call ")) + m_text
            + (markers.isEmpty() ? QString() : QLatin1Char('(') + markers.join(QLatin1Char(',')) + QLatin1Char(')'))
            + QLatin1Char('}');
    } else if (m_parameters.empty()) {
        prepared.text = m_text;
    } else {
        QStringList names;
        // One named parameter is enough to have the markers matched by name; binding by position
        // needs every name to be empty.
        const bool byName = std::any_of(m_parameters.begin(), m_parameters.end(),
                                        [](const Parameter& p) { return !p.name.isEmpty(); });
        const auto parameterNamed = [this](QStringView name) {
            return std::find_if(m_parameters.begin(), m_parameters.end(), [name](const Parameter& p) {
                return QStringView(p.name).compare(name, Qt::CaseInsensitive) == 0;
            });
        };
        const bool keepUnbound = byName && m_keepUnboundMarkers;
        // A marker kept as written does not get into names, so with keepUnbound the loop below
        // finds a parameter for each name.
        prepared.text = rewriteNamedMarkers(m_text, &names, [&](QStringView name) {
            return keepUnbound && parameterNamed(name) == m_parameters.end();
        });
        if (byName) {
            for (const QString& name : names) {
                const auto found = parameterNamed(name);
                if (found == m_parameters.end())
                    throw Error(missingParameterMessage);
                // A repeated name repeats its index: for markers :a, :b, :a and parameters a, b
                // the order is 0, 1, 0, which makes three binds.
                order.push_back(int(found - m_parameters.begin()));
            }
        } else {
            for (int index = 0; index < parameterCount(); ++index)
                order.push_back(index);
        }
    }
    prepared.binds.reserve(order.size());
    for (const int index : order) {
        const Parameter& p = m_parameters[std::size_t(index)];
        prepared.binds.push_back(BoundValue{p.type, p.direction, p.size, p.value, p.source});
        if (isOutput(p.direction))
            prepared.outputTargets.push_back(index);
    }
    return prepared;
}

std::unique_ptr<Recordset> Command::execute(const OpenOptions& options)
{
    if (!m_connection)
        throw Error(closedMessage);
    // Taken first because it throws on a closed or broken connection; the cursor and result set of
    // the previous run are then still untouched.
    Session& session = m_connection->session();
    // The recordset handed out last still holds the old cursor; once ended, it fetches nothing
    // more from it.
    endResultSet();
    m_cursor.reset();
    m_rowsAffected = -1;
    m_statementRan = false;
    try {
        typeTextInputs();
        Prepared prepared = prepare();
        m_outputTargets = std::move(prepared.outputTargets);
        m_cursor = session.execute(prepared.text, prepared.binds);
        m_statementRan = true;
        m_rowsAffected = m_cursor->rowsAffected();
    } catch (const Error& error) {
        // fail() throws, so the code below is reached only with a cursor.
        m_connection->fail(error);
    }
    if (!m_cursor->fields().isEmpty())
        return openResultSet(options);
    // The statement itself returned no rows; a call may still return cursors after it.
    if (auto next = nextRecordset(options))
        return next;
    // nextRecordset() has by now read the output values and dropped the cursor, so this recordset
    // is given none.
    return std::make_unique<Recordset>(m_connection, nullptr, options.maxRecords);
}

std::pair<QString, std::vector<BoundValue>> Command::statementToSend()
{
    typeTextInputs();
    Prepared prepared = prepare();
    return {std::move(prepared.text), std::move(prepared.binds)};
}

// Keeps no cursor, so a nextRecordset() after it returns nullptr, and output parameters are not
// filled in.
StreamedValue Command::streamFirstValue(QIODevice& target)
{
    if (!m_connection)
        throw Error(closedMessage);
    Session& session = m_connection->session();
    endResultSet();
    m_cursor.reset();
    m_rowsAffected = -1;
    try {
        typeTextInputs();
        const Prepared prepared = prepare();
        return session.streamFirstValue(prepared.text, prepared.binds, target);
    } catch (const Error& error) {
        m_connection->fail(error);
    }
}

std::unique_ptr<Recordset> Command::nextRecordset(const OpenOptions& options)
{
    // Also the case after the last result set: a further call returns nullptr again and does not
    // read the output values twice.
    if (!m_cursor)
        return nullptr;
    endResultSet();
    try {
        // Results without fields are passed over, so a row count between two result sets does not
        // end the run.
        while (m_cursor->nextResult()) {
            if (!m_cursor->fields().isEmpty())
                return openResultSet(options);
        }
    } catch (const Error& error) {
        m_connection->fail(error);
    }
    // The cursor itself gives the output values, so they are read before it is dropped.
    readOutputValues();
    m_cursor.reset();
    return nullptr;
}

std::vector<std::unique_ptr<Recordset>> Command::executeAll(const OpenOptions& options)
{
    // Each result set is kept before its rows are read, so a failed or stopped fetch leaves it
    // with the rows that came.
    m_resultsRead.clear();
    auto first = execute(options);
    // execute() has already looked past results without fields, so a fieldless recordset means
    // there is no result set at all and the output values are in place.
    if (first->fieldCount() == 0)
        return {};
    m_resultsRead.push_back(std::move(first));
    m_resultsRead.back()->fetchAll();
    while (auto next = nextRecordset(options)) {
        m_resultsRead.push_back(std::move(next));
        m_resultsRead.back()->fetchAll();
    }
    // Leaves m_resultsRead empty, so takeResultsRead() returns nothing after a run that succeeded.
    return std::exchange(m_resultsRead, {});
}

std::unique_ptr<Recordset> Command::openResultSet(const OpenOptions& options)
{
    m_resultSet = std::make_shared<ResultSetCursor>(m_cursor);
    auto recordset = std::make_unique<Recordset>(m_connection, m_resultSet, options.maxRecords);
    if (options.initialFetch > 0)
        recordset->fetchMore(options.initialFetch);
    return recordset;
}

void Command::endResultSet()
{
    if (m_resultSet)
        m_resultSet->end();
    m_resultSet.reset();
}

void Command::readOutputValues()
{
    QList<QVariant> values;
    try {
        values = m_cursor->outputValues();
    } catch (const Error& error) {
        m_connection->fail(error);
    }
    // The smaller count keeps both lists in range. With targets 2, 0, 2 and values x, y, z,
    // parameter 0 gets y and parameter 2 first x, then z.
    const qsizetype count = std::min(values.size(), qsizetype(m_outputTargets.size()));
    for (qsizetype marker = 0; marker < count; ++marker)
        m_parameters[std::size_t(m_outputTargets[std::size_t(marker)])].value = values[marker];
}

} // namespace db
