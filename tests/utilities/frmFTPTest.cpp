// SPDX-License-Identifier: GPL-3.0-or-later
#include "FtpTestServer.h"

#include "core/StandInWindows.h"
#include "core/WindowRegistry.h"
#include "platform/Paths.h"
#include "platform/PasswordStore.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "utilities/RegisterUtilities.h"
#include "utilities/frmFTP.h"
#include "widgets/ListView.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using platform::ui::Answer;
using test::FtpTestServer;

// Operates the FTP window through its own buttons against a real local server, while the harness
// answers file, input and question dialogs and records the messages. Every test has its own
// server, settings folder and in-memory password store. The usual path is open(), which stores the
// connection values and builds the window, then a click on Connect, then the action under test.
// Answers must be queued before the click that asks for them, and a started transfer must be
// awaited before its results are checked.
const QString app = QStringLiteral("Tavik FTP Client");
// Together with app this names the place where the window looks for its remembered values, so both
// must match what the window itself uses.
const QString section = QStringLiteral("Settings");

class FtpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = server.start();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        platform::setSettingsDirectory(settings.path());
        auto memory = std::make_unique<platform::MemoryPasswordStore>();
        // Ownership moves to the platform below. This plain pointer stays usable until TearDown()
        // puts the previous store back.
        passwords = memory.get();
        previousStore = platform::setPasswordStore(std::move(memory));
    }
    void TearDown() override
    {
        // The window goes first, while the store and the settings folder it works with are still
        // in place.
        window.reset();
        platform::setPasswordStore(std::move(previousStore));
        platform::setSettingsDirectory({});
    }

    // Opens the window as the main window does, remembering these connection values first.
    void open(const QString& password)
    {
        platform::saveSetting(app, section, QStringLiteral("Server"), server.address());
        platform::saveSetting(app, section, QStringLiteral("User"), QString::fromLatin1(FtpTestServer::user));
        // Writing reports its end through a callback, which is ignored here; draining the events
        // gives the store the chance to finish before the window reads from it.
        passwords->write(app, QStringLiteral("Password"), password, [](auto, const QString&) {});
        test::drainEvents();
        window = std::make_unique<frmFTP>();
        window->setTag(QStringLiteral("1"));
        // The password reaches its field some time after construction. The wait ends when the
        // field is filled, so open() needs a password that is not empty.
        ASSERT_TRUE(test::waitFor([this] { return !text("txtPassword").isEmpty(); }));
    }

    // Looks up a child by type and object name. A missing one is reported under its name and comes
    // back as null.
    template <typename T = QPushButton>
    T* control(const char* name) const
    {
        auto* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) const { return control<QLineEdit>(name)->text(); }
    widgets::ListView* list() const { return control<widgets::ListView>("lv"); }

    // Makes the row with exactly this name current. No match or more than one fails, so a test
    // cannot act on the wrong entry.
    void select(const QString& name) const
    {
        const auto found = list()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list()->setCurrentItem(found.first());
    }
    // Returns false if the transfer still runs after 60 seconds, so callers assert on the result
    // before they look at files.
    bool waitForTransfer() const
    {
        return test::waitFor([this] { return !window->transferRunning(); }, 60000);
    }

    // Members are destroyed in reverse order, so the server declared first outlives the window
    // declared last.
    FtpTestServer server;
    QTemporaryDir settings;
    test::UiHarness ui;
    platform::MemoryPasswordStore* passwords = nullptr;
    // Holds the store that was active before the test until TearDown() gives it back.
    std::unique_ptr<platform::PasswordStore> previousStore;
    std::unique_ptr<frmFTP> window;
};

TEST_F(FtpWindow, IsRegisteredOverItsStandIn)
{
    WindowRegistry registry;
    registerStandInWindows(registry);
    registerUtilityWindows(registry);
    std::unique_ptr<ToolWindow> created(registry.create(QStringLiteral("frmFTP")));
    EXPECT_NE(dynamic_cast<frmFTP*>(created.get()), nullptr);
}

