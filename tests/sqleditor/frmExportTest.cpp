// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmExport.h"

#include "SqlEditorFixture.h"
#include "XlsxReader.h"

#include "core/DialogRegistry.h"
#include "core/ExcelExport.h"
#include "core/UserFiles.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "sqleditor/ExportJob.h"
#include "support/EventLoop.h"
#include "support/ExportSteps.h"
#include "support/FakeServer.h"
#include "support/GridValues.h"
#include "support/UiHarness.h"
#include "support/ScreenFiles.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::Icon;
using sqleditor::ExportFormat;
using Kind = test::UiHarness::Kind;

namespace {

// Builds a recordset without any connection: the fields are appended first, then it is opened,
// then filled row by row. Every inner list must hold two values, number then name, since both are
// read by index. A default QVariant stands for NULL, and an empty outer list gives an open
// recordset without rows, which is not the same as a dialog that was given no recordset.
std::unique_ptr<db::Recordset> empRecordset(const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    rs->appendField({QStringLiteral("EMPNO"), db::DataType::Numeric, 10});
    rs->appendField({QStringLiteral("ENAME"), db::DataType::VarChar, 20});
    rs->open();
    for (const QVariantList& row : rows) {
        rs->addNew();
        rs->setValue(0, row[0]);
        rs->setValue(1, row[1]);
        rs->update();
    }
    return rs;
}

// The file is opened without text translation, so the "\r\n" line ends stay visible to the
// comparisons. A missing or unreadable file yields an empty array, the same as an empty file;
// tests that need to know a file is absent list the directory instead.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drives the export dialog alone, without the SQL window. Answers for the boxes it will show have
// to be queued in ui before OK is pressed, because the boxes come up while the export runs.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name proposed by the save dialog is built from this directory; the tab export test
        // expects Export.txt in it. It is global state, so it is set before the dialog is created.
        Module1::userDirectory = dir.path();
        dialog = std::make_unique<frmExport>();
        dialog->show();
    }

    // The enum's value doubles as the index in the button's object name: the format with value 2
    // is the button "optExport(2)". A new order of the enum would therefore pick other buttons.
    void choose(ExportFormat format) { option(int(format))->click(); }
    QRadioButton* option(int index) const
    {
        return dialog->findChild<QRadioButton*>(QStringLiteral("optExport(%1)").arg(index));
    }
    QLineEdit* delimiterBox() const { return dialog->findChild<QLineEdit*>(QStringLiteral("txtDelimiter")); }

    // Presses OK and waits until the dialog has closed.
    void pressOk()
    {
        dialog->findChild<QPushButton*>(QStringLiteral("cmdExpOK"))->click();
        // Serves only exports that end with the dialog closed; a test in which it stays open has
        // to click the button itself. A failed ASSERT here leaves this helper, not the calling
        // test, which goes on with its own checks.
        ASSERT_TRUE(test::waitFor([this] { return !dialog->isVisible(); }));
        test::settle();
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot also fails the
    // tests that expect an empty directory.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are destroyed in reverse order: the dialog goes first, then the harness that answers
    // its boxes, and the directory last, when nothing writes into it any more.
    QTemporaryDir dir;
    test::UiHarness ui;
    std::unique_ptr<frmExport> dialog;
};

TEST_F(ExportDialogTest, DelimiterBoxFollowsTheOtherDelimiterOptionAndKeepsItsText)
{
    EXPECT_FALSE(delimiterBox()->isEnabled());
    // No format is preselected, which is why OK without a choice is a case the dialog has to
    // handle.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(option(i)->isChecked());
    choose(ExportFormat::Delimited);
    ASSERT_TRUE(delimiterBox()->isEnabled());
    // Two characters, so the box is also shown to take a delimiter longer than one. The text must
    // survive the time the box is disabled.
    delimiterBox()->setText(QStringLiteral(";;"));
    choose(ExportFormat::TabDelimited);
    EXPECT_FALSE(delimiterBox()->isEnabled());
    choose(ExportFormat::Delimited);
    EXPECT_TRUE(delimiterBox()->isEnabled());
    EXPECT_EQ(delimiterBox()->text(), QStringLiteral(";;"));
}

