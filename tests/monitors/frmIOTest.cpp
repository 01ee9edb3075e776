// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/MonitorSupport.h"
#include "monitors/frmIO.h"
#include "widgets/RecordsetChart.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

// Checks the I/O figures twice: as plain calculations on recordsets built in memory, and as the
// I/O window shows them in its charts and grid. The calculation tests turn rows of file statistics
// into sums and times, while the window tests script the same columns on the fake server and pick
// a tablespace or data file. This column list ties both halves together, since rows are given by
// position in its order. Times go in as hundredths of a second and come out as milliseconds, so 2
// becomes 20.
const QStringList fileStatColumns{"PHYRDS", "PHYWRTS", "PHYBLKRD", "PHYBLKWRT", "AVGIOTIM", "MINIOTIM", "MAXIORTM", "MAXIOWTM"};

// Fields have to be appended before the recordset is opened, and each row is written between
// addNew and update. An empty list gives an open recordset without rows, which the last check of
// the calculation test relies on.
std::unique_ptr<db::Recordset> fileRows(const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const QString& name : fileStatColumns)
        rs->appendField({name, db::DataType::Double, 40});
    rs->open();
    for (const QVariantList& values : rows) {
        rs->addNew();
        for (int i = 0; i < values.size(); ++i)
            rs->setValue(i, values[i]);
        rs->update();
    }
    return rs;
}

// Flattens figures to numbers so that a whole list compares at once. A figure without a value
// becomes -1, which cannot be mistaken for a real count or time in these cases.
QList<double> values(const QList<monitors::Figure>& figures)
{
    QList<double> result;
    for (const monitors::Figure& f : figures)
        result << (f.value.isValid() ? f.value.toDouble() : -1);
    return result;
}

} // namespace

TEST(IoFigures, TimesAreWeightedAveragesAndExtremesNotSums)
{
    struct Case {
        const char* label;
        QList<QVariantList> files;
        QList<double> io;
        QList<double> timing; // ms: average, minimum, max read, max write; -1 for none
    };
    // In the second case the file without I/O has a minimum of 5 and the first file 0, so the
    // minimum is 0; the maxima 30 and 4 become 300 and 40 ms. In the last case the weights add up
    // to zero, so the average is the plain mean of 2 and 4, giving 30 ms, and two NULL minimums
    // leave no minimum.
    const Case cases[] = {
        {"one file", {{10, 5, 20, 6, 2, 1, 7, 9}}, {10, 5, 20, 6}, {20, 10, 70, 90}},
        // 90 operations at 1 and 10 operations at 11: weighted 2 (hundredths), not 12.
        {"three files",
         {{60, 30, 60, 30, 1, 0, 3, 4}, {10, 0, 10, 0, 11, 2, 30, 0}, {0, 0, 0, 0, 0, 5, 0, 0}},
         {70, 30, 70, 30},
         {20, 0, 300, 40}},
        {"no I/O yet", {{0, 0, 0, 0, 2, QVariant(), 0, 0}, {0, 0, 0, 0, 4, QVariant(), 0, 0}}, {0, 0, 0, 0}, {30, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The recordset is a temporary that ends with this statement, so the figures must hold
        // their own values.
        const auto figures = monitors::ioFigures(*fileRows(c.files));
        ASSERT_TRUE(figures) << c.label;
        EXPECT_EQ(values(figures->io), c.io) << c.label;
        EXPECT_EQ(values(figures->timing), c.timing) << c.label;
    }
    // No rows at all gives no figures, unlike rows full of zeros, which give sums of 0.
    EXPECT_FALSE(monitors::ioFigures(*fileRows({})));
}

class frmIOTest : public monitortest::MonitorTest {};

TEST_F(frmIOTest, IoChartsReadTheNamePickedFromTheListAsABind)
{
    server.on("SELECT name from v$tablespace order by 1 asc").columns({"NAME"}).rows({{"SYSTEM"}, {"USERS"}});
    // The quote in this path would end a string literal if the name were pasted into the SQL, so
    // it shows whether the name travels as a bind.
    server.on("SELECT name from v$datafile order by 1 asc").columns({"NAME"}).row({"/u01/o'brien.dbf"});
    server.on(frmIO::bufferWaitsSql()).error("ORA-00942: table or view does not exist");
    server.on(monitortest::sent(frmIO::fileStatSql(frmIO::Kind::Tablespace))).columns(fileStatColumns).row({4, 2, 8, 2, 3, 1, 5, 6});
    server.on(monitortest::sent(frmIO::fileStatSql(frmIO::Kind::DataFile))).columns(fileStatColumns).row({1, 1, 1, 1, 1, 1, 1, 1});
    auto window = open<frmIO>(conn);
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgFileIOX")),
              "x$kcbfwait: ORA-00942: table or view does not exist");
    EXPECT_TRUE(ui.shown().isEmpty());
    // The pattern is a regular expression, hence the escaped question mark. SYSTEM is bound
    // without a click because it comes first in the list.
    const test::FakeEvent* tablespace = server.lastMatching("a.name = \\?");
    ASSERT_NE(tablespace, nullptr);
    EXPECT_EQ(tablespace->binds, QVariantList{"SYSTEM"});
    auto& chart = find<widgets::RecordsetChart>(*window, "chtIO");
    EXPECT_EQ(chart.seriesNames(), QStringList({"phyrds", "phywrts", "phyblkrd", "phyblkwrt"}));
    EXPECT_EQ(chart.categories(), QStringList{"Input / Output"});
    // One file with an average of 3 hundredths keeps that average whatever its weight, which is 30
    // ms.
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msTiming").textMatrix(1, 1), "30");

    find<QRadioButton>(*window, "optDataTbl_1").click();
    settle(*window);
    auto& combo = find<QComboBox>(*window, "cmbObject");
    EXPECT_EQ(combo.currentText(), "/u01/o'brien.dbf");
    server.clearEvents();
    // Qt emits activated for a user's choice and not for a change made in code, so the test emits
    // it itself. The events were cleared just before, so the statement found below comes from this
    // choice and not from the radio button.
    emit combo.activated(0);
    settle(*window);
    const test::FakeEvent* file = server.lastMatching("b.name = \\?");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->binds, QVariantList{"/u01/o'brien.dbf"});
}