TEST_F(FtpWindow, ConnectsListsAndKeepsThePasswordOutOfTheSettingsFile)
{
    open(QString::fromLatin1(FtpTestServer::password));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Not Connected."));
    EXPECT_EQ(text("txtServer"), server.address());
    // Both entries are made before Connect, because connecting also fills the list.
    FtpTestServer::writeFile(server.root() + QStringLiteral("/file one.txt"), "12345");
    QDir(server.root()).mkdir(QStringLiteral("folder"));

    control("cmdConnect")->click();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Connected to ") + server.address() + " as tavik at "))
        << window->windowTitle().toStdString();
    EXPECT_EQ(control<QLabel>("lblDir")->text(), QStringLiteral("Current Directory: /"));
    // The folder and the file plus "..", which is listed in first place even at the root.
    ASSERT_EQ(list()->itemCount(), 3);
    EXPECT_EQ(list()->item(0)->text(0), QStringLiteral(".."));
    select(QStringLiteral("folder"));
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("< Directory >"));
    // The small icon tells the kinds apart: 1 for a folder, 2 for a file.
    EXPECT_EQ(widgets::ListView::itemSmallIcon(list()->currentItem()), 1);
    select(QStringLiteral("file one.txt"));
    // The size column gives the byte count, 5 for "12345".
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("5"));
    EXPECT_EQ(list()->currentItem()->text(3), QStringLiteral(" -  -  -  -  N  -  -  -  - "));
    EXPECT_EQ(widgets::ListView::itemSmallIcon(list()->currentItem()), 2);

    // Double clicks walk into a folder and back up.
    select(QStringLiteral("folder"));
    // The signal is emitted by hand in place of a mouse double click. Its handler has finished
    // when emit returns, so the label can be read at once.
    emit list()->itemDoubleClicked(list()->currentItem(), 0);
    EXPECT_EQ(control<QLabel>("lblDir")->text(), QStringLiteral("Current Directory: /folder"));
    // Changing the directory fills the list anew, so the row has to be looked up again.
    select(QStringLiteral(".."));
    emit list()->itemDoubleClicked(list()->currentItem(), 0);
    EXPECT_EQ(control<QLabel>("lblDir")->text(), QStringLiteral("Current Directory: /"));

    const QByteArray ini = FtpTestServer::readFile(platform::settingsFile(app));
    // Finding the address first shows that this is the file the settings went to; without that,
    // the missing password would prove nothing.
    EXPECT_TRUE(ini.contains(server.address().toUtf8()));
    EXPECT_FALSE(ini.contains(FtpTestServer::password));
    EXPECT_EQ(passwords->stored(app, QStringLiteral("Password")), QString::fromLatin1(FtpTestServer::password));

    control("cmdDisconnect")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Not Connected."));
    // Disconnecting removes even the ".." row, so nothing remains to be clicked without a
    // connection.
    EXPECT_EQ(list()->itemCount(), 0);
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(u'|').toStdString();
}

TEST_F(FtpWindow, AFailedLoginShowsTheServersAnswerAndRemembersNothing)
{
    // The store holds a password the server does not accept, so the window itself opens normally
    // and only Connect fails.
    open(QStringLiteral("wrong"));
    control("cmdConnect")->click();
    // Exactly one message appears, and it begins with the server's 530 reply rather than a text of
    // the window's own.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("530"))) << ui.messages().first().toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Not Connected."));
}

