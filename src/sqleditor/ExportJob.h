// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExportWriters.h"

#include "db/Connection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace db {
class AsyncQuery;
class Recordset;
}

namespace sqleditor {

// Streams the rows of an export into a writer without holding the window thread: a query runs
// on the connection's worker and its blocks are written and let go as they arrive; a recordset
// the caller keeps is written a slice per event-loop turn. The file is written under a
// temporary name beside the target and renamed into place only when every row is in it, so a
// cancelled or failed export leaves no file and an older file of that name untouched.
class ExportJob : public QObject {
    Q_OBJECT
public:
    // The rows of a query, run again as written with these values for its '?' markers.
    ExportJob(db::ConnectionPtr connection, QString sql, std::vector<db::BoundValue> binds, QObject* parent = nullptr);
    // The rows of a recordset from its first, in its view order; the caller keeps it alive.
    explicit ExportJob(db::Recordset& rs, QObject* parent = nullptr);
    ~ExportJob() override;

    // Writes only these fields of the rows, in this order; empty (the default): every field.
    void setFields(QList<int> fields) { m_fields = std::move(fields); }

    // Opens the rows; then ready() or failed().
    void start();
    // After ready(true): writes every row to `path`; then finished(), cancelled() or failed().
    void write(std::unique_ptr<ExportWriter> writer, const QString& path);
    // Stops the query or the writing; the partial file goes. Then cancelled(), unless done.
    void cancel();

    bool isRunning() const { return m_running; }
    qint64 rowsWritten() const { return m_writer ? m_writer->rowsWritten() : 0; }

    // Rows taken from the worker per block.
    static constexpr qsizetype blockRows = 5000;

signals:
    void ready(bool hasRows);
    void progress(qint64 rowsWritten);
    void finished(qint64 rowsWritten);
    void cancelled();
    void failed(const QString& message);

private:
    void onOpened();
    void onFetched();
    void onQueryFailed(const QString& message, bool wasCancelled);
    void writeAvailableRows();
    void writeRecordsetSlice();
    void complete();
    void abandon();
    void fail(const QString& message);

    db::ConnectionPtr m_connection;
    QString m_sql;
    std::vector<db::BoundValue> m_binds;
    QList<int> m_fields;
    db::Recordset* m_source = nullptr;   // the caller's recordset, when there is no query
    QPointer<db::AsyncQuery> m_query;
    std::unique_ptr<ExportWriter> m_writer;
    QString m_target;
    QString m_partPath;
    qsizetype m_nextRow = 0;
    bool m_writing = false;
    bool m_running = false;
};

} // namespace sqleditor
