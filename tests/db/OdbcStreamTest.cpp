// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"

#include "db/Command.h"

#include <QBuffer>

using namespace db;

namespace {

// Bytes that differ from piece to piece, so a piece sent twice or dropped shows.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The product i * 7 repeats every 256 bytes, so on its own it would make each 65536-byte
    // stretch look the same. The second term shifts each stretch by one: byte 0 is 0 and byte
    // 65536 is 1.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 65536) & 0xff);
    return bytes;
}

// A source that gives `good` bytes of its data, then fails as a broken file would.
class FailingSource final : public QIODevice {
public:
    FailingSource(QByteArray data, qint64 good)
        : m_data(std::move(data))
        , m_good(good)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The failure comes on the read after the last good byte, with the error string already
        // set for the caller to pick up.
        if (m_at >= m_good) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // Cutting the read at m_good hands out exactly that many bytes before the error, however
        // large the reads are.
        const qint64 n = std::min(maxSize, m_good - m_at);
        std::memcpy(data, m_data.constData() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_good;
    qint64 m_at = 0;
};

// A target that keeps what it is given and how: the number of writes and the largest.
class CountingTarget final : public QIODevice {
public:
    CountingTarget() { open(QIODevice::WriteOnly); }

    QByteArray bytes;
    int writes = 0;
    qint64 largest = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The whole size is accepted at once, so no write is split or repeated and the counter
        // matches the number of pieces delivered.
        bytes.append(data, size);
        ++writes;
        largest = std::max(largest, size);
        return size;
    }
};

class OdbcStream : public OdbcSqlite {
protected:
    void SetUp() override
    {
        // The helpers below find rows by SQLite's rowid, which here follows the insert order: 1
        // holds two bytes and 2 holds NULL. run() commits, so a later rollback cannot take the
        // rows away.
        m_connection = open();
        run(*m_connection, {QStringLiteral("create table pics (id integer, pic blob)"),
                            QStringLiteral("insert into pics values (1, x'0102')"),
                            QStringLiteral("insert into pics values (2, null)")});
    }

    // UPDATE ... SET pic = ? WHERE rowid = ?, the file streamed; the rows it changed.
    qint64 upload(QIODevice& source, qint64 size, qint64 rowid)
    {
        // The parameters are added in the order their names appear in the text. The source is
        // handed over by address, so it has to stay open and alive until execute() returns.
        // Nothing is committed here; that is left to the caller.
        Command command(m_connection);
        command.setCommandText(QStringLiteral("update pics set pic = :data where rowid = :rowid"));
        command.addParameter(QStringLiteral("data"), DataType::LongVarBinary, Direction::Input, size).source = &source;
        command.addParameter(QStringLiteral("rowid"), DataType::BigInt, Direction::Input, 0, rowid);
        command.execute();
        return command.rowsAffected();
    }

    StreamedValue download(QIODevice& target, qint64 rowid)
    {
        Command command(m_connection);
        command.setCommandText(QStringLiteral("select pic from pics where rowid = :rowid"));
        command.addParameter(QStringLiteral("rowid"), DataType::BigInt, Direction::Input, 0, rowid);
        return command.streamFirstValue(target);
    }

    QByteArray stored(qint64 rowid)
    {
        // This reads the value through an ordinary recordset rather than streamFirstValue, so it
        // checks an upload independently of the download path. A NULL would come back as an empty
        // array.
        auto rows = query(*m_connection, QStringLiteral("select pic from pics where rowid = %1").arg(rowid));
        return rows->value(0, 0).toByteArray();
    }

    ConnectionPtr m_connection;
};

// Sizes around the piece size: empty, one byte, one piece exactly, many pieces and a tail.
TEST_F(OdbcStream, ValuesGoAndComeBackByteForByteInPieces)
{
    struct Case {
        qint64 size;
        int writesBack;
    };
    // The last case is 160 pieces of 65536 bytes and a tail of 17, hence 161 writes. The empty
    // value causes no write at all, yet download() must still report Written for it, not Null.
    const Case cases[] = {{0, 0}, {1, 1}, {streamPieceBytes, 1}, {10 * 1024 * 1024 + 17, 161}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray data = pattern(c.size);
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(upload(source, c.size, 1), 1);
        m_connection->commitTrans();

        CountingTarget target;
        ASSERT_EQ(download(target, 1), StreamedValue::Written);
        EXPECT_EQ(target.bytes.size(), c.size);
        // The arrays are compared inside EXPECT_TRUE so that a mismatch does not print megabytes
        // of data.
        EXPECT_TRUE(target.bytes == data);
        EXPECT_EQ(target.writes, c.writesBack);
        EXPECT_LE(target.largest, streamPieceBytes);
    }
}

TEST_F(OdbcStream, AFailingSourceCancelsTheStatementAndLeavesTheRow)
{
    // The source breaks after one of three MiB, when part of the value has already been read for
    // the statement.
    const qint64 size = 3 * 1024 * 1024;
    FailingSource source(pattern(size), 1024 * 1024);
    try {
        upload(source, size, 1);
        FAIL() << "a broken source must fail the statement";
    } catch (const Error& error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("Input/output error")))
            << error.what();
    }
    // The commit is part of the check: had a partial value reached the row, it would now be
    // permanent and stored(1) would show it instead of the two bytes from SetUp.
    m_connection->commitTrans();
    EXPECT_EQ(stored(1), QByteArray("\x01\x02", 2));
}

TEST_F(OdbcStream, NoRowNullAndUnknownRowAreToldApart)
{
    QByteArray data("abc");
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    // An update that matches no row is not an error; it reports 0 changed rows.
    EXPECT_EQ(upload(source, data.size(), 99), 0);

    CountingTarget target;
    EXPECT_EQ(download(target, 2), StreamedValue::Null);
    EXPECT_EQ(download(target, 99), StreamedValue::NoRow);
    // Since neither NULL nor a missing row writes to the target, and an empty value does not
    // either, the returned StreamedValue is the sole way to tell the three apart.
    EXPECT_EQ(target.writes, 0);
}

} // namespace
