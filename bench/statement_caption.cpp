// SPDX-License-Identifier: GPL-3.0-or-later
// A window's caption over a script of 1 MB and one of 10 MB, measured in interleaved pairs
// (the two texts in turn, round after round), each figure the median of its rounds
// with its spread, in the window thread's CPU time:
//  - the caption's start of the text, masked (sqleditor::captionExcerpt, what the SQL window and
//    Quillet show), beside masking the whole text and then taking its start;
//  - the SQL window's caption as an activation of the window brings it, and, of that, the
//    editor handing over its text.
// The load averages are printed before and after.
//   build/bench/statement_caption [--rounds=9]
#include "BenchSupport.h"
#include "SqlWindowBench.h"
#include "core/SecretMask.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "platform/CodeEditor.h"
#include "sqleditor/StatementPrep.h"
#include "sqleditor/frmSql.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A DBA's script of about `megabytes` MB: a CONNECT line, then statements, comments, literals
// and a HOST line, over and over.
QString script(int megabytes)
{
    const QString head = QStringLiteral("connect scott/tiger@orcl\n");
    const QString block = QStringLiteral(
        "insert into orders (id, note) values (1, 'shipped; see /u01/notes@site'); -- one row\n"
        "select exp (sal)/12 from emp where ename like '%connect%';\n"
        "/* nightly export */\n"
        "host expdp system/Manager1 directory=dump_dir dumpfile=x.dmp\n");
    const qsizetype size = qsizetype(megabytes) * 1'000'000;
    QString text = head;
    text.reserve(size + block.size());
    while (text.size() < size)
        text += block;
    return text;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One measure over both texts: `prepare` (not timed), then `run`.
struct Measure {
    const char* name;
    std::function<void(const QString&)> prepare;
    std::function<void(const QString&)> run;
    std::vector<double> small;
    std::vector<double> large;
};

// Round after round, each measure over both texts, the small one first in every other round.
void measureInPairs(std::vector<Measure>& measures, const QString& small, const QString& large, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (Measure& measure : measures) {
            std::array pair = {std::pair{&small, &measure.small}, std::pair{&large, &measure.large}};
            if (round % 2 == 1)
                std::swap(pair[0], pair[1]);
            for (auto [text, times] : pair) {
                if (measure.prepare)
                    measure.prepare(*text);
                const double start = threadCpuMs();
                measure.run(*text);
                times->push_back(threadCpuMs() - start);
            }
        }
    }
}

void print(const Measure& measure)
{
    const auto spread = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return std::array<double, 3>{times[times.size() / 2], times.front(), times.back()};
    };
    const auto a = spread(measure.small);
    const auto b = spread(measure.large);
    std::printf("  %-26s 1 MB %9.3f (%.3f .. %.3f)   10 MB %9.3f (%.3f .. %.3f)\n", measure.name, a[0], a[1], a[2],
                b[0], b[1], b[2]);
}

int roundsFrom(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            return std::max(1, std::atoi(argv[i] + 9));
    }
    return 9;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = roundsFrom(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir userDir;
    Module1::userDirectory = userDir.path();
    Module1::winUserName = QStringLiteral("bench");
    const std::string loadBefore = benchsupport::loadAverage();

    const QString small = script(1);
    const QString large = script(10);

    // The SQL window with the text in its editor, and a window beside it to take turns with.
    benchsupport::SqliteDatabase database;
    const auto conn = database.open();
    frmSql* window = fillbench::openSqlWindow(conn);
    platform::CodeEditor* editor = window->codeEditor();
    QWidget beside;
    beside.show();
    const auto holding = [editor](const QString& text) {
        if (editor->text() != text)
            editor->setText(text);
    };

    QString shown;
    const auto activateBeside = [&](const QString& text) {
        holding(text);
        QApplication::setActiveWindow(&beside);
        QApplication::processEvents();
    };
    const auto activateWindow = [&](const QString&) {
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    };
    std::vector<Measure> measures = {
        {"caption's start masked", {}, [&](const QString& text) { shown = sqleditor::captionExcerpt(text); }, {}, {}},
        {"whole text masked first", {},
         [&](const QString& text) { shown = Module1::maskSecrets(text).left(30) + QStringLiteral("..."); }, {}, {}},
        {"SQL window activated", activateBeside, activateWindow, {}, {}},
        {"of it, the editor's text", holding, [&](const QString&) { shown = editor->text(); }, {}, {}},
    };
    measureInPairs(measures, small, large, rounds);

    std::printf("statement_caption: scripts of %.1f MB and %.1f MB, median of %d rounds in pairs "
                "(lowest .. highest), window thread CPU ms\n",
                double(small.size()) / 1e6, double(large.size()) / 1e6, rounds);
    for (const Measure& measure : measures)
        print(measure);
    std::printf("  the window's caption: %s\n", qPrintable(window->windowTitle()));
    std::printf("  load average before %s, after %s\n", loadBefore.c_str(), benchsupport::loadAverage().c_str());
    delete window;
    return 0;
}
