// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons of a result as a person uses them while a query's first rows still come, in the
// SQL window and quillet, over the scripted server and over the real SQLite ODBC driver paced
// inside the driver call: every click does what it says once the rows it acts on are there, the
// text output shows its rows as they come and stops at once, and the status is read whole.
#include "WindowFills.h"

#include "core/DialogRegistry.h"
#include "datatools/RegisterDatatools.h"
#include "datatools/frmSRV.h"
#include "datatools/frmSaveText.h"
#include "support/PacedRows.h"
#include "widgets/ExactTextEdit.h"
#include "widgets/FlexGrid.h"

#include <QTabWidget>

#include <gmock/gmock.h>

#include <map>
#include <optional>

namespace {

using namespace filltest;

enum class Backend { Scripted, Sqlite };

const Backend backends[] = {Backend::Scripted, Backend::Sqlite};

const char* backendName(Backend backend)
{
    return backend == Backend::Scripted ? "scripted server" : "SQLite driver";
}

// A grid's first column, row by row, is 1, 2, 3, ...
::testing::AssertionResult numberedFromOne(const QTableView& view)
{
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString shown = model.index(row, 0).data().toString();
        if (shown != QString::number(row + 1))
            return ::testing::AssertionFailure() << "row " << row + 1 << " shows " << shown.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// When a person clicks, and how the server sends the query's first block (of `openRows` rows)
// up to then: the rest of the rows come at once.
struct Moment {
    const char* name;
    std::function<std::vector<test::PacePhase>(qsizetype openRows)> phases;
    qsizetype rowsShownAtClick;
};

const Moment moments[] = {
    // The first row is long in coming: the click finds no row yet.
    {"before the first row", [](qsizetype open) { return std::vector<test::PacePhase>{{1, 500}, {open - 1, 0}}; },
     0},
    // Three rows come, then the server takes its time over the fourth.
    {"while the first rows come",
     [](qsizetype open) { return std::vector<test::PacePhase>{{3, 20}, {1, 500}, {open - 4, 0}}; }, 3},
};

// The SQL window and quillet, with what their status says once their rows are in.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<ShownFill>()> make;
    std::function<const QWidget&(const ShownFill&)> window;
    QString doneStatus;
};

const WindowCase windowCases[] = {
    {"SQL window", [] { return std::make_unique<SqlWindowFill>(); },
     [](const ShownFill& fill) -> const QWidget& { return static_cast<const SqlWindowFill&>(fill).window(); },
     QStringLiteral("Query Complete.")},
    {"quillet", [] { return std::make_unique<QuilletFill>(); },
     [](const ShownFill& fill) -> const QWidget& { return static_cast<const QuilletFill&>(fill).window(); }, QString()},
};

// Retrieve all, clicked as a person does: every one of the `rows` shows, numbered from one,
// counted in the status, and the status says the rows are in.
void retrieveAllAndExpectEveryRow(ShownFill& fill, const WindowCase& window, qsizetype rows)
{
    fill.retrieveAll();
    EXPECT_TRUE(test::waitFor([&] { return fill.isIdle() && fill.rowsShown() >= rows; }, 10000))
        << fill.rowsShown() << " of " << rows << " rows shown";
    test::drainEvents();
    EXPECT_EQ(fill.rowsShown(), rows);
    EXPECT_TRUE(numberedFromOne(fill.view()));
    EXPECT_EQ(countIn(panelText(window.window(fill), 4)), rows);
    EXPECT_EQ(panelText(window.window(fill), 2), window.doneStatus);
}

class ResultButtons : public quillettest::QuilletTest {
protected:
    void SetUp() override
    {
        registerDataTools(Module1::dialogRegistry());
        server.on(QStringLiteral("select * from emp")).columns({QStringLiteral("EMPNO")}).rows({{1}, {2}, {3}});
        m_sqlite.run({QStringLiteral("create table emp (empno integer)"), QStringLiteral("insert into emp values (1)"),
                      QStringLiteral("insert into emp values (2)"), QStringLiteral("insert into emp values (3)")});
    }

