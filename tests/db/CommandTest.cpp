// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/Command.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace {

using db::DataType;
using db::Direction;

// Runs commands against a scripted connection and checks both what is sent and what comes back. A
// test scripts a reply on fake, sets the command text and parameters, executes, then compares the
// last recorded statement with the expected SQL and binds. Output values are read from the
// command's own parameters afterwards. The command is a fixture member, so it is constructed with
// the inherited connection before SetUp runs.
class CommandTest : public test::FakeConnectionTest {
protected:
    db::Command command{connection};

    test::FakeEvent lastStatement()
    {
        // last() must not be called on an empty list, so a test that sent nothing gets a blank
        // event and fails on its comparison instead.
        const auto statements = takeStatements();
        return statements.isEmpty() ? test::FakeEvent{} : statements.last();
    }
};

TEST_F(CommandTest, BindsNamedInAndOutParametersInMarkerOrder)
{
    // The pattern looks for a question mark because the markers are already replaced when the text
    // is matched. The scripted values follow the output markers in the text: 42.5 goes to :Result
    // and "done" to :msg, although msg is added first.
    fake.onRegex("^begin \\? := tax").outValues({42.5, "done"});
    command.setCommandText("begin :Result := tax(:amount, ':rate', :amount); :msg := 'ok'; end;");
    // Neither the order of adding nor the case of a name matters: "result" serves :Result. One
    // amount parameter fills both of its markers, so 100 is bound twice, while ':rate' is a quoted
    // literal and stays as it is.
    command.addParameter("msg", DataType::VarChar, Direction::Output, 100);
    command.addParameter("amount", DataType::Numeric, Direction::Input, 0, 100);
    command.addParameter("result", DataType::Double, Direction::Output);

    const auto rs = command.execute();
    EXPECT_EQ(rs->fieldCount(), 0);

    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.sql, "begin ? := tax(?, ':rate', ?); ? := 'ok'; end;");
    EXPECT_EQ(sent.binds, (QVariantList{100, 100}));
    EXPECT_EQ(command.parameter("RESULT").value, QVariant(42.5));
    EXPECT_EQ(command.parameter("msg").value, QVariant("done"));
    // Lookup by number counts from zero in the order of adding, not in marker order, so 1 is
    // amount.
    EXPECT_EQ(command.parameter(1).value, QVariant(100));
}

TEST_F(CommandTest, InOutValueGoesOutAndComesBack)
{
    fake.onRegex("^begin bump").outValues({8});
    // The reference is read again after another addParameter and an execute, so adding parameters
    // must not move the earlier ones.
    auto& counter = command.addParameter("n", DataType::Integer, Direction::InputOutput, 0, 7);
    command.addParameter("step", DataType::Integer, Direction::Input, 0, 1);
    command.setCommandText("begin bump(:n, :step); end;");
    command.execute();
    EXPECT_EQ(lastStatement().binds, (QVariantList{7, 1}));
    EXPECT_EQ(counter.value, QVariant(8));
}

TEST_F(CommandTest, UnnamedParametersBindMarkersInOrder)
{
    command.setCommandText("insert into t (a, b) values (:x, :y)");
    // With empty names, position decides: the first parameter goes to :x and the second to :y. The
    // invalid QVariant is a NULL and still takes its place in the binds.
    command.addParameter({}, DataType::VarChar, Direction::Input, 0, "first");
    command.addParameter({}, DataType::VarChar, Direction::Input, 0, QVariant());
    command.execute();
    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.sql, "insert into t (a, b) values (?, ?)");
    EXPECT_EQ(sent.binds, (QVariantList{"first", QVariant()}));
}

TEST_F(CommandTest, MissingNameFailsBeforeAnythingIsSent)
{
    command.setCommandText("select * from t where a = :a and b = :b");
    command.addParameter("a", DataType::VarChar);
    // Once one parameter is given, each marker needs a match; :b has none. The error is also
    // recorded on the connection.
    EXPECT_THROW(command.execute(), db::Error);
    EXPECT_EQ(connection->errors().value(0).message, "No value given for one or more required parameters.");
    // A marker in the text does not create a parameter, so looking up "b" throws just as an index
    // past the end does.
    EXPECT_THROW(command.parameter("b"), db::Error);
    EXPECT_THROW(command.parameter(5), db::Error);
    EXPECT_EQ(fake.count(test::FakeEvent::Kind::Statement), 0);
}

