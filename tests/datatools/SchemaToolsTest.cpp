// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/frmSrchObject.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

QStringList col(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

class OnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger"));
    }
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
};

const QString likeSearch = QStringLiteral(
    "SELECT owner, object_name, object_type FROM SYS.ALL_OBJECTS WHERE object_name LIKE '%' || ? || '%'"
    " UNION SELECT owner || '.' || table_name owner, column_name object_name, 'COLUMN' object_type"
    " FROM SYS.ALL_TAB_COLUMNS WHERE column_name LIKE '%' || ? || '%'"
    " UNION SELECT owner, constraint_name object_name, 'CONSTRAINT' object_type"
    " FROM SYS.ALL_CONSTRAINTS WHERE constraint_name LIKE '%' || ? || '%'"
    " UNION SELECT username owner, username object_name, 'SCHEMA' object_type"
    " FROM SYS.ALL_USERS WHERE username LIKE '%' || ? || '%'");

const QString exactDbaSearch = QStringLiteral(
    "SELECT owner, object_name, object_type FROM SYS.DBA_OBJECTS WHERE object_name = ?"
    " UNION SELECT owner || '.' || table_name owner, column_name object_name, 'COLUMN' object_type"
    " FROM SYS.DBA_TAB_COLUMNS WHERE column_name = ?"
    " UNION SELECT owner, constraint_name object_name, 'CONSTRAINT' object_type"
    " FROM SYS.DBA_CONSTRAINTS WHERE constraint_name = ?"
    " UNION SELECT username owner, username object_name, 'SCHEMA' object_type"
    " FROM SYS.DBA_USERS WHERE username = ?");

using ObjectSearch = OnServer;

TEST_F(ObjectSearch, LikeBindsTheUpperCaseTextFourTimesAndFillsTheGrid)
{
    server.on(likeSearch)
        .columns(col({"OWNER", "OBJECT_NAME", "OBJECT_TYPE"}))
        .rows({{"SCOTT", "EMP", "TABLE"}, {"SCOTT.EMP", "EMPNO", "COLUMN"}, {"SCOTT", "PK_EMP", "CONSTRAINT"}});
    frmSrchObject dialog;
    dialog.setDbc(conn);
    dialog.txtSrchObj->setText(QStringLiteral("e_p"));
    dialog.searchObjects();

    const auto* run = server.lastMatching(QStringLiteral("ALL_OBJECTS"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->binds, QVariantList(4, QStringLiteral("E_P")));
    auto* grid = dialog.msfgSrchObject;
    ASSERT_EQ(grid->rows(), 4);
    ASSERT_EQ(grid->cols(), 3);
    EXPECT_EQ(grid->textMatrix(0, 1), "OBJECT_NAME");
    EXPECT_EQ(grid->textMatrix(2, 0), "SCOTT.EMP");
    EXPECT_EQ(grid->textMatrix(3, 2), "CONSTRAINT");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ObjectSearch, ExactWithDbaViewsAndNoMatchLeavesOnlyTheNoRecordsCell)
{
    server.on(likeSearch).columns(col({"OWNER", "OBJECT_NAME", "OBJECT_TYPE"})).rows({{"A", "B", "C"}, {"D", "E", "F"}});
    server.on(exactDbaSearch).columns(col({"OWNER", "OBJECT_NAME", "OBJECT_TYPE"}));
    frmSrchObject dialog;
    dialog.setDbc(conn);
    dialog.searchObjects();
    ASSERT_EQ(dialog.msfgSrchObject->rows(), 3);
    EXPECT_EQ(server.lastMatching(QStringLiteral("ALL_OBJECTS"))->binds, QVariantList(4, QString()));

    dialog.optSearch1->setChecked(true);
    dialog.chkDBA->setChecked(true);
    dialog.searchObjects();
    EXPECT_NE(server.lastMatching(QStringLiteral("DBA_OBJECTS")), nullptr);
    EXPECT_EQ(dialog.msfgSrchObject->rows(), 1);
    EXPECT_EQ(dialog.msfgSrchObject->cols(), 1);
    EXPECT_EQ(dialog.msfgSrchObject->textMatrix(0, 0), "No Records Found");
}

TEST_F(ObjectSearch, AFailureIsShownOnce)
{
    server.on(likeSearch).error(QStringLiteral("ORA-00942: table or view does not exist"));
    frmSrchObject dialog;
    dialog.setDbc(conn);
    dialog.searchObjects();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains("ORA-00942"));
}

} // namespace
