// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"

#include "db/Command.h"
#include "db/OdbcSupport.h"
#include "db/Timestamp.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace db;

namespace {

// Each row pairs a connect string with the whole string expected back, so key order and separators
// count as well as braces. A blank inside a value does not keep its braces, as with /tmp/a b/x.db,
// but a leading blank does, and so do a semicolon, a doubled closing brace and the value p@ss=1.
// DRIVER goes out in braces even when it was given without them, and an empty pair leaves nothing
// after the equals sign.
TEST(OdbcConnectString, BracesStayOnlyWhereAValueNeedsThem)
{
    const struct {
        const char* given;
        const char* sent;
    } cases[] = {
        {"DRIVER={SQLite3};DATABASE={/tmp/a b/x.db};StepAPI={1}", "DRIVER={SQLite3};DATABASE=/tmp/a b/x.db;StepAPI=1"},
        {"DSN={ora};UID={scott};PWD={ti;ger}", "DSN=ora;UID=scott;PWD={ti;ger}"},
        {"PWD={a}}b};UID={x}", "PWD={a}}b};UID=x"},
        {"PWD={ lead};DBQ={host:1521/svc}", "PWD={ lead};DBQ=host:1521/svc"},
        {"PWD={p@ss=1}", "PWD={p@ss=1}"},
        {"DRIVER=Oracle ODBC Driver;PWD={}", "DRIVER={Oracle ODBC Driver};PWD="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbcDriverConnectString(QString::fromUtf8(c.given)), QString::fromUtf8(c.sent)) << c.given;
}

// Oracle's NUMBER columns: whole numbers up to 18 digits as qlonglong, up to 15 significant
// digits as double, anything longer (or of unknown precision) as text keeping every digit.
// SQLite's driver reports no DECIMAL or NUMERIC column, so the rule is checked here.
TEST(OdbcNumericColumns, KeepEveryDigit)
{
    using odbc::Kind;
    // The rows sit on both sides of each limit. Every 18-digit whole number fits a qlonglong,
    // whose maximum is 9223372036854775807, but 9999999999999999999 with its 19 digits does not. A
    // double gives back any 15 significant digits and not every 16. Precision 0 stands for an
    // unknown one and has to be told apart from a small one: at scale 0 it would otherwise pass as
    // a number of at most 18 digits.
    const struct {
        SQLULEN precision;
        SQLSMALLINT scale;
        Kind kind;
    } cases[] = {
        {1, 0, Kind::Integer}, {18, 0, Kind::Integer}, {19, 0, Kind::Text}, {38, 0, Kind::Text},
        {15, 2, Kind::Real},   {16, 2, Kind::Text},    {0, 0, Kind::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbc::columnKind(DataType::Numeric, c.precision, c.scale), c.kind) << c.precision << "," << c.scale;
}

TEST_F(OdbcSqlite, OpensAndReportsTheServer)
{
    const auto connection = open();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(connection->property(QStringLiteral("DBMS Name")).toString(), QStringLiteral("SQLite"));
    EXPECT_EQ(connection->majorVersion(), 3);
}

// The two opens fail at different layers, and the prefix of the message tells which: the driver
// manager finds no such data source, while the SQLite driver is reached and cannot open a file in
// a directory that does not exist. State and message must both arrive unchanged.
TEST_F(OdbcSqlite, FailuresCarryTheDriversOwnMessages)
{
    const struct {
        QString connect;
        QString state;
        QString message;
    } cases[] = {
        {QStringLiteral("DSN=tavik_no_such_source;UID=scott;PWD=tiger"), QStringLiteral("IM002"),
         QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified")},
        {QStringLiteral("DRIVER={SQLite3};DATABASE=/nonexistent/dir/x.db"), QStringLiteral("HY000"),
         QStringLiteral("[SQLite]connect failed")},
    };
    for (const auto& c : cases) {
        // A fresh connection for each case, so the records checked below can only come from this
        // case's open.
        const auto connection = Connection::create(m_driver);
        try {
            connection->open(c.connect);
            ADD_FAILURE() << "opened " << c.connect.toStdString();
        } catch (const Error& error) {
            // first() must not be called on an empty list, so an error without records ends the
            // test here.
            ASSERT_FALSE(error.records().isEmpty());
            EXPECT_EQ(error.records().first().sqlState, c.state);
            EXPECT_EQ(error.records().first().message, c.message);
        }
        EXPECT_FALSE(connection->isOpen());
        // The failure can be read in two places, from the thrown error and afterwards from the
        // connection that failed to open.
        ASSERT_FALSE(connection->errors().isEmpty());
        EXPECT_EQ(connection->errors().first().message, c.message);
    }

    const auto connection = open();
    try {
        connection->execute(QStringLiteral("selec 1"));
        ADD_FAILURE() << "a syntax error was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), QStringLiteral("[SQLite]near \"selec\": syntax error (1)"));
    }
    // A refused statement must leave the connection usable for the next one.
    EXPECT_EQ(query(*connection, QStringLiteral("select 1"))->rowCount(), 1);
}

// Rows 1 to 4 hold NULL, the empty text, a short text written as an SQL literal and a long text
// sent as bound parameters. Both columns take the same values, so the sized varchar and the
// unsized text are held to the same result.
TEST_F(OdbcSqlite, TextKeepsNullEmptyAndEveryCharacter)
{
    const auto connection = open();
    const QString text = QStringLiteral("h\u00e9llo \u20ac \u4e2d\u6587 \U0001F600 'q' :x");
    // Longer than the declared varchar(30), and long enough for several pieces with
    // surrogate pairs across their borders.
    const QString longText = QStringLiteral("\u20ac\U0001F600abc").repeated(3001);
    // Only the SQL literal needs its quotes doubled, 'q' becoming ''q''. The row read back is
    // compared with the text as it was before.
    QString literal = text;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    run(*connection, {QStringLiteral("create table t (id integer, v varchar(30), big text)"),
                      QStringLiteral("insert into t values (1, null, null)"),
                      QStringLiteral("insert into t values (2, '', '')"),
                      QStringLiteral("insert into t values (3, '%1', '%1')").arg(literal)});
    Command insert(connection);
    insert.setCommandText(QStringLiteral("insert into t values (4, :v, :big)"));
    // The same long text is bound once as VarWChar and once as LongVarWChar, so both kinds of
    // parameter carry it. Its 6 UTF-16 units repeated 3001 times make 18006 units.
    insert.addParameter(QStringLiteral("v"), DataType::VarWChar, Direction::Input, 0, longText);
    insert.addParameter(QStringLiteral("big"), DataType::LongVarWChar, Direction::Input, 0, longText);
    insert.execute();
    connection->commitTrans();

    const auto rows = query(*connection, QStringLiteral("select v, big from t order by id"));
    // Ends the test before the checks below index rows that are not there. The query orders by id,
    // so row 0 is id 1.
    ASSERT_EQ(rows->rowCount(), 4);
    for (int field = 0; field < 2; ++field) {
        // NULL comes back as an invalid QVariant. The empty text must be valid and also not a null
        // QString: isEmpty() is true for a null QString too, so it could not tell the two apart on
        // its own.
        EXPECT_FALSE(rows->value(0, field).isValid());
        EXPECT_TRUE(rows->value(1, field).isValid());
        EXPECT_FALSE(rows->value(1, field).toString().isNull());
        EXPECT_TRUE(rows->value(1, field).toString().isEmpty());
        EXPECT_EQ(rows->value(2, field).toString(), text);
        EXPECT_EQ(rows->value(3, field).toString(), longText);
    }
}

TEST_F(OdbcSqlite, FieldsDescribeTheColumns)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (i integer not null, v varchar(30), d decimal(12,2), "
                                     "dt date, b blob)"),
                      QStringLiteral("insert into t values (7, 'seven', 12.34, '2024-02-29', x'00ff10')")});
    const auto rows = query(*connection, QStringLiteral("select i, v, d, dt, b from t"));

    // As the SQLite driver reports them: it knows no DECIMAL (a varchar of the precision),
    // gives a blob a binary size of 255 and calls every column nullable, NOT NULL or not. The
    // type's own name is the one the column was declared with.
    const struct {
        const char* name;
        DataType type;
        qint64 size;
        int precision;
        int scale;
        bool nullable;
        // The blob is given with its length of 3 because its first byte is zero, where a plain C
        // string would end. The decimal is expected as the text 12.34, in keeping with its varchar
        // type.
        QVariant value;
        const char* typeName;
    } expected[] = {
        {"i", DataType::Integer, 10, 10, 0, true, qlonglong(7), "integer"},
        {"v", DataType::VarChar, 30, 0, 0, true, QStringLiteral("seven"), "varchar"},
        {"d", DataType::VarChar, 12, 0, 0, true, QStringLiteral("12.34"), "decimal"},
        {"dt", DataType::DBDate, 10, 10, 0, true, QDate(2024, 2, 29), "date"},
        {"b", DataType::Binary, 255, 0, 0, true, QByteArray("\x00\xff\x10", 3), "blob"},
    };
    // Guards the loop, which uses the field's index for the expected array too: one column more
    // would read past its end.
    ASSERT_EQ(rows->fieldCount(), int(std::size(expected)));
    for (int index = 0; index < rows->fieldCount(); ++index) {
        const FieldInfo& field = rows->field(index);
        const auto& e = expected[index];
        EXPECT_EQ(field.name, QLatin1StringView(e.name));
        EXPECT_EQ(field.type, e.type) << e.name;
        EXPECT_EQ(field.definedSize, e.size) << e.name;
        EXPECT_EQ(field.precision, e.precision) << e.name;
        EXPECT_EQ(field.scale, e.scale) << e.name;
        EXPECT_EQ(field.nullable, e.nullable) << e.name;
        // Lowered first, so the case in which the driver reports a type name does not matter.
        EXPECT_EQ(field.typeName.toLower(), QLatin1StringView(e.typeName)) << e.name;
        EXPECT_EQ(rows->value(0, index), e.value) << e.name;
    }
}

