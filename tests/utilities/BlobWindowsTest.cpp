// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StartupSettings.h"
#include "datatools/frmFilter.h"
#include "db/Connection.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/PendingCheck.h"
#include "support/UiHarness.h"
#include "utilities/FileManager.h"
#include "utilities/frmCLOBImages.h"
#include "utilities/frmUploadBLOB.h"
#include "support/ScreenFiles.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the BLOB upload window and the BLOB picture viewer against a scripted server and scripted
// dialogs. The fixture opens a connection and sets up replies for the schema, table, column and
// row queries; a test then opens a window, chooses a table, a column and a row, and starts the
// action it is about. Results are read from the statements, streams and commits the server
// recorded and from the boxes the harness recorded. Replies and answers have to be scripted before
// the action that uses them, and clearing the recorded events just before it keeps the setup's
// statements out of the checks.
const QString schemaQuery = QStringLiteral("select username from sys.all_users order by username asc");
const QString tableQuery = QStringLiteral(
    "select distinct table_name from sys.all_tab_columns where owner = ? and data_type = 'BLOB'");
const QString columnQuery = QStringLiteral(
    "select column_name from sys.all_tab_columns where owner = ? and table_name = ? and data_type = 'BLOB'");

// A picture file the test writes: 64 x 64, left half red, right half blue.
QByteArray twoColourPicture(const char* format)
{
    // A format without alpha, so the same image can be written as PNG, JPG or BMP.
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 32, 64, Qt::red);
    painter.fillRect(32, 0, 32, 64, Qt::blue);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The smallest GIF: one transparent pixel.
const QByteArray tinyGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// Members go in reverse order, so the connection is released before the harness and the server it
// was opened on. The windows are locals of the tests and go earlier still.
class BlobWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These settings are shared by the whole program; setting them here keeps one test's
        // values out of the next.
        Module1::settings = Module1::defaultStartupSettings();
        Module1::rowLimit = 1000;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=ORCL;Uid=scott;Pwd=secret"));
        server.on(schemaQuery).columns({QStringLiteral("USERNAME")}).rows({{"HR"}, {"SCOTT"}});
        // The tests choose tables by position: 0 is PICS, 1 is pics, which differs only in case
        // and needs quotes, and 2 is EMPTY.
        server.on(tableQuery).columns({QStringLiteral("TABLE_NAME")}).rows({{"PICS"}, {"pics"}, {"EMPTY"}});
        server.on(columnQuery).columns({QStringLiteral("COLUMN_NAME")}).rows({{"PIC"}});
        // The grid's select list; the rows come back ROWID first.
        server.onRegex(QStringLiteral("all_tab_columns.*column_id|column_id.*all_tab_columns"))
            .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")})
            .rows({{"ID", "NUMBER"}, {"PIC", "BLOB"}});
        // Matches the two tables that have rows, not EMPTY, whose reply its own test scripts. Row
        // 0 carries AAAR1 and row 1 carries AAAR2, the ROWIDs the tests look for later.
        server.onRegex(QStringLiteral("^SELECT  +rowid.* FROM SCOTT\\.(PICS|\"pics\")"))
            .columns({QStringLiteral("ROWID"), QStringLiteral("ID")})
            .rows({{"AAAR1", 1}, {"AAAR2", 2}});
    }

    // The window stays hidden unless a test shows it. The default user is lower case while the
    // server lists SCOTT, so the window has to match them across case.
    template <typename Window>
    std::unique_ptr<Window> open(const QString& user = QStringLiteral("scott"))
    {
        auto window = std::make_unique<Window>();
        window->setUserPwd(user, user, QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        window->resize(900, 700);
        return window;
    }

    // Picks the table and waits for its two rows.
    static void chooseTable(utilities::BlobWindow& window, int index)
    {
        window.cmbTable->setCurrentIndex(index);
        // Qt emits activated() for a user's choice, not for setCurrentIndex, so the signal is sent
        // by hand.
        emit window.cmbTable->activated(index);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(test::waitFor([&] { return window.dgBlob->model()->rowCount() == 2; }));
    }

    // Setting the current index alone emits no clicked(), so both steps are needed to act as a
    // mouse press on the row. Emitting it again for the same row counts as a new pick.
    static void pickRow(utilities::BlobWindow& window, int row)
    {
        const QModelIndex index = window.dgBlob->model()->index(row, 1);
        window.dgBlob->setCurrentIndex(index);
        emit window.dgBlob->clicked(index);
    }

    // Gives nullptr when no recorded statement matches, which several tests use to show that
    // nothing was sent. An earlier match still counts until clearEvents().
    const test::FakeEvent* sent(const QString& pattern) const { return server.lastMatching(pattern); }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    QTemporaryDir dir;
};

