// SPDX-License-Identifier: GPL-3.0-or-later
#include "Driver.h"

#include "OdbcDriver.h"

#include <QIODevice>

#include <mutex>

namespace db {

namespace {

// Moves values between devices and a session in pieces of at most streamPieceBytes, and keeps the
// one process-wide driver behind a mutex. The base streamFirstValue fetches a single row and hands
// its bytes to writePieces, while readWholeSource repeats readSourcePiece until the declared size
// is reached. Failed transfers throw an Error.
struct DriverSlot {
    std::mutex mutex;
    std::shared_ptr<Driver> driver;
};

// Worker threads open their own connections, so the slot is guarded.
DriverSlot& driverSlot()
{
    static DriverSlot slot;
    return slot;
}

} // namespace

StreamedValue Session::streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds, QIODevice& target)
{
    const std::unique_ptr<Cursor> cursor = execute(sql, binds);
    RowBlock row(int(cursor->fields().size()));
    // A statement without columns counts as NoRow and is not fetched from.
    if (cursor->fields().isEmpty() || cursor->fetch(1, row, nullptr) == 0)
        return StreamedValue::NoRow;
    const QVariant value = row.at(0, 0).toVariant();
    if (value.isNull())
        return StreamedValue::Null;
    // Binary goes out byte for byte; any other type is written as its text in UTF-8.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    writePieces(target, bytes.constData(), bytes.size());
    return StreamedValue::Written;
}

qint64 readSourcePiece(const BoundValue& bind, char* buffer, qint64 done)
{
    // A size of 150,000 gives pieces of 65,536, 65,536 and 18,928 bytes when the device fills each
    // read; after that want is 0.
    const qint64 want = std::min(streamPieceBytes, bind.size - done);
    if (want <= 0)
        return 0;
    const qint64 got = bind.source->read(buffer, want);
    // A read of 0 bytes must throw as well, or the loop in readWholeSource would never advance.
    if (got <= 0)
        throw Error(QStringLiteral("Reading the data to send failed after %1 of %2 bytes: %3")
                        .arg(done)
                        .arg(bind.size)
                        .arg(got < 0 ? bind.source->errorString() : QStringLiteral("the data ended early")));
    return got;
}

QByteArray readWholeSource(const BoundValue& bind)
{
    QByteArray bytes(bind.size, Qt::Uninitialized);
    for (qint64 done = 0; done < bind.size;)
        done += readSourcePiece(bind, bytes.data() + done, done);
    return bytes;
}

void writePieces(QIODevice& target, const char* data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        const qint64 written = target.write(data + done, std::min(streamPieceBytes, length - done));
        if (written <= 0)
            throw Error(QStringLiteral("Writing the value failed: %1").arg(target.errorString()));
        done += written;
    }
}

std::shared_ptr<Driver> defaultDriver()
{
    DriverSlot& slot = driverSlot();
    const std::lock_guard lock(slot.mutex);
    // Created on first use, so a process that installs another driver first never loads ODBC.
    if (!slot.driver)
        slot.driver = std::make_shared<OdbcDriver>();
    return slot.driver;
}

std::shared_ptr<Driver> setDefaultDriver(std::shared_ptr<Driver> driver)
{
    DriverSlot& slot = driverSlot();
    const std::lock_guard lock(slot.mutex);
    // The swap leaves the former driver in the parameter, which is then returned.
    std::swap(slot.driver, driver);
    return driver;
}

} // namespace db
