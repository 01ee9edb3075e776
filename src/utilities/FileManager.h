// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Driver.h"

#include <QObject>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

namespace db {
class AsyncQuery;
class Error;
}

namespace utilities {

// The statements that move one BLOB value; names go through Module1::quoteIdentifier, the
// row id and the data are binds (:rowid, :data).
QString blobUpdateSql(const QString& schema, const QString& table, const QString& column);
QString blobSelectSql(const QString& schema, const QString& table, const QString& column);

// Moves whole files between the local disk and one BLOB value of one row, in pieces, on the
// connection's worker thread, so the window keeps painting and the transfer can be stopped.
// One transfer at a time.
class FileManager final : public QObject {
    Q_OBJECT
public:
    explicit FileManager(db::ConnectionPtr conn, QObject* parent = nullptr);
    ~FileManager() override;

    bool isBusy() const;

    // Writes the file's bytes into the column of the row; then exported(rows changed). A file
    // that fails while it is read stops the statement, so the row keeps its old value.
    void ExportToBlob(const QString& srcFileName, const QString& schema, const QString& table, const QString& column,
                      const QString& rowid);
    // Writes the column of the row into the file, through a temporary file beside it that
    // replaces the file only when the whole value arrived; then imported(what was found). A
    // NULL or a missing row leaves the file as it was.
    void ImportFromBlob(const QString& schema, const QString& table, const QString& column, const QString& rowid,
                        const QString& targetFileName);
    // Stops the running transfer; it ends with failed() and changes nothing.
    void cancel();

signals:
    void exported(qint64 rowsAffected);
    void imported(db::StreamedValue found);
    void failed(const QString& description);

private:
    void finishImport(db::StreamedValue found);
    void fail(const db::Error& error);
    void discardTransfer();

    db::AsyncQuery* m_query;
    std::unique_ptr<QFile> m_source;
    std::shared_ptr<QSaveFile> m_target;
};

} // namespace utilities