TEST_F(ExportDialogTest, RendersForAPersonToLookAt)
{
    choose(ExportFormat::Delimited);
    delimiterBox()->setText(QStringLiteral("|"));
    // Only the saving of the picture is checked; how the dialog looks is left to the person who
    // opens the file.
    EXPECT_TRUE(dialog->grab().save(test::screenFile(QStringLiteral("frmExport.png"))));
}

TEST_F(ExportDialogTest, OkWithoutAChoiceOrWithoutRowsClosesQuietly)
{
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}});
    // Here there is a row but no chosen format; the loop below turns it round, with a format
    // chosen and no rows. Neither may show a box, not even the save dialog.
    dialog->setRs(*rs);
    pressOk();
    EXPECT_TRUE(ui.shown().isEmpty());

    auto empty = empRecordset({});
    for (int format = 0; format < 5; ++format) {
        SCOPED_TRACE(format);
        // Pressing OK has closed the dialog before, so each format needs a new one. The recordset
        // can be shared, as it has no rows to read.
        dialog = std::make_unique<frmExport>();
        dialog->setRs(*empty);
        dialog->show();
        option(format)->click();
        pressOk();
        EXPECT_TRUE(ui.shown().isEmpty());
    }
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ExportDialogTest, TabExportWritesEveryRowAndReportsTheCount)
{
    // The second row has a NULL name. It comes out as an empty field after the tab, "7499\t\r\n",
    // so the number of columns stays the same in both lines.
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}, {7499, QVariant()}});
    dialog->setRs(*rs);
    choose(ExportFormat::TabDelimited);
    // The name is given without an extension on purpose: the export adds ".txt", and both the
    // message and the file on disk must carry the completed name.
    const QString target = dir.filePath(QStringLiteral("emp"));
    ui.answerNextFile(target);
    pressOk();

    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].kind, Kind::SaveFile);
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Save Tab Delimited Export File"));
    EXPECT_EQ(ui.shown()[0].initial, dir.filePath(QStringLiteral("Export.txt")));
    EXPECT_EQ(ui.shown()[1].text,
              QStringLiteral("Export File %1.txt\nsuccessfully created.\n2 records written to disk.\n").arg(target));
    EXPECT_EQ(ui.shown()[1].icon, Icon::Information);
    EXPECT_EQ(fileBytes(target + QStringLiteral(".txt")), QByteArray("7369\tSMITH\r\n7499\t\r\n"));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("emp.txt")});
    // The export reads the caller's own recordset and leaves it at its end; a caller that wants to
    // read the rows afterwards has to move it back.
    EXPECT_TRUE(rs->eof());
}

TEST_F(ExportDialogTest, CancelInTheSaveDialogIsReportedAsCancelNotError)
{
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}});
    dialog->setRs(*rs);
    choose(ExportFormat::Csv);
    // An empty optional plays the user who cancels the save dialog. Two boxes follow: the save
    // dialog itself and an information box, not an error.
    ui.answerNextFile(std::nullopt);
    pressOk();
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Save Comma Delimited Export File"));
    EXPECT_EQ(ui.shown()[1].text, QStringLiteral("the export operation was canceled.\n"));
    EXPECT_EQ(ui.shown()[1].icon, Icon::Information);
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ExportDialogTest, InsertStatementsWithoutATableAskForOne)
{
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}});
    dialog->setRs(*rs);
    choose(ExportFormat::InsertStatements);
    // The blanks around the name must be trimmed: the statement below reads "Insert into
    // scott.emp", with the name's case left as typed.
    ui.answerNextInput(QStringLiteral(" scott.emp "));
    const QString target = dir.filePath(QStringLiteral("emp.sql"));
    ui.answerNextFile(target);
    pressOk();
    EXPECT_EQ(ui.shown()[0].kind, Kind::Input);
    EXPECT_EQ(ui.shown().last().title, QStringLiteral("SQL file"));
    // Numbers are written bare and texts in quotes, both followed by a blank. The SET DEFINE pair
    // keeps SQL*Plus from taking an ampersand in the data for a substitution variable.
    EXPECT_EQ(fileBytes(target), QByteArray("SET DEFINE OFF\r\n"
                                            "Insert into scott.emp (EMPNO,ENAME) VALUES (7369 ,'SMITH' );\r\n"
                                            "SET DEFINE ON\r\n"));

    // No table name: nothing is written.
    dialog = std::make_unique<frmExport>();
    // The recordset is the one the first export has already read. The new dialog must still ask
    // for the table name rather than take the result for empty.
    dialog->setRs(*rs);
    dialog->show();
    choose(ExportFormat::InsertStatements);
    ui.clear();
    ui.answerNextInput(std::nullopt);
    pressOk();
    // The table question and the cancel message are the only boxes: once the name is refused, no
    // save dialog may follow.
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[1].text, QStringLiteral("the export operation was canceled.\n"));
    EXPECT_EQ(ui.shown()[1].title, QStringLiteral("SQL Export File"));
}

