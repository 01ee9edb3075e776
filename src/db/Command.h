// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Connection.h"
#include "Recordset.h"
#include "Types.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

struct Parameter {
    QString name;                  // without the colon; empty binds by position
    DataType type = DataType::VarChar;
    Direction direction = Direction::Input;
    qint64 size = 0;
    QVariant value;                // invalid = NULL; output values arrive here after execute
    // A binary input read from this device in pieces while the command runs, in place of
    // value; size is the number of bytes it gives. The device must outlive the run.
    QIODevice* source = nullptr;
};

// A StoredProc command runs "{call name(?,...)}", one marker per parameter in order; a first
// parameter of direction ReturnValue makes it "{? = call name(...)}".
enum class CommandType { Text, StoredProc };

// A statement or PL/SQL block with named parameters. ':name' markers outside literals,
// comments and quoted identifiers become ODBC '?' markers; a name used twice is bound
// twice. Unnamed parameters bind the markers in order.
class Command {
public:
    explicit Command(std::shared_ptr<Connection> connection);

    void setCommandText(const QString& text) { m_text = text; }
    const QString& commandText() const { return m_text; }
    void setCommandType(CommandType type) { m_type = type; }
    CommandType commandType() const { return m_type; }

    // The reference stays valid while the command lives.
    Parameter& addParameter(const QString& name, DataType type, Direction direction = Direction::Input,
                            qint64 size = 0, const QVariant& value = {});
    Parameter& parameter(int index);
    Parameter& parameter(const QString& name);      // case-insensitive; throws Error when absent
    int parameterCount() const { return int(m_parameters.size()); }
    // With named parameters, a marker that no parameter is named for stays in the text as
    // written instead of failing the run (for markers the user chose to leave unbound).
    void setKeepUnboundMarkers(bool keep) { m_keepUnboundMarkers = keep; }

    // Provider properties (for instance "PLSQLRSet"); kept for the driver, never fail.
    void setProperty(const QString& name, const QVariant& value) { m_properties.insert(name, value); }
    QVariant property(const QString& name) const { return m_properties.value(name); }

    // Runs the command. Returns the first result set (fieldless when the statement
    // returned none); further result sets come from nextRecordset(). Output values are
    // in the parameters once every result set was read, or at once when there are none;
    // an output name used twice takes the value of its last marker. Without parameters
    // the text runs as written; with them its ':name' markers are rewritten.
    std::unique_ptr<Recordset> execute(const OpenOptions& options = {});
    // Moves on to the next result set; rows of the previous one not yet fetched are
    // dropped (fetchAll first to keep them). nullptr when there is none.
    std::unique_ptr<Recordset> nextRecordset(const OpenOptions& options = {});
    // Every result set, each fetched up to options.maxRecords, then the output values.
    std::vector<std::unique_ptr<Recordset>> executeAll(const OpenOptions& options = {});
    // After an executeAll that failed or was stopped once its statement had run: the result
    // sets read until then, the last one with the rows that had come (its fetchError() says
    // why it ends there). Empty when the statement itself failed.
    std::vector<std::unique_ptr<Recordset>> takeResultsRead() { return std::exchange(m_resultsRead, {}); }
    // The last execute()'s statement ran on the server, whatever became of its result sets.
    bool statementRan() const { return m_statementRan; }
    // What execute would send: the text with its ':name' markers rewritten and the values of
    // its markers in order, for a query whose rows are read as they come (AsyncQuery::open).
    // Text inputs are typed as execute types them; throws where execute would before sending.
    std::pair<QString, std::vector<BoundValue>> statementToSend();
    // Runs a query and writes the first column of its first row to target in pieces
    // (a long value never held whole in memory); the rest of the result is dropped.
    StreamedValue streamFirstValue(QIODevice& target);
    qint64 rowsAffected() const { return m_rowsAffected; }

private:
    class ResultSetCursor;
    struct Prepared;

    // A text given for a date or BOOLEAN input becomes the value it stands for (so its value
    // afterwards is the one sent); a text that is none stops the command before anything is sent.
    void typeTextInputs();
    Prepared prepare() const;
    std::unique_ptr<Recordset> openResultSet(const OpenOptions& options);
    void endResultSet();
    void readOutputValues();

    std::shared_ptr<Connection> m_connection;
    QString m_text;
    CommandType m_type = CommandType::Text;
    std::deque<Parameter> m_parameters;
    QHash<QString, QVariant> m_properties;
    std::shared_ptr<Cursor> m_cursor;
    std::shared_ptr<ResultSetCursor> m_resultSet;   // the result set handed out last
    std::vector<int> m_outputTargets;               // parameter of each output marker
    qint64 m_rowsAffected = -1;
    bool m_statementRan = false;
    std::vector<std::unique_ptr<Recordset>> m_resultsRead; // of an executeAll that did not end
    bool m_keepUnboundMarkers = false;
};

// The named-marker rewrite: each bind marker (db::bindMarkers) becomes '?', except those whose
// name `keep` accepts, which stay as written. names receives each rewritten marker's name, in order.
QString rewriteNamedMarkers(const QString& sql, QStringList* names = nullptr,
                            const std::function<bool(QStringView name)>& keep = {});

} // namespace db