// Each case writes one column of a row of its own, the other columns staying NULL, and reads that
// column back by key. Keys count up from 1, well short of the 100 used for the later insert.
TEST_F(OdbcSqlite, NamedParametersRoundTripEveryType)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (k integer, i integer, bi bigint, r double, v varchar(60), "
                                     "w nvarchar(20), ts timestamp, d date, n decimal(12,2), f boolean, b blob)")});
    const QDate day(2024, 2, 29);
    // The fraction is a whole number of milliseconds, which is all QTime can hold.
    const QTime time(13, 14, 15, 250);
    const struct {
        const char* column;
        DataType type;
        QVariant in;
        // What comes back may differ in type from what went in. An int returns as qlonglong, and a
        // Numeric returns as text because the driver reports the decimal column as varchar. The
        // local date and time returns with the same clock reading marked as UTC, not shifted by
        // the zone's offset.
        QVariant out;
    } cases[] = {
        {"i", DataType::Integer, 42, qlonglong(42)},
        {"i", DataType::Integer, QVariant(), QVariant()},
        {"bi", DataType::BigInt, qlonglong(9000000000), qlonglong(9000000000)},
        {"r", DataType::Double, 2.5, 2.5},
        {"v", DataType::VarChar, QStringLiteral("it's: {x}; :y -- z"), QStringLiteral("it's: {x}; :y -- z")},
        {"v", DataType::VarChar, QVariant(), QVariant()},
        {"w", DataType::VarWChar, QStringLiteral("\u20ac \u4e2d\u6587 \U0001F600"),
         QStringLiteral("\u20ac \u4e2d\u6587 \U0001F600")},
        {"ts", DataType::DBTimeStamp, QDateTime(day, time), QDateTime(day, time, Qt::UTC)},
        {"d", DataType::DBDate, day, day},
        {"n", DataType::Numeric, 12.25, QStringLiteral("12.25")},
        {"f", DataType::Boolean, true, true},
        {"b", DataType::VarBinary, QByteArray("\x00\x01\x02", 3), QByteArray("\x00\x01\x02", 3)},
    };
    int key = 0;
    for (const auto& c : cases) {
        ++key;
        Command insert(connection);
        const QLatin1StringView column(c.column);
        // A column name cannot be a bound parameter, so it is put into the SQL text, while the key
        // and the value are bound by name.
        insert.setCommandText(QStringLiteral("insert into t (k, %1) values (:k, :value)").arg(column));
        insert.addParameter(QStringLiteral("k"), DataType::Integer, Direction::Input, 0, key);
        // One of the texts holds a quote, braces, a semicolon, a name with a colon and a comment
        // mark. It must come back unchanged, since nothing inside a bound value may be read as SQL
        // or as a placeholder.
        insert.addParameter(QStringLiteral("value"), c.type, Direction::Input, 0, c.in);
        insert.execute();

        Command select(connection);
        select.setCommandText(QStringLiteral("select %1 from t where k = :k").arg(column));
        select.addParameter(QStringLiteral("k"), DataType::Integer, Direction::Input, 0, key);
        const auto rows = select.execute();
        // Reads the result to its end, so the count of 1 also rules out a second row under the
        // same key.
        rows->fetchAll();
        ASSERT_EQ(rows->rowCount(), 1) << c.column;
        // QVariant compares numbers of different types by value, so for the numeric cases this
        // checks the number and not the exact type.
        EXPECT_EQ(rows->value(0, 0), c.out) << c.column << " case " << key;
    }

    // A name used twice binds at both places.
    Command twice(connection);
    twice.setCommandText(QStringLiteral("insert into t (k, v, w) values (:k, :text, :text)"));
    twice.addParameter(QStringLiteral("k"), DataType::Integer, Direction::Input, 0, 100);
    // Two parameters fill three places here. The text has a colon and quotes of its own, which
    // must not count as another name.
    twice.addParameter(QStringLiteral("text"), DataType::VarChar, Direction::Input, 0, QStringLiteral("a:b 'c'"));
    twice.execute();
    const auto rows = query(*connection, QStringLiteral("select v, w from t where k = 100"));
    EXPECT_EQ(rows->value(0, 0).toString(), QStringLiteral("a:b 'c'"));
    EXPECT_EQ(rows->value(0, 1).toString(), QStringLiteral("a:b 'c'"));

    Command wrong(connection);
    wrong.setCommandText(QStringLiteral("insert into t (k) values (:k)"));
    // SQLite lets an integer column store text, so the column's type alone would not stop this
    // value. The text seven has no integer reading, and the declared Integer type has to make the
    // command fail.
    wrong.addParameter(QStringLiteral("k"), DataType::Integer, Direction::Input, 0, QStringLiteral("seven"));
    EXPECT_THROW(wrong.execute(), Error);
}