TEST_F(BlobWindowTest, StartsOnTheUsersSchemaAndListsItsBlobTablesWithBinds)
{
    const auto window = open<frmUploadBLOB>();
    EXPECT_EQ(window->cmbSchema->currentText(), QStringLiteral("SCOTT"));
    ASSERT_EQ(window->cmbTable->count(), 3);
    // The tables are listed but none is chosen yet, so the column list is empty as well.
    EXPECT_EQ(window->cmbTable->currentIndex(), -1);
    EXPECT_EQ(window->cmbColumn->count(), 0);
    ASSERT_NE(sent(QStringLiteral("distinct table_name")), nullptr);
    EXPECT_EQ(sent(QStringLiteral("distinct table_name"))->binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_TRUE(ui.shown().isEmpty());

    chooseTable(*window, 1);
    // The bind carries the name exactly as the dictionary holds it. Quotes belong only in
    // statement text, where Oracle would otherwise read pics as PICS.
    EXPECT_EQ(sent(QStringLiteral("column_name from"))->binds, (QVariantList{"SCOTT", "pics"}));
    EXPECT_EQ(window->cmbColumn->count(), 1);
    EXPECT_EQ(window->cmbColumn->currentIndex(), -1);
    // A lower-case name is quoted in the grid query.
    EXPECT_TRUE(sent(QStringLiteral("^SELECT  +rowid"))->sql.endsWith(QStringLiteral(" FROM SCOTT.\"pics\"")))
        << sent(QStringLiteral("^SELECT  +rowid"))->sql.toStdString();
}

// ops$jim is in neither row of the schema reply. One box names the user in upper case, and without
// a schema no tables are listed.
TEST_F(BlobWindowTest, AnUnlistedUserIsToldAndTheListsStayEmpty)
{
    const auto window = open<frmCLOBImages>(QStringLiteral("ops$jim"));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_TRUE(ui.shown()[0].text.contains(QStringLiteral("OPS$JIM")));
    EXPECT_EQ(window->cmbTable->count(), 0);
}

TEST_F(BlobWindowTest, ATableWithoutRowsSaysSo)
{
    // Columns but no rows: the query succeeds and the result is empty.
    server.onRegex(QStringLiteral("^SELECT  +rowid.* FROM SCOTT\\.EMPTY")).columns({QStringLiteral("ROWID")});
    const auto window = open<frmCLOBImages>();
    // chooseTable is not used here because it waits for two rows, which this table does not have.
    window->cmbTable->setCurrentIndex(2);
    emit window->cmbTable->activated(2);
    ASSERT_TRUE(test::waitFor([&] { return !ui.shown().isEmpty(); }));
    EXPECT_EQ(ui.shown().last().text, QStringLiteral("There are no records in EMPTY"));
}

TEST_F(BlobWindowTest, SaveAsksForFileColumnAndRowInThatOrder)
{
    const auto window = open<frmUploadBLOB>();
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();

    // Three presses, with one more condition met each time: no file, then a file but no column,
    // then a column but no row. Each press must stop at the first thing that is missing.
    window->on_cmdSave_clicked();
    ui.answerNextFile(file.fileName());
    window->on_cmdFind_clicked();
    window->on_cmdSave_clicked();
    chooseTable(*window, 0);
    window->cmbColumn->setCurrentIndex(0);
    window->on_cmdSave_clicked();
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Select a binary file to upload"),
                                          QStringLiteral("Select the BLOB column"),
                                          QStringLiteral("Select a record from the grid where\nthe binary file will be saved")}));
    EXPECT_EQ(sent(QStringLiteral("^UPDATE")), nullptr);

    // Another table forgets the row picked in this one.
    pickRow(*window, 1);
    // Checked before the table changes, so that the empty ROWID below is shown to come from the
    // change and not from a pick that failed.
    EXPECT_EQ(window->pickedRowId(), QStringLiteral("AAAR2"));
    chooseTable(*window, 1);
    EXPECT_TRUE(window->pickedRowId().isEmpty());
}

