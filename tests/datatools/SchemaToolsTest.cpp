// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/BandedReport.h"
#include "datatools/frmReport.h"
#include "datatools/frmSrchObject.h"
#include "db/Recordset.h"
#include "datatools/frmStatistics.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "support/ScreenFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the object search, column statistics and schema report dialogs against scripted server
// answers, and the banded report code directly, without a server. A dialog test registers answers
// keyed by statement text, hands the dialog the fixture's connection, drives its widgets, then
// compares what they show with the statements, binds and messages that were recorded. Answers have
// to be registered before the step that sends the statement; for the schema list that step is
// setDbc. The SQL constants are thus part of the expected behaviour, so rewording a dialog's query
// means changing its text here too.
QStringList col(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// Members are destroyed in reverse order, so the connection is released while the server and the
// harness still exist. Dialogs are locals of the tests and go before all three.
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

// Each of the four UNION branches has its own marker, so the search text is bound four times. A
// result's column names come from the first branch, and column hits put owner.table into owner.
// The text is bound as it stands between the percent signs, so an underscore in it still matches
// any one character.
const QString likeSearch = QStringLiteral(
    "SELECT owner, object_name, object_type FROM SYS.ALL_OBJECTS WHERE object_name LIKE '%' || ? || '%'"
    " UNION SELECT owner || '.' || table_name owner, column_name object_name, 'COLUMN' object_type"
    " FROM SYS.ALL_TAB_COLUMNS WHERE column_name LIKE '%' || ? || '%'"
    " UNION SELECT owner, constraint_name object_name, 'CONSTRAINT' object_type"
    " FROM SYS.ALL_CONSTRAINTS WHERE constraint_name LIKE '%' || ? || '%'"
    " UNION SELECT username owner, username object_name, 'SCHEMA' object_type"
    " FROM SYS.ALL_USERS WHERE username LIKE '%' || ? || '%'");

// Same four branches and result shape as the LIKE search, but over the DBA views and with plain
// equality, so wildcards in the text have no special meaning here.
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
    // Typed in lower case to show that the bind is upper-cased. As a pattern, E_P fits all three
    // scripted names: EMP, EMPNO and PK_EMP.
    dialog.txtSrchObj->setText(QStringLiteral("e_p"));
    dialog.searchObjects();

    const auto* run = server.lastMatching(QStringLiteral("ALL_OBJECTS"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->binds, QVariantList(4, QStringLiteral("E_P")));
    auto* grid = dialog.msfgSrchObject;
    // Row 0 holds the column headings, so three records make four grid rows and the first record
    // is at row 1.
    ASSERT_EQ(grid->rows(), 4);
    ASSERT_EQ(grid->cols(), 3);
    EXPECT_EQ(grid->textMatrix(0, 1), "OBJECT_NAME");
    EXPECT_EQ(grid->textMatrix(2, 0), "SCOTT.EMP");
    EXPECT_EQ(grid->textMatrix(3, 2), "CONSTRAINT");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ObjectSearch, ExactWithDbaViewsAndNoMatchLeavesOnlyTheNoRecordsCell)
{
    // The first search must put rows into the grid, so that the second one proves old rows and
    // columns are removed and not just left unfilled.
    server.on(likeSearch).columns(col({"OWNER", "OBJECT_NAME", "OBJECT_TYPE"})).rows({{"A", "B", "C"}, {"D", "E", "F"}});
    server.on(exactDbaSearch).columns(col({"OWNER", "OBJECT_NAME", "OBJECT_TYPE"}));
    frmSrchObject dialog;
    dialog.setDbc(conn);
    dialog.searchObjects();
    ASSERT_EQ(dialog.msfgSrchObject->rows(), 3);
    // An untouched search box still runs the query, with all four markers bound.
    EXPECT_EQ(server.lastMatching(QStringLiteral("ALL_OBJECTS"))->binds, QVariantList(4, QString()));

    // The option switches LIKE to equality and the check box switches the ALL views to the DBA
    // views; both are needed to reach the second scripted statement.
    dialog.optSearch1->setChecked(true);
    dialog.chkDBA->setChecked(true);
    dialog.searchObjects();
    EXPECT_NE(server.lastMatching(QStringLiteral("DBA_OBJECTS")), nullptr);
    // With no match the grid shrinks from 3 by 3 to a single cell, so the headings go as well and
    // the text takes their place at (0, 0).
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
    // An assertion that ends the test, because front() on an empty list would be undefined
    // behaviour.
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
    // Ties go to the even last digit: 1.23455 scales to 12345.5 and gives 12346, 1.23445 scales to
    // 12344.5 and gives 12344, and 0.00005 scales to 0.5 and gives 0. The last case shows that
    // large values keep their digits and do not switch to exponent form.
    const RoundCase cases[] = {{1.23456, "1.2346"}, {1.23455, "1.2346"},  {1.23445, "1.2344"},
                               {2.00004, "2"},      {-3.99995, "-4"},     {0.00005, "0"},
                               {1.52415, "1.5242"}, {123456789.5, "123456789.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(datatools::statisticText(datatools::roundStatistic(c.value)), c.shown) << c.value;
}

const QString schemaList = QStringLiteral("select username object_name from sys.all_users order by 1 asc");

// Cases are filled by position, so the field order matters: the fourth-power sum comes before the
// cubed one, and the maximum is the last answer although it is fifth among the shown texts.
struct StatCase {
    const char* what;
    // Answers of the four aggregate queries; an empty list answers no rule (no row).
    QVariantList avg, stddev, stdErr, moment, sums4, sums3, max;
    // Average, Standard Deviation, Variance, Std Error, Maximum, Kurtosis, Skewness
    QStringList shown;
};

// OnServer already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Statistics : public OnServer, public ::testing::WithParamInterface<StatCase> {};

TEST_P(Statistics, ShowsEachTickedStatistic)
{
    const StatCase& c = GetParam();
    server.on(schemaList).columns(col({"OBJECT_NAME"})).rows({{"SCOTT"}});
    // The column name is sent in double quotes, which keeps its lower case in Oracle; unquoted it
    // would be folded to AMOUNT.
    server.on(QStringLiteral("SELECT AVG(\"amount\") avrg FROM SCOTT.T")).columns(col({"AVRG"})).row(c.avg);
    server.on(QStringLiteral("SELECT STDDEV(\"amount\") stdev FROM SCOTT.T")).columns(col({"STDEV"})).row(c.stddev);
    server.on(QStringLiteral("SELECT STDDEV(\"amount\") stdev, COUNT(\"amount\") cnt FROM SCOTT.T"))
        .columns(col({"STDEV", "CNT"}))
        .row(c.stdErr);
    server.on(QStringLiteral("SELECT MAX(\"amount\") maximum FROM SCOTT.T")).columns(col({"MAXIMUM"})).row(c.max);
    // Mean, deviation and count for the two moment statistics come from this one query; the power
    // sums below then take the mean as their bind.
    server.on(QStringLiteral("SELECT AVG(\"amount\") avrg, STDDEV(\"amount\") std, COUNT(\"amount\") cnt FROM SCOTT.T"))
        .columns(col({"AVRG", "STD", "CNT"}))
        .row(c.moment);
    server.on(QStringLiteral("SELECT SUM(POWER(\"amount\" - ?, 4)) skn FROM SCOTT.T")).columns(col({"SKN"})).row(c.sums4);
    server.on(QStringLiteral("SELECT SUM(POWER(\"amount\" - ?, 3)) skn FROM SCOTT.T")).columns(col({"SKN"})).row(c.sums3);

    frmStatistics dialog;
    dialog.setDbc(conn);
    ASSERT_EQ(dialog.cmbSchema->count(), 1);
    // Names are set as edit text, which does not emit activated, so the test does not depend on
    // the table and column lists being filled.
    dialog.cmbSchema->setEditText(QStringLiteral("SCOTT"));
    dialog.cmbTable->setEditText(QStringLiteral("T"));
    dialog.cmbColumn->setEditText(QStringLiteral("amount"));
    dialog.cmdSelAll->click();
    dialog.cmdCalc->click();

    // The order must match StatCase::shown, because the two lists are compared as wholes.
    const QStringList shown = {dialog.txtAvg->text(),      dialog.txtStdev->text(),    dialog.txtVar->text(),
                               dialog.txtStdError->text(), dialog.txtMaximum->text(),  dialog.txtKurtosis->text(),
                               dialog.txtSkewness->text()};
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(ui.messages().isEmpty()) << c.what;
    // The mean that was read must come back as the bind of the power sum. Where no power sum was
    // sent there is nothing to compare, hence the test for null.
    if (const auto* sum = server.lastMatching(QStringLiteral("POWER")))
        EXPECT_EQ(sum->binds.value(0).toDouble(), c.moment.value(0).toDouble()) << c.what;
}

// A default-constructed QVariant is null and plays the part of SQL NULL in the answers.
const QVariant null;
// Sample deviation of 1, 2, 3, 4: the mean is 2.5, the squared distances add up to 5, and 5 is
// divided by n - 1 = 3.
const double sd1to4 = std::sqrt(5.0 / 3.0);

// Kurtosis is the fourth-power sum over (n - 1) * s^4. For 2, 4, 6 the sum is 16 + 0 + 16 = 32 and
// the divisor 2 * 16 = 32, giving 1; the standard error is 2 / sqrt(3) = 1.1547. For 1..4 the
// divisor is 3 * 25 / 9 = 8.3333 and 10.25 / 8.3333 = 1.23. In the third case 1.23456 squared is
// 1.52414, shown as 1.5241, whereas squaring the rounded 1.2346 would show 1.5242. With n = 1 the
// divisor is 0, so both moment boxes stay empty.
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
    // Every statistic's statement ends in this table name, so the one rule makes all of them fail.
    server.onRegex(QStringLiteral("FROM SCOTT\\.T$")).error(QStringLiteral("ORA-00904: invalid identifier"));
    frmStatistics dialog;
    dialog.setDbc(conn);
    dialog.cmbSchema->setEditText(QStringLiteral("SCOTT"));
    dialog.cmbTable->setEditText(QStringLiteral("T"));
    // A quote inside the name has to be doubled in the quoted identifier; the MIN check below
    // looks for exactly that.
    dialog.cmbColumn->setEditText(QStringLiteral("X\"Y"));
    dialog.cmdSelAll->click();
    dialog.cmdCalc->click();
    // Several statements fail in one click but the user sees one message. The MIN statement is
    // still sent, so a failed statistic does not end the run as a Stop does.
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_NE(server.lastMatching(QStringLiteral("MIN\\(\"X\"\"Y\"\\) minimum")), nullptr);
    dialog.cmdCalc->click();
    // The limit of one message applies per click: a second Calculate reports again, which makes
    // two in all.
    EXPECT_EQ(ui.messages().size(), 2);
    // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo tells
    // whether the box would appear along with the dialog.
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
    // A leftover entry, to show when the column list is replaced.
    dialog.cmbColumn->addItem(QStringLiteral("OLD"));
    dialog.cmbSchema->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the test emits it
    // by hand. Index 1 is SCOTT, after HR.
    emit dialog.cmbSchema->activated(1);
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_tables"))->binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(dialog.cmbColumn->count(), 1) << "the column list waits for a table";
    dialog.cmbTable->setCurrentIndex(0);
    emit dialog.cmbTable->activated(0);
    // Bind order follows the markers in the statement: the table first, then the schema.
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_tab_columns"))->binds,
              (QVariantList{QStringLiteral("EMP"), QStringLiteral("SCOTT")}));
    // Still one entry, but now it must be SAL: the list was cleared before filling, otherwise OLD
    // would make it two.
    ASSERT_EQ(dialog.cmbColumn->count(), 1);
    EXPECT_EQ(dialog.cmbColumn->itemText(0), "SAL");
}

// --- schema reports

const QString tablesSql = QStringLiteral("SELECT owner, table_name FROM SYS.ALL_TABLES WHERE owner = ? ORDER BY 1 ASC");

struct ReportCase {
    // Index into frmReport::optReport.
    int option;
    bool invalidOnly;
    QString sql;
    // How many markers the statement has, each bound to the schema name. The column list needs
    // two, as its outer query and its subquery both filter by owner.
    int binds;
    QString emptyMessage;   // none: the report shows nothing at all
    QString caption;
    // Most cases keep this default. The last one sets 19.0.0.0.0, where the sequence report
    // compares max_value with a longer run of nines before showing NONE.
    QString version = QStringLiteral("11.2.0.4.0");
};

class SchemaReports : public OnServer, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SchemaReports, BindTheSchemaAndHandleAnEmptyResult)
{
    const ReportCase& c = GetParam();
    server.setVersion(c.version);
    // The empty answer is good for one run, since the same statement is answered with a row
    // further down.
    server.on(c.sql).columns(col({"X"})).times(1);
    frmReport dialog;
    dialog.setDbc(conn);
    // Lower case on purpose: the name is bound as typed, not upper-cased as the object search does
    // with its text.
    dialog.cmbSchema->setEditText(QStringLiteral("hr"));
    dialog.cmdOK->click();
    // The patterns cover the ways the report statements begin. The schema list, which starts with
    // "select username", matches none of them and so does not disturb the check.
    EXPECT_EQ(server.lastMatching(QStringLiteral("^SELECT owner|^SELECT c\\.|^SELECT table_name|^SELECT sequence")), nullptr)
        << "no option chosen: nothing runs";
    dialog.optReport[c.option]->click();
    dialog.chkInvalidObjects->setChecked(c.invalidOnly);
    dialog.cmdOK->click();
    const QStringList ran = server.statements();
    ASSERT_TRUE(ran.contains(c.sql)) << ran.join('\n').toStdString();
    // The report's query must be the last thing sent, with the schema in each of its markers.
    EXPECT_EQ(server.events().back().binds, QVariantList(c.binds, QStringLiteral("hr")));
    EXPECT_EQ(ui.messages(), c.emptyMessage.isEmpty() ? QStringList() : QStringList{c.emptyMessage});

