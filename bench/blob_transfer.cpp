// SPDX-License-Identifier: GPL-3.0-or-later
// A 200 MB file into a BLOB and back over the SQLite ODBC driver, through the binary-data
// windows' transfer path: throughput each way and the peak memory it adds.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/OdbcDriver.h"
#include "utilities/FileManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Writes a patterned file of this many bytes, sends it into the one row of a fresh SQLite table,
// reads it back into a second file and prints the speed and memory of each direction. The two
// transfers share one connection and one FileManager, and the upload must come first because the
// download reads what it stored. The size also serves as the final check on the returned file.
constexpr qint64 fileBytes = 200LL * 1024 * 1024;

void writeSource(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // 200 blocks of 1 MiB give the exact size; a size that is not a multiple of the block would
    // overshoot.
    for (qint64 done = 0; done < fileBytes; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((done + i) * 31 >> 3);
        file.write(block);
    }
}

// Runs one transfer to its end; false when it failed.
template <typename Start>
bool runTransfer(utilities::FileManager& files, Start start)
{
    QEventLoop loop;
    bool ok = false;
    // With the loop as context, these connections end when it is destroyed, so the second transfer
    // never reaches the first one's locals. The assignment binds before the comma: ok is whether
    // exactly one row was written.
    QObject::connect(&files, &utilities::FileManager::exported, &loop, [&](qint64 rows) { ok = rows == 1, loop.quit(); });
    QObject::connect(&files, &utilities::FileManager::imported, &loop, [&](db::StreamedValue found) {
        ok = found == db::StreamedValue::Written, loop.quit();
    });
    QObject::connect(&files, &utilities::FileManager::failed, &loop, [&](const QString& text) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(text));
        loop.quit();
    });
    // The end signal has to arrive once exec() is running, since a quit() before it has no effect.
    start();
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    writeSource(source);

    auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
    conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1").arg(dir.filePath(QStringLiteral("t.db"))));
    conn->execute(QStringLiteral("create table PICS (ID integer, PIC blob)"));
    conn->execute(QStringLiteral("insert into PICS values (1, null)"));
    conn->commitTrans();

    utilities::FileManager files(conn);
    // A peak never falls by itself, so the download's figure is only what it adds above the
    // upload's.
    const qint64 before = benchsupport::peakResidentKilobytes();
    QElapsedTimer clock;
    clock.start();
    const bool up = runTransfer(files, [&] {
        files.ExportToBlob(source, QStringLiteral("main"), QStringLiteral("PICS"), QStringLiteral("PIC"),
                           QStringLiteral("1"));
    });
    // Read before the commit, which is therefore not timed.
    const double upSeconds = clock.elapsed() / 1000.0;
    conn->commitTrans();
    const qint64 afterUp = benchsupport::peakResidentKilobytes();

    clock.restart();
    const bool down = runTransfer(files, [&] {
        files.ImportFromBlob(QStringLiteral("main"), QStringLiteral("PICS"), QStringLiteral("PIC"),
                             QStringLiteral("1"), target);
    });
    const double downSeconds = clock.elapsed() / 1000.0;
    const qint64 afterDown = benchsupport::peakResidentKilobytes();
    // A missing target has size 0 and fails here too.
    if (!up || !down || QFile(target).size() != fileBytes) {
        std::fprintf(stderr, "the transfer did not complete\n");
        return 1;
    }
    const double megabytes = double(fileBytes) / (1024.0 * 1024.0);
    std::printf("200 MB BLOB over SQLite ODBC\n");
    std::printf("  upload   : %6.2f s  %7.1f MB/s  peak memory added %lld kB\n", upSeconds, megabytes / upSeconds,
                static_cast<long long>(afterUp - before));
    std::printf("  download : %6.2f s  %7.1f MB/s  peak memory added %lld kB\n", downSeconds,
                megabytes / downSeconds, static_cast<long long>(afterDown - afterUp));
    return 0;
}
