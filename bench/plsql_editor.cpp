// SPDX-License-Identifier: GPL-3.0-or-later
// The tabbed PL/SQL editor on a 40,000-line package body over the fake server: opening the
// text in a tab, colouring all of it, selecting its tab (which finds the unit and lists its
// members), the press of Compile (the window-thread part) and a whole compile with 500
// errors to mark, from the press to the first error shown. And the rich-text editor's undo
// history after 300 keys typed into a unit of 98,000 characters.

#include "core/ConnTable.h"
#include "db/Connection.h"
#include "platform/CodeEditor.h"
#include "plsql/frmProcedure.h"
#include "plsql/frmProcedureBC2.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// Sets the size of the text and of the server's replies together: the header, 5,000 procedures of
// eight lines and the END line make 40,002 lines. The eight must match the literal in
// packageBody(), because Bench works out its line numbers from it.
constexpr int procedures = 5000; // eight lines each

QString packageBody()
{
    QString text = QStringLiteral("CREATE OR REPLACE PACKAGE BODY big_pkg AS\n");
    for (int i = 0; i < procedures; ++i)
        text += QStringLiteral("  PROCEDURE p%1(a IN NUMBER) IS\n    v NUMBER := 0;\n  BEGIN\n"
                               "    -- step %1\n    v := a * %1;\n    dbms_output.put_line('v=' || v);\n"
                               "  END p%1;\n\n")
                    .arg(i);
    return text + QStringLiteral("END big_pkg;\n");
}

// The setting the benchmarks share: a fake server with canned replies, one open connection and the
// package text, built once. Members are destroyed in reverse order, so conn lets go of its
// connection before server goes.
class Bench {
public:
    Bench()
    {
        conn = db::Connection::create();
        conn->open(login);
        // Slot 1 matches the tag "1" that the windows are given, so the two must change together.
        ConnEntry& entry = Module1::connTable[1];
        entry.conn = conn;
        entry.userName = QStringLiteral("scott");
        entry.database = QStringLiteral("orcl");
        entry.connStr = login;
        entry.loginName = QStringLiteral("scott");
        QList<QVariantList> members;
        QList<QVariantList> errors;
        for (int i = 0; i < procedures; ++i)
            members.append({QStringLiteral("p%1").arg(i), 2 + 8 * i, QStringLiteral("PROCEDURE")});
        for (int i = 0; i < 500; ++i)
            errors.append({QStringLiteral("PLS-00201: identifier 'W' must be declared"), 5 + 80 * i, 5});
        server.onRegex(QStringLiteral("all_source"))
            .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("TYP")})
            .rows(members);
        server.onRegex(QStringLiteral("from sys\\.all_errors"))
            .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
            .rows(errors);
        server.onRegex(QStringLiteral("from sys\\.all_objects")).columns({QStringLiteral("STATUS")}).row({"INVALID"});
    }

    // The caller owns the window. Events are drained before it is returned, so the work of first
    // showing it stays out of a timing loop that starts later.
    frmProcedureBC2* newWindow()
    {
        auto* window = new frmProcedureBC2;
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        window->resize(1000, 700);
        window->show();
        test::drainEvents();
        return window;
    }

    static inline const QString login = QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger");
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    const QString text = packageBody();
};

// Built on the first call, not at program start, because its widgets' harness and connection are
// to come after main() has made the QApplication.
Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_OpenInTab(benchmark::State& state)
{
    std::unique_ptr<frmProcedureBC2> window(bench().newWindow());
    for (auto _ : state) {
        window->setTabText(0, bench().text);
        QCoreApplication::processEvents(); // the first paint colours the lines in view
    }
    state.counters["lines"] = window->editor(0)->lines();
}
BENCHMARK(BM_OpenInTab)->Unit(benchmark::kMillisecond);

void BM_ColourWholeText(benchmark::State& state)
{
    std::unique_ptr<frmProcedureBC2> window(bench().newWindow());
    window->setTabText(0, bench().text);
    platform::CodeEditor* editor = window->editor(0);
    for (auto _ : state) {
        state.PauseTiming();
        // Takes the styling back to position 0 and clears the styles with the clock stopped, so
        // each pass colours bare text and only the colouring is timed.
        editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL);
        editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        state.ResumeTiming();
        // An end of -1 means the end of the document, so lines out of view are coloured too.
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    }
}
BENCHMARK(BM_ColourWholeText)->Unit(benchmark::kMillisecond);

