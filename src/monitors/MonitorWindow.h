// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "core/ToolWindow.h"

#include <QSplitter>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;

namespace widgets {
class FlexGrid;
class ListView;
class RecordsetChart;
} // namespace widgets

namespace monitors {

// A splitter that keeps the first pane's share of its length between two bounds and holds
// that share when the window is resized.
class BoundedSplitter : public QSplitter {
    Q_OBJECT
public:
    struct Bounds {
        double min;
        double max;
        double start;
    };
    BoundedSplitter(Qt::Orientation orientation, Bounds bounds, QWidget* parent = nullptr);

    double ratio() const { return m_ratio; }
    void setRatio(double ratio);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRatio();

    Bounds m_bounds;
    double m_ratio;
};

// The frame every monitor window stands on: one load at a time on the window's connection,
// the wait cursor while it runs, and each pane's query failure shown in that pane (a refused
// view costs one pane, never a modal box in the middle of a load).
class MonitorWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MonitorWindow(QWidget* parent = nullptr);

    // A switch stops a running load before the window takes the new connection.
    void setDbc(const db::ConnectionPtr& dbd) override;

    // Toolbar buttons by their 1-based index, as a click on them would.
    virtual void ButtonClick(int index) = 0;

    bool isLoading() const { return m_loading; }
    // The message a pane shows in place of its rows; empty when it shows rows.
    static QString paneMessage(const QWidget* pane);

protected:
    // Runs a user-started load under the wait cursor. A load that arrives while one runs is
    // ignored, never nested; returns whether it ran.
    bool runLoad(const std::function<void()>& work);
    // The one place a monitor runs a query: every pane fill and detail read goes through it.
    std::unique_ptr<db::Recordset> runQuery(const QString& sql, const Module1::BindValues& binds = {});

    // Pane fills: run the query, then fill. A failure shows "<view>: <server text>" in the pane
    // and returns false.
    bool fillPane(QWidget* pane, const QString& view, const QString& sql, const Module1::BindValues& binds,
                  const std::function<void(const db::Recordset&)>& fill);
    bool fillGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                  const Module1::BindValues& binds = {});
    bool fillNameValueGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                           const Module1::BindValues& binds = {});
    bool fillListView(widgets::ListView* list, const QString& view, const QString& sql,
                      const Module1::BindValues& binds = {});
    // A result without rows keeps what the chart showed.
    bool fillChart(widgets::RecordsetChart* chart, const QString& view, const QString& sql,
                   const Module1::BindValues& binds = {});
    static void setPaneMessage(QWidget* pane, const QString& text);

    // The error box for commands the user gives (kill, explain).
    void showErrorBox(const std::exception& error);

    // A toolbar whose buttons call ButtonClick with their 1-based index; an empty tip is a
    // separator (it keeps its index).
    QToolBar* makeToolbar(const char* name, const QStringList& tips);

    // A grid that sorts on a press on its header row, and a report list that sorts on a
    // header click (the program-wide sort state).
    static widgets::FlexGrid* makeGrid(QWidget* parent, const char* name);
    static widgets::ListView* makeListView(QWidget* parent, const char* name);

    void closeEvent(QCloseEvent* event) override;

private:
    void stopLoad();

    bool m_loading = false;
};

} // namespace monitors