TEST_F(CommandTest, UnboundMarkersCanBeKeptAsWritten)
{
    command.setCommandText("select * from t where a = :A and b = :b and c = :a");
    command.addParameter("a", DataType::VarChar, Direction::Input, 0, "x");
    // Turns the missing-name error into a pass-through: :b is sent as text, while :A and :a both
    // take the value of the one parameter.
    command.setKeepUnboundMarkers(true);
    command.execute();
    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.sql, "select * from t where a = ? and b = :b and c = ?");
    EXPECT_EQ(sent.binds, (QVariantList{"x", "x"}));
}

TEST_F(CommandTest, TextWithoutParametersRunsAsWritten)
{
    // With no parameters added, :new.id is not treated as a marker. Replacing or refusing it would
    // make such triggers impossible to create.
    const QString trigger = "create trigger t before insert on x for each row begin :new.id := 1; end;";
    command.setCommandText(trigger);
    command.execute();
    EXPECT_EQ(lastStatement().sql, trigger);
}

TEST_F(CommandTest, StoredProcedureCallText)
{
    command.setCommandType(db::CommandType::StoredProc);
    command.setCommandText("SCOTT.PKG.RAISE_SAL");
    command.setProperty("PLSQLRSet", 1);
    EXPECT_EQ(command.property("PLSQLRSet"), QVariant(1));
    command.execute();
    EXPECT_EQ(lastStatement().sql, "{call SCOTT.PKG.RAISE_SAL}");

    // The call text is built again at each execute: with no parameters it has no parentheses, with
    // three it gets (?,?,?).
    command.addParameter("P_EMPNO", DataType::Numeric, Direction::Input, 0, 7839);
    command.addParameter("P_PCT", DataType::Numeric, Direction::Input, 0, QVariant());
    command.addParameter("P_NEW", DataType::Numeric, Direction::Output);
    command.execute();
    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.sql, "{call SCOTT.PKG.RAISE_SAL(?,?,?)}");
    // P_NEW has a marker but no bind, as it is output only; the NULL input is still listed.
    EXPECT_EQ(sent.binds, (QVariantList{7839, QVariant()}));
}

TEST_F(CommandTest, StoredFunctionBindsItsReturnValueFirst)
{
    // The return value takes the marker before the equals sign and is left out of the argument
    // list. It therefore receives the first scripted value, 42, and P_KIND the second.
    fake.on("{? = call SCOTT.PKG.NEXT_ID(?)}").outValues({42, "B"});
    command.setCommandType(db::CommandType::StoredProc);
    command.setCommandText("SCOTT.PKG.NEXT_ID");
    command.addParameter(QString(), DataType::Numeric, Direction::ReturnValue);
    command.addParameter("P_KIND", DataType::VarChar, Direction::InputOutput, 10, "A");
    command.execute();
    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.sql, "{? = call SCOTT.PKG.NEXT_ID(?)}");
    EXPECT_EQ(sent.binds, (QVariantList{"A"}));
    EXPECT_EQ(command.parameter(0).value, QVariant(42));
    EXPECT_EQ(command.parameter("P_KIND").value, QVariant("B"));
}

// Scripts a procedure that gives two result sets and then one output value, for tests of the order
// in which these arrive.
class ResultSetsTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        fake.on("{call SCOTT.GET_EMPS(?,?)}")
            .columns({"ENAME"})
            .rows({{"KING"}, {"FORD"}, {"WARD"}})
            .nextResult()
            .columns({"DNAME", "LOC"})
            .row({"SALES", "CHICAGO"})
            .outValues({3});
        command.setCommandType(db::CommandType::StoredProc);
        command.setCommandText("SCOTT.GET_EMPS");
        command.addParameter("P_DEPT", DataType::Numeric, Direction::Input, 0, 30);
        command.addParameter("P_COUNT", DataType::Numeric, Direction::Output);
    }
};

