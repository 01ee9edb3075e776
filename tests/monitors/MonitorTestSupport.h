// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include "db/Connection.h"
#include "monitors/MonitorWindow.h"
#include "widgets/FlexGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace monitortest {

// The text the server receives for a statement with named binds (':name' becomes '?').
inline QString sent(const QString& sql)
{
    static const QRegularExpression marker(QStringLiteral(":[a-z_]+"));
    return QString(sql).replace(marker, QStringLiteral("?"));
}

// The cells of one grid row.
inline QStringList gridRow(const widgets::FlexGrid& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.cols(); ++col)
        cells << grid.textMatrix(row, col);
    return cells;
}

// Clicks the toolbar button whose text is `text`, as the mouse does.
inline void clickTool(const QWidget& window, const QString& text)
{
    for (const QToolBar* toolbar : window.findChildren<QToolBar*>()) {
        for (QAction* action : toolbar->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
                return;
            }
        }
    }
    ADD_FAILURE() << "no toolbar button " << text.toStdString();
}

// Clicks a data cell of a grid (row and column from 1; the window must be shown).
inline void clickCell(widgets::FlexGrid& grid, int row, int col = 1)
{
    const QModelIndex index = grid.model()->index(row, col);
    static_cast<QAbstractItemView&>(grid).scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
}

inline void clickTab(QTabWidget& tabs, int index)
{
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
}

// A scripted server, a recording message-box harness and an open connection.
class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        server.clearEvents();
    }

    // Binds and loads a window as an opener does.
    template <class W>
    std::unique_ptr<W> open(const db::ConnectionPtr& connection)
    {
        auto window = std::make_unique<W>();
        window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("ORCL"));
        window->setDbc(connection);
        window->setTag(QStringLiteral("0"));
        settle(*window);
        return window;
    }

    // Waits until the window's queries have delivered.
    static void settle(const monitors::MonitorWindow& window)
    {
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isLoading(); }, 10000));
    }

    // Clicks a row, then moves the current row one down by key; what each loads has arrived.
    void clickThenMoveDown(const monitors::MonitorWindow& window, widgets::FlexGrid& grid, int row)
    {
        clickCell(grid, row);
        settle(window);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        settle(window);
    }

    template <class T>
    static T& find(const QWidget& root, const char* name)
    {
        T* found = root.findChild<T*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
};

} // namespace monitortest