    // With rows, the preview opens under the layout's caption.
    ui.clear();
    // One column serves for all reports, because only the opening of the preview and its caption
    // are checked.
    server.on(c.sql).columns(col({"TABLE_NAME"})).row({"EMP"});
    dialog.cmdOK->click();
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().front().kind, test::UiHarness::Kind::Modal);
    EXPECT_EQ(ui.shown().front().title, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaReports,
    ::testing::Values(
        ReportCase{0, false, tablesSql, 1, {}, "Table Report"},
        ReportCase{1, false,
                   "SELECT c.table_name, c.column_name, c.data_type, c.data_length, c.data_precision, c.data_scale"
                   " FROM SYS.ALL_TAB_COLUMNS c WHERE c.owner = ? AND c.table_name IN"
                   " (SELECT t.table_name FROM SYS.ALL_TABLES t WHERE t.owner = ?)"
                   " ORDER BY c.table_name ASC, c.column_id ASC",
                   2, {}, "Table and Column List"},
        ReportCase{2, false, "SELECT owner, view_name table_name FROM SYS.ALL_VIEWS WHERE owner = ? ORDER BY 1 ASC", 1,
                   "There are no views for schema hr", "View Report"},
        ReportCase{3, false,
                   "SELECT owner, object_name, object_type, created FROM SYS.ALL_OBJECTS WHERE owner = ?"
                   " ORDER BY 1 ASC, 3 ASC, 2 ASC",
                   1, "There are no objects to list", "List of Database Objects"},
        ReportCase{3, true,
                   "SELECT owner, object_name, object_type, created FROM SYS.ALL_OBJECTS WHERE owner = ?"
                   " AND status = 'INVALID' ORDER BY 1 ASC, 3 ASC, 2 ASC",
                   1, "There are no objects to list", "List of Database Objects"},
        ReportCase{4, false,
                   "SELECT table_name, constraint_name, DECODE(constraint_type, 'P', 'PRIMARY KEY', 'R', 'FOREIGN KEY',"
                   " 'U', 'UNIQUE KEY', 'C', 'CHECK', constraint_type) constraint_type FROM SYS.ALL_CONSTRAINTS"
                   " WHERE owner = ? ORDER BY 1 ASC, 2 ASC",
                   1, "There are no constraints to list", "Tables and Constraints"},
        ReportCase{5, false,
                   "SELECT sequence_name, min_value, DECODE(max_value, 999999999999999999999999999, 'NONE',"
                   " TO_CHAR(max_value)) Maximum_Value, increment_by, DECODE(cycle_flag, 'N', 'NO', cycle_flag) cycle,"
                   " DECODE(order_flag, 'N', 'NO', order_flag) order_yn, cache_size, last_number"
                   " FROM SYS.ALL_SEQUENCES WHERE sequence_owner = ?",
                   1, "There are no sequences for schema hr", "Sequence Report"},
        ReportCase{5, false,
                   "SELECT sequence_name, min_value, DECODE(max_value, 9999999999999999999999999999, 'NONE',"
                   " TO_CHAR(max_value)) Maximum_Value, increment_by, DECODE(cycle_flag, 'N', 'NO', cycle_flag) cycle,"
                   " DECODE(order_flag, 'N', 'NO', order_flag) order_yn, cache_size, last_number"
                   " FROM SYS.ALL_SEQUENCES WHERE sequence_owner = ?",
                   1, "There are no sequences for schema hr", "Sequence Report", QStringLiteral("19.0.0.0.0")}));

