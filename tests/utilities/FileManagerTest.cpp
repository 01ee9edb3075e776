// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/Command.h"
#include "db/Connection.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "utilities/FileManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + i / 4096) & 0xff);
    return bytes;
}

// Whole files through the real SQLite ODBC driver: in, out, and the failures in between.
class FileManagerSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;Timeout=2000").arg(dir.filePath("t.db")));
        conn->execute(QStringLiteral("create table PICS (ID integer, PIC blob)"));
        conn->execute(QStringLiteral("insert into PICS values (1, x'0102')"));
        conn->commitTrans();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Runs one transfer to its end: the rows changed, what was found, or the failure's text.
    struct Outcome {
        std::optional<qint64> rows;
        std::optional<db::StreamedValue> found;
        QString failure;
    };
    template <typename Start>
    Outcome transfer(Start start)
    {
        utilities::FileManager files(conn);
        Outcome outcome;
        bool done = false;
        QObject::connect(&files, &utilities::FileManager::exported, [&](qint64 rows) { outcome.rows = rows, done = true; });
        QObject::connect(&files, &utilities::FileManager::imported,
                         [&](db::StreamedValue found) { outcome.found = found, done = true; });
        QObject::connect(&files, &utilities::FileManager::failed,
                         [&](const QString& text) { outcome.failure = text, done = true; });
        start(files);
        EXPECT_TRUE(test::waitFor([&] { return done; }, 30000));
        return outcome;
    }

    QByteArray stored()
    {
        auto rows = conn->openRecordset(QStringLiteral("select PIC from PICS where ID = 1"));
        return rows->value(0, 0).toByteArray();
    }

    QTemporaryDir dir;
    db::ConnectionPtr conn;
};

TEST_F(FileManagerSqlite, FilesGoInAndComeBackByteForByte)
{
    for (const qint64 size : {qint64(0), qint64(1), qint64(64 * 1024), qint64(10 * 1024 * 1024 + 17)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = pattern(size);
        const QString source = writeFile(QStringLiteral("in.bin"), bytes);
        const Outcome in = transfer([&](utilities::FileManager& files) {
            files.ExportToBlob(source, QStringLiteral("main"), QStringLiteral("PICS"), QStringLiteral("PIC"),
                               QStringLiteral("1"));
        });
        ASSERT_EQ(in.rows, 1) << in.failure.toStdString();

        const QString target = dir.filePath(QStringLiteral("out.bin"));
        const Outcome out = transfer([&](utilities::FileManager& files) {
            files.ImportFromBlob(QStringLiteral("main"), QStringLiteral("PICS"), QStringLiteral("PIC"),
                                 QStringLiteral("1"), target);
        });
        ASSERT_EQ(out.found, db::StreamedValue::Written) << out.failure.toStdString();
        QFile back(target);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_TRUE(back.readAll() == bytes);
    }
}

TEST_F(FileManagerSqlite, FailuresChangeNeitherRowNorFile)
{
    const QString source = writeFile(QStringLiteral("in.bin"), "abc");
    // No such row: nothing updated.
    Outcome outcome = transfer([&](utilities::FileManager& files) {
        files.ExportToBlob(source, QStringLiteral("main"), QStringLiteral("PICS"), QStringLiteral("PIC"),
                           QStringLiteral("99"));
    });
    EXPECT_EQ(outcome.rows, 0);
    // A server error.
    outcome = transfer([&](utilities::FileManager& files) {
        files.ExportToBlob(source, QStringLiteral("main"), QStringLiteral("NOPE"), QStringLiteral("PIC"),
                           QStringLiteral("1"));
    });
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("NOPE"))) << outcome.failure.toStdString();
    EXPECT_EQ(stored(), QByteArray("\x01\x02", 2));

    // A file that cannot be read is refused before anything is sent.
    utilities::FileManager files(conn);
    EXPECT_THROW(files.ExportToBlob(dir.filePath(QStringLiteral("missing.bin")), QStringLiteral("main"),
                                    QStringLiteral("PICS"), QStringLiteral("PIC"), QStringLiteral("1")),
                 db::Error);

    // A failed read leaves the target file as it was.
    const QString target = writeFile(QStringLiteral("keep.bin"), "old");
    outcome = transfer([&](utilities::FileManager& manager) {
        manager.ImportFromBlob(QStringLiteral("main"), QStringLiteral("NOPE"), QStringLiteral("PIC"),
                               QStringLiteral("1"), target);
    });
    EXPECT_FALSE(outcome.failure.isEmpty());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

} // namespace