// The driver's whole fraction reaches the rows, read from a stored value or bound and read back.
TEST_F(OdbcSqlite, TimestampsKeepTheFractionTheDriverHandsOver)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (k integer, ts timestamp)"),
                      QStringLiteral("insert into t values (1, '2024-02-29 10:30:00.123456')"),
                      QStringLiteral("insert into t values (2, '1969-12-31 23:59:59.999999')"),
                      QStringLiteral("insert into t values (3, '9999-12-31 23:59:59.999999')"),
                      QStringLiteral("insert into t values (4, '2024-02-29 10:30:00.5')"),
                      QStringLiteral("insert into t values (5, null)")});
    const auto rows = query(*connection, QStringLiteral("select ts from t order by k"));
    ASSERT_EQ(rows->rowCount(), 5);
    // A fraction finer than a millisecond is expected as a db::Timestamp in nanoseconds, .123456
    // being 123456000, while .5 is whole milliseconds and comes as a plain UTC QDateTime. The two
    // stamps ending in .999999 would show any rounding: one would slip into 1970, the other into
    // the year 10000.
    const QVariant expected[] = {
        QVariant::fromValue(db::utcTimestamp(QDate(2024, 2, 29), 10, 30, 0, 123456000)),
        QVariant::fromValue(db::utcTimestamp(QDate(1969, 12, 31), 23, 59, 59, 999999000)),
        QVariant::fromValue(db::utcTimestamp(QDate(9999, 12, 31), 23, 59, 59, 999999000)),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 30, 0, 500), Qt::UTC)),
        QVariant(),
    };
    for (qsizetype row = 0; row < rows->rowCount(); ++row)
        EXPECT_TRUE(test::identical(rows->value(row, 0), expected[row])) << row;

    // SQLite's driver writes a bound stamp's fraction to the millisecond only; that much comes back.
    const db::Timestamp sent = db::utcTimestamp(QDate(1, 1, 1), 0, 0, 0, 123000000);
    Command insert(connection);
    insert.setCommandText(QStringLiteral("insert into t values (6, :ts)"));
    insert.addParameter(QStringLiteral("ts"), DataType::DBTimeStamp, Direction::Input, 0, db::toVariant(sent));
    insert.execute();
    const auto back = query(*connection, QStringLiteral("select ts from t where k = 6"));
    ASSERT_EQ(back->rowCount(), 1);
    // Read with stamp() to compare with the Timestamp that was sent. The fraction of 123000000
    // nanoseconds is exactly 123 milliseconds, so the driver's limit takes nothing from it.
    EXPECT_EQ(back->cell(0, 0).stamp(), sent);
}