TEST_F(OnServer, TheInvalidObjectsBoxShowsOnlyWithTheObjectsReportAndKeepsItsTick)
{
    frmReport dialog;
    // No connection is set: switching between options touches widgets only.
    dialog.optReport[3]->click();
    EXPECT_TRUE(dialog.chkInvalidObjects->isVisibleTo(&dialog));
    dialog.chkInvalidObjects->setChecked(true);
    dialog.optReport[5]->click();
    EXPECT_FALSE(dialog.chkInvalidObjects->isVisibleTo(&dialog));
    dialog.optReport[3]->click();
    EXPECT_TRUE(dialog.chkInvalidObjects->isVisibleTo(&dialog));
    // Hiding the box must not clear it, so the choice survives a detour through another report.
    EXPECT_TRUE(dialog.chkInvalidObjects->isChecked());
}

namespace report = datatools::report;

TEST(BandedReport, PaginatesRowsAndPlacesTheReportFooter)
{
    const report::Layout layout = report::drTable();   // headers 1392 + 360, rows 288, footers 435 + 528
    // Sizes are in twips, 1440 to the inch, so 2880 is a one-inch margin at the top and at the
    // bottom. The 1392 of the report header is taken from the first page alone.
    const int a4 = 16838;                              // body: 16838 - 2880 - 360 - 435 = 13163
    struct Case {
        qsizetype rows;
        std::vector<qsizetype> perPage;
        // True when the last rows leave less than 528 free, so the report footer gets a page
        // without rows. For 40 rows, 1392 + 40 * 288 = 12912, and adding 528 gives 13440, more
        // than 13163.
        bool extraFooterPage;
    };
    const Case cases[] = {
        {0, {0}, false},             // headers and report footer only
        {39, {39}, false},           // 1392 + 39 * 288 + 528 = 13152 fits
        {40, {40}, true},            // (13163 - 1392) / 288 = 40 rows, but then no room for 528
        {41, {40, 1}, false},
        {40 + 45, {40, 45}, true},   // 13163 / 288 = 45 on later pages
        {40 + 43, {40, 43}, false},  // 43 * 288 + 528 = 12912 fits
    };
    for (const Case& c : cases) {
        const auto pages = report::paginate(layout, c.rows, a4);
        std::vector<qsizetype> perPage;
        qsizetype next = 0;
        for (const auto& page : pages) {
            // A page without rows is left out of the comparison unless it is the sole page, as
            // with an empty result; the page count below covers the footer page.
            if (page.rowCount > 0 || pages.size() == 1) {
                EXPECT_EQ(page.firstRow, next) << c.rows;
                perPage.push_back(page.rowCount);
            }
            // Each page must start where the one before ended, so no row is lost or printed twice.
            next += page.rowCount;
        }
        EXPECT_EQ(perPage, c.perPage) << c.rows;
        EXPECT_TRUE(pages.front().reportHeader);
        EXPECT_TRUE(pages.back().reportFooter);
        EXPECT_EQ(pages.size(), c.perPage.size() + (c.extraFooterPage ? 1 : 0)) << c.rows;
    }
}

