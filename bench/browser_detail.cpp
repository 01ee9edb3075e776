// SPDX-License-Identifier: GPL-3.0-or-later
// How long the schema browser takes to show a large package body in its source pane: the one
// source query over the fake server, the text assembled once, the pane's set-text.
#include "browser/PaneLoader.h"
#include "db/Connection.h"
#include "platform/CodeEditor.h"
#include "support/FakeServer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void packageBodyIntoPane(benchmark::State& state)
{
    const int lines = int(state.range(0));
    test::FakeServer server;
    auto& rule = server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).columns({QStringLiteral("TEXT")});
    for (int line = 1; line <= lines; ++line)
        rule.row({QStringLiteral("    v_total := v_total + calc_line(%1, p_id); -- step %1\n").arg(line)});
    const auto conn = db::Connection::create();
    conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
    platform::CodeEditor pane;
    pane.resize(900, 600);
    for (auto _ : state) {
        const QString text = browser::unitSourceText(QStringLiteral("SCOTT"), QStringLiteral("PAYROLL"),
                                                     QStringLiteral("PACKAGE BODY"), browser::SourceLead::Plain, conn, 0);
        browser::setPaneText(pane, text);
        benchmark::DoNotOptimize(pane.lines());
    }
    state.counters["lines"] = lines;
}

BENCHMARK(packageBodyIntoPane)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
