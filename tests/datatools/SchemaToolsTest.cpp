// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/frmSrchObject.h"
#include "datatools/frmStatistics.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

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

// --- column statistics

struct RoundCase {
    double value;
    const char* shown;
};

TEST(StatisticText, RoundsToFourPlacesHalfToEvenAndDropsTrailingZeros)
{
    const RoundCase cases[] = {{1.23456, "1.2346"}, {1.23455, "1.2346"},  {1.23445, "1.2344"},
                               {2.00004, "2"},      {-3.99995, "-4"},     {0.00005, "0"},
                               {1.52415, "1.5242"}, {123456789.5, "123456789.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(datatools::statisticText(datatools::roundStatistic(c.value)), c.shown) << c.value;
}

const QString schemaList = QStringLiteral("select username object_name from sys.all_users order by 1 asc");

struct StatCase {
    const char* what;
    // Answers of the four aggregate queries; an empty list answers no rule (no row).
    QVariantList avg, stddev, stdErr, moment, sums4, sums3, max;
    // Average, Standard Deviation, Variance, Std Error, Maximum, Kurtosis, Skewness
    QStringList shown;
};

class Statistics : public OnServer, public ::testing::WithParamInterface<StatCase> {};

TEST_P(Statistics, ShowsEachTickedStatistic)
{
    const StatCase& c = GetParam();
    server.on(schemaList).columns(col({"OBJECT_NAME"})).rows({{"SCOTT"}});
    server.on(QStringLiteral("SELECT AVG(\"amount\") avrg FROM SCOTT.T")).columns(col({"AVRG"})).row(c.avg);
    server.on(QStringLiteral("SELECT STDDEV(\"amount\") stdev FROM SCOTT.T")).columns(col({"STDEV"})).row(c.stddev);
    server.on(QStringLiteral("SELECT STDDEV(\"amount\") stdev, COUNT(\"amount\") cnt FROM SCOTT.T"))
        .columns(col({"STDEV", "CNT"}))
        .row(c.stdErr);
    server.on(QStringLiteral("SELECT MAX(\"amount\") maximum FROM SCOTT.T")).columns(col({"MAXIMUM"})).row(c.max);
    server.on(QStringLiteral("SELECT AVG(\"amount\") avrg, STDDEV(\"amount\") std, COUNT(\"amount\") cnt FROM SCOTT.T"))
        .columns(col({"AVRG", "STD", "CNT"}))
        .row(c.moment);
    server.on(QStringLiteral("SELECT SUM(POWER(\"amount\" - ?, 4)) skn FROM SCOTT.T")).columns(col({"SKN"})).row(c.sums4);
    server.on(QStringLiteral("SELECT SUM(POWER(\"amount\" - ?, 3)) skn FROM SCOTT.T")).columns(col({"SKN"})).row(c.sums3);

    frmStatistics dialog;
    dialog.setDbc(conn);
    ASSERT_EQ(dialog.cmbSchema->count(), 1);
    dialog.cmbSchema->setEditText(QStringLiteral("SCOTT"));
    dialog.cmbTable->setEditText(QStringLiteral("T"));
    dialog.cmbColumn->setEditText(QStringLiteral("amount"));
    dialog.cmdSelAll->click();
    dialog.cmdCalc->click();

    const QStringList shown = {dialog.txtAvg->text(),      dialog.txtStdev->text(),    dialog.txtVar->text(),
                               dialog.txtStdError->text(), dialog.txtMaximum->text(),  dialog.txtKurtosis->text(),
                               dialog.txtSkewness->text()};
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(ui.messages().isEmpty()) << c.what;
    if (const auto* sum = server.lastMatching(QStringLiteral("POWER")))
        EXPECT_EQ(sum->binds.value(0).toDouble(), c.moment.value(0).toDouble()) << c.what;
}

const QVariant null;
const double sd1to4 = std::sqrt(5.0 / 3.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, Statistics,
    ::testing::Values(
        StatCase{"2, 4, 6: standard error s / sqrt(n), n = COUNT of the values (NULLs left out)",
                 {4}, {2}, {2, 3}, {4, 2, 3}, {32}, {0}, {6},
                 {"4", "2", "4", "1.1547", "6", "1", "0"}},
        StatCase{"1..4: kurtosis 10.25 / (3 * s^4)",
                 {2.5}, {sd1to4}, {sd1to4, 4}, {2.5, sd1to4, 4}, {10.25}, {0}, {4},
                 {"2.5", "1.291", "1.6667", "0.6455", "4", "1.23", "0"}},
        StatCase{"variance squares the unrounded deviation",
                 {1}, {1.23456}, {1.23456, 1}, {1, 1.23456, 1}, {0}, {0}, {1},
                 {"1", "1.2346", "1.5241", "1.2346", "1", "", ""}},
        StatCase{"an empty table leaves every box empty",
                 {null}, {null}, {null, 0}, {null, null, 0}, {null}, {null}, {null},
                 {"", "", "", "", "", "", ""}},
        StatCase{"one row: deviation 0, moments undefined",
                 {7}, {0}, {0, 1}, {7, 0, 1}, {0}, {0}, {7},
                 {"7", "0", "0", "0", "7", "", ""}}));

TEST_F(OnServer, AFailingStatisticQueryIsShownOncePerCalculate)
{
    server.onRegex(QStringLiteral("FROM SCOTT\\.T$")).error(QStringLiteral("ORA-00904: invalid identifier"));
    frmStatistics dialog;
    dialog.setDbc(conn);
    dialog.cmbSchema->setEditText(QStringLiteral("SCOTT"));
    dialog.cmbTable->setEditText(QStringLiteral("T"));
    dialog.cmbColumn->setEditText(QStringLiteral("X\"Y"));
    dialog.cmdSelAll->click();
    dialog.cmdCalc->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_NE(server.lastMatching(QStringLiteral("MIN\\(\"X\"\"Y\"\\) minimum")), nullptr);
    dialog.cmdCalc->click();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(dialog.txtSkewness->isVisibleTo(&dialog));
    dialog.cmdUnSelAll->click();
    EXPECT_FALSE(dialog.txtSkewness->isVisibleTo(&dialog));
}

TEST_F(OnServer, ChoosingASchemaAndTableFillsTheListsThroughBinds)
{
    server.on(schemaList).columns(col({"OBJECT_NAME"})).rows({{"HR"}, {"SCOTT"}});
    server.onRegex(QStringLiteral("from sys\\.all_tables where owner = \\?")).columns(col({"OBJECT_NAME"})).rows({{"EMP"}});
    server.onRegex(QStringLiteral("from sys\\.all_tab_columns")).columns(col({"COLUMN_NAME"})).rows({{"SAL"}});
    frmStatistics dialog;
    dialog.setDbc(conn);
    dialog.cmbColumn->addItem(QStringLiteral("OLD"));
    dialog.cmbSchema->setCurrentIndex(1);
    emit dialog.cmbSchema->activated(1);
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_tables"))->binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(dialog.cmbColumn->count(), 1) << "the column list waits for a table";
    dialog.cmbTable->setCurrentIndex(0);
    emit dialog.cmbTable->activated(0);
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_tab_columns"))->binds,
              (QVariantList{QStringLiteral("EMP"), QStringLiteral("SCOTT")}));
    ASSERT_EQ(dialog.cmbColumn->count(), 1);
    EXPECT_EQ(dialog.cmbColumn->itemText(0), "SAL");
}

} // namespace