// A bound stamp goes to the driver with its whole fraction in nanoseconds, described with as
// many digits as the fraction has, in groups of three.
TEST(OdbcParameters, TimestampsBindTheirWholeFraction)
{
    const struct {
        QVariant value;
        SQLUINTEGER fraction;
        SQLSMALLINT digits;
        // The size is the length of the written stamp: 19 characters down to the seconds, then a
        // point and the digits if there is a fraction. Six digits give 19 + 1 + 6 = 26. A single
        // nanosecond needs all nine, hence 29.
        SQLULEN columnSize;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(10, 30), Qt::UTC), 0, 0, 19},
        {QDateTime(QDate(2024, 2, 29), QTime(10, 30, 0, 123)), 123000000, 3, 23},
        {db::toVariant(db::utcTimestamp(QDate(2024, 2, 29), 10, 30, 0, 123456000)), 123456000, 6, 26},
        {db::toVariant(db::utcTimestamp(QDate(9999, 12, 31), 23, 59, 59, 999999999)), 999999999, 9, 29},
        {db::toVariant(db::utcTimestamp(QDate(-4712, 1, 1), 0, 0, 0, 1)), 1, 9, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        odbc::Parameter parameter;
        parameter.prepare(BoundValue{DataType::DBTimeStamp, Direction::Input, 0, c.value});
        // The storage is a plain byte buffer. Its size must match the struct before the bytes are
        // copied out, or the copy could read past the end.
        ASSERT_EQ(parameter.storage.size(), qsizetype(sizeof(SQL_TIMESTAMP_STRUCT)));
        SQL_TIMESTAMP_STRUCT sent{};
        std::memcpy(&sent, parameter.storage.constData(), sizeof sent);
        const db::Timestamp stamp = db::timestampOf(c.value);
        // The year field of the ODBC struct is signed, so the year -4712 goes through as it is.
        EXPECT_EQ(sent.year, stamp.dateTime.date().year());
        EXPECT_EQ(sent.day, stamp.dateTime.date().day());
        EXPECT_EQ(sent.hour, stamp.dateTime.time().hour());
        EXPECT_EQ(sent.second, stamp.dateTime.time().second());
        EXPECT_EQ(sent.fraction, c.fraction);
        EXPECT_EQ(parameter.digits, c.digits);
        EXPECT_EQ(parameter.columnSize, c.columnSize);
        // For this parameter the indicator holds the length in bytes.
        EXPECT_EQ(parameter.indicator, SQLLEN(sizeof sent));
    }
}

