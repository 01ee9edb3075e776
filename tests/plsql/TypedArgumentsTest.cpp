// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "plsql/frmSPHelper.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/TypedDates.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <tuple>

namespace {

// The runner on SCOTT, whose one standalone procedure takes one IN argument of `dataType`.
class RunnerWithOneArgument : public plsqltest::PlsqlTest {
protected:
    void open(const char* argument, const char* dataType)
    {
        server.onRegex(QStringLiteral("from all_users")).columns({"USERNAME"}).row({"SCOTT"});
        server.onRegex(QStringLiteral("object_type = 'PROCEDURE'")).columns({"OBJECT_NAME"}).row({"SET_IT"});
        server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
            .columns({"POSITION", "ARGUMENT_NAME", "IN_OUT", "DATA_TYPE"})
            .row({1, argument, "IN", dataType});
        window = std::make_unique<frmSPHelper>();
        window->setUserPwd(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        window->resize(1100, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::waitFor([this] { return QApplication::activeWindow() == window.get(); }));
    }

    // Picks the procedure, types each of `texts` in turn over its argument's "Value In" key by
    // key (an empty one clears the box with Delete), and presses Execute; returns once the run
    // has ended.
    void typeAndRun(const QStringList& texts)
    {
        auto& tree = *child<QTreeWidget>(*window, "tvProc");
        QTreeWidgetItem* procedure =
            tree.findItems(QStringLiteral("SET_IT"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(procedure, nullptr);
        tree.scrollToItem(procedure);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(procedure).center());
        auto& params = *child<QTableView>(*window, "dgParam");
        ASSERT_TRUE(test::waitFor([&] { return params.model()->rowCount() == 1; }));

        const QModelIndex valueIn = params.model()->index(0, frmSPHelper::ColValueIn);
        for (const QString& text : texts) {
            QTest::mouseClick(params.viewport(), Qt::LeftButton, {}, params.visualRect(valueIn).center());
            QTest::keyClick(params.viewport(), Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && params.viewport()->isAncestorOf(editor));
            if (text.isEmpty())
                QTest::keyClick(editor, Qt::Key_Delete);   // the box opens with its text selected
            test::typeKeys(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        server.clearEvents();

        test::fromEventLoop([&] { test::clickToolButton(*child<QToolBar>(*window, "Toolbar1"), 1); });
        ASSERT_TRUE(test::waitFor([&] { return !window->isRunning(); }));
    }

    QString valueOut() const
    {
        const auto& params = *window->findChild<QTableView*>(QStringLiteral("dgParam"));
        return params.model()->index(0, frmSPHelper::ColValueOut).data().toString();
    }

    // Nothing went to the server for a refused text, and the user read why.
    void expectRefused(const QString& message) const
    {
        EXPECT_EQ(ui.messages(), QStringList{message});
        EXPECT_EQ(server.statements().filter(QStringLiteral("call")), QStringList());
        EXPECT_EQ(valueOut(), QString());
    }

    test::OdbcBinding binding;   // before the session opens
    std::unique_ptr<frmSPHelper> window;
};

// A person types a date into a procedure's DATE argument, in a desktop time zone, and runs it.
class TypedArgument : public RunnerWithOneArgument,
                      public ::testing::WithParamInterface<std::tuple<test::Place, test::TypedDate>> {
protected:
    test::AtPlace place{std::get<0>(GetParam())};
    const db::ReadingYear year{test::typingYear};
};

TEST_P(TypedArgument, IsBoundAsItsFieldsOrRefusedBeforeTheCall)
{
    const test::TypedDate& typed = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(open("P_HIRED", "DATE"));
    ASSERT_NO_FATAL_FAILURE(typeAndRun({typed.typed}));

    if (!typed.bound) {
        expectRefused(test::refusedDateMessage(typed, QStringLiteral("P_HIRED")));
        return;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(binding.stampsFor(QStringLiteral("call")), QList<test::StampFields>{*typed.bound});
    EXPECT_EQ(valueOut(), typed.shown) << "an IN argument shows the value sent";
}

INSTANTIATE_TEST_SUITE_P(SPHelper, TypedArgument,
                         ::testing::Combine(::testing::ValuesIn(test::places), ::testing::ValuesIn(test::typedDates())),
                         [](const auto& info) {
                             return test::placedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A person types a truth into a procedure's PL/SQL BOOLEAN argument and runs it.
class TypedBooleanArgument : public RunnerWithOneArgument,
                             public ::testing::WithParamInterface<test::TypedBoolean> {};

TEST_P(TypedBooleanArgument, IsBoundAsTheTruthItSaysOrRefusedBeforeTheCall)
{
    const test::TypedBoolean& typed = GetParam();
    ASSERT_NO_FATAL_FAILURE(open("P_ACTIVE", "PL/SQL BOOLEAN"));
    ASSERT_NO_FATAL_FAILURE(typeAndRun({typed.typed}));

    if (!typed.bound) {
        expectRefused(test::notABooleanMessage(typed.typed, QStringLiteral("P_ACTIVE")));
        return;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(server.statements().filter(QStringLiteral("call")), QStringList{"{call SCOTT.SET_IT(?)}"});
    EXPECT_EQ(binding.truthsFor(QStringLiteral("call")), QList<bool>{*typed.bound});
    EXPECT_EQ(valueOut(), *typed.bound ? QStringLiteral("true") : QStringLiteral("false"))
        << "an IN argument shows the value sent";
}

INSTANTIATE_TEST_SUITE_P(SPHelper, TypedBooleanArgument, ::testing::ValuesIn(test::typedBooleans()),
                         [](const auto& info) { return std::string(info.param.name); });

// A person types into a procedure's NUMBER argument and runs it: the call gets the number the text
// says, and "Value Out" shows what was sent; an emptied box is NULL.
struct SentValue {
    const char* name;
    const char* type;
    QStringList typed;   // in turn over the box; an empty one clears it
    QVariant sent;       // null: NULL
    QString shown;
};

class SentArgument : public RunnerWithOneArgument, public ::testing::WithParamInterface<SentValue> {};

TEST_P(SentArgument, IsSentAsTheValueItSaysAndShownAsSent)
{
    const SentValue& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open("P_ARG", c.type));
    ASSERT_NO_FATAL_FAILURE(typeAndRun(c.typed));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    const test::FakeEvent* call = server.lastMatching(QStringLiteral("call"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->sql, "{call SCOTT.SET_IT(?)}");
    EXPECT_EQ(call->binds, QVariantList{c.sent});
    EXPECT_EQ(valueOut(), c.shown) << "an IN argument shows the value sent";
}

INSTANTIATE_TEST_SUITE_P(
    SPHelper, SentArgument,
    ::testing::Values(SentValue{"numberWithBlanksAround", "NUMBER", {" 42 "}, "42", "42"},
                      SentValue{"numberWithAnExponent", "NUMBER", {"1e5"}, "100000", "100000"},
                      // A sign or zero that changes nothing is not part of the number the server keeps.
                      SentValue{"numberWithAPlus", "NUMBER", {"+7.50"}, "7.5", "7.5"},
                      SentValue{"negativeZero", "NUMBER", {"-0"}, "0", "0"},
                      SentValue{"numberWithEveryDigit", "NUMBER", {"-12345678901234567890.123456789"},
                                "-12345678901234567890.123456789", "-12345678901234567890.123456789"},
                      // An exponent moves the point; every digit typed reaches the server.
                      SentValue{"twentyDigitsTimesTen", "NUMBER", {"12345678901234567890e1"},
                                "123456789012345678900", "123456789012345678900"},
                      SentValue{"twentyOneDigitsWithAnExponent", "NUMBER", {"1.23456789012345678901e3"},
                                "1234.56789012345678901", "1234.56789012345678901"},
                      SentValue{"smallNegativeNumber", "NUMBER", {"-1E-10"}, "-0.0000000001", "-0.0000000001"},
                      SentValue{"largestNumber", "NUMBER", {"9.99e125"}, "999" + QString(123, u'0'),
                                "999" + QString(123, u'0')},
                      SentValue{"floatWithAnExponent", "FLOAT", {"2.5e-3"}, "0.0025", "0.0025"},
                      // An emptied box is NULL for every type.
                      SentValue{"numberCleared", "NUMBER", {"5", ""}, QVariant(), "NULL"},
                      SentValue{"floatCleared", "FLOAT", {"5", ""}, QVariant(), "NULL"},
                      SentValue{"dateCleared", "DATE", {"2024-03-31", ""}, QVariant(), "NULL"},
                      SentValue{"booleanCleared", "PL/SQL BOOLEAN", {"yes", ""}, QVariant(), "NULL"},
                      SentValue{"textCleared", "VARCHAR2", {"x", ""}, QVariant(), "NULL"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that is no value of its argument's type is refused naming the argument and the text, and
// nothing is sent (the typed dates above hold those given a zone, which a DATE holds none of).
struct RefusedValue {
    const char* name;
    const char* argument;
    const char* type;
    QString typed;
    QString message;
};

class RefusedArgument : public RunnerWithOneArgument, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedArgument, IsRefusedNamingTheArgumentAndTheText)
{
    const RefusedValue& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(c.argument, c.type));
    ASSERT_NO_FATAL_FAILURE(typeAndRun({c.typed}));
    expectRefused(c.message);
}

INSTANTIATE_TEST_SUITE_P(
    SPHelper, RefusedArgument,
    ::testing::Values(
        RefusedValue{"numberWord", "P_SAL", "NUMBER", "abc", "The text \"abc\" given for P_SAL is not a number."},
        RefusedValue{"numberWithAComma", "P_SAL", "NUMBER", "12,5",
                     "The text \"12,5\" given for P_SAL is not a number."},
        RefusedValue{"floatWithTwoPoints", "P_RATE", "FLOAT", "1.5.2",
                     "The text \"1.5.2\" given for P_RATE is not a number."},
        RefusedValue{"numberTooLarge", "P_SAL", "NUMBER", "1e126",
                     "The text \"1e126\" given for P_SAL is a number a NUMBER cannot hold: it keeps magnitudes from "
                     "1E-130 up to but not including 1E126, with at most 39 or 40 significant digits, by the place "
                     "of the point."},
        RefusedValue{"floatTooSmall", "P_RATE", "FLOAT", "-1e-131",
                     "The text \"-1e-131\" given for P_RATE is a number a NUMBER cannot hold: it keeps magnitudes "
                     "from 1E-130 up to but not including 1E126, with at most 39 or 40 significant digits, by the "
                     "place of the point."},
        RefusedValue{"numberWithTooManyDigits", "P_SAL", "NUMBER", "1234567890123456789012345678901234567890.5",
                     "The text \"1234567890123456789012345678901234567890.5\" given for P_SAL is a number a NUMBER "
                     "cannot hold: it keeps magnitudes from 1E-130 up to but not including 1E126, with at most 39 or "
                     "40 significant digits, by the place of the point."}),
    [](const auto& info) { return std::string(info.param.name); });

// A run refused for its argument did not happen: "Value Out", the status bar and the cursor grids
// no longer show the run before it.
TEST_F(RunnerWithOneArgument, ARefusedRunLeavesNothingOfTheRunBefore)
{
    ASSERT_NO_FATAL_FAILURE(open("P_SAL", "NUMBER"));
    server.on(QStringLiteral("{call SCOTT.SET_IT(?)}")).columns({"ENAME"}).row({"KING"});
    const auto panels = [this] {
        QStringList texts;
        for (const QLabel* panel : child<QStatusBar>(*window, "sbr")->findChildren<QLabel*>())
            texts << panel->text();
        return texts;
    };
    const QAbstractItemModel& firstCursor = *child<QTableView>(*window, "dgCur1")->model();
    ASSERT_NO_FATAL_FAILURE(typeAndRun({"5"}));
    ASSERT_EQ(valueOut(), "5");
    ASSERT_EQ(firstCursor.rowCount(), 1);
    ASSERT_TRUE(panels().value(0).startsWith("Executed: SCOTT.SET_IT at  ")) << panels().join('|').toStdString();

    ASSERT_NO_FATAL_FAILURE(typeAndRun({"1e126"}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith("The text \"1e126\" given for P_SAL is a number a NUMBER cannot hold"))
        << ui.messages().first().toStdString();
    EXPECT_EQ(server.statements().filter(QStringLiteral("call")), QStringList());
    EXPECT_EQ(valueOut(), QString());
    EXPECT_EQ(firstCursor.rowCount(), 0);
    EXPECT_EQ(panels(), (QStringList{QString(), QString()}));
}

} // namespace
