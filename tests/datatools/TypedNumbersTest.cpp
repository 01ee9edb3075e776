// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridOnServer.h"
#include "RecordOnServer.h"

#include "core/ValueText.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using test::FakeEvent;

// A number as a person types it for a NUMBER column, and the digits Oracle must receive for it
// (written by hand); nothing where the text is refused, with the end of the message that says why.
struct TypedNumber {
    const char* name;
    QString typed;
    QString sent;              // empty: refused, nothing sent
    QString refusal = {};      // what the message says after "The text "…" given for SAL"
};

void PrintTo(const TypedNumber& number, std::ostream* out)
{
    *out << number.name;
}

const QString beyondNumber = QStringLiteral(
    " is a number a NUMBER cannot hold: it keeps magnitudes from 1E-130 up to but not including 1E126, with at most "
    "39 or 40 significant digits, by the place of the point.");

const TypedNumber typedNumbers[] = {
    {"twentyDigitsTimesTen", "12345678901234567890e1", "123456789012345678900"},
    {"twentyOneDigitsWithAnExponent", "1.23456789012345678901e3", "1234.56789012345678901"},
    {"smallNegative", "-1E-10", "-0.0000000001"},
    {"smallestNumber", "1e-130", "0." + QString(129, u'0') + "1"},
    {"fortyDigits", "0.3333333333333333333333333333333333333333", "0.3333333333333333333333333333333333333333"},
    {"plainDigitsAsTyped", "-12345678901234567890.123456789", "-12345678901234567890.123456789"},
    {"plainInteger", "42", "42"},
    // Oracle keeps the number, not how it was written: the cell shows what the server holds.
    {"leadingPlus", "+7", "7"},
    {"trailingZeros", "1.50", "1.5"},
    {"leadingZeros", "007", "7"},
    {"pointFirst", "-.5", "-0.5"},
    {"negativeZero", "-0", "0"},
    {"tooLarge", "1e126", {}, beyondNumber},
    {"tooSmall", "-1e-131", {}, beyondNumber},
    {"tooManyDigits", "3.333333333333333333333333333333333333333", {}, beyondNumber},
    {"comma", "12,5", {}, " is not a number."},
};

// A person types a number over SAL, which holds 800, in the record editor or in Edit Text.
class TypedNumberIntoARecord : public test::RecordOnServer, public ::testing::TestWithParam<TypedNumber> {
protected:
    void SetUp() override { open("SAL", db::DataType::Numeric, 800); }

    // The write sent the number's digits, or nothing at all with the field and the text named.
    void expectWritten() const
    {
        const TypedNumber& typed = GetParam();
        if (typed.sent.isEmpty()) {
            expectRefused("The text \"" + typed.typed + "\" given for SAL" + typed.refusal, 800);
            return;
        }
        expectOneUpdate();
        const FakeEvent* update = server.lastMatching(QStringLiteral("^UPDATE"));
        ASSERT_NE(update, nullptr);
        ASSERT_EQ(update->binds.size(), 3);
        EXPECT_EQ(update->binds.first(), typed.sent);
        EXPECT_EQ(Module1::displayText(rs->value(0, test::typedField)), typed.sent);
    }
};

TEST_P(TypedNumberIntoARecord, TheRecordEditorWritesEveryDigit)
{
    writeInTheRecordEditor(GetParam().typed);
    expectWritten();
}

TEST_P(TypedNumberIntoARecord, EditTextWritesEveryDigit)
{
    writeInEditText(GetParam().typed, QStringLiteral("800"));
    expectWritten();
}

INSTANTIATE_TEST_SUITE_P(RecordDialogs, TypedNumberIntoARecord, ::testing::ValuesIn(typedNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// A BINARY_DOUBLE field takes a number's text as typed, for the driver, and refuses any other
// text by name before anything is sent.
class TypedBinaryDouble : public test::RecordOnServer, public ::testing::Test {
protected:
    void SetUp() override { open("RATE", db::DataType::Double, 1.5); }
};

TEST_F(TypedBinaryDouble, ANumberIsWrittenAndAnyOtherTextIsRefusedByName)
{
    writeInTheRecordEditor(QStringLiteral("abc"));
    expectRefused(QStringLiteral("The text \"abc\" given for RATE is not a number."), 1.5);

    ui.clear();
    writeInTheRecordEditor(QStringLiteral("2.5e3"));
    expectOneUpdate();
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds.value(0), QStringLiteral("2.5e3"));
}

// A person types a number over EMPNO in the table grid's cell and leaves the row: the grid writes
// every digit and shows them, or names the field and the text and writes nothing.
class TypedNumberIntoTheGrid : public test::GridOnServer, public ::testing::TestWithParam<TypedNumber> {};

TEST_P(TypedNumberIntoTheGrid, TheCellWritesEveryDigit)
{
    const TypedNumber& typed = GetParam();
    const QDateTime hired(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC);
    showRows({1, 7369, "SMITH", hired, "AAAR1"}, {2, 7499, "ALLEN", hired, "AAAR2"});
    clickCell(0, 1);
    QWidget* editor = test::openEditor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 2);
    test::drainEvents();

    const QStringList updates = server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE")));
    if (typed.sent.isEmpty()) {
        EXPECT_EQ(ui.messages(), QStringList{"The text \"" + typed.typed + "\" given for EMPNO" + typed.refusal});
        EXPECT_EQ(updates, QStringList());
        return;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    ASSERT_EQ(updates, QStringList{"UPDATE SCOTT.EMP SET \"EMPNO\" = ? WHERE ROWID = ? AND \"EMPNO\" = ?"});
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds.value(0), typed.sent);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), typed.sent);
}

INSTANTIATE_TEST_SUITE_P(DataGrid, TypedNumberIntoTheGrid, ::testing::ValuesIn(typedNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
