// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "plsql/frmSPHelper.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/TypedDates.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <tuple>

namespace {

// A person types a date into a procedure's DATE argument, in a desktop time zone, and runs it.
class TypedArgument : public plsqltest::PlsqlTest,
                      public ::testing::WithParamInterface<std::tuple<test::Place, test::TypedDate>> {
protected:
    void SetUp() override
    {
        PlsqlTest::SetUp();
        server.onRegex(QStringLiteral("from all_users")).columns({"USERNAME"}).row({"SCOTT"});
        server.onRegex(QStringLiteral("object_type = 'PROCEDURE'")).columns({"OBJECT_NAME"}).row({"SET_HIRED"});
        server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
            .columns({"POSITION", "ARGUMENT_NAME", "IN_OUT", "DATA_TYPE"})
            .row({1, "P_HIRED", "IN", "DATE"});
        window = std::make_unique<frmSPHelper>();
        window->setUserPwd(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        window->resize(1100, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::waitFor([this] { return QApplication::activeWindow() == window.get(); }));
    }

    test::AtPlace place{std::get<0>(GetParam())};
    test::OdbcBinding binding;   // before the session opens
    std::unique_ptr<frmSPHelper> window;
};

TEST_P(TypedArgument, IsBoundAsItsFieldsOrRefusedBeforeTheCall)
{
    const test::TypedDate& typed = std::get<1>(GetParam());
    auto& tree = *child<QTreeWidget>(*window, "tvProc");
    QTreeWidgetItem* procedure =
        tree.findItems(QStringLiteral("SET_HIRED"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(procedure, nullptr);
    tree.scrollToItem(procedure);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(procedure).center());
    auto& params = *child<QTableView>(*window, "dgParam");
    ASSERT_TRUE(test::waitFor([&] { return params.model()->rowCount() == 1; }));

    const QModelIndex valueIn = params.model()->index(0, frmSPHelper::ColValueIn);
    QTest::mouseClick(params.viewport(), Qt::LeftButton, {}, params.visualRect(valueIn).center());
    QTest::keyClick(params.viewport(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && params.viewport()->isAncestorOf(editor));
    QTest::keyClicks(editor, typed.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    server.clearEvents();

    test::fromEventLoop([&] { test::clickToolButton(*child<QToolBar>(*window, "Toolbar1"), 1); });
    ASSERT_TRUE(test::waitFor([&] { return !window->isRunning(); }));

    const QString valueOut = params.model()->index(0, frmSPHelper::ColValueOut).data().toString();
    if (!typed.bound) {
        EXPECT_EQ(ui.messages(), QStringList{test::notADateMessage(typed.typed, QStringLiteral("P_HIRED"))});
        EXPECT_EQ(server.statements().filter(QStringLiteral("call")), QStringList());
        EXPECT_EQ(valueOut, QString());
        return;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(binding.stampsFor(QStringLiteral("call")), QList<test::StampFields>{*typed.bound});
    EXPECT_EQ(valueOut, typed.shown) << "an IN argument shows the value sent";
}

INSTANTIATE_TEST_SUITE_P(SPHelper, TypedArgument,
                         ::testing::Combine(::testing::ValuesIn(test::places), ::testing::ValuesIn(test::typedDates())),
                         [](const auto& info) {
                             return test::placedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

} // namespace
