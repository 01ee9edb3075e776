// SPDX-License-Identifier: GPL-3.0-or-later
#include "FtpTestServer.h"
#include "utilities/cFTP.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using test::FtpTestServer;

// One server for the suite; every test works in a folder of its own.
class FtpClient : public ::testing::Test {
protected:
    // The start error is only stored here, so that SetUp() can fail each test with the reason.
    // FtpTransfer inherits this function, so that suite gets a server of its own after this one
    // was torn down.
    static void SetUpTestSuite()
    {
        server = std::make_unique<FtpTestServer>();
        startError = server->start();
    }
    // Destroying the server object ends the process and removes its temporary folder with all the
    // tests' files.
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        // A parameterized test's name holds a slash:
        // "MovesBinaryFilesByteExactWithProgress/Active" becomes
        // "MovesBinaryFilesByteExactWithProgress_Active", one folder level instead of two.
        folder = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                     .replace(u'/', u'_');
        ASSERT_TRUE(QDir(server->root()).mkpath(folder));
        ASSERT_TRUE(QDir(server->local()).mkpath(folder));
        // Must stay last: a failed assertion in connect() leaves only connect(), not SetUp().
        // Googletest then skips the test body because a fatal failure is on record.
        connect();
    }

    // Logs in and enters the test's folder, so the plain names used later resolve there. Inside
    // the tests this member hides any other connect, which is why signals are joined with the
    // qualified QObject::connect.
    void connect()
    {
        ASSERT_TRUE(ftp.OpenConnection(server->address(), QString::fromLatin1(FtpTestServer::user),
                                       QString::fromLatin1(FtpTestServer::password)))
            << ftp.GetLastErrorMessage().toStdString();
        ASSERT_TRUE(ftp.SetFTPDirectory(u'/' + folder)) << ftp.GetLastErrorMessage().toStdString();
    }

    // The path on disk of a file the server serves. Tests use it to prepare and check the server
    // side without going through the client under test.
    QString remoteFile(const QString& name) const { return server->root() + u'/' + folder + u'/' + name; }
    QString localFile(const QString& name) const { return server->local() + u'/' + folder + u'/' + name; }

    // The range 0 to 255 includes zero bytes, CR and LF, so a transfer that treats the data as
    // text would show. The array may start uninitialized because the loop writes every byte.
    static QByteArray randomBytes(qsizetype size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (char& c : data)
            c = char(QRandomGenerator::global()->bounded(256));
        return data;
    }

    // Static because the suite functions run without a fixture object, whereas googletest builds a
    // new fixture, and so a new ftp, for each test.
    static inline std::unique_ptr<FtpTestServer> server;
    static inline QString startError;
    QString folder;
    cFTP ftp;
};

TEST_F(FtpClient, WrongPasswordGivesTheServersReplyAndBadServerNamesAreRefused)
{
    // A second client, so that the failed login leaves the fixture's connection alone.
    cFTP other;
    EXPECT_FALSE(other.OpenConnection(server->address(), QStringLiteral("tavik"), QStringLiteral("wrong")));
    EXPECT_TRUE(other.GetLastErrorMessage().startsWith(QStringLiteral("530"))) << other.GetLastErrorMessage().toStdString();
    // The typed password must not show up in a message that may reach the screen.
    EXPECT_FALSE(other.GetLastErrorMessage().contains(QStringLiteral("wrong")));
    EXPECT_FALSE(other.isConnected());

    // A name with a slash is refused with the client's own text rather than a three-digit server
    // reply, unlike the wrong password above.
    EXPECT_FALSE(other.OpenConnection(QStringLiteral("host/path"), QStringLiteral("u"), QStringLiteral("p")));
    EXPECT_TRUE(other.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: ")));

    // Without a connection a request fails with a message that begins with the method's name, and
    // the current directory is an empty string.
    EXPECT_FALSE(other.DeleteFTPFile(QStringLiteral("x")));
    EXPECT_TRUE(other.GetLastErrorMessage().startsWith(QStringLiteral("DeleteFTPFile")));
    EXPECT_EQ(other.GetFTPDirectory(), QString());
}

TEST_F(FtpClient, ListsFilesAndDirectoriesWithBlanksInTheirNames)
{
    // An empty folder yields a null pointer and not a list of zero items, so callers must check
    // before they use the result.
    EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr); // empty folder: none
    EXPECT_EQ(ftp.Directory().Count(), 0);

    FtpTestServer::writeFile(remoteFile(QStringLiteral("a b.txt")), "abc");
    ASSERT_TRUE(QDir(server->root()).mkpath(folder + QStringLiteral("/sub dir")));
    // The pattern "*.*" must also match names without a dot: "sub dir" has none and is still
    // expected among the two entries.
    const cDirList* list = ftp.GetDirectoryListing(QStringLiteral("*.*"));
    ASSERT_NE(list, nullptr) << ftp.GetLastErrorMessage().toStdString();
    ASSERT_EQ(list->Count(), 2);
    // The blank in the name must survive the parsing of the listing line; the size 3 is the length
    // of "abc".
    const cDirItem* file = list->find(QStringLiteral("a b.txt"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FileSize, 3);
    EXPECT_FALSE(file->Directory);
    EXPECT_TRUE(file->LastWriteTime.isValid());
    ASSERT_NE(list->find(QStringLiteral("sub dir")), nullptr);
    EXPECT_TRUE(list->find(QStringLiteral("sub dir"))->Directory);
    // Of the two entries only "a b.txt" fits this pattern, so the filter really is applied.
    EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.txt"))->Count(), 1);
}

TEST_F(FtpClient, ChangesDirectoryDownAndUpAndRefusesAMissingOne)
{
    ASSERT_TRUE(QDir(server->root()).mkpath(folder + QStringLiteral("/inner")));
    // A relative name is resolved against the current directory, and GetFTPDirectory() answers
    // with the absolute path.
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("inner")));
    EXPECT_EQ(ftp.GetFTPDirectory(), u'/' + folder + QStringLiteral("/inner"));
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp.GetFTPDirectory(), u'/' + folder);

    // A refused change must leave the current directory as it was, or later relative names would
    // point elsewhere.
    EXPECT_FALSE(ftp.SetFTPDirectory(QStringLiteral("missing")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(ftp.GetFTPDirectory(), u'/' + folder);

    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/")));
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral(".."))); // the root has no parent
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
}