// The timing chart and its grid name a tablespace's figures as its totals are named (AvgIO,
// minio, maxreadtime, maxwritetime), and a data file's by its own columns; the figures are the
// I/O-weighted mean, the minimum and the maxima over the files, in milliseconds, either way.
TEST_F(frmIOTest, TheTimingFiguresCarryTheNamesOfTheirKind)
{
    server.on("SELECT name from v$tablespace order by 1 asc").columns({"NAME"}).row({"USERS"});
    server.on("SELECT name from v$datafile order by 1 asc").columns({"NAME"}).row({"/u01/users01.dbf"});
    // Two files of USERS: 30 operations at 1 and 10 at 5 hundredths weigh to 2.
    server.on(monitortest::sent(frmIO::fileStatSql(frmIO::Kind::Tablespace)))
        .columns(fileStatColumns)
        .rows({{20, 10, 20, 10, 1, 1, 4, 6}, {10, 0, 10, 0, 5, 2, 9, 3}});
    server.on(monitortest::sent(frmIO::fileStatSql(frmIO::Kind::DataFile)))
        .columns(fileStatColumns)
        .row({20, 10, 20, 10, 1, 1, 4, 6});
    auto window = open<frmIO>(conn);
    // The grid shows the series names with just the first letter in upper case, so AvgIO becomes
    // Avgio. For the tablespace, (30 * 1 + 10 * 5) / 40 is 2, or 20 ms; the minimum of 1 and 2 is
    // 10 ms, and the maxima 9 and 6 are 90 and 60 ms.
    const struct {
        const char* option;
        QStringList series;
        QStringList gridNames;
        QStringList values;
    } kinds[] = {
        {"optDataTbl_0", {"AvgIO", "minio", "maxreadtime", "maxwritetime"},
         {"Avgio", "Minio", "Maxreadtime", "Maxwritetime"}, {"20", "10", "90", "60"}},
        {"optDataTbl_1", {"avgiotim", "miniotim", "maxiortm", "maxiowtm"},
         {"Avgiotim", "Miniotim", "Maxiortm", "Maxiowtm"}, {"10", "10", "40", "60"}},
    };
    for (const auto& kind : kinds) {
        // The checks below carry no label of their own, so the trace tells which kind failed.
        SCOPED_TRACE(kind.option);
        find<QRadioButton>(*window, kind.option).click();
        settle(*window);
        auto& combo = find<QComboBox>(*window, "cmbObject");
        emit combo.activated(0);
        settle(*window);
        EXPECT_EQ(find<widgets::RecordsetChart>(*window, "chtTiming").seriesNames(), kind.series);
        const auto& grid = find<widgets::FlexGrid>(*window, "msTiming");
        QStringList names;
        QStringList values;
        // Row 0 holds the headings, so the four figures are in rows 1 to 4.
        for (int row = 1; row <= 4; ++row) {
            names << grid.textMatrix(row, 0);
            values << grid.textMatrix(row, 1);
        }
        EXPECT_EQ(names, kind.gridNames);
        EXPECT_EQ(values, kind.values);
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}
