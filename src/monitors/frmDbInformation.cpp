// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmDbInformation.h"

#include "monitors/ServerFigures.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Counts users, objects and tables in the sys.dba_ views and shows the figures on two tabs, with
// buttons that list the rows behind a figure. Two static lists of Count entries drive both tabs:
// an entry gives the label, box and button when the page is built, and later the statement that
// fills the box. Count::box is the index into txtOverview or txtTable, so the pages must exist
// before a refresh runs. A refresh queries the tab shown, and switching tabs starts one too. The
// enum values must match the order in which buildControls adds the tabs.
enum Tab { OverviewTab = 0, TableTab = 1 };

// The statements of the tables with the most or fewest columns, indexes or constraints: a
// table is its owner and name.
QString extremeCountSql(const char* extreme, const char* view, const char* owner)
{
    // The inner query gives one row per table with its number of rows in the view, and the outer
    // one takes the max or min of those. A table with no rows in the view forms no group, so a
    // minimum is at least 1. The owner column is a parameter because dba_indexes keeps the table's
    // owner in table_owner, while its owner column is that of the index.
    return QStringLiteral("select %1(cnt) cnt from (select %3, table_name, count(*) cnt from sys.%2 group by %3,"
                          " table_name)")
        .arg(QLatin1String(extreme), QLatin1String(view), QLatin1String(owner));
}

// Lists the rows behind extremeCountSql by using that same statement as the value the group size
// must equal. Tables that tie are all listed: if the maximum is 40 columns and two tables have 40,
// the list holds 80 rows, sorted so that the rows of one table stay together.
QString extremeDrillSql(const char* extreme, const char* view, const char* owner)
{
    // One arg() call with three strings replaces the markers in a single pass, so text inside the
    // nested statement is not searched for markers again. The names go in as plain SQL text, which
    // is why the callers pass fixed literals.
    return QStringLiteral("select * from sys.%1 where (%2, table_name) in (select %2, table_name from sys.%1 group by"
                          " %2, table_name having count(*) = (%3)) order by %2, table_name")
        .arg(QLatin1String(view), QLatin1String(owner), extremeCountSql(extreme, view, owner));
}

} // namespace

frmDbInformation::frmDbInformation(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmDbInformation"));
    setWindowTitle(QStringLiteral("Database Object Summary"));
    // No figures are requested here; they are first loaded when loadWindow calls refreshScreen.
    buildControls();
}

const QList<frmDbInformation::Count>& frmDbInformation::overviewCounts()
{
    // The list is built on the first call and kept, so the returned reference stays valid. Box
    // numbers must be unique, while button numbers run separately: boxes 11 and 12 have no button,
    // so box 13 has button 11. The groups overlap and do not add up: an account that is EXPIRED &
    // LOCKED counts in boxes 4, 5 and 6. Box 13 counts distinct grantees but its button lists one
    // row per privilege, so a user with five privileges adds 1 to the count and 5 rows to the
    // list.
    static const QList<Count> counts = {
        {0, 0, "Number of Users / Schemas", QStringLiteral("SELECT count(*) cnt from sys.dba_users"),
         QStringLiteral("select * from sys.dba_users order by username")},
        {1, 1, "Number of Users with no objects     (needs DBA access for accurate count)",
         QStringLiteral("SELECT count(*) cnt from (select username from sys.dba_users minus select owner from"
                        " sys.dba_objects)"),
         QStringLiteral("SELECT * from (select username from sys.dba_users minus select owner from sys.dba_objects)")},
        {2, 2, "Number of Users with database authentication",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where external_name is null"),
         QStringLiteral("SELECT * from  sys.dba_users  where external_name is null")},
        {3, 3, "Number of Users with OS authentication",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where external_name is not null"),
         QStringLiteral("SELECT * from  sys.dba_users  where external_name is not null")},
        {4, 4, "Number of  Locked Users",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where upper(account_status) like '%LOCKED%' "),
         QStringLiteral("SELECT * from  sys.dba_users  where upper(account_status) like '%LOCKED%' ")},
        {5, 5, "Number of  Users with Expired Password",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where upper(account_status) like '%EXPIRED%' "),
         QStringLiteral("SELECT * from  sys.dba_users  where upper(account_status) like '%EXPIRED%' ")},
        {6, 6, "Number of  Expired and Locked Accounts",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where upper(account_status) like 'EXPIRED & LOCKED' "),
         QStringLiteral("SELECT * from  sys.dba_users  where upper(account_status) like 'EXPIRED & LOCKED' ")},
        {7, 7, "Number of  Users with SYSTEM as default tablespace",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where default_tablespace = 'SYSTEM' "),
         QStringLiteral("SELECT * from  sys.dba_users  where default_tablespace = 'SYSTEM' ")},
        {8, 8, "Number of  Users with DEFAULT profile",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where profile = 'DEFAULT' "),
         QStringLiteral("SELECT * from  sys.dba_users  where profile = 'DEFAULT' ")},
        {9, 9, "Number of  Users with DEFAULT CONSUMER GROUP",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_users  where initial_rsrc_consumer_group ="
                        " 'DEFAULT_CONSUMER_GROUP' "),
         QStringLiteral("SELECT * from  sys.dba_users  where initial_rsrc_consumer_group = 'DEFAULT_CONSUMER_GROUP' ")},
        {10, 10, "Number of  Users with DBA privileges",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_role_privs  where granted_role = 'DBA' "),
         QStringLiteral("SELECT * from  sys.dba_role_privs  where granted_role = 'DBA' ")},
        {11, -1, "Total count of objects", QStringLiteral("SELECT count(*) cnt from  sys.dba_objects"), {}},
        {12, -1, "Total count of invalid objects",
         QStringLiteral("SELECT count(*) cnt from  sys.dba_objects where status = 'INVALID'"), {}},
        {13, 11, "Number of  Users with SYS privileges",
         QStringLiteral("SELECT count(distinct grantee) cnt from  sys.dba_sys_privs where grantee in (select username"
                        " from dba_users)"),
         QStringLiteral("SELECT * from  sys.dba_sys_privs where grantee in (select username from dba_users)")},
    };
    return counts;
}

