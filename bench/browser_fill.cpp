// SPDX-License-Identifier: GPL-3.0-or-later
// How the schema browser's fills grow with the size of a schema, over the fake server: the
// table list with its pictures, the tree of a whole schema and a click on one of its
// categories, a detail grid, a header sort of that grid and re-applying a list filter.
// Besides time, each fill reports the heap its contents keep per item (heap_B/item) and the
// growth of the peak resident size while it ran (peak_B/item).

#include "BenchSupport.h"
#include "browser/BrowserFill.h"
#include "browser/DetailLoader.h"
#include "browser/Form1.h"
#include "browser/ImageList4.h"
#include "browser/SqlCatalogue.h"
#include "core/MainWindowServices.h"
#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// ---------------------------------------------------------------- memory

// Heap in use and the peak resident size from a starting point on (the kernel restarts the
// peak when asked through clear_refs).
class MemoryProbe {
public:
    MemoryProbe()
    {
        // Freed memory handed back first, or a fill reusing it would not show in the peak.
        malloc_trim(0);
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
        m_heap = heapInUse();
        m_resident = benchsupport::residentKilobytes();
    }

    void report(benchmark::State& state, qint64 items) const
    {
        if (items <= 0)
            return;
        state.counters["heap_B/item"] = double(heapInUse() - m_heap) / double(items);
        state.counters["peak_B/item"] = double(benchsupport::peakResidentKilobytes() - m_resident) * 1024.0 / double(items);
    }

private:
    static qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

    qint64 m_heap = 0;
    qint64 m_resident = 0;
};

// One more fill after the timed ones, from emptied contents, for the memory figures: the
// timed fills reuse what the last one freed, this one starts from memory handed back.
template <typename Fill, typename Count>
void measureMemory(benchmark::State& state, Fill fill, Count count)
{
    test::drainEvents();
    const MemoryProbe memory;
    fill();
    memory.report(state, count());
}

// ---------------------------------------------------------------- data

// A name as a packaged application's dictionary gives them: a prefix, a module, a number.
QString objectName(const char* prefix, int i)
{
    static const char* const modules[] = {"GL", "AP", "AR", "PO", "INV", "HR", "PAY", "FA"};
    return QStringLiteral("%1_%2_%3_%4")
        .arg(QLatin1String(prefix), QLatin1String(modules[i % 8]))
        .arg(i, 6, 10, QLatin1Char('0'))
        .arg(QLatin1String(i % 3 ? "ALL" : "DETAILS"));
}

QList<QVariantList> tableRows(int count)
{
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool partitioned = i % 17 == 0;
        const bool organised = i % 29 == 0;
        rows.append({objectName("T", i), partitioned ? QStringLiteral("YES") : QStringLiteral("NO"),
                     organised ? QStringLiteral("IOT") : QStringLiteral("NO")});
    }
    return rows;
}

const QStringList tableColumns{QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE")};

// A column list's shape: name, type, length, nullable, a default and a comment, in an order the
// sort has to work on.
QList<QVariantList> gridRows(int count)
{
    static const char* const types[] = {"VARCHAR2", "NUMBER", "DATE", "CHAR", "CLOB", "TIMESTAMP(6)"};
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int scrambled = int((quint32(i) * 2654435761u) % quint32(count));
        rows.append({objectName("COL", scrambled), QLatin1String(types[i % 6]), (i * 7919) % 4000 + 1,
                     i % 5 ? QVariant(QStringLiteral("Y")) : QVariant(), i % 11 ? QVariant() : QVariant(QStringLiteral("SYSDATE")),
                     QStringLiteral("Column %1 of the ledger").arg(i)});
    }
    return rows;
}

const QStringList gridColumns{QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("DATA_LENGTH"),
                              QStringLiteral("NULLABLE"),    QStringLiteral("DATA_DEFAULT"), QStringLiteral("COMMENTS")};

// The tree query's answer: `count` objects spread over the fourteen categories, ordered by type
// and name as the query orders them.
QList<QVariantList> treeRows(int count)
{
    static const char* const types[] = {"CONSTRAINT", "DATABASE LINK", "FUNCTION", "INDEX", "PACKAGE", "PROCEDURE",
                                        "QUEUE", "ROLLBACK SEGMENT", "SEQUENCE", "SYNONYM", "TABLE", "TRIGGER",
                                        "TYPE", "VIEW"};
    constexpr int typeCount = int(std::size(types));
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int t = 0; t < typeCount; ++t) {
        const int perType = count / typeCount + (t < count % typeCount ? 1 : 0);
        for (int i = 0; i < perType; ++i)
            rows.append({QLatin1String(types[t]), objectName(types[t], i)});
    }
    return rows;
}

