// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/MonitorSupport.h"
#include "monitors/frmLatchMonitor.h"
#include "widgets/ListView.h"

namespace {

// Covers the latch summary as a calculation and the latch window that shows it. The calculation
// tests feed one row of totals and look figures up by name; the window tests script the same
// columns and then read the summary, children and session wait grids. A percentage whose divisor
// is zero has no value, which the window spells out as text. The order of this list gives the
// meaning of the positional rows below.
const QStringList totalsColumns{"LATCH_GETS", "LATCH_MISSES", "LATCH_SLEEPS", "SPIN_MISSES", "LIB_CACHE_LATCH_GETS",
                                "REDO_LATCH_GETS", "BUFFER_LATCH_GETS", "LIB_CACHE_LATCH_MISSES", "REDO_LATCH_MISSES",
                                "BUFFER_LATCH_MISSES", "LIB_CACHE_LATCH_SLEEPS", "REDO_LATCH_SLEEPS",
                                "BUFFER_LATCH_SLEEPS"};

// Builds a recordset with a single row. Values are set by index, so they must follow the order of
// totalsColumns: the three group gets come before the group misses, and those before the group
// sleeps.
std::unique_ptr<db::Recordset> totals(const QVariantList& values)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const QString& name : totalsColumns)
        rs->appendField({name, db::DataType::Double, 40});
    rs->open();
    rs->addNew();
    for (int i = 0; i < values.size(); ++i)
        rs->setValue(i, values[i]);
    rs->update();
    return rs;
}

// An unknown name is reported as a failure before the empty value is returned; otherwise a
// misspelt name would pass for a figure that has no value.
QVariant figure(const QList<monitors::Figure>& figures, const QString& name)
{
    for (const monitors::Figure& f : figures)
        if (f.name == name)
            return f.value;
    ADD_FAILURE() << "no figure " << name.toStdString();
    return {};
}

} // namespace

TEST(LatchSummary, PercentagesComeFromTheSumsAndAGroupWithoutGetsHasNoValue)
{
    struct Case {
        const char* name;
        QVariant expected;
    };
    // 1000 gets, 50 misses, 10 sleeps; library cache 200/20/4; no redo latch gets; buffer 400/0/0.
    const auto rs = totals({1000, 50, 10, 40, 200, 0, 400, 20, 0, 0, 4, 0, 0});
    const QList<monitors::Figure> summary = monitors::latchSummary(*rs);
    // Stops the test on a wrong size, because summary[20] is read further down.
    ASSERT_EQ(summary.size(), 21);
    // Misses and sleeps are both taken relative to gets: 50 / 1000 is 5 %, 10 / 1000 is 1 %, and
    // for the library cache 20 / 200 is 10 % and 4 / 200 is 2 %. The redo group would divide by
    // zero and has no value, whereas 0 / 400 for the buffer cache is a true 0 %.
    const Case cases[] = {
        {" Latch Miss % ", 5.0},         {" Latch Sleep % ", 1.0},       {"Lib Cache Latch Miss %", 10.0},
        {"Redo Latch Miss %", QVariant()}, {"Buffer Cache Latch Miss %", 0.0}, {"Lib_Cache_Sleep_%", 2.0},
        {"Redo_Latch_Sleeps_%", QVariant()}, {"Cache_Buffer_Sleeps_%", 0.0}, {"spin_misses", 40},
    };
    for (const Case& c : cases) {
        const QVariant value = figure(summary, c.name);
        // Validity is compared first because an invalid QVariant converts to 0.0 and would look
        // like a real 0 %.
        EXPECT_EQ(value.isValid(), c.expected.isValid()) << c.name;
        if (c.expected.isValid()) {
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble()) << c.name;
        }
    }
    EXPECT_EQ(summary[3].name, " Latch Miss % ");
    EXPECT_EQ(summary[20].name, "Cache_Buffer_Sleeps_%");
}

class frmLatchMonitorTest : public monitortest::MonitorTest {};

TEST_F(frmLatchMonitorTest, LatchMonitorShowsNoValueAndTheChildrenOfLatchZero)
{
    server.on(monitors::latchTotalsSql()).columns(totalsColumns).row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Latch number 0 is a valid key and must not be taken for a missing one, while the x in the
    // second row cannot be read as a number.
    server.on(frmLatchMonitor::latchDetailSql()).columns({"LATCH#", "NAME", "GETS"}).rows({{0, "latch wait list", 0}, {"x", "?", 0}});
    server.on(frmLatchMonitor::latchChildrenSql(0)).columns({"LATCH#", "CHILD#", "LEVEL#", "LATCH_NAME"}).row({0, 1, 3, "latch wait list"});
    auto window = open<frmLatchMonitor>(conn);
    auto& summary = find<widgets::FlexGrid>(*window, "msfgSummary");
    EXPECT_EQ(summary.textMatrix(4, 0), " Latch Miss % ");
    // With 0 gets the percentage cannot be formed, but the plain count in row 1 still shows 0. Row
    // 4 is summary[3], one further down because of the heading row.
    EXPECT_EQ(summary.textMatrix(4, 1), "No Value");
    EXPECT_EQ(summary.textMatrix(1, 1), "0");

    auto& detail = find<widgets::ListView>(*window, "lvDetail");
    detail.setCurrentItem(detail.item(0));
    // Making an item current in code is not a click, so the signal is emitted by hand, with the
    // item made current first as a real click would.
    emit detail.itemClicked(detail.item(0), 0);
    settle(*window);
    EXPECT_EQ(server.statements().last(), frmLatchMonitor::latchChildrenSql(0));
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgChildren").textMatrix(1, 3), "latch wait list");

    server.clearEvents();
    detail.setCurrentItem(detail.item(1));
    emit detail.itemClicked(detail.item(1), 0);
    settle(*window);
    EXPECT_TRUE(server.statements().isEmpty()) << "a latch number that is not a number sends nothing";
}

TEST_F(frmLatchMonitorTest, LatchWaitsAreReadByTheEventsOfTheServersVersion)
{
    struct Case {
        const char* version;
        QString expected;
    };
    // Oracle 9 reports these waits under the single event latch free; from version 10 many latches
    // have events of their own, so the match has to be by prefix.
    const Case cases[] = {
        {"09.02.0080", "SELECT sid waiting_sid, l.name latch, p3 sleeps from v$latchname l, v$session_wait w "
                       " where w.event = 'latch free' and l.latch# = w.p2 order by 2,3 "},
        {"10.02.0010", "SELECT sid waiting_sid, l.name latch, p3 sleeps from v$latchname l, v$session_wait w "
                       " where w.event like 'latch%' and l.latch# = w.p2 order by 2,3 "},
        {"19.00.0000", "SELECT sid waiting_sid, l.name latch, p3 sleeps from v$latchname l, v$session_wait w "
                       " where w.event like 'latch%' and l.latch# = w.p2 order by 2,3 "},
    };
    for (const Case& c : cases) {
        // The version must be set before the window opens, since the statement sent on opening
        // depends on it.
        server.setVersion(c.version);
        // The last two cases expect the same text, so each pass scripts one answer for itself.
        server.on(c.expected).times(1).columns({"WAITING_SID", "LATCH", "SLEEPS"}).row({42, "cache buffers chains", 3});
        server.clearEvents();
        auto window = open<frmLatchMonitor>(conn);
        // Opening the window also sends the statements of its other panes, so the expected one is
        // searched for instead of compared with the whole list.
        EXPECT_TRUE(server.statements().contains(c.expected)) << c.version;
        EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgSesWait").textMatrix(1, 1), "cache buffers chains") << c.version;
    }
}