TEST_F(BlobWindowTest, SaveStreamsTheFileIntoThePickedRowThenCommits)
{
    const auto window = open<frmUploadBLOB>();
    const QByteArray picture = twoColourPicture("PNG");
    QFile file(dir.filePath(QStringLiteral("p.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    ui.answerNextFile(file.fileName());
    window->on_cmdFind_clicked();
    // The lower-case table, so the UPDATE has to quote its name too.
    chooseTable(*window, 1);
    window->cmbColumn->setCurrentIndex(0);
    pickRow(*window, 0);
    // One affected row counts as success; with 0 the window reports that the row was not found and
    // does not commit.
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(1);
    server.clearEvents();

    // Drops the boxes of the setup, so the wait below ends on a message from this save.
    ui.clear();
    window->on_cmdSave_clicked();
    ASSERT_TRUE(test::waitFor([&] { return !ui.messages().isEmpty(); }));
    EXPECT_EQ(ui.shown().last().text, QStringLiteral("File successfully uploaded"));
    EXPECT_EQ(ui.shown().last().title, QStringLiteral("File Upload"));
    const test::FakeEvent* update = sent(QStringLiteral("^UPDATE"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->sql, QStringLiteral("UPDATE SCOTT.\"pics\" SET PIC = ? WHERE ROWID = ?"));
    // The file travels as a stream, not as an ordinary value, and is compared by its length and
    // SHA-1. The ROWID follows it as the last bind.
    ASSERT_EQ(update->streams.size(), 1);
    EXPECT_EQ(update->streams[0].length, picture.size());
    EXPECT_EQ(update->streams[0].sha1, QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(update->binds.last(), QVariant(QStringLiteral("AAAR1")));
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
}

TEST_F(BlobWindowTest, SaveAsksBeforeCommittingWorkOtherWindowsLeftPending)
{
    // uploads is the expected outcome. The answer of the first case is not queued, since no
    // question should come.
    struct Case {
        const char* name;
        bool pending;
        platform::ui::Answer answer;
        bool uploads;
    };
    const Case cases[] = {
        {"nothing pending: no question", false, platform::ui::Answer::No, true},
        {"pending, the user goes on", true, platform::ui::Answer::Yes, true},
        {"pending, the user stops", true, platform::ui::Answer::No, false},
    };
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // Has no limit on its uses, so it serves the cases that upload; the query for the transaction
    // is scripted afresh in each round.
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = open<frmUploadBLOB>();
        ui.answerNextFile(file.fileName());
        window->on_cmdFind_clicked();
        chooseTable(*window, 0);
        window->cmbColumn->setCurrentIndex(0);
        pickRow(*window, 0);
        // A null id means that no transaction is open, and an id that work is pending. times(1)
        // keeps this reply from serving the next case.
        server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
            .times(1)
            .columns({QStringLiteral("ID")})
            .row({c.pending ? QVariant(QStringLiteral("5.2.11")) : QVariant()});
        server.clearEvents();
        ui.clear();
        // Without a queued answer, an unexpected question would be declined by the harness, and
        // the wait for the commit would fail.
        if (c.pending)
            ui.answerNext(c.answer);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        if (c.pending) {
            // The question is already recorded when the click returns. The ASSERT guards the index
            // on the next line.
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages()[0], QStringLiteral("Changes not yet committed on this connection will be "
                                                       "committed by Save. Continue?"));
        }
        if (c.uploads) {
            // Waits for the commit because it is the last step; the UPDATE must have been sent by
            // then.
            ASSERT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Commit) == 1; }));
            EXPECT_NE(sent(QStringLiteral("^UPDATE")), nullptr);
        } else {
            // There is no event to wait for when nothing should happen, so work still under way
            // gets time to reach the server before the checks.
            test::settle();
            EXPECT_EQ(sent(QStringLiteral("^UPDATE")), nullptr);
            EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
        }
    }
}