TEST_F(FtpClient, RenamesDeletesAndCreatesAndRemovesDirectories)
{
    FtpTestServer::writeFile(remoteFile(QStringLiteral("old.txt")), "x");
    ASSERT_TRUE(ftp.RenameFTPFile(QStringLiteral("old.txt"), QStringLiteral("new name.txt")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(remoteFile(QStringLiteral("new name.txt"))));
    EXPECT_FALSE(QFile::exists(remoteFile(QStringLiteral("old.txt"))));
    // The file holds the single byte "x", hence 1. A missing file gives -1, which keeps it apart
    // from an empty one with size 0.
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("new name.txt")), 1);
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("old.txt")), -1);

    ASSERT_TRUE(ftp.DeleteFTPFile(QStringLiteral("new name.txt"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(QFile::exists(remoteFile(QStringLiteral("new name.txt"))));
    // Deleting the same name again must fail, with the server's own 550 reply as the message.
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("new name.txt")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550")));

    ASSERT_TRUE(ftp.CreateFTPDirectory(QStringLiteral("made"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(QFileInfo(remoteFile(QStringLiteral("made"))).isDir());
    ASSERT_TRUE(ftp.RemoveFTPDirectory(QStringLiteral("made"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(remoteFile(QStringLiteral("made"))));
    // Removing the parent through ".." is refused; the test asks only for some message and not for
    // a certain text.
    EXPECT_FALSE(ftp.RemoveFTPDirectory(QStringLiteral("..")));
    EXPECT_FALSE(ftp.GetLastErrorMessage().isEmpty());
}

TEST_F(FtpClient, ANameCannotSmuggleASecondCommand)
{
    FtpTestServer::writeFile(remoteFile(QStringLiteral("keep")), "k");
    // CR LF ends an FTP command line, so this name sent as it is would delete "x" and then "keep".
    // A false result alone proves little, as "x" does not exist; the check on "keep" at the end
    // decides.
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("x\r\nDELE keep")));
    // Here a bare LF is tried. Creating "x" would succeed if the name were merely cut at the line
    // end, so false shows that the whole name is refused.
    EXPECT_FALSE(ftp.CreateFTPDirectory(QStringLiteral("x\nDELE keep")));
    EXPECT_TRUE(QFile::exists(remoteFile(QStringLiteral("keep"))));
}

// Binary transfers in both connection modes: the bytes arrive exactly, and the server saw the
// data connection opened the way the mode says.
class FtpTransfer : public FtpClient, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpTransfer, MovesBinaryFilesByteExactWithProgress)
{
    const bool passive = GetParam();
    if (passive)
        ftp.SetModePassive();
    else
        ftp.SetModeActive();
    ftp.SetTransferBinary();
    // The log already holds the connection made by SetUp(), so only what is written from this
    // offset on may count for the mode.
    const qsizetype logStart = server->log().size();
    connect(); // the mode applies from the next connection on

    std::vector<std::pair<qint64, qint64>> progress;
    // Without a context object the lambda runs directly in the emitting thread, so the reports are
    // complete when a transfer call returns.
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 done, qint64 total) {
        progress.emplace_back(done, total);
    });
    // The data is 300004 bytes long. The tail mixes CR LF, a lone LF and a lone CR, which any line
    // end conversion would change.
    const QByteArray data = randomBytes(300000) + "\r\n\n\r";
    FtpTestServer::writeFile(localFile(QStringLiteral("up.bin")), data);
    // Both names carry outer blanks on purpose: the client has to trim them, as the file is then
    // looked up as plain "up.bin".
    ASSERT_TRUE(ftp.FTPUploadFile(QStringLiteral(" ") + localFile(QStringLiteral("up.bin")), QStringLiteral(" up.bin ")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(FtpTestServer::readFile(remoteFile(QStringLiteral("up.bin"))), data);
    // Two reports at least mean progress is told along the way and not just at the end. The last
    // one must be (300004, 300004), and the counts may never fall.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), std::make_pair(qint64(data.size()), qint64(data.size())));
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].first, progress[i].first);

    // Without this the final check could pass on a report left from the upload.
    progress.clear();
    // An existing longer local file ends up exactly as long as the download.
    FtpTestServer::writeFile(localFile(QStringLiteral("down.bin")), randomBytes(400000));
    ASSERT_TRUE(ftp.FTPDownloadFile(localFile(QStringLiteral("down.bin")), QStringLiteral("up.bin")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(FtpTestServer::readFile(localFile(QStringLiteral("down.bin"))), data);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint64(data.size()), qint64(data.size())));

    // The shorter call has to deliver the same bytes, here into a local file that did not exist.
    ASSERT_TRUE(ftp.SimpleFTPGetFile(localFile(QStringLiteral("simple.bin")), QStringLiteral("up.bin")));
    EXPECT_EQ(FtpTestServer::readFile(localFile(QStringLiteral("simple.bin"))), data);

    const QByteArray log = server->log().mid(logStart);
    // In the log "<-" marks a command the server received. Either the extended or the older
    // command is accepted, but the other mode's commands must be absent.
    const bool sawPassive = log.contains("<- EPSV") || log.contains("<- PASV");
    const bool sawActive = log.contains("<- EPRT") || log.contains("<- PORT");
    EXPECT_EQ(sawPassive, passive);
    EXPECT_EQ(sawActive, !passive);
}

// The generated suffix makes the mode readable in the test's name, and through SetUp() in its
// folder name too.
INSTANTIATE_TEST_SUITE_P(ActiveAndPassive, FtpTransfer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(FtpClient, EmptyFilesTravelAndMissingOnesKeepTheLocalFile)
{
    std::vector<std::pair<qint64, qint64>> progress;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 done, qint64 total) {
        progress.emplace_back(done, total);
    });
    FtpTestServer::writeFile(localFile(QStringLiteral("empty")), {});
    ASSERT_TRUE(ftp.FTPUploadFile(localFile(QStringLiteral("empty")), QStringLiteral("empty")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(remoteFile(QStringLiteral("empty"))));
    // An empty upload still reports exactly once, with (0, 0), so a listener can rely on hearing
    // from every finished upload.
    EXPECT_EQ(progress, (std::vector<std::pair<qint64, qint64>>{{0, 0}}));

    FtpTestServer::writeFile(localFile(QStringLiteral("target")), "old contents");
    // The 12 bytes of "old contents" must be gone although the download brings no data at all.
    ASSERT_TRUE(ftp.FTPDownloadFile(localFile(QStringLiteral("target")), QStringLiteral("empty")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(QFileInfo(localFile(QStringLiteral("target"))).size(), 0);

    FtpTestServer::writeFile(localFile(QStringLiteral("target")), "old contents");
    // When the server refuses the file, the local one keeps its contents, so it must not be
    // emptied before the request has succeeded.
    EXPECT_FALSE(ftp.FTPDownloadFile(localFile(QStringLiteral("target")), QStringLiteral("missing")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(FtpTestServer::readFile(localFile(QStringLiteral("target"))), "old contents");

    // An unreadable local file gives the client's own message, while a name made of blanks alone
    // is refused as well.
    EXPECT_FALSE(ftp.FTPUploadFile(localFile(QStringLiteral("no such file")), QStringLiteral("x")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("Cannot read the file")));
    EXPECT_FALSE(ftp.FTPUploadFile(QStringLiteral("  "), QStringLiteral("x")));
}

TEST_F(FtpClient, AsciiTransfersConvertLineEnds)
{
    ftp.SetTransferASCII();
    // Mixed local line ends go out as network CR LF, which the server stores as LF.
    FtpTestServer::writeFile(localFile(QStringLiteral("text.txt")), "one\ntwo\r\nthree\n");
    ASSERT_TRUE(ftp.FTPUploadFile(localFile(QStringLiteral("text.txt")), QStringLiteral("text.txt")))
        << ftp.GetLastErrorMessage().toStdString();
    // The line that already ended in CR LF must not gain a second CR on the way, or "two" would be
    // stored with one left over.
    EXPECT_EQ(FtpTestServer::readFile(remoteFile(QStringLiteral("text.txt"))), "one\ntwo\nthree\n");

    // On the way back the CR LF of the network form is turned into LF in the local file.
    ASSERT_TRUE(ftp.FTPDownloadFile(localFile(QStringLiteral("back.txt")), QStringLiteral("text.txt")));
    EXPECT_EQ(FtpTestServer::readFile(localFile(QStringLiteral("back.txt"))), "one\ntwo\nthree\n");

    // Unlike the passive and active choice, the transfer type takes effect without a new
    // connection. The CR after "two" now survives.
    ftp.SetTransferBinary();
    ASSERT_TRUE(ftp.FTPUploadFile(localFile(QStringLiteral("text.txt")), QStringLiteral("raw.txt")));
    EXPECT_EQ(FtpTestServer::readFile(remoteFile(QStringLiteral("raw.txt"))), "one\ntwo\r\nthree\n");
}

TEST_F(FtpClient, CancelStopsADownloadOnAWorkerThreadAndKeepsTheLocalFile)
{
    // With 8 MiB the first progress report comes long before the end, so the cancel hits a running
    // transfer.
    FtpTestServer::writeFile(remoteFile(QStringLiteral("big.bin")), randomBytes(8 * 1024 * 1024));
    FtpTestServer::writeFile(localFile(QStringLiteral("big.bin")), "previous");
    ftp.SetTransferBinary();
    // The direct connection runs the lambda on the worker. A queued one would wait for the test's
    // thread, which is blocked in wait(), and the cancel would never come in time.
    QObject::connect(&ftp, &cFTP::FileTransferProgress, &ftp, [this](qint64, qint64) { ftp.Cancel(); },
                     Qt::DirectConnection);
    // Starts as true so that the expected false can only come from the download call.
    bool ok = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        ok = ftp.FTPDownloadFile(localFile(QStringLiteral("big.bin")), QStringLiteral("big.bin"));
    }));
    worker->start();
    // The worker writes ok, so it must have ended before ok is read; the limit keeps a hanging
    // transfer from blocking the run.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(60000)));
    EXPECT_FALSE(ok);
    EXPECT_EQ(ftp.GetLastErrorMessage(), QStringLiteral("The transfer was cancelled."));
    EXPECT_EQ(FtpTestServer::readFile(localFile(QStringLiteral("big.bin"))), "previous");

    // The client is usable again afterwards.
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("big.bin")), 8 * 1024 * 1024) << ftp.GetLastErrorMessage().toStdString();
}

TEST_F(FtpClient, ACancelAfterTheLastByteIsTooLateAndTheUploadSaysItReplacedTheTarget)
{
    // 300 * 1024 is 307200 bytes, the figure that the last report and the final size query must
    // both give.
    const QByteArray data = randomBytes(300 * 1024);
    FtpTestServer::writeFile(localFile(QStringLiteral("new.bin")), data);
    FtpTestServer::writeFile(remoteFile(QStringLiteral("new.bin")), "previous");
    ftp.SetTransferBinary();
    QList<qint64> reported;
    // Direct again, so that Cancel() is called within the last report, before the upload goes on
    // to the rename.
    QObject::connect(
        &ftp, &cFTP::FileTransferProgress, &ftp,
        [&](qint64 current, qint64 total) {
            reported << current;
            // The whole file is on the server: the user presses Cancel while it is renamed.
            if (current == total)
                ftp.Cancel();
        },
        Qt::DirectConnection);
    bool ok = false;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { ok = ftp.FTPUploadFile(localFile(QStringLiteral("new.bin")), QStringLiteral("new.bin")); }));
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(60000)));
    ASSERT_FALSE(reported.isEmpty());
    // Confirms that the report with the full size was delivered, the moment this test depends on.
    EXPECT_EQ(reported.last(), data.size());
    EXPECT_TRUE(ok) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(FtpTestServer::readFile(remoteFile(QStringLiteral("new.bin"))), data);
    // The temporary name next to the target must be gone once the upload has replaced it.
    EXPECT_FALSE(QFile::exists(remoteFile(QStringLiteral(".new.bin.part"))));
    // The late Cancel is not left over for the next request.
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("new.bin")), data.size()) << ftp.GetLastErrorMessage().toStdString();
}

} // namespace