TEST_F(FtpWindow, TransfersBothWaysWithoutBlockingAndReportsTheTime)
{
    open(QString::fromLatin1(FtpTestServer::password));
    const QByteArray data(700000, 'x');
    FtpTestServer::writeFile(server.root() + QStringLiteral("/remote.bin"), data);
    control("cmdConnect")->click();

    select(QStringLiteral("remote.bin"));
    const QString local = server.local() + QStringLiteral("/copy.bin");
    // Stands for the user's choice in the save dialog that the download opens.
    ui.answerNextFile(local);
    control("cmdDownload")->click();
    // The click returns while the transfer is still under way, and other actions are locked until
    // it ends.
    EXPECT_TRUE(window->transferRunning());
    EXPECT_FALSE(control("cmdRefresh")->isEnabled());
    ASSERT_TRUE(waitForTransfer());
    // Guards the calls of last() below, which need a list that is not empty.
    ASSERT_FALSE(ui.messages().isEmpty());
    // The seconds differ from run to run, so only the text around them is compared.
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("Download complete in ")));
    EXPECT_TRUE(ui.messages().last().endsWith(QStringLiteral(" seconds.")));
    EXPECT_EQ(FtpTestServer::readFile(local), data);
    EXPECT_TRUE(control("cmdRefresh")->isEnabled());

    const QString upload = server.local() + QStringLiteral("/sent.txt");
    FtpTestServer::writeFile(upload, "payload");
    ui.answerNextFile(upload);
    control("cmdUpload")->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("Upload complete in ")));
    EXPECT_EQ(FtpTestServer::readFile(server.root() + QStringLiteral("/sent.txt")), "payload");
    // The new file shows up without a click on Refresh, so the window lists the folder again by
    // itself after an upload.
    EXPECT_EQ(list()->findItems(QStringLiteral("sent.txt"), Qt::MatchExactly).size(), 1);

    // A cancelled dialog transfers nothing.
    ui.answerNextFile(std::nullopt);
    control("cmdUpload")->click();
    EXPECT_FALSE(window->transferRunning());
}

// Closing or deleting the window while the server keeps an upload waiting: the window goes at
// once; the transfer ends on its own thread when the server answers again.
TEST_F(FtpWindow, ClosingWhileTheServerKeepsAnUploadWaitingDoesNotWaitForIt)
{
    // 64 MiB is meant to be far more than the socket buffers hold, so a stopped server really
    // leaves the upload waiting.
    const QString upload = server.local() + QStringLiteral("/big.bin");
    FtpTestServer::writeFile(upload, QByteArray(64 * 1024 * 1024, 'u'));
    // One round closes the window, the other deletes it; both must leave the upload behind in the
    // same way.
    for (const bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "close" : "delete");
        open(QString::fromLatin1(FtpTestServer::password));
        control("cmdConnect")->click();
        ui.answerNextFile(upload);
        control("cmdUpload")->click();
        // Progress above zero shows that data is flowing, so the pause hits the transfer itself
        // and not the steps before it.
        ASSERT_TRUE(test::waitFor([this] { return control<QProgressBar>("pb")->value() > 0; }));
        server.pause(true);
        // Starts after the pause, so the longest gap covers the closing and the wait for the
        // server's return.
        test::LoopWatch watch;
        {
            // Declared before answersAgain, whose callback refers to it, so it is also destroyed
            // after it.
            std::atomic<bool> answering = false;
            test::LateAnswer answersAgain([this, &answering] {
                // The flag is set before the server resumes. If it is still false once the window
                // has gone, the server was stopped the whole time.
                answering = true;
                server.pause(false);
            });
            EXPECT_TRUE(test::closeOrDeleteAndWait(window, byClose));
            EXPECT_FALSE(answering) << "the window went only once the server answered";
            answersAgain.answer();
            // The server must run again before the next round, which connects to the same one.
            EXPECT_TRUE(test::waitFor([&] { return answering.load(); }));
        }
        EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
    }
}

TEST_F(FtpWindow, CancelStopsATransferAndLeavesNoLocalFile)
{
    open(QString::fromLatin1(FtpTestServer::password));
    FtpTestServer::writeFile(server.root() + QStringLiteral("/big.bin"), QByteArray(16 * 1024 * 1024, 'b'));
    control("cmdConnect")->click();
    select(QStringLiteral("big.bin"));
    const QString local = server.local() + QStringLiteral("/big.bin");
    ui.answerNextFile(local);
    control("cmdDownload")->click();
    // isHidden() looks at the button's own flag, so it works although the test does not show the
    // window; isVisible() would depend on that.
    EXPECT_FALSE(control("cmdCancel")->isHidden());
    control("cmdCancel")->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("The transfer was cancelled."));
    // No such local file existed before, so a cancelled download must not leave even a partial
    // one.
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_TRUE(control("cmdDownload")->isEnabled());
}

