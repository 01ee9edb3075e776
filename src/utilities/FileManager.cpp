// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManager.h"

#include "core/SqlRoutines.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"

#include <QFile>
#include <QSaveFile>

namespace utilities {

namespace {

// Copies a file into one BLOB cell or back out, using statements built here and run by a single
// AsyncQuery. A start method opens the local file first, then hands the query a command and keeps
// the file in a member until a result signal arrives. Success ends in the executed handler or
// finishImport, and errors reported by the query end in fail, which drops whichever file is held.
QString qualified(const QString& schema, const QString& table)
{
    return Module1::quoteIdentifier(schema) + QLatin1Char('.') + Module1::quoteIdentifier(table);
}

} // namespace

QString blobUpdateSql(const QString& schema, const QString& table, const QString& column)
{
    // Both names go into one arg() call, which substitutes them in a single pass, so a "%2" inside
    // a quoted table name stays literal.
    return QStringLiteral("UPDATE %1 SET %2 = :data WHERE ROWID = :rowid")
        .arg(qualified(schema, table), Module1::quoteIdentifier(column));
}

QString blobSelectSql(const QString& schema, const QString& table, const QString& column)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE ROWID = :rowid")
        .arg(Module1::quoteIdentifier(column), qualified(schema, table));
}

FileManager::FileManager(db::ConnectionPtr conn, QObject* parent)
    : QObject(parent)
    , m_query(new db::AsyncQuery(std::move(conn), this))
{
    connect(m_query, &db::AsyncQuery::executed, this, [this](qint64 rows) {
        // Released before the signal, so a slot that starts another export at once does not have
        // its new file reset here.
        m_source.reset();
        emit exported(rows);
    });
    connect(m_query, &db::AsyncQuery::streamed, this, &FileManager::finishImport);
    connect(m_query, &db::AsyncQuery::failed, this, &FileManager::fail);
}

FileManager::~FileManager()
{
    // The worker may still read the file or write the target: stop it before they go.
    delete m_query;
}

bool FileManager::isBusy() const
{
    return m_query->isBusy();
}

void FileManager::ExportToBlob(const QString& srcFileName, const QString& schema, const QString& table,
                               const QString& column, const QString& rowid)
{
    auto source = std::make_unique<QFile>(srcFileName);
    if (!source->open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Cannot read %1: %2").arg(srcFileName, source->errorString()));
    auto command = std::make_shared<db::Command>(m_query->connection());
    command->setCommandText(blobUpdateSql(schema, table, column));
    // The parameter holds only a raw pointer to the file, so the QFile must outlive the statement.
    command->addParameter(QStringLiteral("data"), db::DataType::LongVarBinary, db::Direction::Input, source->size())
        .source = source.get();
    command->addParameter(QStringLiteral("rowid"), db::DataType::VarChar, db::Direction::Input, 0, rowid);
    m_query->run(command);
    // Stored only after run() returns: if it throws, the local pointer closes the new file and
    // m_source keeps what it held.
    m_source = std::move(source);
}

void FileManager::ImportFromBlob(const QString& schema, const QString& table, const QString& column,
                                 const QString& rowid, const QString& targetFileName)
{
    auto target = std::make_shared<QSaveFile>(targetFileName);
    if (!target->open(QIODevice::WriteOnly))
        throw db::Error(QStringLiteral("Cannot write %1: %2").arg(targetFileName, target->errorString()));
    auto command = std::make_shared<db::Command>(m_query->connection());
    command->setCommandText(blobSelectSql(schema, table, column));
    command->addParameter(QStringLiteral("rowid"), db::DataType::VarChar, db::Direction::Input, 0, rowid);
    m_query->stream(command, target);
    m_target = std::move(target);
}

void FileManager::cancel()
{
    m_query->cancel();
}

void FileManager::finishImport(db::StreamedValue found)
{
    // Taken out of the member first, so a slot on imported() or failed() can begin a new import
    // without this one touching its target.
    const std::shared_ptr<QSaveFile> target = std::move(m_target);
    if (found != db::StreamedValue::Written) {
        // Nothing was written, so committing would replace the existing file with an empty one.
        target->cancelWriting();
        emit imported(found);
        return;
    }
    if (!target->commit()) {
        emit failed(QStringLiteral("Cannot write %1: %2").arg(target->fileName(), target->errorString()));
        return;
    }
    emit imported(found);
}

void FileManager::fail(const db::Error& error)
{
    // Runs for both directions; the member the transfer did not use is null, which discardTransfer
    // accepts.
    discardTransfer();
    emit failed(error.description());
}

void FileManager::discardTransfer()
{
    m_source.reset();
    if (m_target)
        m_target->cancelWriting();
    m_target.reset();
}

} // namespace utilities