    // A query of `rows` rows numbered from 1, of which the phases pace the first (the rest come
    // at once), on a new connection of the backend that the window runs it on (quillet's is the
    // process's).
    QString pacedQuery(Backend backend, std::vector<test::PacePhase> phases, qsizetype rows)
    {
        qsizetype paced = 0;
        for (const test::PacePhase& phase : phases)
            paced += phase.rows;
        phases.push_back({rows - paced, 0});
        const QString sql = QStringLiteral("select n from paced_%1").arg(++m_views);
        if (backend == Backend::Sqlite) {
            Module1::closeEditorConnection();
            Module1::editorConn = m_sqlite.open();
            m_sqlite.addView(QStringLiteral("paced_%1").arg(m_views), phases);
            // The driver makes each row at its pace only where the row's hand-over is read.
            return sql + QStringLiteral(" where handed > 0");
        }
        connect();
        QList<QVariantList> values;
        for (qsizetype n = 1; n <= rows; ++n)
            values.append(QVariantList{n});
        server.on(sql).columns({QStringLiteral("N")}).pace(phases).rows(values);
        return sql;
    }

    // Runs sql with a click and waits for the moment, while the open still reads its first block.
    static void executeUntil(ShownFill& fill, const QString& sql, const Moment& moment)
    {
        fill.execute(Module1::editorConn, sql);
        ASSERT_TRUE(test::waitFor([&] { return fill.rowsShown() >= moment.rowsShownAtClick; }));
        ASSERT_EQ(fill.rowsShown(), moment.rowsShownAtClick);
        ASSERT_FALSE(fill.isIdle());
    }

    // The rows the server or the driver has handed over for sql since this call.
    std::function<qint64()> rowsHandedFrom(Backend backend, const QString& sql)
    {
        if (backend == Backend::Scripted)
            return [this, sql] { return server.rowsSent(sql); };
        return [this, before = m_sqlite.rowsHanded()] { return m_sqlite.rowsHanded() - before; };
    }