TEST_F(FtpWindow, RenamesDeletesAndCreatesThroughTheirQuestions)
{
    open(QString::fromLatin1(FtpTestServer::password));
    FtpTestServer::writeFile(server.root() + QStringLiteral("/a.txt"), "a");
    control("cmdConnect")->click();

    select(QStringLiteral("a.txt"));
    // The outer blanks have to be trimmed, since the file is expected as plain "b.txt".
    ui.answerNextInput(QStringLiteral("  b.txt "));
    control("cmdRename")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("File was successfuly renamed"));
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/b.txt")));

    ui.answerNextInput(QStringLiteral("newdir"));
    control("cmdCreateDir")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("Directory newdir was successfully created."));

    // Finds the row without a refresh, so creating a directory also updates the list. The Delete
    // button serves directories and files alike.
    select(QStringLiteral("newdir"));
    ui.answerNext(Answer::Yes);
    control("cmdDelete")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("Directory newdir was successfully removed."));

    select(QStringLiteral("b.txt"));
    // After No the file stays and so does the selection, which is why the next Delete needs no new
    // select().
    ui.answerNext(Answer::No);
    control("cmdDelete")->click();
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/b.txt")));
    ui.answerNext(Answer::Yes);
    control("cmdDelete")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("The file b.txt was successfully deleted."));
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/b.txt")));

    // ".." is the way up: Delete does nothing with it, not even ask.
    select(QStringLiteral(".."));
    // Counts the dialogs shown so far, so that a single further question would be noticed.
    const qsizetype shown = ui.shown().size();
    control("cmdDelete")->click();
    EXPECT_EQ(ui.shown().size(), shown);
}

TEST_F(FtpWindow, AnUploadOverAnExistingFileAsksAndReplacesItOnlyWhenComplete)
{
    open(QString::fromLatin1(FtpTestServer::password));
    const QString target = server.root() + QStringLiteral("/data.bin");
    FtpTestServer::writeFile(target, "old content");
    const QString upload = server.local() + QStringLiteral("/data.bin");
    // 16 MiB leaves time for the cancel below to arrive before the upload is complete.
    FtpTestServer::writeFile(upload, QByteArray(16 * 1024 * 1024, 'n'));
    control("cmdConnect")->click();

    // No: nothing goes up.
    ui.answerNextFile(upload);
    // The file dialog comes first and the question about the existing file second, each with its
    // own queued answer.
    ui.answerNext(Answer::No);
    control("cmdUpload")->click();
    EXPECT_FALSE(window->transferRunning());
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("exists on the server")));
    EXPECT_EQ(FtpTestServer::readFile(target), "old content");

    // Yes, then cancelled: the remote file is as it was and no partial file stays.
    ui.answerNextFile(upload);
    ui.answerNext(Answer::Yes);
    control("cmdUpload")->click();
    // Asserted because a cancel without a running transfer would leave the old content in place
    // and prove nothing.
    ASSERT_TRUE(window->transferRunning());
    control("cmdCancel")->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_EQ(FtpTestServer::readFile(target), "old content");
    // The hidden filter is needed: a partial file whose name begins with a dot would otherwise be
    // left out of the listing and go unnoticed.
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.bin")});

    // Yes and complete: replaced.
    ui.answerNextFile(upload);
    ui.answerNext(Answer::Yes);
    control("cmdUpload")->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("Upload complete in ")));
    // The size is enough to tell the versions apart: 16777216 bytes against the 11 of "old
    // content".
    EXPECT_EQ(QFileInfo(target).size(), 16 * 1024 * 1024);
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.bin")});
}

TEST_F(FtpWindow, AServerWithoutTlsIsToldInTheWindow)
{
    open(QString::fromLatin1(FtpTestServer::password));
    control("cmdConnect")->click();
    // The test server offers no TLS: the client asked for it and says so.
    EXPECT_FALSE(control<QLabel>("lblSecurity")->isHidden());
    EXPECT_TRUE(control<QLabel>("lblSecurity")->text().contains(QStringLiteral("in clear")));
    // The command in the server's log proves that the client asked for TLS before it fell back to
    // a plain login.
    EXPECT_TRUE(server.log().contains("AUTH")) << server.log().toStdString();
    control("cmdDisconnect")->click();
    // The notice belongs to the connection and has to disappear with it.
    EXPECT_TRUE(control<QLabel>("lblSecurity")->isHidden());
}

} // namespace