// Used twice, as the statement of entry 0 in tableCounts and for the first half of the pair that
// popTable shows.
QString frmDbInformation::tableCountSql()
{
    return QStringLiteral("SELECT count(*) cnt from sys.dba_tables");
}

QString frmDbInformation::columnCountSql()
{
    return QStringLiteral("SELECT count(*) cnt from sys.dba_tab_columns");
}

// Groups the objects themselves, so a user who owns none has no row here; those users are the ones
// counted in box 1 of the overview.
QString frmDbInformation::objectsPerSchemaSql()
{
    return QStringLiteral("SELECT owner schema, count(*) \"Object Count\" from sys.dba_objects group by owner order by 1");
}

// Box numbers go from 0 to 2, so there is no box 1. Entry 0 is in the list for its label and
// button, while popTable fills its box from two counts. The minus queries return distinct owner
// and name pairs, so a table is counted once. The trim on cache removes padding blanks, without
// which a padded N would differ from 'N' and count as cached.
const QList<frmDbInformation::Count>& frmDbInformation::tableCounts()
{
    // Tables without indexes or constraints, and the extremes, go by owner and name.
    static const QList<Count> counts = {
        {0, 0, "Number of Tables / Columns", tableCountSql(),
         QStringLiteral("SELECT owner, table_name from sys.dba_tables order by 1,2")},
        {2, 2, "Number of Partitioned Tables",
         QStringLiteral("SELECT count(*) cnt from sys.dba_tables where partitioned = 'YES'"),
         QStringLiteral("SELECT owner, table_name,partitioning_type, subpartitioning_type, partition_count from"
                        " sys.dba_part_tables order by 1,2")},
        {3, 3, "Number of IOT Tables", QStringLiteral("SELECT count(*) cnt from sys.dba_tables where iot_type is not null"),
         QStringLiteral("SELECT * from sys.dba_tables where iot_type is not null order by owner, table_name")},
        {4, 4, "Number of Nested Tables", QStringLiteral("SELECT count(*) cnt from sys.dba_tables where nested <> 'NO'"),
         QStringLiteral("SELECT * from sys.dba_tables where nested <> 'NO'  order by owner, table_name")},
        {5, 5, "Number of Temporary Tables", QStringLiteral("SELECT count(*) cnt from sys.dba_tables where temporary = 'Y'"),
         QStringLiteral("SELECT * from sys.dba_tables where temporary = 'Y'  order by owner, table_name")},
        {6, 6, "Number of Cached Tables", QStringLiteral("SELECT count(*) cnt from sys.dba_tables where trim(cache) <> 'N'"),
         QStringLiteral("SELECT * from sys.dba_tables where trim(cache) <> 'N' order by owner, table_name")},
        {7, 7, "Number of Tables with no indexes",
         QStringLiteral("select count(*) cnt from ( SELECT owner, table_name from sys.dba_tables minus SELECT"
                        " table_owner, table_name from sys.dba_indexes)"),
         QStringLiteral("select * from sys.dba_tables where (owner, table_name) in ( SELECT owner, table_name from"
                        " sys.dba_tables minus SELECT table_owner, table_name from sys.dba_indexes) order by owner,"
                        " table_name")},
        {8, 8, "Number of Tables with no constraints",
         QStringLiteral("select count(*) cnt from ( SELECT owner, table_name from sys.dba_tables minus SELECT owner,"
                        " table_name from sys.dba_constraints)"),
         QStringLiteral("select * from sys.dba_tables where (owner, table_name) in ( SELECT owner, table_name from"
                        " sys.dba_tables minus SELECT owner, table_name from sys.dba_constraints) order by owner,"
                        " table_name")},
        {9, 9, "Number of tables with GLOBAL stats",
         QStringLiteral("SELECT count(*) cnt from sys.dba_tables where global_stats = 'YES'"),
         QStringLiteral("SELECT *  from sys.dba_tables where global_stats = 'YES'")},
        {10, 10, "Number of tables with USER stats",
         QStringLiteral("SELECT count(*) cnt from sys.dba_tables where user_stats = 'YES'"),
         QStringLiteral("SELECT * from sys.dba_tables where user_stats = 'YES'")},
        {11, 11, "Number of Users with no tables",
         QStringLiteral("select count(*) cnt from ( select username from dba_users minus select owner from dba_objects"
                        " where object_type = 'TABLE')"),
         QStringLiteral("select username from dba_users minus select owner from dba_objects where object_type = 'TABLE'")},
        {12, 12, "Maximum number of columns in a table", extremeCountSql("max", "dba_tab_columns", "owner"),
         extremeDrillSql("max", "dba_tab_columns", "owner")},
        {13, 13, "Minimum number of columns in a table", extremeCountSql("min", "dba_tab_columns", "owner"),
         extremeDrillSql("min", "dba_tab_columns", "owner")},
        {14, 14, "Maximum number of indexes on a table", extremeCountSql("max", "dba_indexes", "table_owner"),
         extremeDrillSql("max", "dba_indexes", "table_owner")},
        {15, 15, "Maximum number of constraints on a table", extremeCountSql("max", "dba_constraints", "owner"),
         extremeDrillSql("max", "dba_constraints", "owner")},
    };
    return counts;
}