    test::PacedSqlite m_sqlite;
    int m_views = 0;
};

// The row limit and the block size as a fresh installation has them, for one test.
class DefaultLimits {
public:
    DefaultLimits()
    {
        Module1::rowLimit = Module1::defaultStartupSettings().maxnorecords;
        Module1::settings.sqlrecords = Module1::defaultStartupSettings().sqlrecords;
    }
    ~DefaultLimits()
    {
        Module1::rowLimit = m_rowLimit;
        Module1::settings.sqlrecords = m_blockRows;
    }
    DefaultLimits(const DefaultLimits&) = delete;
    DefaultLimits& operator=(const DefaultLimits&) = delete;

private:
    qint32 m_rowLimit = Module1::rowLimit;
    qint32 m_blockRows = Module1::settings.sqlrecords;
};

TEST_F(ResultButtons, ARetrieveClickedWhileTheFirstRowsComeBringsEveryRowItAsksFor)
{
    struct Click {
        const char* name;
        int presses;
        bool all;
    };
    const Click clicks[] = {
        {"Retrieve all", 1, true}, {"Retrieve next set", 1, false}, {"Retrieve next set twice", 2, false}};
    for (const Backend backend : backends) {
        for (const WindowCase& window : windowCases) {
            for (const Moment& moment : moments) {
                for (const Click& click : clicks) {
                    SCOPED_TRACE(std::string(backendName(backend)) + ", " + window.name + ", " + moment.name + ", "
                                 + click.name);
                    const std::unique_ptr<ShownFill> fill = window.make();
                    Module1::settings.sqlrecords = 10;
                    const qsizetype rows = fill->openRows() + 2 * fill->setRows() + 7;
                    executeUntil(*fill, pacedQuery(backend, moment.phases(fill->openRows()), rows), moment);
                    for (int press = 0; press < click.presses; ++press)
                        click.all ? fill->retrieveAll() : fill->retrieveNextSet();
                    const qsizetype wanted = click.all ? rows : fill->openRows() + click.presses * fill->setRows();
                    EXPECT_TRUE(test::waitFor([&] { return fill->isIdle() && fill->rowsShown() >= wanted; }, 10000))
                        << fill->rowsShown() << " of " << wanted << " rows shown";
                    test::drainEvents();
                    EXPECT_EQ(fill->rowsShown(), wanted);
                    EXPECT_TRUE(numberedFromOne(fill->view()));
                    EXPECT_EQ(countIn(panelText(window.window(*fill), 4)), wanted);
                    EXPECT_EQ(panelText(window.window(*fill), 2), window.doneStatus);
                    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
                }
            }
        }
    }
}

// At the row limit a fresh installation has, the SQL window and quillet bring every row they are
// asked for: a next set past the limit, then with Retrieve all every row to the result's end,
// counted. The data grid still stops at the limit.
TEST_F(ResultButtons, TheRowLimitBoundsTheDataGridNotTheResultWindows)
{
    const qsizetype rows = 250;
    for (const Backend backend : backends) {
        for (const WindowCase& window : windowCases) {
            SCOPED_TRACE(std::string(backendName(backend)) + ", " + window.name);
            const std::unique_ptr<ShownFill> fill = window.make();
            const DefaultLimits limits;
            ASSERT_EQ(Module1::rowLimit, 100);
            const QString sql = pacedQuery(backend, {}, rows);
            const auto handed = rowsHandedFrom(backend, sql);
            fill->execute(Module1::editorConn, sql);
            ASSERT_TRUE(test::waitFor([&] { return fill->isIdle(); }, 10000));
            fill->retrieveNextSet();
            ASSERT_TRUE(test::waitFor([&] { return fill->isIdle(); }, 10000));
            test::drainEvents();
            EXPECT_EQ(fill->rowsShown(), fill->openRows() + fill->setRows());
            retrieveAllAndExpectEveryRow(*fill, window, rows);
            EXPECT_EQ(handed(), rows);
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        }
        SCOPED_TRACE(std::string(backendName(backend)) + ", data grid");
        DataGridFill grid;
        const DefaultLimits limits;
        const QString sql = pacedQuery(backend, {}, rows);
        grid.execute(Module1::editorConn, sql);
        EXPECT_TRUE(test::waitFor([&] { return grid.isIdle() && grid.rowsShown() > 0; }, 10000));
        test::drainEvents();
        EXPECT_EQ(grid.rowsShown(), Module1::rowLimit);
        EXPECT_TRUE(numberedFromOne(grid.view()));
    }
}

// A key in the SQL window's grid acts as its button once, whether the rows are all in or the
// first block still comes: Enter brings one next set, Ctrl+K every row, Ctrl+L stops the rows
// coming. Pressed while the window itself has the focus, they act once as well. Quillet's grid
// has no keys of its own: they fetch nothing there.
TEST_F(ResultButtons, AKeyInTheGridActsAsItsButtonOnce)
{
    enum class Acts { NextSet, All, Stop };
    struct Key {
        const char* name;
        QKeyCombination key;
        Acts acts;
    };
    const Key keys[] = {{"Enter", Qt::Key_Return, Acts::NextSet},
                        {"Ctrl+K", Qt::ControlModifier | Qt::Key_K, Acts::All},
                        {"Ctrl+L", Qt::ControlModifier | Qt::Key_L, Acts::Stop}};
    // No moment: the rows of the first block are all in when the key is pressed.
    const Moment* const when[] = {nullptr, &moments[1]};
    const qsizetype rows = 45;
    for (const Backend backend : backends) {
        for (const Moment* moment : when) {
            for (const bool inTheGrid : {true, false}) {
                for (const Key& key : keys) {
                    SCOPED_TRACE(std::string(backendName(backend)) + ", " + (moment ? moment->name : "idle") + ", "
                                 + (inTheGrid ? "in the grid" : "in the window") + ", " + key.name);
                    SqlWindowFill fill;
                    Module1::settings.sqlrecords = 10;
                    const QString sql = pacedQuery(backend, moment ? moment->phases(10) : std::vector<test::PacePhase>{}, rows);
                    const auto handed = rowsHandedFrom(backend, sql);
                    if (moment) {
                        executeUntil(fill, sql, *moment);
                    } else {
                        fill.execute(Module1::editorConn, sql);
                        ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 10000));
                    }
                    QApplication::setActiveWindow(&fill.window());
                    if (inTheGrid) {
                        QTableView& grid = fill.view();
                        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                          grid.visualRect(grid.model()->index(0, 0)).center());
                    } else {
                        fill.window().setFocus();
                    }
                    ASSERT_EQ(QApplication::focusWidget(), inTheGrid ? static_cast<QWidget*>(&fill.view()) : &fill.window());
                    QTest::keyClick(QApplication::focusWidget(), key.key.key(), key.key.keyboardModifiers());
                    const qsizetype wanted = key.acts == Acts::NextSet ? 20 : key.acts == Acts::All ? rows : 0;
                    EXPECT_TRUE(test::waitFor([&] { return fill.isIdle() && fill.rowsShown() >= wanted; }, 10000))
                        << fill.rowsShown() << " of " << wanted << " rows shown";
                    // A second action would follow at once.
                    QTest::qWait(300);
                    EXPECT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 10000));
                    test::drainEvents();
                    const qsizetype shown = fill.rowsShown();
                    switch (key.acts) {
                    case Acts::NextSet: EXPECT_EQ(shown, 20); break;
                    case Acts::All: EXPECT_EQ(shown, rows); break;
                    case Acts::Stop:
                        if (moment) {
                            fill.expectStopped(shown);
                            EXPECT_EQ(handed(), shown);
                        } else {
                            EXPECT_EQ(shown, 10);
                            EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Query Complete."));
                        }
                        break;
                    }
                    EXPECT_EQ(countIn(panelText(fill.window(), 4)), shown);
                    EXPECT_TRUE(numberedFromOne(fill.view()));
                    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
                }
            }
        }
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(backendName(backend)) + ", quillet, " + key.name);
            QuilletFill fill;
            const QString sql = pacedQuery(backend, {}, rows);
            fill.execute(Module1::editorConn, sql);
            ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 10000));
            QApplication::setActiveWindow(&fill.window());
            QTableView& grid = fill.view();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
            ASSERT_EQ(QApplication::focusWidget(), &grid);
            QTest::keyClick(&grid, key.key.key(), key.key.keyboardModifiers());
            QTest::qWait(200);
            EXPECT_TRUE(fill.isIdle());
            EXPECT_EQ(fill.rowsShown(), frmQuillet::blockRows);
            EXPECT_EQ(countIn(panelText(fill.window(), 4)), frmQuillet::blockRows);
        }
    }
}