TEST(BandedReport, LabelCodesGiveDateTimePageAndPages)
{
    // A fixed moment keeps the expected texts independent of the clock.
    const QDateTime now(QDate(2026, 3, 7), QTime(14, 5, 9));
    report::Element e;
    e.text = QStringLiteral("of");
    EXPECT_EQ(report::labelText(e, 2, 5, now), "of");
    // The element still has its text "of"; once a code is set, the code decides what is printed.
    e.code = report::Code::Page;
    EXPECT_EQ(report::labelText(e, 2, 5, now), "2");
    e.code = report::Code::Pages;
    EXPECT_EQ(report::labelText(e, 2, 5, now), "5");
    e.code = report::Code::Date;
    // The expected text is built with the default locale too, so the test holds whatever the
    // machine's regional settings are.
    EXPECT_EQ(report::labelText(e, 2, 5, now), QLocale().toString(now.date(), QLocale::ShortFormat));
    e.code = report::Code::Time;
    EXPECT_EQ(report::labelText(e, 2, 5, now), QLocale().toString(now.time(), QLocale::LongFormat));
}

TEST(BandedReport, EachRunBuildsItsOwnLayout)
{
    report::Layout first = report::drSchemaObjects();
    // Changes this copy only. If the layouts were shared, the changed title would turn up in the
    // next report, which the following line rules out.
    first.setLabel(QStringLiteral("lblTitle"), QStringLiteral("List of Invalid Objects"));
    EXPECT_EQ(report::drSchemaObjects().find(QStringLiteral("lblTitle"))->text, "List of All Objects");
    EXPECT_EQ(report::drViews().sections[report::ReportHeader].elements.front().text, "LIST OF VIEWS");
    EXPECT_EQ(report::drTable().sections[report::ReportHeader].elements.front().text, "LIST OF TABLES");
    // An unknown label name throws instead of being ignored, so a misspelt name cannot pass
    // unnoticed.
    EXPECT_THROW(first.setLabel(QStringLiteral("lblNone"), {}), std::out_of_range);
}

