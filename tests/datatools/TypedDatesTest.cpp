// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridOnServer.h"
#include "RecordOnServer.h"

#include "core/ValueText.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/TypedDates.h"

#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using test::RecordOnServer;
using test::typedField;

// A person types a date over HIRED in a desktop time zone.
class TypedIntoARecord : public RecordOnServer,
                         public ::testing::TestWithParam<std::tuple<test::Place, test::TypedDate>> {
protected:
    void SetUp() override { open("HIRED", db::DataType::DBTimeStamp, stored); }

    const test::TypedDate& typed() const { return std::get<1>(GetParam()); }

    // The write sent the date's fields, or nothing at all with the field and the text named.
    void expectWritten() const
    {
        if (!typed().bound) {
            expectRefused(test::refusedDateMessage(typed(), QStringLiteral("HIRED")), stored);
            return;
        }
        expectOneUpdate();
        EXPECT_EQ(binding.stampsFor(QStringLiteral("UPDATE")),
                  (QList<test::StampFields>{*typed().bound, test::StampFields{1981, 2, 20, 9, 0, 0, 0}}));
        EXPECT_EQ(Module1::displayText(rs->value(0, typedField)), typed().shown);
    }

    test::AtPlace place{std::get<0>(GetParam())};
    const db::ReadingYear year{test::typingYear};
    const QVariant stored = QDateTime(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC);
};

TEST_P(TypedIntoARecord, TheRecordEditorWritesItsFields)
{
    writeInTheRecordEditor(typed().typed);
    expectWritten();
    EXPECT_EQ(m_boxText, typed().bound ? typed().shown : typed().typed);
}

TEST_P(TypedIntoARecord, EditTextWritesItsFields)
{
    writeInEditText(typed().typed, QStringLiteral("1981-02-20 09:00:00"));
    expectWritten();
}

INSTANTIATE_TEST_SUITE_P(RecordDialogs, TypedIntoARecord,
                         ::testing::Combine(::testing::ValuesIn(test::places), ::testing::ValuesIn(test::typedDates())),
                         [](const auto& info) {
                             return test::placedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A person types a truth over a BOOLEAN column that holds TRUE.
class TypedBooleanIntoARecord : public RecordOnServer, public ::testing::TestWithParam<test::TypedBoolean> {
protected:
    void SetUp() override { open("ACTIVE", db::DataType::Boolean, true); }

    // The write sent the truth the text says, or nothing at all with the field and the text named.
    void expectWritten() const
    {
        const test::TypedBoolean& typed = GetParam();
        if (!typed.bound) {
            expectRefused(test::notABooleanMessage(typed.typed, QStringLiteral("ACTIVE")), true);
            return;
        }
        expectOneUpdate();
        EXPECT_EQ(binding.truthsFor(QStringLiteral("UPDATE")), (QList<bool>{*typed.bound, true}));
        EXPECT_EQ(rs->value(0, typedField), *typed.bound);
    }
};

TEST_P(TypedBooleanIntoARecord, TheRecordEditorWritesTheTruthItSays)
{
    writeInTheRecordEditor(GetParam().typed);
    expectWritten();
}

TEST_P(TypedBooleanIntoARecord, EditTextWritesTheTruthItSays)
{
    writeInEditText(GetParam().typed, QStringLiteral("true"));
    expectWritten();
}

INSTANTIATE_TEST_SUITE_P(RecordDialogs, TypedBooleanIntoARecord, ::testing::ValuesIn(test::typedBooleans()),
                         [](const auto& info) { return std::string(info.param.name); });

// A person types a date over HIRED in the table grid's date box, in a desktop time zone, and
// leaves the row; a text that is no date is named with its field, as the record editor names it.
class TypedIntoTheGrid : public test::GridOnServer,
                         public ::testing::TestWithParam<std::tuple<test::Place, test::TypedDate>> {
protected:
    test::AtPlace place{std::get<0>(GetParam())};
    const db::ReadingYear year{test::typingYear};
};

TEST_P(TypedIntoTheGrid, TheDateBoxWritesItsFields)
{
    const test::TypedDate& typed = std::get<1>(GetParam());
    const QDateTime stored(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC);
    showRows({1, 7369, "SMITH", stored, "AAAR1"}, {2, 7499, "ALLEN", stored, "AAAR2"});
    clickCell(0, 3);
    QWidget* editor = test::openEditor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, typed.typed);   // over the text, which the box selects as it opens
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 1);

    const QStringList updates = server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE")));
    if (!typed.bound) {
        // The box goes back to the date it held and says why, as the record editor does: nothing
        // is written.
        EXPECT_EQ(ui.messages(), QStringList{test::refusedDateMessage(typed, QStringLiteral("HIRED"))});
        EXPECT_EQ(updates, QStringList());
        EXPECT_EQ(grid.recordset()->value(0, 3), stored);
        return;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    ASSERT_EQ(updates, QStringList{"UPDATE SCOTT.EMP SET \"HIRED\" = ? WHERE ROWID = ? AND \"HIRED\" = ?"});
    EXPECT_EQ(binding.stampsFor(QStringLiteral("UPDATE")),
              (QList<test::StampFields>{*typed.bound, test::StampFields{1981, 2, 20, 9, 0, 0, 0}}));
    EXPECT_EQ(Module1::displayText(grid.recordset()->value(0, 3)), typed.shown);
}

INSTANTIATE_TEST_SUITE_P(DataGrid, TypedIntoTheGrid,
                         ::testing::Combine(::testing::ValuesIn(test::places), ::testing::ValuesIn(test::typedDates())),
                         [](const auto& info) {
                             return test::placedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// Escape in the table grid's date box leaves the cell as it was, whatever was typed into it, and
// says nothing: the user took the typing back.
class EscapeInTheDateBox : public test::GridOnServer, public ::testing::Test {};

TEST_F(EscapeInTheDateBox, LeavesTheCellAsItWasAndSaysNothing)
{
    const QDateTime stored(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC);
    showRows({1, 7369, "SMITH", stored, "AAAR1"}, {2, 7499, "ALLEN", stored, "AAAR2"});
    for (const char* typed : {"2024-03-31 02:30", "next tuesday", "2024-03-31T10:00Z"}) {
        SCOPED_TRACE(typed);
        ui.clear();
        clickCell(0, 3);
        QWidget* editor = test::openEditor(view);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Escape);
        test::drainEvents();
        clickCell(1, 1);
        test::drainEvents();

        EXPECT_EQ(ui.messages(), QStringList());
        EXPECT_EQ(server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE"))), QStringList());
        EXPECT_EQ(grid.recordset()->value(0, 3), stored);
        EXPECT_EQ(view.model()->index(0, 3).data().toString(), "20-FEB-1981");
    }
}

} // namespace