// The Data toolbar's own Stop, pressed after a retrieve click while the first rows come, before
// the first row too, ends the run and the click with it: the rows read stay shown and counted,
// and nothing more is asked of the server.
TEST_F(ResultButtons, TheRowsStopEndsTheRunAndTheRetrieveThatWaitsForIt)
{
    // The Stop of the rows on the Data toolbar, by window.
    const std::map<std::string, int> rowsStop = {{"SQL window", 4}, {"quillet", 3}};
    const QString dataBar[] = {QStringLiteral("tbrData"), QStringLiteral("Toolbar1")};
    for (std::size_t w = 0; w < std::size(windowCases); ++w) {
        const WindowCase& window = windowCases[w];
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(window.name) + ", " + moment.name);
            const std::unique_ptr<ShownFill> fill = window.make();
            Module1::settings.sqlrecords = 10;
            const QString sql = pacedQuery(Backend::Scripted, moment.phases(fill->openRows()), 100);
            executeUntil(*fill, sql, moment);
            fill->retrieveAll();
            auto& bar = *window.window(*fill).findChild<QToolBar*>(dataBar[w]);
            test::clickToolButton(bar, rowsStop.at(window.name));
            EXPECT_TRUE(test::waitFor([&] { return fill->isIdle(); }, test::maxStopToIdleMs)) << "still running after the Stop";
            test::drainEvents();
            const qint64 read = server.rowsSent(sql);
            QTest::qWait(300);
            EXPECT_EQ(server.rowsSent(sql), read) << "rows asked for after the Stop";
            if (moment.rowsShownAtClick > 0) {
                fill->expectStopped(read);
                continue;
            }
            // Stopped before its first row, the query has none to show, whether or not its columns
            // had come.
            EXPECT_EQ(read, 0);
            EXPECT_EQ(fill->rowsShown(), 0);
            EXPECT_EQ(countIn(panelText(window.window(*fill), 4)), 0);
            EXPECT_THAT(panelText(window.window(*fill), 2).toStdString(),
                        ::testing::AnyOf("Stopped.", Module1::rowsCutText().toStdString()));
        }
    }
}