TEST(BandedReport, RendersTheFirstPageToPng)
{
    db::Recordset rows;
    rows.appendField({QStringLiteral("TABLE_NAME"), db::DataType::VarChar});
    rows.open();
    // Sixty rows split into 40 and 20, and the report footer fits below the 20, hence two pages.
    for (int i = 0; i < 60; ++i) {
        rows.addNew();
        rows.setValue(0, QStringLiteral("T%1").arg(i));
    }
    report::Layout layout = report::drTable();
    layout.setLabel(QStringLiteral("lblSchema"), QStringLiteral("SCOTT"));
    const auto pages = report::paginate(layout, rows.rowCount(), 16838);
    ASSERT_EQ(pages.size(), 2u);

    const double dpi = 96;
    // At 96 dpi one pixel is 15 twips, so the A4 page of 11906 by 16838 twips becomes 794 by 1123
    // pixels.
    QImage image(qRound(11906 * dpi / 1440), qRound(16838 * dpi / 1440), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        report::renderPage(painter, layout, rows, pages, 0, QDateTime::currentDateTime(), dpi / 1440);
    }
    const QString path = test::screenFile(QStringLiteral("report-first-page.png"));
    ASSERT_TRUE(image.save(path));
    // The checks read the file back, so they cover the written PNG and not just the image in
    // memory.
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // Ink inside the margins (the title), none in the top margin, and a page footer near the bottom.
    const auto inkIn = [&](int top, int bottom) {
        // The bottom line is excluded, and any pixel that is not pure white counts as ink.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < saved.width(); ++x)
                if (saved.pixelColor(x, y) != Qt::white)
                    return true;
        return false;
    };
    const int margin = qRound(1440 * dpi / 1440);
    EXPECT_FALSE(inkIn(0, margin - 2));
    EXPECT_TRUE(inkIn(margin, margin + 30));
    EXPECT_TRUE(inkIn(saved.height() - margin - 30, saved.height() - margin));
}

} // namespace