TEST_F(ExportDialogTest, InsertStatementsOfRowsWithoutATableColumnAreRefused)
{
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}});
    dialog->setRs(*rs);
    dialog->setTable(QStringLiteral("SCOTT.EMP"));
    // Both fields are shown, but the second list, the fields that belong to the table, is empty.
    // INSERT statements then have no column to fill, while the other formats go by the first list.
    dialog->setFields({0, 1}, {});
    choose(ExportFormat::InsertStatements);
    ui.answerNext(platform::ui::Answer::Ok);
    // The button is clicked directly because pressOk waits for the dialog to close, and after this
    // refusal it has to stay open.
    dialog->findChild<QPushButton*>(QStringLiteral("cmdExpOK"))->click();
    test::settle();
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("No column of the table is shown: there is nothing to insert."));
    EXPECT_TRUE(dialog->isVisible()) << "another format can still be chosen";
    EXPECT_TRUE(filesInDir().isEmpty());

    // The other formats still write every shown field.
    const QString target = dir.filePath(QStringLiteral("emp.txt"));
    ui.answerNextFile(target);
    choose(ExportFormat::TabDelimited);
    pressOk();
    EXPECT_EQ(fileBytes(target), QByteArray("7369\tSMITH\r\n"));
}

TEST_F(ExportDialogTest, EscapeLeavesTheDialogOpen)
{
    // A plain QDialog closes on Escape, so this holds only as long as the dialog handles the key
    // itself.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ExportDialogTest, StopInTheProgressDialogEndsAQueryStillRunning)
{
    test::FakeServer server;
    // One row arrives, then the next fetch hangs until the statement is cancelled. The export can
    // therefore end only if the stop reaches the server.
    server.on(QStringLiteral("select id from big"))
        .columns({QStringLiteral("ID")})
        .row({1})
        .failFetchAfter(1)
        .waitForCancel();
    auto conn = db::Connection::create();
    conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
    dialog->setQuery(conn, QStringLiteral("select id from big"), {});
    choose(ExportFormat::Csv);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdExpOK"))->click();
    // The progress dialog object must exist as soon as the click returns; the test cancels through
    // it without waiting for it to appear.
    ASSERT_NE(dialog->progressDialog(), nullptr);
    dialog->progressDialog()->cancel();
    ASSERT_TRUE(test::waitFor([this] { return !dialog->isVisible(); }));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("the export operation was canceled.\n")});
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ExportDialogTest, NoResultToExportIsAnError)
{
    // Neither setRs nor setQuery was called. Unlike a result without rows, which closes quietly,
    // this ends in a message, and the dialog closes all the same.
    choose(ExportFormat::Csv);
    pressOk();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("Operation is not allowed when the object is closed."));
}