// Every run offers its rows' buttons while its first rows come, whatever ended the result
// before it: after rows a Stop or Esc cut (which left no button that would fetch more), the next
// run's Retrieve all is there to click during its first block, and brings every row.
TEST_F(ResultButtons, AfterAStoppedResultTheNextRunsRetrieveButtonsWorkDuringItsFirstBlock)
{
    // The Data toolbar, and its Retrieve all (Retrieve next set is the button before it).
    const std::map<std::string, std::pair<const char*, int>> dataBar = {{"SQL window", {"tbrData", 3}},
                                                                        {"quillet", {"Toolbar1", 2}}};
    for (const Backend backend : backends) {
        for (const WindowCase& window : windowCases) {
            for (const Way way : {Way::Stop, Way::Esc}) {
                SCOPED_TRACE(std::string(backendName(backend)) + ", " + window.name + ", " + wayName(way));
                const std::unique_ptr<ShownFill> fill = window.make();
                Module1::settings.sqlrecords = 10;
                const qsizetype rows = fill->openRows() + 2 * fill->setRows() + 7;
                // Both queries on the connection the window runs them on.
                const QString stopped = pacedQuery(backend, {{5, 20}, {rows - 5, 150}}, rows);
                const QString next = pacedQuery(backend, moments[1].phases(fill->openRows()), rows);
                fill->execute(Module1::editorConn, stopped);
                ASSERT_TRUE(test::waitFor([&] { return fill->rowsShown() >= 5; }));
                fill->stop(way);
                ASSERT_TRUE(test::waitFor([&] { return fill->isIdle(); }, 5000));
                test::drainEvents();
                const auto [barName, retrieveAll] = dataBar.at(window.name);
                const QToolBar& bar = *window.window(*fill).findChild<QToolBar*>(QLatin1String(barName));
                const QAction& nextSet = *bar.actions().at(retrieveAll - 2);
                const QAction& all = *bar.actions().at(retrieveAll - 1);
                ASSERT_EQ(panelText(window.window(*fill), 2), Module1::rowsCutText());
                ASSERT_FALSE(nextSet.isEnabled() || all.isEnabled());

                // The next run's first three rows show (the stopped result had more), and the
                // fourth is long in coming.
                fill->execute(Module1::editorConn, next);
                ASSERT_TRUE(test::waitFor([&] { return fill->rowsShown() == 3; }));
                ASSERT_FALSE(fill->isIdle());
                // Retrieve next set and Retrieve all, as after a result that ended by itself.
                EXPECT_TRUE(nextSet.isEnabled());
                EXPECT_TRUE(all.isEnabled());
                retrieveAllAndExpectEveryRow(*fill, window, rows);
                EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
            }
        }
    }
}

// The SQL window's single record view and its view of one cell, clicked once rows show, open at
// once on the row the grid is on; clicked before the first row, they open on it as soon as it
// shows, while the rest of the first block still trickles in.
// Calls `shown` when `widget` is about to show.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget& widget, std::function<void()> shown)
        : m_shown(std::move(shown))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

// The single-record view opens modally; the cell viewer is the one shared frmSaveText, shown
// without blocking the window.
TEST_F(ResultButtons, ARecordViewClickedWhileTheFirstRowsComeShowsTheRowItIsOn)
{
    // The first row is long in coming, and the rest of the block come a row every 150 ms.
    const Moment trickling = {
        "before the first row",
        [](qsizetype open) { return std::vector<test::PacePhase>{{1, 500}, {open - 1, 150}}; }, 0};
    const Moment clickMoments[] = {trickling, moments[1]};
    struct View {
        const char* name;
        int button;
        std::function<QString(QDialog&)> shows;
        bool modal;
    };
    const View views[] = {
        {"Single record view", 1, [](QDialog& dialog) { return static_cast<frmSRV&>(dialog).msfgSRV->textMatrix(1, 1); },
         true},
        {"Display data in textpad", 5,
         [](QDialog& dialog) { return static_cast<frmSaveText&>(dialog).rtbSaveText->toPlainText(); }, false},
    };
    for (const Backend backend : backends) {
        for (const Moment& moment : clickMoments) {
            for (const View& view : views) {
                SCOPED_TRACE(std::string(backendName(backend)) + ", " + moment.name + ", " + view.name);
                SqlWindowFill fill;
                Module1::settings.sqlrecords = 10;
                executeUntil(fill, pacedQuery(backend, moment.phases(fill.openRows()), 15), moment);
                // Once rows show, the person picks the third.
                const int row = moment.rowsShownAtClick > 0 ? 2 : 0;
                if (moment.rowsShownAtClick > 0) {
                    QTableView& grid = fill.view();
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                      grid.visualRect(grid.model()->index(row, 0)).center());
                    ASSERT_EQ(grid.currentIndex().row(), row);
                }
                QString shown;
                bool whileRowsCame = false;
                qsizetype rowsAtOpen = -1;
                const auto seen = [&](QDialog& dialog) {
                    shown = view.shows(dialog);
                    whileRowsCame = !fill.isIdle();
                    rowsAtOpen = fill.rowsShown();
                };
                frmSaveText& text = frmSaveText::shared();
                text.close();
                ShowWatch watch(text, [&] { seen(text); });
                if (view.modal) {
                    ui.answerNextModal([&](QDialog& dialog) {
                        dialog.show();
                        seen(dialog);
                        return int(QDialog::Accepted);
                    });
                }
                test::clickToolButton(fill.toolBar("tbrData"), view.button);
                EXPECT_TRUE(test::waitFor(
                    [&] { return fill.isIdle() && (view.modal ? !ui.shown().isEmpty() : text.isVisible()); }, 10000));
                test::drainEvents();
                ASSERT_EQ(ui.shown().size(), view.modal ? 1 : 0);
                EXPECT_EQ(shown, QString::number(row + 1));
                EXPECT_TRUE(whileRowsCame);
                // Clicked before the first row, the view came with it, not with the whole block
                // (ten rows 150 ms apart: a busy machine still opens it well before the last).
                if (moment.rowsShownAtClick == 0) {
                    EXPECT_GE(rowsAtOpen, 1);
                    EXPECT_LT(rowsAtOpen, fill.openRows() - 2);
                }
                EXPECT_TRUE(ui.unscripted().isEmpty());
                ui.clear();
                text.close();
            }
        }
    }
}