namespace {

// A search or a statistic the server holds keeps the dialog turning; Stop ends it, said once:
// the search shows the server's cancel, the statistics (a query per statistic) say which one
// was stopped and send none after it.
TEST_F(OnServer, AHeldSearchOrStatisticEndsWithStop)
{
    frmSrchObject search;
    search.setDbc(conn);
    frmStatistics statistics;
    statistics.setDbc(conn);
    statistics.cmbSchema->setEditText(QStringLiteral("SCOTT"));
    statistics.cmbTable->setEditText(QStringLiteral("T"));
    statistics.cmbColumn->setEditText(QStringLiteral("amount"));
    statistics.cmdSelAll->click();
    struct HeldCase {
        const char* name;
        // A pattern for the statement to hold. It also counts what was sent afterwards, so for the
        // statistics it has to match every one of their statements, not just the first.
        QString held;
        QDialog* dialog;
        QAbstractButton* button;
        const char* said;   // contained in the one message
    };
    const HeldCase cases[] = {
        {"object search", QStringLiteral("SYS\\.ALL_OBJECTS"), &search, search.OKButton, "The statement was cancelled."},
        {"column statistics", QStringLiteral("FROM SCOTT\\.T$"), &statistics, statistics.cmdCalc,
         "Stopped at Average: nothing after it was sent."},
    };
    ui.answerInNestedLoop();
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.onRegex(c.held).waitForCancel();
        ui.clear();
        c.dialog->show();
        test::expectHeldUntilStop([&] { QTest::mouseClick(c.button, Qt::LeftButton); });
        // One message per Stop; the size is asserted first because the next line indexes the list.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].contains(QLatin1String(c.said))) << ui.messages()[0].toStdString();
        EXPECT_TRUE(c.dialog->isVisible());
        // One Stop ends the whole action: nothing more is sent after it.
        EXPECT_EQ(server.statements().filter(QRegularExpression(c.held)).size(), 1);
        // Each case starts with an empty record, so its count of statements is its own.
        server.clearEvents();
    }
}

} // namespace