// ---------------------------------------------------------------- the server and a browser

class NoMainWindow final : public MainWindowServices {
public:
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override {}
    void popupObjectMenu(const QString&, const QPoint&) override {}
};

const QString listSql = QStringLiteral("select object_name, partitioned, iot_type from bench_tables");
const QString gridSql = QStringLiteral("select * from bench_columns");

// One fake server for the whole run; each benchmark scripts its own statements.
struct Bench {
    test::FakeServer server;
    test::UiHarness ui;
    NoMainWindow mainWindow;
    WindowRegistry registry;
    db::ConnectionPtr conn;

    Bench()
    {
        Module1::settings = Module1::defaultStartupSettings();
        Module1::setMainWindow(&mainWindow);
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        server.on(QStringLiteral("SELECT user from dual")).columns({QStringLiteral("USER")}).row({QStringLiteral("SCOTT")});
        server.on(QStringLiteral("SELECT  username FROM sys.all_users order by username ASC"))
            .columns({QStringLiteral("USERNAME")})
            .row({QStringLiteral("SCOTT")});
        for (int count : {1000, 10000, 100000})
            server.on(listSql + QStringLiteral(" where rownum <= %1").arg(count)).columns(tableColumns).rows(tableRows(count));
        server.on(gridSql).columns(gridColumns).rows(gridRows(100000));
    }

    // A browser as the openers show it, in tree (tv = 1) or tabbed mode.
    std::unique_ptr<Form1> openBrowser(int tv)
    {
        Module1::settings.tv = tv;
        auto window = std::make_unique<Form1>(nullptr, &registry);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 800);
        window->setDetailLoader(std::make_unique<browser::StandInDetailLoader>());
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        window->show();
        test::drainEvents();
        return window;
    }
};

Bench* bench = nullptr;

// ---------------------------------------------------------------- benchmarks

void BM_TableList(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString sql = listSql + QStringLiteral(" where rownum <= %1").arg(count);
    widgets::ListView list;
    list.addColumnHeader(QStringLiteral("Table"));
    browser::ImageList4().installInto(list);
    list.resize(300, 600);
    list.show();
    QLabel panel;
    const auto fill = [&] {
        browser::setupDBObjectLstViewTable(list, sql, bench->conn, &panel);
        // Shown means painted once.
        list.viewport()->repaint();
    };
    for (auto _ : state) {
        state.PauseTiming();
        list.clearItems();
        test::drainEvents();
        state.ResumeTiming();
        fill();
    }
    list.clearItems();
    measureMemory(state, fill, [&] { return list.itemCount(); });
    state.SetItemsProcessed(state.iterations() * count);
    if (list.itemCount() != count)
        state.SkipWithError("the list lost rows");
}
BENCHMARK(BM_TableList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The tree of a whole schema, rebuilt as the refresh button and a schema change do.
void BM_TreeRebuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    bench->server.onRegex(QStringLiteral("FROM SYS.ALL_OBJECTS WHERE owner = \\?.*UNION ALL"))
        .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")})
        .rows(treeRows(count));
    const auto window = bench->openBrowser(1);
    const auto fill = [&] {
        window->poptvMain();
        window->tvMain->viewport()->repaint();
    };
    const auto nodeCount = [&] {
        int nodes = 0;
        for (int i = 0; i < window->tvMain->topLevelItemCount(); ++i)
            nodes += window->tvMain->topLevelItem(i)->childCount();
        return nodes;
    };
    for (auto _ : state) {
        state.PauseTiming();
        window->tvMain->clear();
        test::drainEvents();
        state.ResumeTiming();
        fill();
    }
    window->tvMain->clear();
    measureMemory(state, fill, nodeCount);
    const int nodes = nodeCount();
    state.SetItemsProcessed(state.iterations() * count);
    if (nodes != count)
        state.SkipWithError("the tree lost objects");
}
BENCHMARK(BM_TreeRebuild)->Arg(100000)->Unit(benchmark::kMillisecond);