void frmDbInformation::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty name holds position 2, which makes Exit button 3, the number ButtonClick tests
    // for.
    tbr = makeToolbar("tbr", {QStringLiteral("Refresh"), QString(), QStringLiteral("Exit")});
    layout->addWidget(tbr);
    tbAll = named(new QTabWidget(this), "tbAll");
    layout->addWidget(tbAll, 1);
    frameOverview = named(new QGroupBox(tbAll), "frameOverview");
    // The list must be created as a child of the group box before the page is built, because
    // buildCountPage finds its page through the list's parent.
    lvOverview = makeListView(frameOverview, "lvOverview");
    buildCountPage(overviewCounts(), "txtOverview", "cmdOvr", txtOverview, lvOverview);
    tbAll->addTab(frameOverview, QStringLiteral("Overview"));
    Frame1 = named(new QGroupBox(tbAll), "Frame1");
    lvTableDetails = makeListView(Frame1, "lvTableDetails");
    buildCountPage(tableCounts(), "txtTable", "cmdTable", txtTable, lvTableDetails);
    tbAll->addTab(Frame1, QStringLiteral("Table"));
    // Connected after both tabs are in place: adding the first tab to an empty QTabWidget changes
    // the current index and emits currentChanged, which would start a load while the window is
    // still being built.
    connect(tbAll, &QTabWidget::currentChanged, this, [this] { refreshScreen(); });
    resize(1100, 760);
}