TEST_F(ExportDialogTest, WorkbookIsWrittenAndOpened)
{
    QString opened;
    // The replacement keeps the path instead of starting a program. It refers to a local variable,
    // so the previous opener has to be put back before the test returns; no ASSERT of the test
    // itself stands between the two calls.
    const Module1::DocumentOpener previous = Module1::setSpreadsheetOpener([&opened](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}});
    dialog->setRs(*rs);
    choose(ExportFormat::Workbook);
    pressOk();
    Module1::setSpreadsheetOpener(previous);

    // A workbook asks for no file name and reports no count: being opened is its only sign of
    // success.
    EXPECT_TRUE(ui.shown().isEmpty());
    ASSERT_TRUE(opened.endsWith(QStringLiteral(".xlsx")));
    const auto cells = sqltest::readFirstSheet(opened);
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("EMPNO"));
    // The number must arrive as a number cell, not as text that looks like one. Row 1 of the sheet
    // holds the field names, so the first record is in row 2.
    EXPECT_EQ(cells.value("A2").kind, sqltest::SheetCell::Kind::Number);
    EXPECT_EQ(cells.value("B2").value, QStringLiteral("SMITH"));
    // The workbook lies outside the fixture's directory, which would not clean it up.
    QFile::remove(opened);
}

// A text no spreadsheet cell holds stops the export with one box that says where it stands;
// no workbook is opened or left behind.
TEST_F(ExportDialogTest, AWorkbookWithATextNoCellHoldsIsRefusedWhole)
{
    // The workbook's name is taken in the temporary directory: one of the test's own.
    QTemporaryDir temp;
    // qgetenv returns an empty array both for an unset and for an empty variable. The optional
    // keeps the two apart, so the variable is later unset only if it was unset before.
    const std::optional<QByteArray> previousTemp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    bool opened = false;
    const Module1::DocumentOpener previous = Module1::setSpreadsheetOpener([&opened](const QUrl&) {
        opened = true;
        return true;
    });
    // The character put in for each x takes two UTF-16 units, so the text has 20,000 characters
    // but 40,000 units. It is refused against the limit of 32,767, which shows that units are
    // counted, not characters.
    const QString wide = QString(20000, u'x').replace(u'x', QString::fromUtf8("\xF0\x9F\x98\x80"));
    auto rs = empRecordset({{7369, QStringLiteral("SMITH")}, {7499, wide}});
    dialog->setRs(*rs);
    choose(ExportFormat::Workbook);
    pressOk();
    Module1::setSpreadsheetOpener(previous);
    if (previousTemp)
        qputenv("TMPDIR", *previousTemp);
    else
        qunsetenv("TMPDIR");

    EXPECT_FALSE(opened);
    // Rows are counted from 1 without the heading line: the long text is in the second record,
    // though that would be row 3 of the sheet.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Row 2, column ENAME: the text is longer than the 32,767 "
                                                        "characters a spreadsheet cell holds. No workbook was written.")});
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// --- the streaming job over real and scripted servers

