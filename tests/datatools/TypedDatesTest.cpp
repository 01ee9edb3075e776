// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridOnServer.h"

#include "datatools/frmSaveText.h"
#include "datatools/frmSingleRecordView.h"

#include "core/ValueText.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/Input.h"
#include "support/TypedDates.h"
#include "support/UiHarness.h"
#include "widgets/ExactTextEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <tuple>

using test::FakeEvent;

namespace {

constexpr int typedField = 1;

// A record of SCOTT.EMP whose second field, of `type`, holds `stored`, read for writing with its
// changed columns checked; a person types over that field in the record editor or in Edit Text and
// writes it.
class RecordOnServer {
protected:
    void open(const char* field, db::DataType type, const QVariant& stored)
    {
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
        m_field = QString::fromLatin1(field);
        const QString select = QStringLiteral("SELECT EMPNO,%1,ROWID FROM SCOTT.EMP").arg(m_field);
        server.on(select)
            .typedColumns({{"EMPNO", db::DataType::Numeric}, {field, type}, {"ROWID", db::DataType::VarChar}})
            .row({7369, stored, "AAAR1"});
        rs = conn->openRecordset(select);
        rs->fetchAll();
        rs->setUpdateTarget(QStringLiteral("SCOTT.EMP"));
        rs->setWriteOptions(db::WriteOptions{true, true});
        server.clearEvents();
    }

    // Selects what the box holds and types the text over it, as a person does.
    static void typeOver(QWidget& box, const QString& text)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        test::typeKeys(&box, text);
    }

    // Types `text` over the field in the record editor and presses "Update record".
    void writeInTheRecordEditor(const QString& text)
    {
        frmSingleRecordView dialog;
        dialog.setRs(*rs);
        dialog.setDbc(conn);
        dialog.show();
        QLineEdit& box = *dialog.txt(typedField + 1);
        typeOver(box, text);
        test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSRV, 3); });
        m_boxText = box.text();
    }

    // Types `text` over the field in Edit Text and presses "Save and Commit"; the box first shows
    // `shown`.
    void writeInEditText(const QString& text, const QString& shown)
    {
        frmSaveText dialog;
        dialog.setRs(*rs, typedField);
        dialog.show();
        EXPECT_EQ(dialog.rtbSaveText->exactText(), shown);
        typeOver(*dialog.rtbSaveText, text);
        test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSaveText, 1); });
    }

    QStringList updates() const
    {
        return server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE")));
    }

    // Nothing was written for a refused text, the user read why, and the field kept `stored`.
    void expectRefused(const QString& message, const QVariant& stored) const
    {
        EXPECT_EQ(updates(), QStringList());
        EXPECT_EQ(ui.messages(), QStringList{message});
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        EXPECT_EQ(rs->value(0, typedField), stored);
    }

    // One UPDATE of the field went out, checked against its value as read, and was committed.
    void expectOneUpdate() const
    {
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        EXPECT_EQ(updates(), QStringList{QStringLiteral("UPDATE SCOTT.EMP SET \"%1\" = ? WHERE ROWID = ? AND \"%1\" = ?")
                                             .arg(m_field)});
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    }

    test::FakeServer server;
    test::OdbcBinding binding;
    test::UiHarness ui;
    db::ConnectionPtr conn = db::Connection::create();
    std::unique_ptr<db::Recordset> rs;
    QString m_field;
    QString m_boxText;   // the record editor's box after the write
};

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
            expectRefused(test::notADateMessage(typed().typed, QStringLiteral("HIRED")), stored);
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
        EXPECT_EQ(ui.messages(), QStringList{test::notADateMessage(typed.typed, QStringLiteral("HIRED"))});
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

} // namespace