// Save ends with a commit of the shared session: a check that is stopped or fails uploads nothing.
TEST_F(BlobWindowTest, SaveUploadsNothingWhenThePendingCheckIsStoppedOrFails)
{
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(1);
    const auto window = open<frmUploadBLOB>();
    window->show();
    ui.answerNextFile(file.fileName());
    window->on_cmdFind_clicked();
    chooseTable(*window, 0);
    window->cmbColumn->setCurrentIndex(0);
    pickRow(*window, 0);
    auto* save = window->findChild<QPushButton*>(QStringLiteral("cmdSave"));
    // Both ends run on the same window with its file, column and row still chosen, so the second
    // press also shows that the first left the window usable.
    for (const auto end : {test::CheckEnd::Stopped, test::CheckEnd::Failed}) {
        test::expectNothingDoneWhenTheCheck(end, server, ui, [save] { QTest::mouseClick(save, Qt::LeftButton); });
        test::settle();
        EXPECT_EQ(sent(QStringLiteral("^UPDATE")), nullptr);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
        // A button left disabled would swallow the next press, and the second round would then
        // prove nothing.
        EXPECT_TRUE(save->isEnabled());
    }
}

TEST_F(BlobWindowTest, AnUploadThatReachesNoRowOrFailsIsNotCommitted)
{
    const auto window = open<frmUploadBLOB>();
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    ui.answerNextFile(file.fileName());
    window->on_cmdFind_clicked();
    chooseTable(*window, 0);
    window->cmbColumn->setCurrentIndex(0);
    pickRow(*window, 0);

    // The first reply serves one UPDATE and is used up, so the second press gets the error.
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(0).times(1);
    server.onRegex(QStringLiteral("^UPDATE")).error(QStringLiteral("ORA-01031: insufficient privileges"));
    ui.clear();
    window->on_cmdSave_clicked();
    ASSERT_TRUE(test::waitFor([&] { return ui.messages().size() == 1; }));
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("No row of PICS has the picked ROWID AAAR1")));
    // Pressed again without choosing anything anew: the file, column and row outlast a failed
    // upload.
    window->on_cmdSave_clicked();
    ASSERT_TRUE(test::waitFor([&] { return ui.messages().size() == 2; }));
    EXPECT_TRUE(ui.messages()[1].contains(QStringLiteral("ORA-01031"))) << ui.messages()[1].toStdString();
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
    // No rollback either: it would undo all uncommitted work on the connection, including what
    // other windows left pending.
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
}