class ExportJobTest : public ::testing::Test {
protected:
    db::ConnectionPtr openSqlite()
    {
        // This goes through the real ODBC layer, so the machine needs a driver registered under
        // the name SQLite3. The database file shares the directory with the export targets.
        auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;Timeout=2000")
                       .arg(dir.filePath(QStringLiteral("test.db"))));
        return conn;
    }

    // What a job reported by the time it ended. One of the three ends makes done() true, a failure
    // by its non-empty text; rows stays 0 unless the job finished.
    struct Outcome {
        bool finished = false;
        bool cancelled = false;
        QString error;
        qint64 rows = 0;
        int progressSignals = 0;
        bool done() const { return finished || cancelled || !error.isEmpty(); }
    };

    // Runs a job to its end; cancelAfterProgress stops it at its first progress.
    Outcome run(sqleditor::ExportJob& job, const QString& target, bool cancelAfterProgress = false)
    {
        // The handlers below hold this local by reference and stay connected as long as the job
        // lives. So a job goes through run() once only and must send nothing after it has
        // returned.
        Outcome outcome;
        // The job first tells whether there are rows and writes only when it is given a writer and
        // a target. Without rows nothing is written, and the run counts as finished with 0 rows.
        QObject::connect(&job, &sqleditor::ExportJob::ready, &job, [&](bool hasRows) {
            if (hasRows)
                job.write(sqleditor::makeExportWriter({ExportFormat::Csv, {}, {}, {}}), target);
            else
                outcome.finished = true;
        });
        QObject::connect(&job, &sqleditor::ExportJob::progress, &job, [&](qint64) {
            ++outcome.progressSignals;
            // The cancel comes from inside the job's own signal, so the job has to bear being
            // stopped while it is reporting.
            if (cancelAfterProgress)
                job.cancel();
        });
        QObject::connect(&job, &sqleditor::ExportJob::finished, &job, [&](qint64 rows) {
            outcome.finished = true;
            outcome.rows = rows;
        });
        QObject::connect(&job, &sqleditor::ExportJob::cancelled, &job, [&] { outcome.cancelled = true; });
        QObject::connect(&job, &sqleditor::ExportJob::failed, &job, [&](const QString& e) { outcome.error = e; });
        // Started only after all handlers are connected, so that no early signal is lost.
        job.start();
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // After a timeout the outcome comes back with no end set, and the caller's checks fail.
        EXPECT_TRUE(test::waitFor([&] { return outcome.done(); }, 60000));
        return outcome;
    }

    QStringList filesInDir() const
    {
        // The pattern leaves out test.db, which lies in the same directory, but catches a
        // temporary file whose name merely continues after ".csv".
        return QDir(dir.path()).entryList(QStringList{QStringLiteral("*.csv*")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(ExportJobTest, AHundredThousandRowsStreamFromTheQueryIntoTheFile)
{
    auto conn = openSqlite();
    conn->execute(QStringLiteral("create table t (id integer, name varchar(20))"));
    // Every seventh name is NULL; the others hold a comma and a quote, the two characters that CSV
    // has to protect. Row 1 has the name a,"1 and must be written as "a,""1".
    conn->execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                                 "insert into t select i, case when i % 7 = 0 then null else 'a,\"' || i end from n"));
    const QString target = dir.filePath(QStringLiteral("t.csv"));
    sqleditor::ExportJob job(conn, QStringLiteral("select id, name from t order by id"), {});
    const Outcome outcome = run(job, target);

    ASSERT_TRUE(outcome.finished) << outcome.error.toStdString();
    EXPECT_EQ(outcome.rows, 100000);
    // At least one progress signal for each full block shows that the rows pass through in blocks
    // and are not handed over in one piece.
    EXPECT_GE(outcome.progressSignals, 100000 / sqleditor::ExportJob::blockRows);
    const QByteArray text = fileBytes(target);
    // Exactly one line end for each row, so there is no heading line.
    EXPECT_EQ(text.count("\r\n"), 100000);
    EXPECT_TRUE(text.startsWith("\"1\",\"a,\"\"1\"\r\n\"2\",\"a,\"\"2\"\r\n")) << text.left(60).constData();
    EXPECT_TRUE(text.endsWith("\"99999\",\"a,\"\"99999\"\r\n\"100000\",\"a,\"\"100000\"\r\n"));
    // Row 7 is the first with a NULL name; it is written as an empty quoted field.
    EXPECT_TRUE(text.contains("\r\n\"7\",\"\"\r\n"));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("t.csv")});
}

TEST_F(ExportJobTest, ACancelledExportLeavesNoFileAndTheOlderFileWhole)
{
    auto conn = openSqlite();
    conn->execute(QStringLiteral("create table t (id integer)"));
    conn->execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
                                 "insert into t select i from n"));
    const QString target = dir.filePath(QStringLiteral("t.csv"));
    {
        // The inner block closes the file, and so flushes it, before the job starts.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older export\r\n");
    }
    sqleditor::ExportJob job(conn, QStringLiteral("select id from t"), {});
    // The stop comes at the first progress, when part of the 50,000 rows has already gone through.
    // The older file may be replaced only by a complete export, so it must still be whole.
    const Outcome outcome = run(job, target, true);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(fileBytes(target), QByteArray("older export\r\n"));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("t.csv")});
}

