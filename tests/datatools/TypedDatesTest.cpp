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

const QString empSelect = QStringLiteral("SELECT EMPNO,HIRED,ROWID FROM SCOTT.EMP");
constexpr int hiredField = 1;

// A person types a date over SCOTT.EMP's HIRED in the record editor or in Edit Text, in a
// desktop time zone, and writes it.
class TypedIntoARecord : public ::testing::TestWithParam<std::tuple<test::Place, test::TypedDate>> {
protected:
    void SetUp() override
    {
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
        server.on(empSelect)
            .typedColumns({{"EMPNO", db::DataType::Numeric},
                           {"HIRED", db::DataType::DBTimeStamp},
                           {"ROWID", db::DataType::VarChar}})
            .row({7369, QDateTime(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC), "AAAR1"});
        rs = conn->openRecordset(empSelect);
        rs->fetchAll();
        rs->setUpdateTarget(QStringLiteral("SCOTT.EMP"));
        rs->setWriteOptions(db::WriteOptions{true, true});
        server.clearEvents();
    }

    const test::TypedDate& typed() const { return std::get<1>(GetParam()); }

    // Selects what the box holds and types the date over it, as a person does.
    void typeOver(QWidget& box) const
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, typed().typed);
    }

    // The write sent the date's fields, or nothing at all with the field and the text named.
    void expectWritten(const QString& field) const
    {
        const QStringList updates = server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE")));
        if (!typed().bound) {
            EXPECT_EQ(updates, QStringList());
            EXPECT_EQ(ui.messages(), QStringList{test::notADateMessage(typed().typed, field)});
            EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
            EXPECT_EQ(rs->value(0, hiredField), QDateTime(QDate(1981, 2, 20), QTime(9, 0), Qt::UTC));
            return;
        }
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        ASSERT_EQ(updates, QStringList{"UPDATE SCOTT.EMP SET \"HIRED\" = ? WHERE ROWID = ? AND \"HIRED\" = ?"});
        EXPECT_EQ(binding.stampsFor(QStringLiteral("UPDATE")),
                  (QList<test::StampFields>{*typed().bound, test::StampFields{1981, 2, 20, 9, 0, 0, 0}}));
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
        EXPECT_EQ(Module1::displayText(rs->value(0, hiredField)), typed().shown);
    }

    test::AtPlace place{std::get<0>(GetParam())};
    test::FakeServer server;
    test::OdbcBinding binding;
    test::UiHarness ui;
    db::ConnectionPtr conn = db::Connection::create();
    std::unique_ptr<db::Recordset> rs;
};

TEST_P(TypedIntoARecord, TheRecordEditorWritesItsFields)
{
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    QLineEdit& box = *dialog.txt(hiredField + 1);
    typeOver(box);
    test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSRV, 3); });
    expectWritten(QStringLiteral("HIRED"));
    EXPECT_EQ(box.text(), typed().bound ? typed().shown : typed().typed);
}

TEST_P(TypedIntoARecord, EditTextWritesItsFields)
{
    frmSaveText dialog;
    dialog.setRs(*rs, hiredField);
    dialog.show();
    EXPECT_EQ(dialog.rtbSaveText->exactText(), QStringLiteral("1981-02-20 09:00:00"));
    typeOver(*dialog.rtbSaveText);
    test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSaveText, 1); });
    expectWritten(QStringLiteral("HIRED"));
}

INSTANTIATE_TEST_SUITE_P(RecordDialogs, TypedIntoARecord,
                         ::testing::Combine(::testing::ValuesIn(test::places), ::testing::ValuesIn(test::typedDates())),
                         [](const auto& info) {
                             return test::placedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A person types a date over HIRED in the table grid's date box, in a desktop time zone, and
// leaves the row.
class TypedIntoTheGrid : public test::GridOnServer,
                         public ::testing::TestWithParam<std::tuple<test::Place, test::TypedDate>> {
protected:
    test::AtPlace place{std::get<0>(GetParam())};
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
        // The box goes back to the date it held: nothing is written.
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