void BM_SelectTab(benchmark::State& state)
{
    std::unique_ptr<frmProcedureBC2> window(bench().newWindow());
    window->setTabText(1, bench().text);
    window->makeTabVisible(1);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tbProc"));
    for (auto _ : state) {
        // Selecting the tab that is already current emits no change signal, so the loop has to
        // leave tab 1 first. The time covers both switches.
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(1); // finds the body and lists its 5,000 members
    }
}
BENCHMARK(BM_SelectTab)->Unit(benchmark::kMillisecond);

void BM_PressCompile(benchmark::State& state)
{
    std::unique_ptr<frmProcedureBC2> window(bench().newWindow());
    window->setTabText(0, bench().text);
    for (auto _ : state) {
        window->tbrProcW_ButtonClick(1); // the window-thread part; the server's work goes on elsewhere
        state.PauseTiming();
        // The compile must end before the next press, and its queued events are drained unclocked
        // so that they don't count towards that press.
        test::waitFor([&] { return !window->isCompiling(); }, 60000);
        test::drainEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PressCompile)->Unit(benchmark::kMillisecond);

void BM_CompileToFirstError(benchmark::State& state)
{
    std::unique_ptr<frmProcedureBC2> window(bench().newWindow());
    window->setTabText(0, bench().text);
    for (auto _ : state) {
        bool done = false;
        // Connected before the press, so that a finish signalled early is not missed. The lambda
        // holds a reference to this pass's done, hence the disconnect before done goes out of
        // scope.
        const auto connection =
            QObject::connect(window.get(), &plsql::PlsqlCodeWindow::compileFinished, [&done] { done = true; });
        window->tbrProcW_ButtonClick(1);
        test::waitFor([&] { return done; }, 60000);
        QObject::disconnect(connection);
    }
}
BENCHMARK(BM_CompileToFirstError)->Unit(benchmark::kMillisecond);

// What the undo history of the rich-text editor holds after 300 keys in a long unit, and the
// time a key takes there (the change handler compares and records the whole text).
void BM_RichTextUndoHistory(benchmark::State& state)
{
    QString unit = QStringLiteral("CREATE OR REPLACE PACKAGE BODY big_pkg AS\n");
    // The length so far serves as a unique number: the header has 42 characters, so the first
    // procedure is p42 and the next p78. The loop ends with the first line that reaches 98,000.
    while (unit.size() < 98000)
        unit += QStringLiteral("  PROCEDURE p%1 IS BEGIN NULL; END;\n").arg(unit.size());
    for (auto _ : state) {
        frmProcedure window;
        window.setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window.setDbc(bench().conn);
        window.setTag(QStringLiteral("1"));
        QTextEdit& box = *window.richTextEditor();
        box.setPlainText(unit);
        QTextCursor middle = box.textCursor();
        middle.setPosition(int(unit.size() / 2));
        box.setTextCursor(middle);
        // Read after the text is loaded, so the difference taken later counts only what the keys
        // added.
        const qsizetype before = window.history().heldCharacters();
        for (int key = 0; key < 300; ++key) {
            // Every twelfth key is a space, giving words of eleven letters: a to k, a space, then
            // m onwards.
            QTest::keyClick(&box, key % 12 == 11 ? ' ' : char('a' + key % 26));
            test::drainEvents();
        }
        // A QChar takes two bytes, so 98,000 characters come to about 191 KB.
        state.counters["history_kb"] = double(window.history().heldCharacters()) * 2 / 1024;
        state.counters["added_by_keys_kb"] = double(window.history().heldCharacters() - before) * 2 / 1024;
    }
    state.counters["unit_kb"] = double(unit.size()) * 2 / 1024;
}
// One pass, whose time covers building the window, loading the unit and all 300 keys, not a single
// key.
BENCHMARK(BM_RichTextUndoHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // Must precede the QApplication, which picks its platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