TEST_F(ExportJobTest, AFetchThatFailsPartWayIsReportedAndLeavesNoFile)
{
    test::FakeServer server;
    QList<QVariantList> rows;
    for (int i = 0; i < 3 * sqleditor::ExportJob::blockRows; ++i)
        rows.append(QVariantList{i});
    // The fetch breaks ten rows into the second of three blocks. By then the first block has been
    // delivered, so the job has to drop work already done, not just fail to start.
    server.on(QStringLiteral("select id from big"))
        .columns({QStringLiteral("ID")})
        .rows(rows)
        .failFetchAfter(sqleditor::ExportJob::blockRows + 10)
        .error(QStringLiteral("ORA-01555: snapshot too old"));
    auto conn = db::Connection::create();
    conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
    const QString target = dir.filePath(QStringLiteral("big.csv"));
    sqleditor::ExportJob job(conn, QStringLiteral("select id from big"), {});
    const Outcome outcome = run(job, target);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("ORA-01555"))) << outcome.error.toStdString();
    EXPECT_TRUE(filesInDir().isEmpty());
}

} // namespace

// --- from the SQL window

namespace {

// Exports from the SQL window over a real SQLite database, so that the way from the toolbar to the
// file is covered, including the second run of a query.
class SqlWindowExport : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;Timeout=2000")
                       .arg(m_dbDir.filePath(QStringLiteral("test.db"))));
        conn->execute(QStringLiteral("create table emp (empno integer, ename varchar(20))"));
        // Seven rows are more than the three the window fetches at first, so an export of the grid
        // alone would come out short. Both %1 marks get the number: row 4 is (4, 'E4').
        for (int i = 1; i <= 7; ++i)
            conn->execute(QStringLiteral("insert into emp values (%1, 'E%1')").arg(i));
        // The SQL window gets its export dialog from this registry by name, so the entry must be
        // there before Export is pressed.
        Module1::dialogRegistry().registerDialog(QStringLiteral("frmExport"), [](QWidget* parent) {
            return std::make_unique<frmExport>(parent);
        });
        openWindow(conn);
    }

    // Presses Export, picks the tab-delimited file and saves it as `target`.
    void exportTo(const QString& target)
    {
        // Both answers are queued before the click, since the click is what brings up the dialogs.
        ui.answerNextFile(target);
        test::answerExportDialog(ui, 2);
        click(4);
    }

    QTemporaryDir m_dbDir;
    db::ConnectionPtr conn;
};

// A query with binds runs again with the same values.
TEST_F(SqlWindowExport, EveryRowOfTheQueryIsWrittenNotOnlyTheFetchedBlock)
{
    struct Case {
        const char* name;
        QString sql;
        QString low;   // the bind's value; none for a query without binds
        int first;     // the first empno of the result
    };
    const Case cases[] = {
        {"no binds", QStringLiteral("select empno, ename from emp order by empno"), {}, 1},
        {"a bind", QStringLiteral("select empno, ename from emp where empno > :low order by empno"), QStringLiteral("2"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.low.isEmpty()) {
            // Queued once, before the query runs, though the query runs again for the export: the
            // second run has to reuse the value without asking.
            ui.answerNextModal([&c](QDialog& dialog) {
                dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"))->item(0, 1)->setText(c.low);
                dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return dialog.result();
            });
        }
        run(c.sql);
        ASSERT_EQ(gridRows(), 3);
        // An enabled button means that more rows are waiting. Without that the export could not
        // show that it goes beyond the fetched block.
        ASSERT_TRUE(toolButton("tbrData", 3)->isEnabled()) << "the first block holds every row";
        const QString target = m_dbDir.filePath(QStringLiteral("emp-from-%1.txt").arg(c.first));
        exportTo(target);
        // With the bind at 2 the result begins at 3, so the lines run from 3 to 7 and the message
        // must name 8 - 3 = 5 records; without a bind it names 7.
        QByteArray expected;
        for (int i = c.first; i <= 7; ++i)
            expected += QStringLiteral("%1\tE%1\r\n").arg(i).toUtf8();
        EXPECT_EQ(fileBytes(target), expected);
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("%1 records written to disk.").arg(8 - c.first)))
            << ui.messages().last().toStdString();
        ui.clear();
    }
}

