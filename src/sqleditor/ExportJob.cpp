// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportJob.h"

#include "db/AsyncQuery.h"
#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace sqleditor {

// Nothing runs before start(). m_source stays null, and that is what start() and write() test to
// choose between the query and the recordset.
ExportJob::ExportJob(db::ConnectionPtr connection, QString sql, std::vector<db::BoundValue> binds, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_sql(std::move(sql))
    , m_binds(std::move(binds))
{
}

ExportJob::ExportJob(db::Recordset& rs, QObject* parent)
    : QObject(parent)
    , m_source(&rs)
{
}

// A job destroyed while running cancels its query and removes its partial file, but emits neither
// cancelled() nor failed().
ExportJob::~ExportJob()
{
    if (m_running)
        abandon();
}

void ExportJob::start()
{
    m_running = true;
    if (m_source) {
        // Signals come from the event loop, as the query's do.
        QTimer::singleShot(0, this, [this] {
            // Exceptions must not pass through Qt's event loop, so they end here as failed().
            try {
                if (!m_source->isOpen())
                    throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
                // One row is fetched only when none is loaded yet and more may come; that is
                // enough to answer whether there are rows.
                const bool hasRows =
                    m_source->rowCount() > 0 || (!m_source->isComplete() && m_source->fetchMore(1) > 0);
                // With rows the job stays running between ready() and write(), so cancel() and the
                // destructor still clean up in that gap.
                if (!hasRows)
                    m_running = false;
                emit ready(hasRows);
            } catch (const std::exception& error) {
                fail(QString::fromUtf8(error.what()));
            }
        });
        return;
    }
    m_query = new db::AsyncQuery(m_connection, this);
    connect(m_query, &db::AsyncQuery::opened, this, &ExportJob::onOpened);
    connect(m_query, &db::AsyncQuery::fetched, this, &ExportJob::onFetched);
    connect(m_query, &db::AsyncQuery::failed, this,
            [this](const db::Error& error) { onQueryFailed(error.description(), error.isCancelled()); });
    try {
        m_query->open(m_sql, db::OpenOptions{0, blockRows}, m_binds);
    } catch (const db::Error& error) {
        // open() can throw at once; the delay lets start() return before failed() is emitted.
        QTimer::singleShot(0, this, [this, message = error.description()] { fail(message); });
    }
}

void ExportJob::onOpened()
{
    const db::Recordset* rs = m_query->recordset();
    const bool hasRows = rs && rs->fieldCount() > 0 && rs->rowCount() > 0;
    if (!hasRows) {
        m_running = false;
        // This runs inside a signal of the query, so the query may be deleted only after control
        // is back in the event loop.
        m_query->deleteLater();
    }
    emit ready(hasRows);
}

void ExportJob::onFetched()
{
    // A block that arrives before write() stays in the recordset; write() calls writeAvailableRows
    // itself and picks it up.
    if (m_writing)
        writeAvailableRows();
}

void ExportJob::onQueryFailed(const QString& message, bool wasCancelled)
{
    // abandon() cancels the query, which may report that later. The job has announced its end by
    // then, and a second closing signal must not follow.
    if (!m_running)
        return;
    if (wasCancelled) {
        abandon();
        emit cancelled();
        return;
    }
    fail(message);
}

void ExportJob::write(std::unique_ptr<ExportWriter> writer, const QString& path)
{
    m_writer = std::move(writer);
    m_target = path;
    const QFileInfo target(path);
    try {
        QTemporaryFile part(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.part")));
        // `part` is destroyed at the end of this try block, but its file must remain for the
        // writer to open by name.
        part.setAutoRemove(false);
        if (!part.open())
            throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                         .arg(QDir::toNativeSeparators(path), part.errorString())
                                         .toStdString());
        // From here on abandon() knows the file and removes it, also when the writer fails to
        // open.
        m_partPath = part.fileName();
        part.close();
        const db::Recordset& rs = m_source ? *m_source : *m_query->recordset();
        QList<db::FieldInfo> written = rs.fields();
        // With fields 2 and 0 chosen, the writer sees two fields, and its field 0 is the rows'
        // field 2. The infos listed here and setSourceFields must follow the same order.
        if (!m_fields.isEmpty()) {
            written.clear();
            for (const int field : m_fields)
                written.append(rs.field(field));
        }
        m_writer->setSourceFields(m_fields);
        m_writer->open(m_partPath, written);
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    // Set after the writer has opened, since onFetched writes as soon as this is true.
    m_writing = true;
    if (m_source)
        QTimer::singleShot(0, this, &ExportJob::writeRecordsetSlice);
    else
        writeAvailableRows();
}

void ExportJob::writeAvailableRows()
{
    db::Recordset& rs = *m_query->recordset();
    // The worker reads the next block, and one more ahead, while this one is written; its rows
    // join the recordset only on this thread, after the written ones have gone.
    if (!rs.isComplete() && !rs.fetchError() && !m_query->fetchMore(blockRows, blockRows)) {
        fail(QStringLiteral("The rows of the export could not be fetched."));
        return;
    }
    try {
        const qsizetype rows = rs.rowCount();
        for (qsizetype row = 0; row < rows; ++row)
            m_writer->writeRow(rs, row);
        // Written rows go, so the memory an export needs does not grow with the result.
        rs.discardFetchedRows();
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    emit progress(m_writer->rowsWritten());
    // The fetch error is looked at after the loaded rows are written. When neither case holds, the
    // next fetched() signal continues the export.
    if (rs.isComplete())
        complete();
    else if (rs.fetchError())
        fail(rs.fetchError()->description());
}

void ExportJob::writeRecordsetSlice()
{
    // A slice already queued when the job was abandoned ends the chain here, before it touches the
    // writer that is gone.
    if (!m_writing)
        return;
    db::Recordset& rs = *m_source;
    try {
        // Asks for more rows once the loaded ones are written. They are not discarded, as the
        // recordset belongs to the caller, so m_nextRow carries the place from slice to slice.
        if (m_nextRow >= rs.rowCount() && !rs.isComplete())
            rs.fetchMore(blockRows);
        // 12,000 loaded rows are written in slices that end at 5,000, 10,000 and 12,000.
        const qsizetype end = std::min(rs.rowCount(), m_nextRow + blockRows);
        for (; m_nextRow < end; ++m_nextRow)
            m_writer->writeRow(rs, m_nextRow);
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    emit progress(m_writer->rowsWritten());
    if (m_nextRow >= rs.rowCount() && rs.isComplete()) {
        // As the recordset would stand after a loop over it: past its last record.
        if (rs.rowCount() > 0) {
            rs.move(rs.rowCount() - 1);
            rs.moveNext();
        }
        complete();
    } else {
        QTimer::singleShot(0, this, &ExportJob::writeRecordsetSlice);
    }
}

void ExportJob::complete()
{
    try {
        // Closing writes out what the writer still buffers and can throw, so it comes before the
        // rename: a file that could not be finished never takes the target's name.
        m_writer->close();
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(m_partPath).toStdString(),
                                QFile::encodeName(m_target).toStdString(), error);
        if (error)
            throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                         .arg(QDir::toNativeSeparators(m_target),
                                              QString::fromLocal8Bit(error.message()))
                                         .toStdString());
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    m_writing = false;
    m_running = false;
    m_partPath.clear();
    if (m_query)
        m_query->deleteLater();
    // The writer is kept, so rowsWritten() still answers after the end; after abandon() it returns
    // 0.
    emit finished(m_writer->rowsWritten());
}

void ExportJob::cancel()
{
    if (!m_running)
        return;
    abandon();
    emit cancelled();
}

// Shared by cancel(), fail() and the destructor; it emits nothing itself. The flags fall first, so
// a signal the query sends during cancel() is ignored by onFetched and onQueryFailed.
void ExportJob::abandon()
{
    m_writing = false;
    m_running = false;
    if (m_query) {
        m_query->cancel();
        m_query->deleteLater();
    }
    // The writer lets its file go before the half-written file is removed.
    m_writer.reset();
    if (!m_partPath.isEmpty()) {
        QFile::remove(m_partPath);
        m_partPath.clear();
    }
}

void ExportJob::fail(const QString& message)
{
    // Cleaning up first means that a slot on failed() finds the job stopped and the partial file
    // dealt with.
    abandon();
    emit failed(message);
}

} // namespace sqleditor