// The Text Output tab: its lines for the query's rows, each of them padded to 20 characters.
class TextOutput : public ResultButtons {
protected:
    static QString line(const QString& text) { return text.leftJustified(20) + QLatin1Char('\n'); }

    static QString rowLines(qsizetype from, qsizetype to)
    {
        QString lines;
        for (qsizetype n = from; n <= to; ++n)
            lines += line(QString::number(n));
        return lines;
    }

    // A page's caption line and header over the rows of the column `name`.
    static QString page(const QString& caption, const QString& name)
    {
        return QLatin1Char('\n') + caption + QLatin1Char('\n') + line(name) + QString(20, QLatin1Char('_'))
            + QLatin1Char('\n');
    }

    static QString columnName(Backend backend) { return backend == Backend::Sqlite ? "n" : "N"; }

    void showTextTab(SqlWindowFill& fill, const QString& sql)
    {
        fill.execute(Module1::editorConn, QStringLiteral("select * from emp"));
        ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }));
        fill.window().findChild<QTabWidget*>(QStringLiteral("tbSql"))->setCurrentIndex(frmSql::TextTab);
        fill.execute(Module1::editorConn, sql);
    }

    static platform::CodeEditor* text(const SqlWindowFill& fill)
    {
        return fill.window().findChild<platform::CodeEditor*>(QStringLiteral("txtTextOutput"));
    }
};

// Each row shows in the text as the server sends it, the first block's too, appended to what is
// there; the tab's own Stop ends the run at once, and the text keeps and counts every row read.
TEST_F(TextOutput, RowsShowAsTheyComeAndTheTabsStopEndsTheRunKeepingEveryRowRead)
{
    for (const Backend backend : backends) {
        SCOPED_TRACE(backendName(backend));
        SqlWindowFill fill;
        Module1::settings.sqlrecords = 1000;
        // Five rows come at once, then a row every 150 milliseconds.
        const QString sql = pacedQuery(backend, {{5, 0}, {995, 150}}, 1000);
        // The rows the server or the driver handed over for the query so far.
        const qint64 handedBefore = backend == Backend::Sqlite ? m_sqlite.rowsHanded() : 0;
        const auto handed = [&] {
            return backend == Backend::Scripted ? server.rowsSent(sql) : m_sqlite.rowsHanded() - handedBefore;
        };
        int removals = 0;
        showTextTab(fill, sql);
        QObject::connect(text(fill), &QsciScintillaBase::SCN_MODIFIED, text(fill), [&removals](int, int change) {
            if (change & QsciScintillaBase::SC_MOD_DELETETEXT)
                ++removals;
        });
        const QString caption = QStringLiteral("SQL> ") + sql;
        const QString firstFive = page(caption, columnName(backend)) + rowLines(1, 5);
        ASSERT_TRUE(test::waitFor([&] { return text(fill)->text().size() >= firstFive.size(); }, 5000))
            << text(fill)->text().toStdString();
        EXPECT_TRUE(text(fill)->text().startsWith(firstFive)) << text(fill)->text().toStdString();
        ASSERT_FALSE(fill.isIdle());

        test::clickToolButton(fill.toolBar("tbrTextOut"), 3);
        EXPECT_TRUE(test::waitFor([&] { return fill.isIdle(); }, test::maxStopToIdleMs)) << "still running after the Stop";
        test::drainEvents();
        const qsizetype read = fill.rowsShown();
        EXPECT_EQ(read, handed());
        EXPECT_EQ(text(fill)->text(), page(caption, columnName(backend)) + rowLines(1, read));
        EXPECT_EQ(countIn(panelText(fill.window(), 4)), read);
        EXPECT_EQ(panelText(fill.window(), 2), Module1::rowsCutText());
        EXPECT_FALSE(fill.toolBar("tbrTextOut").actions().at(0)->isEnabled());
        EXPECT_FALSE(fill.toolBar("tbrTextOut").actions().at(1)->isEnabled());

        // Nothing more comes after the Stop.
        QTest::qWait(400);
        EXPECT_EQ(text(fill)->text(), page(caption, columnName(backend)) + rowLines(1, read));
        EXPECT_EQ(handed(), read);
        EXPECT_EQ(removals, 0) << "the text was written anew";
        EXPECT_TRUE(fill.runsNext());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }
}