// The SQLite driver hands over a TIMESTAMP's microseconds: the grid shows all six digits and the
// file holds them, in more than one time zone.
TEST_F(SqlWindowExport, AMicrosecondStampReachesTheGridAndTheFileWithEveryDigit)
{
    conn->execute(QStringLiteral("create table stamps (at timestamp)"));
    conn->execute(QStringLiteral("insert into stamps values ('2024-02-29 10:30:00.123456')"));
    for (const test::Place& where : test::places) {
        SCOPED_TRACE(where.zone);
        // The zone holds until the end of this pass, so the query, the painting and the export all
        // run under it. A stamp shifted by the zone would differ from the fixed text.
        const test::AtPlace place(where);
        run(QStringLiteral("select at from stamps"));
        ASSERT_EQ(gridRows(), 1);
        EXPECT_EQ(test::paintedText(*grid(), grid()->model()->index(0, 0)),
                  QStringLiteral("2024-02-29 10:30:00.123456"));
        // Only the part after the last slash of the zone's name is used, since a slash in a file
        // name would point to another directory.
        const QString target =
            m_dbDir.filePath(QStringLiteral("stamps-%1.txt").arg(QString::fromLatin1(where.zone).section(u'/', -1)));
        exportTo(target);
        EXPECT_EQ(fileBytes(target), QByteArray("2024-02-29 10:30:00.123456\r\n"));
    }
}

// A person slow in a box of the export while the export's own timers and worker, or another
// hand, act: no progress box stands over the box, and the export ends once, as it should.
TEST_F(SqlWindowExport, AnExportWhoseUserTakesAWhileInItsBoxesEndsAsTheUserSaid)
{
    struct Case {
        const char* name;
        int option;                                  // the format picked
        std::function<void(frmSql&)> meanwhile;      // while the save dialog waits
        bool written;
        const char* message;                         // the one message shown, if any
        bool windowCloses;
    };
    // Closing the export dialog while its save dialog waits counts as a cancel, even though a file
    // name is answered afterwards. Closing the SQL window, in contrast, lets the export finish
    // first.
    const auto closeExportDialog = [](frmSql& window) { window.findChild<frmExport*>()->close(); };
    const Case cases[] = {
        {"slow in the save dialog", 2, {}, true, "7 records written to disk.", false},
        {"slow in the table name box too", 3, {}, true, "7 records written to disk.", false},
        {"the export dialog closed meanwhile", 2, closeExportDialog, false, "the export operation was canceled.",
         false},
        {"the SQL window closed meanwhile", 2, [](frmSql& window) { window.close(); }, true,
         "7 records written to disk.", true},
        {"the SQL window let go by its owner meanwhile", 2, [](frmSql& window) { window.deleteLater(); }, false,
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have closed the window, so it is opened again only when it is gone.
        if (!window)
            openWindow(conn);
        run(QStringLiteral("select empno, ename from emp order by empno"));
        ui.clear();
        // The answers come 700 ms late, which gives the export's timers and worker time to act
        // while a box is open.
        ui.answerLate(700);
        int progressOverABox = 0;
        const auto lookForProgress = [this, &progressOverABox] {
            // The helper also presses Cancel on a progress box it finds, so one that appears over
            // another box shows up in the count and may end the export as well.
            progressOverABox += test::pressCancelOfShownProgress(*window);
        };
        ui.actWhileShown(Kind::Input, lookForProgress);
        // It looks for a progress box first and acts second, because the action may close the
        // window that is searched.
        ui.actWhileShown(Kind::SaveFile, [&, lookForProgress] {
            lookForProgress();
            if (c.meanwhile)
                c.meanwhile(*window);
        });
        // Queued in all cases, but the table name is asked for only with option 3, the INSERT
        // statements.
        ui.answerNextInput(QStringLiteral("EMP"));
        const QString target = m_dbDir.filePath(QStringLiteral("slow.txt"));
        // All cases save to the same name. Without this a file from the case before would pass for
        // one written now.
        QFile::remove(target);
        ui.answerNextFile(target);
        test::answerExportDialog(ui, c.option);
        click(4);
        test::settle();

        EXPECT_EQ(progressOverABox, 0);
        EXPECT_EQ(QFile::exists(target), c.written);
        ASSERT_EQ(ui.messages().size(), c.message ? 1 : 0) << ui.messages().join(QLatin1Char('|')).toStdString();
        if (c.message) {
            EXPECT_TRUE(ui.messages()[0].contains(QLatin1String(c.message))) << ui.messages()[0].toStdString();
        }
        // A null pointer and a hidden window both count as closed. Where the window should stay,
        // the check waits a full second to show that it does not close late.
        const auto closed = [this] { return !window || !window->isVisible(); };
        if (c.windowCloses)
            EXPECT_TRUE(test::waitFor(closed, test::maxStopToIdleMs));
        else
            EXPECT_FALSE(test::waitFor(closed, 1000));
        // The delay is taken back so that boxes outside this case are answered at once.
        ui.answerLate(0);
    }
}

// --- bytes no INSERT statement carries, from the SQL window on a server

// The SQL window writes its own rows when it holds them all and runs its query again when more
// are on the server: on both ways a LONG RAW of more than 2,000 bytes stops the export with one
// box naming its row and column, and an older file of that name stays as it was.
class SqlWindowOnServer : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        Module1::dialogRegistry().registerDialog(QStringLiteral("frmExport"), [](QWidget* parent) {
            return std::make_unique<frmExport>(parent);
        });
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
        openWindow(conn);
    }

    // Declared before the connection and so destroyed after it: the scripted server is still there
    // when the fixture lets its connection go.
    test::FakeServer server;
    db::ConnectionPtr conn;
    QTemporaryDir m_dir;
};

