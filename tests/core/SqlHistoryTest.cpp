// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilesFixture.h"

#include "core/SqlHistory.h"
#include "core/TextFile.h"
#include "db/Recordset.h"

#include <QLocale>

namespace {

using Module1::SqlHistoryEntry;

// Checks the SQL history from the text file to the recordset and back. Reading splits the text
// into lines, parses them into entries of statement and time, then merges copies and orders them
// by time; the recordset tests run the same path from a file on disk. Writing appends a record
// with its passwords masked and restricts who may read the file. The parser tests build their
// input by hand with record(), whereas the append tests compare the exact lines written, so both
// sides are held to one format: statement, SQLTIME, time, SQLEND.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a raw record without the trimming, escaping or masking that appending does, so a case can
// hold text that the writer would have changed. The statement's last line end comes from here,
// which is why the expected statements end in "\n".
QString record(const QString& statement, const char* time)
{
    return statement + QStringLiteral("\nSQLTIME\n") + QLatin1String(time) + QStringLiteral("\nSQLEND\n");
}

// A default time is invalid and stands for an entry whose record has no end marker.
struct Expected {
    QString statement;
    QDateTime time;
};

struct HistoryCase {
    const char* name;
    QString file;
    QList<Expected> expected;   // newest first
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class HistoryReader : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryReader, ParsesAndMerges)
{
    const HistoryCase& c = GetParam();
    // Parsing keeps the entries in file order; merging is what joins the copies and sorts them, so
    // each expected list describes the outcome of both steps.
    const auto result = Module1::mergeSqlHistory(Module1::parseSqlHistory(core::textfile::splitLines(c.file)));
    // An assertion, not an expectation: with fewer results than expected the loop would index past
    // the end.
    ASSERT_EQ(result.size(), std::size_t(c.expected.size()));
    for (qsizetype i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(result[std::size_t(i)].statement, c.expected[i].statement) << i;
        EXPECT_EQ(result[std::size_t(i)].time, c.expected[i].time) << i;
    }
}

const QString longStatement = QString(999, QLatin1Char('x'));   // 1000 with its line end

// Copies merge when they differ only in blanks or line ends outside quotes: the three spellings of
// "select a from t" leave the first text with the latest time, 3 March. Blanks inside quotes or
// missing between words keep statements apart. Lines that look like markers are escaped by one
// trailing blank, which reading removes, so "SQLTIME " comes back as "SQLTIME" and three trailing
// blanks as two. An entry without a time sorts last. The long pair shares its first 999 characters
// and must still stay two entries. The case names become test names, so they must be unique and
// purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryReader,
    ::testing::Values(
        HistoryCase{"Empty", {}, {}},
        HistoryCase{"MarkersWithLeadingBlanksAndLowerCase",
                    "select 1 from dual\r\n  sqltime\r\n2024-03-01 10:00:00\r\n   Sqlend\r\n",
                    {{"select 1 from dual\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"EscapedMarkerLinesReadBackAsWritten",
                    record("select 1 as\nSQLTIME \n  sqlend   \nfrom dual", "2024-03-01 10:00:00"),
                    {{"select 1 as\nSQLTIME\n  sqlend  \nfrom dual\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"CopiesDifferingInBlanksAndLinesMerge",
                    record("select a from t", "2024-03-01 10:00:00") + record("select  a from t", "2024-03-02 10:00:00")
                        + record("select a\nfrom t", "2024-03-03 10:00:00"),
                    {{"select a from t\n", at("2024-03-03 10:00:00")}}},
        HistoryCase{"TwoStatementsNewestFirst",
                    record("select 1", "2024-03-02 10:00:00") + record("select 2", "2024-03-01 10:00:00"),
                    {{"select 1\n", at("2024-03-02 10:00:00")}, {"select 2\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"ExtendedStatementStaysApart",
                    record("select * from t", "2024-03-01 10:00:00")
                        + record("select * from t where a = 1", "2024-03-05 10:00:00")
                        + record("select  *  from t", "2024-03-02 10:00:00"),
                    {{"select * from t where a = 1\n", at("2024-03-05 10:00:00")},
                     {"select * from t\n", at("2024-03-02 10:00:00")}}},
        HistoryCase{"BlanksInLiteralsAndQuotedNamesKeepCopiesApart",
                    record("select 'a  b' from dual", "2024-03-01 10:00:00")
                        + record("select 'a b'  from\ndual", "2024-03-02 10:00:00")
                        + record("select \"x  y\" from t", "2024-03-03 10:00:00")
                        + record("select  \"x  y\"\tfrom t", "2024-03-04 10:00:00"),
                    {{"select \"x  y\" from t\n", at("2024-03-04 10:00:00")},
                     {"select 'a b'  from\ndual\n", at("2024-03-02 10:00:00")},
                     {"select 'a  b' from dual\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"BlanksInsideWordsAreNotCollapsedAway",
                    record("select a from t", "2024-03-01 10:00:00") + record("selecta fromt", "2024-03-02 10:00:00"),
                    {{"selecta fromt\n", at("2024-03-02 10:00:00")}, {"select a from t\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"MissingSqlendLeavesNoTime",
                    record("select 1", "2024-03-01 10:00:00") + "select 2\nSQLTIME\n2024-03-02 10:00:00\n",
                    {{"select 1\n", at("2024-03-01 10:00:00")}, {"select 2\n", {}}}},
        HistoryCase{"BadDateSkipsOnlyThatRecord",
                    record("select 1", "2024-03-01 10:00:00") + record("select 2", "yesterday")
                        + record("select 3", "2024-03-03 10:00:00"),
                    {{"select 3\n", at("2024-03-03 10:00:00")}, {"select 1\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"LongStatementsAreKept",
                    record(longStatement + "y", "2024-03-01 10:00:00") + record(longStatement, "2024-03-02 10:00:00")
                        + record("select 3", "2024-03-03 10:00:00"),
                    {{"select 3\n", at("2024-03-03 10:00:00")},
                     {longStatement + "\n", at("2024-03-02 10:00:00")},
                     {longStatement + "y\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"SqlendBeforeSqltimeIsIgnored",
                    "stray\nSQLEND\n" + record("select 1", "2024-03-01 10:00:00"),
                    {{"select 1\n", at("2024-03-01 10:00:00")}}},
        HistoryCase{"EmptyStatementSwallowsNothing",
                    record("", "2024-03-01 10:00:00") + record("\tselect 1", "2024-03-02 10:00:00"),
                    {{"\tselect 1\n", at("2024-03-02 10:00:00")}, {"\n", at("2024-03-01 10:00:00")}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryTime, ReadsIsoAndTheLocaleShortForm)
{
    const QDateTime when(QDate(2024, 3, 1), QTime(13, 45, 0));
    // The blanks around the text must not stop it from being read.
    EXPECT_EQ(Module1::parseSqlHistoryTime(QStringLiteral(" 2024-03-01 13:45:00 ")), when);
    const QString localeForm = QLocale::system().toString(when, QLocale::ShortFormat);
    // Only the minute is compared, since the short form depends on the system locale and may carry
    // a two-digit year that reads back as another century.
    EXPECT_EQ(Module1::parseSqlHistoryTime(localeForm).time().minute(), 45) << localeForm.toStdString();
    // Month 13 and hour 99 must give an invalid time, not one rolled over into the next year.
    EXPECT_FALSE(Module1::parseSqlHistoryTime(QStringLiteral("2024-13-45 99:00:00")).isValid());
}

TEST_F(FilesFixture, ReadSqlHistoryFillsAnInMemoryRecordset)
{
    // Written oldest first, so the rows below come out in the opposite order of the file.
    write(Module1::sqlHistoryFile(),
          (record("select 1", "2024-03-01 10:00:00") + record("select 2", "2024-03-02 10:00:00")).toUtf8());
    db::Recordset rs;
    Module1::readSqlHistory(QStringLiteral("TavikSqlHistorydbuser.txt"), QStringLiteral("UserDirectory"), rs);

    ASSERT_TRUE(rs.isOpen());
    ASSERT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.field(0).name, "SQL_Statement");
    EXPECT_EQ(rs.field(0).type, db::DataType::VarChar);
    // This is the declared size of the column. The parser itself does not cut at 1000 characters,
    // as the case with long statements shows.
    EXPECT_EQ(rs.field(0).definedSize, 1000);
    EXPECT_EQ(rs.field(1).name, "SQL_Time");
    EXPECT_EQ(rs.field(1).type, db::DataType::DBTimeStamp);
    // The cell checks that follow need both rows to exist.
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toString(), "select 2\n");
    EXPECT_EQ(rs.value(0, 1).toDateTime(), at("2024-03-02 10:00:00"));
    EXPECT_EQ(rs.value(1, 0).toString(), "select 1\n");
}

TEST_F(FilesFixture, ReadSqlHistoryCreatesAMissingFile)
{
    db::Recordset rs;
    // A missing file counts as an empty history: the recordset opens without rows, and the file
    // exists afterwards.
    Module1::readSqlHistory(QStringLiteral("TavikSqlHistorydbuser.txt"), {}, rs);
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.rowCount(), 0);
    EXPECT_TRUE(QFile::exists(Module1::sqlHistoryFile()));
}

TEST_F(FilesFixture, ReadSqlHistoryInAMissingDirectoryLeavesTheRecordsetUnopened)
{
    // The test never creates this directory, so here the file cannot be created either. Callers
    // have to check isOpen() after reading, because the failure is neither thrown nor shown to the
    // user.
    Module1::userDirectory = path(QStringLiteral("nowhere"));
    db::Recordset rs;
    Module1::readSqlHistory(QStringLiteral("TavikSqlHistorydbuser.txt"), {}, rs);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(FilesFixture, AppendedRecordsReadBackWithPasswordsMasked)
{
    const QString file = Module1::sqlHistoryFile();
    // The blanks at both ends are dropped, but the indentation of the second line belongs to the
    // statement and stays.
    Module1::appendSqlHistory(file, QStringLiteral("  select *\n  from emp  "), at("2024-03-01 10:00:00"));
    Module1::appendSqlHistory(file, QStringLiteral("create user u Identified By \"p w\" default tablespace users"),
                              at("2024-03-02 11:30:00"));
    Module1::appendSqlHistory(file, QStringLiteral("alter user u identified by secret;"), at("2024-03-03 12:00:00"));
    // An empty statement still gets a full record, with an empty line in place of the text.
    Module1::appendSqlHistory(file, QString(), at("2024-03-04 12:00:00"));

    const QStringList lines = core::textfile::readLines(file);
    // The mask has eight asterisks whatever the password's length, so the length is not given
    // away. The quoted "p w" is masked as one password despite its blank, the words after it
    // remain, and the semicolon after the unquoted password is not taken as part of it.
    EXPECT_EQ(lines, (QStringList{"select *", "  from emp", "SQLTIME", "2024-03-01 10:00:00", "SQLEND",
                                  "create user u Identified By ******** default tablespace users", "SQLTIME",
                                  "2024-03-02 11:30:00", "SQLEND", "alter user u identified by ********;",
                                  "SQLTIME", "2024-03-03 12:00:00", "SQLEND", "", "SQLTIME", "2024-03-04 12:00:00",
                                  "SQLEND"}));
    // Without the merge step the entries stay in the order they were appended, so the first one is
    // the oldest.
    const auto entries = Module1::parseSqlHistory(lines);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].statement, "select *\n  from emp\n");
    EXPECT_EQ(entries[0].time, at("2024-03-01 10:00:00"));
    // What the user ran is for the user's eyes only.
    EXPECT_FALSE(QFile::permissions(file)
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(FilesFixture, AppendingMakesAHistoryReadableByOthersTheOwnersOnly)
{
    // Lives to the end of the test, so that both files are created under the same umask.
    const CommonUmask umask;
    // The second path has another name and directory: the restriction must follow the file being
    // appended to, not the default history file.
    for (const QString& file : {Module1::sqlHistoryFile(), path(QStringLiteral("data/quillet.txt"))}) {
        write(file, "select 1\nSQLTIME\n2024-03-01 10:00:00\nSQLEND\n");
        // Without this precondition the check after appending could pass on a file that was never
        // readable by others.
        ASSERT_TRUE(othersMayRead(file));
        Module1::appendSqlHistory(file, QStringLiteral("select 2"), at("2024-03-02 10:00:00"));
        EXPECT_FALSE(othersMayRead(file)) << file.toStdString();
    }
}

TEST_F(FilesFixture, EveryPasswordIsMaskedWhateverStandsBetweenTheWords)
{
    const struct {
        const char* statement;
        const char* written;
    } cases[] = {
        {"alter user u identified by new1 replace old1", "alter user u identified by ******** replace ********"},
        {"ALTER USER u IDENTIFIED BY\"N w\" REPLACE\"o d\";", "ALTER USER u IDENTIFIED BY******** REPLACE********;"},
        {"create user u identified /* pw */ by -- next\n  s3cret quota 1m on users",
         "create user u identified /* pw */ by -- next\n  ******** quota 1m on users"},
        {"create user u identified by values 'S:ABC'", "create user u identified by values ********"},
        {"select replace(a, 'x') from t", "select replace(a, 'x') from t"},
        // A comment or a closing quote ends the new password; the old one still follows.
        {"alter user u identified by NewPw1/**/replace OldPw2",
         "alter user u identified by ********/**/replace ********"},
        {"alter user u identified by \"NewPw1\"replace OldPw2", "alter user u identified by ********replace ********"},
        {"alter user u identified by NewPw1-- new\nreplace OldPw2;",
         "alter user u identified by ********-- new\nreplace ********;"},
        {"alter user u identified by a/b-c replace 'x'", "alter user u identified by ******** replace ********"},
        // A comment ends at its first "*/": the clause of a later statement is masked on its own.
        {"alter user a identified by p1 /* c */ x; alter user b identified by Secret2 /* d */ replace Old3",
         "alter user a identified by ******** /* c */ x; alter user b identified by ******** /* d */ replace ********"},
        {"alter user a identified by p1 /* c */\n/* e */ grant x to a; alter user b identified by Secret2 /* d */ "
         "replace Old3",
         "alter user a identified by ******** /* c */\n/* e */ grant x to a; alter user b identified by ******** "
         "/* d */ replace ********"},
        {"alter user a identified by p1 /* c * / */ replace Old1", "alter user a identified by ******** /* c * / */ "
                                                                     "replace ********"},
        // A literal or comment is read with the same rules; a clause inside one ends with it.
        {"select 'IDENTIFIED BY x' from dual", "select 'IDENTIFIED BY ********' from dual"},
        {"select 1 from dual /* identified by nobody */", "select 1 from dual /* identified by ******** */"},
        {"select 'identified by ' || x from t where 1 = 1", "select 'identified by ' || x from t where 1 = 1"},
        // Keystore passwords and secrets; EXTERNAL STORE is no password.
        {"ADMINISTER KEY MANAGEMENT SET KEYSTORE OPEN IDENTIFIED BY \"ks_pw1\" CONTAINER = ALL",
         "ADMINISTER KEY MANAGEMENT SET KEYSTORE OPEN IDENTIFIED BY ******** CONTAINER = ALL"},
        {"ADMINISTER KEY MANAGEMENT CREATE KEYSTORE '/etc/ks' IDENTIFIED BY \"Ks Pw\"",
         "ADMINISTER KEY MANAGEMENT CREATE KEYSTORE '/etc/ks' IDENTIFIED BY ********"},
        {"administer key management alter keystore password identified by \"old_pw\" set \"new_pw\" with backup",
         "administer key management alter keystore password identified by ******** set ******** with backup"},
        {"ADMINISTER KEY MANAGEMENT EXPORT ENCRYPTION KEYS WITH SECRET \"sec1\" TO '/tmp/k.exp' IDENTIFIED BY \"pw2\"",
         "ADMINISTER KEY MANAGEMENT EXPORT ENCRYPTION KEYS WITH SECRET ******** TO '/tmp/k.exp' IDENTIFIED BY ********"},
        {"ADMINISTER KEY MANAGEMENT ADD SECRET 'token' FOR CLIENT 'app' IDENTIFIED BY EXTERNAL STORE",
         "ADMINISTER KEY MANAGEMENT ADD SECRET ******** FOR CLIENT 'app' IDENTIFIED BY EXTERNAL STORE"},
        {"ADMINISTER KEY MANAGEMENT SET KEY IDENTIFIED BY \"hsm_pw\" MIGRATE USING \"ks_pw\"",
         "ADMINISTER KEY MANAGEMENT SET KEY IDENTIFIED BY ******** MIGRATE USING ********"},
        {"ADMINISTER KEY MANAGEMENT SET KEYSTORE OPEN IDENTIFIED BY k1 /* c */ CONTAINER = ALL; "
         "administer key management alter keystore password identified by Old2 /* d */ set New3",
         "ADMINISTER KEY MANAGEMENT SET KEYSTORE OPEN IDENTIFIED BY ******** /* c */ CONTAINER = ALL; "
         "administer key management alter keystore password identified by ******** /* d */ set ********"},
    };
    const QString file = Module1::sqlHistoryFile();
    for (const auto& c : cases) {
        // Appending adds to what is there, so without the removal the text would begin with the
        // record of the previous case.
        QFile::remove(file);
        Module1::appendSqlHistory(file, QString::fromLatin1(c.statement), at("2024-03-01 10:00:00"));
        const QString text = core::textfile::readText(file);
        // Cuts the record just before its time marker, leaving the statement as written, including
        // any line breaks of its own.
        EXPECT_EQ(text.left(text.indexOf(QStringLiteral("\nSQLTIME\n"))), QString::fromLatin1(c.written))
            << c.statement;
    }
}

// A lone surrogate (a text cut in the middle of a character) leaves masking on.
TEST(SqlHistoryRecord, ALoneSurrogateLeavesMaskingOn)
{
    const QDateTime time(QDate(2024, 3, 1), QTime(10, 0));
    // One high and one low surrogate, each invalid UTF-16 when it stands alone.
    for (const QChar lone : {QChar(0xD83D), QChar(0xDE00)}) {
        // The broken character comes after the password, inside a comment, so it shows whether bad
        // text further on makes the masking of the whole statement fail.
        const QString statement = QStringLiteral("alter user u identified by s3cret -- ") + lone;
        // The record is compared as a string, without going through a file, because encoding to
        // UTF-8 would replace the lone surrogate. The surrogate itself must come through
        // unchanged.
        EXPECT_EQ(Module1::sqlHistoryRecord(statement, time),
                  QStringLiteral("alter user u identified by ******** -- ") + lone
                      + QStringLiteral("\nSQLTIME\n2024-03-01 10:00:00\nSQLEND\n"));
    }
}

// Unlike reading, which quietly leaves the recordset closed, appending reports a missing directory
// by throwing, so callers have to be ready to catch it.
TEST_F(FilesFixture, AppendingToAnUnwritableHistoryFileFails)
{
    EXPECT_THROW(Module1::appendSqlHistory(path("nowhere/history.txt"), QStringLiteral("select 1"),
                                           at("2024-03-01 10:00:00")),
                 std::runtime_error);
}

} // namespace