// Lays out one row per entry on the left, with label, read-only box and optional button, and the
// details list on the right. It replaces the contents of boxes with the new line edits, stored
// under their box numbers for the refresh to find.
void frmDbInformation::buildCountPage(const QList<Count>& counts, const char* boxPrefix, const char* buttonPrefix,
                                          QList<QLineEdit*>& boxes, widgets::ListView* list)
{
    // The cast is not checked at run time, so the list's parent has to be a widget; both callers
    // pass a list that sits in a QGroupBox.
    auto* page = static_cast<QWidget*>(list->parent());
    auto* row = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    row->addLayout(grid);
    int maxBox = 0;
    for (const Count& c : counts)
        maxBox = std::max(maxBox, c.box);
    // Sized by the highest box number and not by the number of entries, since numbers may be
    // skipped. The table page has 15 entries numbered up to 15, which gives 16 slots, and slot 1
    // stays null.
    boxes = QList<QLineEdit*>(maxBox + 1, nullptr);
    int line = 0;
    for (const Count& c : counts) {
        auto* label = new QLabel(QLatin1String(c.label), page);
        label->setFont(QFont(QStringLiteral("Palatino Linotype"), 9));
        auto* box = new QLineEdit(page);
        box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(boxPrefix)).arg(c.box));
        box->setReadOnly(true);
        boxes[c.box] = box;
        grid->addWidget(label, line, 0);
        grid->addWidget(box, line, 1);
        // With a button number of -1 the third column of the row stays empty, and the drill-down
        // statement is not used.
        if (c.button >= 0) {
            auto* button = new QPushButton(QStringLiteral("..."), page);
            button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(buttonPrefix)).arg(c.button));
            button->setFixedWidth(32);
            // The click handler captures its own copies of the statement and the label text, so it
            // does not depend on the loop variable. The label declared here is a string and hides
            // the QLabel of the same name.
            const QString sql = c.drillSql;
            const QString label = QLatin1String(c.label);
            connect(button, &QPushButton::clicked, this, [this, list, label, sql] { drillDown(list, label, sql); });
            grid->addWidget(button, line, 2);
        }
        ++line;
    }
    // By now line is one past the last row. Giving that empty row the stretch lets it take the
    // spare height, so the boxes stay together at the top.
    grid->setRowStretch(line, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Details"), page));
    right->addWidget(list, 1);
    row->addLayout(right, 1);
}

void frmDbInformation::refreshScreen()
{
    // The tab is looked up inside the load, so the one current at that moment is refreshed. The
    // hidden tab keeps its earlier figures until it is shown, when currentChanged brings the next
    // refresh.
    runLoad([this] {
        if (tbAll->currentIndex() == OverviewTab)
            popOverview();
        else
            popTable();
    });
}

// Other numbers, such as the empty position 2, do nothing.
void frmDbInformation::ButtonClick(int index)
{
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}

void frmDbInformation::popOverview()
{
    // Walks the entries and uses the box number as index, not the position in the list, so entries
    // may be reordered without their figures landing in the wrong box.
    for (const Count& c : overviewCounts())
        fillFigure(txtOverview[c.box], c.countSql);
    // The drill-down buttons share this list, so a refresh asks for the object count per schema
    // again. The Table tab has no such default listing.
    fillListView(lvOverview, QStringLiteral("dba_objects"), objectsPerSchemaSql());
}

void frmDbInformation::popTable()
{
    // Box 0 is built from the two counts of this refresh; either one failing empties it.
    QLineEdit* tablesBox = txtTable[0];
    // The answers arrive after popTable has returned, so the first figure lives in a shared
    // pointer held by the callbacks. Each refresh makes its own, which keeps the figures of two
    // refreshes apart.
    auto tables = std::make_shared<monitors::FigureText>();
    // This query must be queued ahead of the column count, because showBoth runs on the second
    // answer and reads what the first one stored, whether a figure or the reason for a failure.
    queueQuery(
        tableCountSql(), {}, [tables](const db::Recordset& rs) { *tables = monitors::figureText(rs, -1); },
        [tables](const db::Error& error) { *tables = monitors::figureText(error); });
    // Texts of 120 and 1800 are shown as "120 / 1800". An empty text means there is no figure, and
    // the box then gets the reason instead; when both are missing, the reason of the table count
    // is the one shown.
    auto showBoth = [tablesBox, tables](const monitors::FigureText& columns) {
        if (tables->text.isEmpty())
            showFigure(tablesBox, {}, tables->reason);
        else if (columns.text.isEmpty())
            showFigure(tablesBox, {}, columns.reason);
        else
            showFigure(tablesBox, tables->text + QStringLiteral(" / ") + columns.text, {});
    };
    queueQuery(
        columnCountSql(), {}, [showBoth](const db::Recordset& rs) { showBoth(monitors::figureText(rs, -1)); },
        [showBoth](const db::Error& error) { showBoth(monitors::figureText(error)); });
    // Box 0 is left out because its entry holds the table count alone, which would overwrite the
    // pair. Looping over the entries also avoids the null slot 1 of txtTable.
    for (const Count& c : tableCounts()) {
        if (c.box != 0)
            fillFigure(txtTable[c.box], c.countSql);
    }
}

void frmDbInformation::drillDown(widgets::ListView* list, const QString& label, const QString& sql)
{
    // The headings are cleared along with the rows because the statements return different
    // columns: one button may list two of them and the next a whole view.
    runLoad(list, [this, list, label, sql] {
        list->clearColumnHeaders();
        list->clearItems();
        fillListView(list, label, sql);
    });
}