TEST_F(OdbcSqlite, LargeBlobRoundTripsByteExact)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (k integer, b blob)"),
                      QStringLiteral("insert into t values (2, x'')"),
                      QStringLiteral("insert into t values (3, null)")});
    // One quint32 more than 4 MiB gives 4194308 bytes, enough for the blob's 4194307. The odd
    // length keeps the blob from dividing evenly into pieces of an even size, so a short last
    // piece is covered as well. The fixed seed yields the same bytes on every run.
    std::vector<quint32> noise(1024 * 1024 + 1);
    QRandomGenerator(42).fillRange(noise.data(), qsizetype(noise.size()));
    const QByteArray blob(reinterpret_cast<const char*>(noise.data()), 4 * 1024 * 1024 + 3);
    Command insert(connection);
    insert.setCommandText(QStringLiteral("insert into t values (1, :b)"));
    insert.addParameter(QStringLiteral("b"), DataType::LongVarBinary, Direction::Input, 0, blob);
    insert.execute();
    connection->commitTrans();

    const auto rows = query(*connection, QStringLiteral("select b from t order by k"));
    ASSERT_EQ(rows->rowCount(), 3);
    const QByteArray back = rows->value(0, 0).toByteArray();
    // The size is checked apart from the content, so a cut blob can be told from one with wrong
    // bytes.
    EXPECT_EQ(back.size(), blob.size());
    EXPECT_TRUE(back == blob);
    EXPECT_TRUE(rows->value(1, 0).isValid());
    // A null QByteArray is empty too, so this check is what separates x'' from NULL, which the
    // last row expects as an invalid value.
    EXPECT_FALSE(rows->value(1, 0).toByteArray().isNull());
    EXPECT_TRUE(rows->value(1, 0).toByteArray().isEmpty());
    EXPECT_FALSE(rows->value(2, 0).isValid());
}