// "Retrieve All Records" stopped with the tab's own Stop, whenever the Stop lands: while rows
// trickle in (some read and not yet shown), while the server takes its time over the next row,
// and between two of the fetch's blocks while the next is read ahead; and there with the window's
// Stop and with Esc in the editor as well. The pane holds every row counted, its last row is the
// row of "Records Retrieved", the status says the rows ended, and nothing more is asked of the
// server.
TEST_F(TextOutput, AStoppedRetrievalLeavesTheTextEndingAtTheRowCounted)
{
    struct StopMoment {
        const char* name;
        std::vector<test::PacePhase> phases; // the first page's ten rows come at once
        qsizetype rows;
        // When the person clicks Stop: rows counted and rows the server has handed over.
        std::function<bool(qsizetype counted, qint64 handed)> when;
        std::optional<Way> way; // the window's; none for the tab's own Stop
    };
    const auto betweenBlocks = [](qsizetype counted, qint64) { return counted == 2010; };
    const StopMoment stopMoments[] = {
        {"while rows trickle in", {{10, 0}, {600, 20}}, 610,
         [](qsizetype counted, qint64 handed) { return counted > 10 && handed > counted + 1; }, {}},
        {"while the server takes its time over the next row", {{50, 0}, {1, 1000}}, 80,
         [](qsizetype counted, qint64) { return counted == 50; }, {}},
        // Rows 11 to 2010 are the fetch's first block.
        {"between two blocks", {{2010, 0}, {1, 1000}}, 2040, betweenBlocks, {}},
        {"between two blocks, the window's Stop", {{2010, 0}, {1, 1000}}, 2040, betweenBlocks, Way::Stop},
        {"between two blocks, Esc", {{2010, 0}, {1, 1000}}, 2040, betweenBlocks, Way::Esc},
    };
    for (const Backend backend : backends) {
        for (const StopMoment& moment : stopMoments) {
            SCOPED_TRACE(std::string(backendName(backend)) + ", " + moment.name);
            SqlWindowFill fill;
            Module1::settings.sqlrecords = 10;
            const QString sql = pacedQuery(backend, moment.phases, moment.rows);
            const std::function<qint64()> handed = rowsHandedFrom(backend, sql);
            showTextTab(fill, sql);
            ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }));
            QToolBar& bar = fill.toolBar("tbrTextOut");
            const auto counted = [&] { return countIn(panelText(fill.window(), 4)); };
            qsizetype countedAtStop = -1;
            const test::Poll poll = test::actWhen([&] { return moment.when(counted(), handed()); }, [&] {
                countedAtStop = counted();
                if (moment.way)
                    fill.stop(*moment.way);
                else
                    test::clickToolButton(bar, 3);
            });
            test::clickToolButton(bar, 2);
            // The rows end once the cancel has landed: then no page is left to write.
            EXPECT_TRUE(test::waitFor(
                [&] { return countedAtStop >= 0 && fill.isIdle() && !bar.actions().at(1)->isEnabled(); }, 20000))
                << "rows left to write after the Stop";
            test::drainEvents();

            const qsizetype rows = counted();
            EXPECT_GE(rows, countedAtStop);
            EXPECT_LT(rows, moment.rows);
            const QString name = columnName(backend);
            EXPECT_EQ(text(fill)->text(),
                      page(QStringLiteral("SQL> ") + sql, name) + rowLines(1, 10) + page(QString(), name) + rowLines(11, rows));
            EXPECT_EQ(fill.rowsShown(), rows);
            EXPECT_EQ(panelText(fill.window(), 2), Module1::rowsCutText());
            EXPECT_FALSE(bar.actions().at(0)->isEnabled());
            EXPECT_FALSE(fill.toolBar("tbrData").actions().at(2)->isEnabled());
            if (backend == Backend::Scripted) {
                EXPECT_EQ(handed(), rows) << "every row the server sent is counted";
            }
            const qint64 handedAfterStop = handed();
            QTest::qWait(300);
            EXPECT_EQ(handed(), handedAfterStop) << "rows asked for after the Stop";
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        }
    }
}