// A click on the tree's Table category: the table list of the whole schema is refilled.
void BM_TreeCategoryClick(benchmark::State& state)
{
    const int count = int(state.range(0));
    const browser::SqlCatalogue& catalogue = [] () -> const browser::SqlCatalogue& {
        static browser::SqlCatalogue built;
        browser::CatalogueInputs inputs;
        inputs.dbmsVersion = QStringLiteral("10.02.0010");
        inputs.schema = QStringLiteral("SCOTT");
        browser::buildSqlCatalogue(built, inputs);
        return built;
    }();
    bench->server.on(catalogue.tableList).columns(tableColumns).rows(tableRows(count));
    const auto window = bench->openBrowser(1);
    window->tvMain->setCurrentItem(window->tvMain->topLevelItem(0));
    for (auto _ : state) {
        window->RefreshObjectsTreeView();
        window->lstTab->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * count);
    if (window->lstTab->itemCount() != count)
        state.SkipWithError("the table list lost rows");
}
BENCHMARK(BM_TreeCategoryClick)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DetailGrid(benchmark::State& state)
{
    widgets::FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    const auto fill = [&] {
        browser::loadMSFlexGrid(grid, gridSql, bench->conn);
        grid.viewport()->repaint();
    };
    for (auto _ : state) {
        state.PauseTiming();
        grid.setRows(0);
        test::drainEvents();
        state.ResumeTiming();
        fill();
    }
    grid.setRows(0);
    measureMemory(state, fill, [&] { return grid.rows() - 1; });
    state.SetItemsProcessed(state.iterations() * (grid.rows() - 1));
    if (grid.rows() != 100001)
        state.SkipWithError("the grid lost rows");
}
BENCHMARK(BM_DetailGrid)->Unit(benchmark::kMillisecond);

// A press on a header cell of the 100,000-row grid. Presses alternate between two columns
// whose orders are unrelated, so every sort starts from rows in no useful order.
void BM_GridHeaderSort(benchmark::State& state)
{
    widgets::FlexGrid grid;
    grid.resize(800, 600);
    grid.show();
    browser::loadMSFlexGrid(grid, gridSql, bench->conn);
    test::drainEvents();
    const float headerY = float(grid.rowHeight(0)) / 2;
    const float columnX[] = {float(grid.colWidth(0)) / 2, float(grid.colWidth(0) + grid.colWidth(1) / 2),
                             float(grid.colWidth(0) + grid.colWidth(1) + grid.colWidth(2) / 2)};
    const int pressed[] = {0, 2};
    int turn = 0;
    for (auto _ : state) {
        grid.setRow(0);
        Module1::sortGridOnHeaderClick(grid, Module1::gridSortOrder, columnX[pressed[turn % 2]], headerY);
        grid.viewport()->repaint();
        ++turn;
    }
    state.SetItemsProcessed(state.iterations() * (grid.rows() - 1));
}
BENCHMARK(BM_GridHeaderSort)->Unit(benchmark::kMillisecond);

// A filter put on the table list of a 100,000-table schema: the list drops to one table in ten.
void BM_ListFilterApply(benchmark::State& state)
{
    constexpr int count = 100000;
    const QString filtered = QStringLiteral("SELECT object_name, partitioned, iot_type FROM bench_tables WHERE object_name LIKE 'T_GL%'");
    QList<QVariantList> kept;
    const QList<QVariantList> all = tableRows(count);
    for (const QVariantList& row : all)
        if (row.front().toString().startsWith(QLatin1String("T_GL")))
            kept.append(row);
    bench->server.on(filtered).columns(tableColumns).rows(kept);
    const auto window = bench->openBrowser(0);
    window->setupDBObjectLstViewTable(*window->lstTab, listSql + QStringLiteral(" where rownum <= %1").arg(count));
    for (auto _ : state) {
        state.PauseTiming();
        window->listFilter(browser::ObjectType::Table)->query.clear();
        window->setupDBObjectLstViewTable(*window->lstTab, listSql + QStringLiteral(" where rownum <= %1").arg(count));
        test::drainEvents();
        window->listFilter(browser::ObjectType::Table)->query = filtered;
        state.ResumeTiming();
        window->RefreshObjects();
        window->lstTab->viewport()->repaint();
    }
    if (window->lstTab->itemCount() != kept.size())
        state.SkipWithError("the filtered list is wrong");
}
BENCHMARK(BM_ListFilterApply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench shared;
    bench = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench = nullptr;
    return 0;
}
