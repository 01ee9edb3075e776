// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmDbInformation.h"
#include "widgets/ListView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Drives the database information window against a scripted server and reads the results back from
// its text boxes. The tests script answers per statement, open the window or switch its tab to
// trigger the load, and settle before reading a box. A later refresh meets the next scripted
// answer, which is how a count that first succeeds and then fails is staged. One test also
// compares the SQL texts themselves, without a window.
class frmDbInformationTest : public monitortest::MonitorTest {
protected:
    static QLineEdit& box(const QWidget& window, const char* name) { return find<QLineEdit>(window, name); }
};

TEST_F(frmDbInformationTest, AFailedCountShowsItsReasonNotTheOldValue)
{
    // This answer is used up by the load, so the refresh further down gets the error scripted next
    // for the same statement.
    server.on("SELECT count(*) cnt from sys.dba_users").times(1).columns({"CNT"}).row({42});
    server.on("SELECT count(*) cnt from sys.dba_users").error("ORA-00942: table or view does not exist");
    // A count that comes back as NULL is neither zero nor an error: its box stays empty and the
    // tooltip gives the reason.
    server.on("SELECT count(*) cnt from  sys.dba_objects").columns({"CNT"}).row({QVariant()});
    server.on(frmDbInformation::objectsPerSchemaSql()).columns({"SCHEMA", "Object Count"}).rows({{"HR", 34}, {"SYS", 9001}});
    auto window = open<frmDbInformation>(conn);
    EXPECT_EQ(box(*window, "txtOverview_0").text(), "42");
    EXPECT_EQ(box(*window, "txtOverview_11").text(), "");
    EXPECT_EQ(box(*window, "txtOverview_11").toolTip(), "The server returned no value (NULL).");
    EXPECT_EQ(find<widgets::ListView>(*window, "lvOverview").itemCount(), 2);

    window->ButtonClick(1);
    settle(*window);
    EXPECT_EQ(box(*window, "txtOverview_0").text(), "");
    EXPECT_EQ(box(*window, "txtOverview_0").toolTip(), "ORA-00942: table or view does not exist");
    EXPECT_TRUE(ui.shown().isEmpty());
    // Looked up with findChild because a missing button is the expected outcome here, and
    // findChild reports that as null.
    EXPECT_EQ(window->findChild<QPushButton*>("cmdOvr_12"), nullptr);
}

TEST_F(frmDbInformationTest, TablesAndColumnsBoxTakesBothFreshCounts)
{
    server.on(frmDbInformation::tableCountSql()).times(1).columns({"CNT"}).row({250});
    server.on(frmDbInformation::tableCountSql()).error("ORA-01031: insufficient privileges");
    server.on(frmDbInformation::columnCountSql()).columns({"CNT"}).row({3100});
    auto window = open<frmDbInformation>(conn);
    find<QTabWidget>(*window, "tbAll").setCurrentIndex(1);
    settle(*window);
    EXPECT_EQ(box(*window, "txtTable_0").text(), "250 / 3100");

    window->ButtonClick(1);
    settle(*window);
    // The column count still answers 3100, but half a pair would mislead, so one failed count
    // empties the whole box.
    EXPECT_EQ(box(*window, "txtTable_0").text(), "");
    EXPECT_EQ(box(*window, "txtTable_0").toolTip(), "ORA-01031: insufficient privileges");
}

TEST_F(frmDbInformationTest, TablesAreMatchedByOwnerAndName)
{
    QMap<int, QString> counts;
    for (const frmDbInformation::Count& c : frmDbInformation::tableCounts())
        counts[c.box] = c.countSql;
    EXPECT_EQ(counts[4], "SELECT count(*) cnt from sys.dba_tables where nested <> 'NO'");
    // Comparing owner and name together matters when schemas share table names: an indexed HR.EMP
    // must not hide an unindexed SCOTT.EMP.
    EXPECT_EQ(counts[7], "select count(*) cnt from ( SELECT owner, table_name from sys.dba_tables minus SELECT"
                         " table_owner, table_name from sys.dba_indexes)");
    // Grouped by both columns, HR.EMP with 2 indexes and SCOTT.EMP with 3 give a maximum of 3;
    // grouped by name alone they would give 5.
    EXPECT_EQ(counts[14], "select max(cnt) cnt from (select table_owner, table_name, count(*) cnt from sys.dba_indexes"
                          " group by table_owner, table_name)");

    server.on(frmDbInformation::tableCountSql()).columns({"CNT"}).row({1});
    auto window = open<frmDbInformation>(conn);
    find<QTabWidget>(*window, "tbAll").setCurrentIndex(1);
    settle(*window);
    server.clearEvents();
    find<QPushButton>(*window, "cmdTable_15").click();
    settle(*window);
    ASSERT_EQ(server.statements().size(), 1);
    // Comparing with the maximum in the having clause keeps tables that tie for the most
    // constraints, and the ordering keeps each table's rows together.
    EXPECT_EQ(server.statements()[0],
              "select * from sys.dba_constraints where (owner, table_name) in (select owner, table_name from"
              " sys.dba_constraints group by owner, table_name having count(*) = (select max(cnt) cnt from (select"
              " owner, table_name, count(*) cnt from sys.dba_constraints group by owner, table_name))) order by owner,"
              " table_name");
}