TEST_F(ResultSetsTest, ExtraResultSetsComeInOrderThenOutputValues)
{
    const auto employees = command.execute();
    EXPECT_EQ(employees->field(0).name, "ENAME");
    // Three rows are scripted, but only one has been read when execute returns.
    EXPECT_EQ(employees->rowCount(), 1);
    // The output value is not available while result sets are still pending.
    EXPECT_FALSE(command.parameter("P_COUNT").value.isValid());

    const auto departments = command.nextRecordset();
    ASSERT_TRUE(departments);
    EXPECT_EQ(departments->value(0, "LOC"), QVariant("CHICAGO"));
    // Rows of the earlier result set not read by then are gone.
    EXPECT_EQ(employees->fetchMore(10), 0);
    // The set counts as complete although it holds one row of three, so a reader stops asking for
    // more.
    EXPECT_TRUE(employees->isComplete());
    EXPECT_EQ(employees->rowCount(), 1);

    // Moving past the last set returns null and makes the output values available; asking again
    // keeps returning null.
    EXPECT_EQ(command.nextRecordset(), nullptr);
    EXPECT_EQ(command.parameter("P_COUNT").value, QVariant(3));
    EXPECT_EQ(command.nextRecordset(), nullptr);
}

TEST_F(ResultSetsTest, ExecuteAllReadsEveryResultSetUpToTheLimit)
{
    const auto results = command.executeAll({2, 1});
    ASSERT_EQ(results.size(), 2u);
    // Reading stops at two of the three rows. The output value is still filled in, because both
    // sets have been passed.
    EXPECT_EQ(results[0]->rowCount(), 2);
    EXPECT_EQ(results[1]->rowCount(), 1);
    EXPECT_EQ(command.parameter("P_COUNT").value, QVariant(3));
}

TEST_F(CommandTest, ReportsRowsAffected)
{
    fake.onRegex("^delete").rowsAffected(14);
    command.setCommandText("delete from emp where deptno = :d");
    command.addParameter("d", DataType::Numeric, Direction::Input, 0, 10);
    command.execute();
    EXPECT_EQ(command.rowsAffected(), 14);
}

} // namespace

namespace {

// The scripted server takes a streamed input piece by piece and notes what it received;
// a streamed read writes the scripted value.
TEST_F(CommandTest, StreamedInputIsReceivedInPiecesAndReadBack)
{
    // Two full pieces and 5 bytes over make three pieces, 131077 bytes in all. The differing first
    // byte lets the hash show pieces sent out of order.
    QByteArray data(db::streamPieceBytes * 2 + 5, 'x');
    data[0] = 'a';
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    command.setCommandText("update t set pic = :data where rowid = :rowid");
    // The parameter holds only a pointer, so the buffer must stay open and alive until execute has
    // read it.
    command.addParameter("data", DataType::LongVarBinary, Direction::Input, data.size()).source = &source;
    command.addParameter("rowid", DataType::VarChar, Direction::Input, 0, "AAAB");
    command.execute();

    const test::FakeEvent sent = lastStatement();
    EXPECT_EQ(sent.binds, (QVariantList{QStringLiteral("<131077 bytes>"), "AAAB"}));
    ASSERT_EQ(sent.streams.size(), 1);
    EXPECT_EQ(sent.streams[0].length, data.size());
    EXPECT_EQ(sent.streams[0].pieces, 3);
    EXPECT_EQ(sent.streams[0].sha1, QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());

    fake.on("select pic from t").columns({"PIC"}).row({QByteArray("\x89PNG", 4)});
    db::Command read(connection);
    read.setCommandText("select pic from t");
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    // No execute call comes first: streamFirstValue runs the query itself.
    EXPECT_EQ(read.streamFirstValue(target), db::StreamedValue::Written);
    EXPECT_EQ(target.data(), QByteArray("\x89PNG", 4));
}

} // namespace
