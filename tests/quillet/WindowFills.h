// SPDX-License-Identifier: GPL-3.0-or-later
// The windows that show a result as it comes (the SQL window, quillet and the data grid of
// the table and describe windows), driven as a person drives them: a click runs the query, the
// Data toolbar brings the next set or every row, and Stop, Esc or a close end the fill.
#pragma once

#include "QuilletFixture.h"

#include "core/StoppedAction.h"
#include "core/UserFiles.h"
#include "datatools/DataGrid.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "quillet/frmQuillet.h"
#include "sqleditor/frmSql.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/WholeText.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace filltest {

enum class Way { Stop, Esc, Close };

inline const char* wayName(Way way)
{
    switch (way) {
    case Way::Stop: return "Stop";
    case Way::Esc: return "Esc";
    case Way::Close: return "close";
    }
    return "";
}

inline QString panelText(const QWidget& window, int index)
{
    const auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel%1").arg(index));
    return panel ? panel->text() : QString();
}

inline qsizetype countIn(const QString& panel)
{
    static const QRegularExpression count(QStringLiteral("^Records Retrieved: (\\d+)$"));
    const QRegularExpressionMatch match = count.match(panel);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

inline void pressEsc(QWidget& target)
{
    QApplication::setActiveWindow(target.window());
    target.setFocus();
    test::drainEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// One fill as a person starts and stops it.
class Fill {
public:
    virtual ~Fill() = default;
    virtual QList<Way> ways() const = 0;
    // Opens the window on the connection and starts the fill of sql's rows with a click.
    virtual void start(const db::ConnectionPtr& conn, const QString& sql) = 0;
    virtual void stop(Way way) = 0;
    virtual bool isIdle() const = 0;
    // The window is gone (after a close); nothing more to read from it.
    virtual bool isGone() const = 0;
    // What the person sees after a stop that cancelled the rows' statement: every row read
    // shown and counted, and the status (where there is one) saying that the rest needs a new
    // run, with no button left that would fetch more.
    virtual void expectStopped(qsizetype rowsRead) const = 0;
    // Runs the next statement in the window and says whether it ran.
    virtual bool runsNext() { return true; }
    // The rows the open brings before the fill, and the rows the grid shows now.
    virtual qsizetype openRows() const = 0;
    virtual qsizetype rowsShown() const = 0;
};

// A fill whose rows a grid shows as they come, step by step as the person asks for them.
class ShownFill : public Fill {
public:
    // Opens the window on the connection and runs sql with a click; returns at once.
    virtual void execute(const db::ConnectionPtr& conn, const QString& sql) = 0;
    // The Data toolbar's buttons (a data grid fills to its end by itself and has none).
    virtual void retrieveNextSet() = 0;
    virtual void retrieveAll() = 0;
    // The rows Retrieve next set adds; 0 where the grid fills by itself.
    virtual qsizetype setRows() const = 0;
    virtual QTableView& view() const = 0;
};

inline qsizetype gridRows(const QWidget& window)
{
    return window.findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model()->rowCount();
}

// A result window with a grid, a "Records Retrieved" count and a status panel, whose texts
// show whole at the 900 pixels of the tests' windows, narrower than either window opens.
// Retrieve next set and Retrieve all are the Data toolbar's buttons retrieveAll - 1 and retrieveAll.
inline void expectStoppedResult(const QWidget& window, const QToolBar& data, int retrieveAll, qsizetype rowsRead)
{
    EXPECT_EQ(gridRows(window), rowsRead);
    EXPECT_EQ(countIn(panelText(window, 4)), rowsRead);
    EXPECT_EQ(panelText(window, 2), Module1::rowsCutText());
    for (const char* panel : {"Panel2", "Panel4"})
        EXPECT_TRUE(test::showsWholeText(*window.findChild<QLabel*>(QLatin1String(panel))));
    EXPECT_FALSE(data.actions().at(retrieveAll - 2)->isEnabled() || data.actions().at(retrieveAll - 1)->isEnabled());
}

// The SQL window and quillet: a query's first rows in the result grid, then a click on the
// Data toolbar's retrieve-all.
struct ResultControls {
    const char* editor;
    int retrieveAll;       // on the Data toolbar
    const char* stopBar;   // the toolbar of the Stop button, and its index
    int stop;
};

template <typename Window>
class ResultWindowFill : public ShownFill {
public:
    ResultWindowFill(ResultControls controls, const char* dataBar)
        : m_controls(controls)
        , m_dataBar(dataBar)
    {
    }
    ~ResultWindowFill() override { delete m_window.data(); }

    QList<Way> ways() const override { return {Way::Stop, Way::Esc, Way::Close}; }
    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        execute(conn, sql);
        ASSERT_TRUE(test::waitFor([this] { return !m_window->isBusy(); }, 10000));
        retrieveAll();
    }
    void execute(const db::ConnectionPtr& conn, const QString& sql) override
    {
        if (!m_window) {
            m_window = make(conn);
            // Out of the main window, a window that opens maximised would fill the screen.
            m_window->setWindowState(Qt::WindowNoState);
            m_window->resize(900, 700);
            m_window->show();
        }
        editor()->setText(sql);
        test::clickToolButton(toolBar("tbrSqlW"), 1);
    }
    void retrieveNextSet() override { test::clickToolButton(toolBar(m_dataBar), m_controls.retrieveAll - 1); }
    void retrieveAll() override { test::clickToolButton(toolBar(m_dataBar), m_controls.retrieveAll); }
    QTableView& view() const override { return *m_window->template findChild<QTableView*>(QStringLiteral("SqlDataGrid")); }
    void stop(Way way) override
    {
        switch (way) {
        case Way::Stop: test::clickToolButton(toolBar(m_controls.stopBar), m_controls.stop); break;
        case Way::Esc: pressEsc(*editor()); break;
        case Way::Close: m_window->close(); break;
        }
    }
    bool isIdle() const override { return !m_window || !m_window->isBusy(); }
    bool isGone() const override { return !m_window || !m_window->isVisible(); }
    void expectStopped(qsizetype rowsRead) const override
    {
        expectStoppedResult(*m_window, toolBar(m_dataBar), m_controls.retrieveAll, rowsRead);
    }
    bool runsNext() override
    {
        run(QStringLiteral("select * from emp"));
        return panelText(*m_window, 4) == QStringLiteral("Records Retrieved: 3");
    }
    qsizetype rowsShown() const override { return gridRows(*m_window); }
    Window& window() const { return *m_window; }
    platform::CodeEditor* editor() const { return m_window->template findChild<platform::CodeEditor*>(QLatin1String(m_controls.editor)); }
    QToolBar& toolBar(const char* name) const { return *m_window->template findChild<QToolBar*>(QLatin1String(name)); }

    void run(const QString& sql)
    {
        editor()->setText(sql);
        test::clickToolButton(toolBar("tbrSqlW"), 1);
        ASSERT_TRUE(test::waitFor([this] { return !m_window->isBusy(); }, 10000));
    }

protected:
    virtual Window* make(const db::ConnectionPtr& conn) = 0;

private:
    ResultControls m_controls;
    const char* m_dataBar;
    QPointer<Window> m_window;
};

// The SQL window's blocks are the setting sqlrecords: 3 unless a test sets another.
class SqlWindowFill final : public ResultWindowFill<frmSql> {
public:
    SqlWindowFill()
        : ResultWindowFill({"txtSql", 3, "tbrSqlW", frmSql::stopButton}, "tbrData")
    {
        Module1::userDirectory = m_userDir.path();
        Module1::winUserName = QStringLiteral("tester");
        Module1::settings.sqlrecords = 3;
        Module1::settings.bkgDML = 0;
        Module1::rowLimit = 0;
    }

    qsizetype openRows() const override { return Module1::settings.sqlrecords; }
    qsizetype setRows() const override { return Module1::settings.sqlrecords; }

protected:
    frmSql* make(const db::ConnectionPtr& conn) override
    {
        auto* window = new frmSql;
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        return window;
    }

private:
    QTemporaryDir m_userDir;
};

// Quillet runs on the process's connection; its Stop for the rows is the Data toolbar's third
// button.
class QuilletFill final : public ResultWindowFill<frmQuillet> {
public:
    QuilletFill()
        : ResultWindowFill({"txtSQL", 2, "Toolbar1", 3}, "Toolbar1")
    {
    }

    qsizetype openRows() const override { return frmQuillet::blockRows; }
    qsizetype setRows() const override { return frmQuillet::blockRows; }

protected:
    frmQuillet* make(const db::ConnectionPtr&) override { return new frmQuillet; }
};

// The grid of the table data window, and of the describe and browser data tabs: it fills to
// the end by itself. Esc in the grid is its Stop.
class DataGridFill final : public ShownFill {
public:
    QList<Way> ways() const override { return {Way::Esc, Way::Close}; }
    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        execute(conn, sql);
        ASSERT_TRUE(test::waitFor([this] { return m_view->model()->rowCount() > 0; }));
    }
    void execute(const db::ConnectionPtr& conn, const QString& sql) override
    {
        m_view = std::make_unique<QTableView>();
        m_view->resize(600, 400);
        m_view->show();
        m_grid = new datatools::DataGrid(*m_view);
        m_conn = conn;
        datatools::GridLoad load;
        load.sql = sql;
        load.maxRecords = Module1::rowLimit;
        m_grid->load(conn, load);
    }
    void retrieveNextSet() override {}
    void retrieveAll() override {}
    qsizetype setRows() const override { return 0; }
    QTableView& view() const override { return *m_view; }
    void stop(Way way) override
    {
        if (way == Way::Esc)
            pressEsc(*m_view);
        else
            m_view.reset();
    }
    bool isIdle() const override { return !m_view || !m_grid->isFetching(); }
    bool isGone() const override { return !m_view; }
    void expectStopped(qsizetype rowsRead) const override
    {
        EXPECT_EQ(m_view->model()->rowCount(), rowsRead);
        ASSERT_NE(m_grid->recordset(), nullptr);
        EXPECT_EQ(m_grid->recordset()->rowCount(), rowsRead);
    }
    bool runsNext() override
    {
        datatools::GridLoad load;
        load.sql = QStringLiteral("select * from emp");
        m_grid->load(m_conn, load);
        return test::waitFor([this] { return !m_grid->isFetching() && m_view->model()->rowCount() == 3; });
    }
    qsizetype openRows() const override { return 1; }
    qsizetype rowsShown() const override { return m_view->model()->rowCount(); }

private:
    std::unique_ptr<QTableView> m_view;
    datatools::DataGrid* m_grid = nullptr;
    db::ConnectionPtr m_conn;
};

struct FillCase {
    const char* name;
    std::function<std::unique_ptr<ShownFill>()> make;
};

inline const FillCase gridFills[] = {
    {"SQL window", [] { return std::make_unique<SqlWindowFill>(); }},
    {"quillet", [] { return std::make_unique<QuilletFill>(); }},
    {"data grid", [] { return std::make_unique<DataGridFill>(); }},
};

} // namespace filltest