TEST_F(OdbcSqlite, StatementsReportRowsAndResultSets)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (k integer)"), QStringLiteral("insert into t values (1)"),
                      QStringLiteral("insert into t values (2)"), QStringLiteral("insert into t values (3)")});
    // Only 2 and 3 match and become 12 and 13, the values fetched further down. A statement that
    // matches nothing reports 0, as the delete does, which differs from the -1 a select gives for
    // having no such count.
    EXPECT_EQ(connection->execute(QStringLiteral("update t set k = k + 10 where k > 1")), 2);
    EXPECT_EQ(connection->execute(QStringLiteral("delete from t where k > 100")), 0);

    // The SQLite driver runs one statement per call, so a cursor holds one result set and,
    // as the driver has no output parameters, no output values.
    const auto cursor = connection->session().execute(QStringLiteral("select k from t order by k"), {});
    EXPECT_EQ(cursor->rowsAffected(), -1);
    ASSERT_EQ(cursor->fields().size(), 1);
    db::RowBlock values(1);
    // Asking for 10 rows gives the 3 there are, and the next call returns 0 to mark the end.
    EXPECT_EQ(cursor->fetch(10, values, nullptr), 3);
    EXPECT_EQ(cursor->fetch(10, values, nullptr), 0);
    EXPECT_FALSE(cursor->nextResult());
    EXPECT_TRUE(cursor->fields().isEmpty());
    EXPECT_TRUE(cursor->outputValues().isEmpty());
    // The rows are still in the block after the empty fetch and after nextResult(), so neither
    // call clears what was fetched before.
    EXPECT_EQ(values.at(0, 0).toVariant(), QVariant(qlonglong(1)));
    EXPECT_EQ(values.at(1, 0).toVariant(), QVariant(qlonglong(12)));
    EXPECT_EQ(values.at(2, 0).toVariant(), QVariant(qlonglong(13)));

    try {
        connection->execute(QStringLiteral("select 1; select 2"));
        ADD_FAILURE() << "two statements ran in one call";
    } catch (const Error& error) {
        // The driver turns down the whole text, and the description is its message with nothing
        // added.
        EXPECT_EQ(error.description(), QStringLiteral("[SQLite]only one SQL statement allowed"));
    }
}

} // namespace