// The viewer writes the row's BLOB to the target file and shows it; what is no picture
// empties the box; a failed select keeps the file and the picture.
TEST_F(BlobWindowTest, TheViewerShowsEachPictureFormatAndKeepsItsFileOnFailure)
{
    const auto window = open<frmCLOBImages>();
    const QString target = dir.filePath(QStringLiteral("shown.img"));
    ui.answerNextFile(target);
    // In the viewer this button asks for the file the BLOBs are written to; in the upload window
    // the button of the same name starts the upload. The path has to be queued before the press.
    window->on_cmdSave_clicked();
    chooseTable(*window, 0);
    window->cmbColumn->setCurrentIndex(0);

    struct Case {
        const char* name;
        QByteArray bytes;
        bool picture;
    };
    // The text case comes last and leaves the picture box empty, which the wait for the next
    // picture depends on.
    const Case cases[] = {{"png", twoColourPicture("PNG"), true},
                          {"jpeg", twoColourPicture("JPG"), true},
                          {"bmp", twoColourPicture("BMP"), true},
                          {"gif", tinyGif, true},
                          {"text", QByteArray("not a picture"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves one pick only, so each case gets its own bytes although the statement and the row
        // stay the same.
        server.on(QStringLiteral("SELECT PIC FROM SCOTT.PICS WHERE ROWID = ?"))
            .columns({QStringLiteral("PIC")})
            .row({c.bytes})
            .times(1);
        pickRow(*window, 0);
        ASSERT_TRUE(test::waitFor([&] {
            // Opened anew on each try, so the wait ends only once the file holds exactly this
            // case's bytes, not those of the case before.
            QFile shown(target);
            return shown.open(QIODevice::ReadOnly) && shown.readAll() == c.bytes;
        }));
        // The file can be complete before the picture box has changed, so the box is checked after
        // a pause.
        test::settle();
        EXPECT_EQ(!window->pictImageBlob->pixmap().isNull(), c.picture);
    }
    EXPECT_EQ(sent(QStringLiteral("^SELECT PIC"))->binds, QVariantList{QStringLiteral("AAAR1")});

    // Back to a picture, then a select that fails: file and picture stay.
    server.on(QStringLiteral("SELECT PIC FROM SCOTT.PICS WHERE ROWID = ?"))
        .columns({QStringLiteral("PIC")})
        .row({twoColourPicture("PNG")})
        .times(1);
    pickRow(*window, 0);
    // The box was empty after the text case, so a picture here can only come from this pick.
    ASSERT_TRUE(test::waitFor([&] { return !window->pictImageBlob->pixmap().isNull(); }));
    window->show();
    test::settle();
    EXPECT_TRUE(window->grab().save(test::screenFile(QStringLiteral("image-viewer.png"))));
    // Has no limit on its uses: the select fails from here on.
    server.on(QStringLiteral("SELECT PIC FROM SCOTT.PICS WHERE ROWID = ?")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    ui.clear();
    pickRow(*window, 1);
    ASSERT_TRUE(test::waitFor([&] { return !ui.shown().isEmpty(); }));
    EXPECT_TRUE(ui.shown()[0].text.contains(QStringLiteral("ORA-00942")));
    QFile shown(target);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    // The picture is drawn again in the same way and gives the same bytes, so the file must still
    // be that of the last good pick.
    EXPECT_EQ(shown.readAll(), twoColourPicture("PNG"));
    EXPECT_FALSE(window->pictImageBlob->pixmap().isNull());
}

TEST_F(BlobWindowTest, FilterDataAddsTheConditionAndTheOrder)
{
    const auto window = open<frmCLOBImages>();
    chooseTable(*window, 0);
    ui.answerNextModal([](QDialog& dialog) {
        // The cast to a reference throws if some other dialog opens, so the test cannot fill in
        // the wrong one.
        auto& filter = dynamic_cast<frmFilter&>(dialog);
        filter.setString(QStringLiteral("ID > 1"));
        filter.setOrderString(QStringLiteral(" ORDER BY ID DESC"));
        filter.cmdOK_Click();
        // The dialog is not run by its own loop; this value is what the program receives as the
        // result of showing it.
        return int(QDialog::Accepted);
    });
    // Choosing the table already sent a grid query. Without clearing it, the wait below would end
    // at once on the old statement.
    server.clearEvents();
    window->tbrImageView_ButtonClick(1);
    // The rows are opened on the connection's worker.
    ASSERT_TRUE(test::waitFor([&] { return sent(QStringLiteral("^SELECT  +rowid")) != nullptr; }));
    const test::FakeEvent* grid = sent(QStringLiteral("^SELECT  +rowid"));
    // The blanks are part of the check: the order text brings its own leading one.
    EXPECT_TRUE(grid->sql.endsWith(QStringLiteral(" FROM SCOTT.PICS  WHERE ID > 1   ORDER BY ID DESC")))
        << grid->sql.toStdString();
}

// The filter reloads the rows whatever its answer, but not for a window closed from inside it:
// nothing more is sent and the window is deleted once the press ends.
TEST_F(BlobWindowTest, AFilterWhoseWindowWentSendsNothingMore)
{
    auto owned = open<frmCLOBImages>();
    chooseTable(*owned, 0);
    // The window will delete itself on closing, so the unique_ptr must give it up or it would be
    // deleted twice. The QPointer turns null when that happens.
    const QPointer<frmCLOBImages> closing = owned.release();
    closing->setAttribute(Qt::WA_DeleteOnClose);
    // The act runs after about 10 ms and the loop turns on to 200 ms, so the window is closed well
    // before the filter dialog is answered. No modal answer is scripted, so the dialog is
    // rejected.
    ui.answerLate(200);
    qsizetype sent = 0;
    ui.actWhileShown(test::UiHarness::Kind::Modal, [&] {
        // Counted just before the close, so that only statements sent after it are compared below.
        sent = server.statements().size();
        closing->close();
    });
    QWidget* button = closing->tbrImageView->widgetForAction(closing->tbrImageView->actions().at(0));

    // Pressed from the event loop, as a real click is, so the deferred delete has an outer loop to
    // return to when the handler ends.
    test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

    EXPECT_TRUE(test::waitFor([&closing] {
        test::flushDeletes();
        return closing.isNull();
    }));
    // mid() gives what was sent after the close. An empty list shows that the reload which
    // normally follows the filter was dropped.
    EXPECT_EQ(server.statements().mid(sent), QStringList()) << server.statements().mid(sent).join('\n').toStdString();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

} // namespace