TEST_F(SqlWindowOnServer, InsertStatementsOfALongRawTooLongForThemAreRefusedAndLeaveNoFile)
{
    // The type name matters besides the data type: it is quoted in the refusal, which tells this
    // column from a BLOB.
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ID"), db::DataType::Numeric, 10},
        {.name = QStringLiteral("PIC"), .type = db::DataType::LongVarBinary, .typeName = QStringLiteral("LONG RAW")},
    };
    const struct {
        const char* name;
        const char* sql;
        int rows;   // the window fetches 3 at a time
    } cases[] = {
        {"every row in the window", "select id, pic from two_pics", 2},
        {"rows still on the server", "select id, pic from five_pics", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> rows;
        // Only the row with id 2 is too long, by a single byte: 2,001 against a limit of 2,000.
        // The others have 10 bytes, so the message can name no other row.
        for (int id = 1; id <= c.rows; ++id)
            rows.append({id, QByteArray(id == 2 ? 2001 : 10, char(id))});
        server.on(QString::fromLatin1(c.sql)).typedColumns(fields).rows(rows);
        run(QString::fromLatin1(c.sql));
        const QString target = m_dir.filePath(QStringLiteral("pics.sql"));
        {
            QFile older(target);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older export\r\n");
        }
        ui.clear();
        ui.answerNextInput(QStringLiteral("PICS"));
        ui.answerNextFile(target);
        test::answerExportDialog(ui, int(ExportFormat::InsertStatements));
        click(4);
        test::settle();

        // The whole list is compared, so a second message, such as a count of written records,
        // would fail the test as well.
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(
                                     "Row 2, column PIC: an INSERT statement writes at most 2,000 bytes into a column "
                                     "that is no BLOB; this LONG RAW value has 2,001. No file was written.")});
        EXPECT_EQ(fileBytes(target), QByteArray("older export\r\n"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pics.sql")});
        // With 2 rows the window holds them all and the query runs once. With 5 it holds only 3,
        // so the export sends the query a second time. Each case has its own query text, which
        // keeps the counts apart.
        EXPECT_EQ(server.statements().count(QString::fromLatin1(c.sql)), c.rows > 3 ? 2 : 1);
    }
}

} // namespace