// The tab's "Next 25 records" and "Retrieve All Records" clicked while the first page comes
// write their pages after it, each with its own header.
TEST_F(TextOutput, APageClickedWhileTheFirstRowsComeFollowsThem)
{
    struct Click {
        const char* name;
        int button;
        qsizetype lastRow;
    };
    const Click clicks[] = {{"Next 25 records", 1, 20}, {"Retrieve All Records", 2, 27}};
    for (const Backend backend : backends) {
        for (const Click& click : clicks) {
            SCOPED_TRACE(std::string(backendName(backend)) + ", " + click.name);
            SqlWindowFill fill;
            Module1::settings.sqlrecords = 10;
            const QString sql = pacedQuery(backend, moments[1].phases(10), 27);
            showTextTab(fill, sql);
            ASSERT_TRUE(test::waitFor([&] { return fill.rowsShown() == 3; }));
            ASSERT_FALSE(fill.isIdle());
            test::clickToolButton(fill.toolBar("tbrTextOut"), click.button);
            const QString name = columnName(backend);
            const QString expected =
                page(QStringLiteral("SQL> ") + sql, name) + rowLines(1, 10) + page(QString(), name) + rowLines(11, click.lastRow);
            EXPECT_TRUE(test::waitFor([&] { return fill.isIdle() && text(fill)->text() == expected; }, 10000))
                << text(fill)->text().toStdString();
            EXPECT_EQ(countIn(panelText(fill.window(), 4)), click.lastRow);
        }
    }
}

// How a run ended is read whole wherever the window is wide enough for it, the other panels
// giving way first; in a window narrower than the text, the panel's tooltip holds all of it.
TEST_F(ResultButtons, HowTheRowsEndedIsReadWholeAtAnyWidth)
{
    struct Width {
        int pixels;
        bool whole;
    };
    // 853: a window beside others; 480: one of four tiles on a small screen; 200: narrower than the text.
    const Width widths[] = {{853, true}, {480, true}, {200, false}};
    for (const WindowCase& window : windowCases) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<ShownFill> fill = window.make();
        connect();
        const QString sql = QStringLiteral("select n from held");
        QList<QVariantList> rows;
        for (int n = 1; n <= 100; ++n)
            rows.append(QVariantList{n});
        server.on(sql).columns({QStringLiteral("N")}).holdFetchAt(2).rows(rows);
        fill->execute(Module1::editorConn, sql);
        ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
        fill->stop(Way::Esc);
        ASSERT_TRUE(test::waitFor([&] { return fill->isIdle(); }));
        test::drainEvents();
        auto& shown = const_cast<QWidget&>(window.window(*fill));
        ASSERT_EQ(panelText(shown, 2), Module1::rowsCutText());
        for (const Width& width : widths) {
            SCOPED_TRACE(width.pixels);
            shown.resize(width.pixels, 600);
            test::drainEvents();
            // The panels' texts do not hold the window wider than its place, where its frame would cut them.
            EXPECT_EQ(shown.width(), width.pixels);
            const auto& status = *shown.findChild<QLabel*>(QStringLiteral("Panel2"));
            EXPECT_EQ(test::showsWholeText(status), width.whole);
            for (int index = 1; index <= 5; ++index) {
                const auto& panel = *shown.findChild<QLabel*>(QStringLiteral("Panel%1").arg(index));
                EXPECT_EQ(panel.toolTip(), panel.text()) << index;
            }
        }
    }
}

} // namespace
