// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/MonitorWindow.h"

#include "core/ErrorText.h"
#include "core/Sorting.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/RecordsetChart.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QToolBar>

#include <algorithm>

namespace monitors {

namespace {

const char* const paneMessageName = "paneMessage";

// Keeps a pane's message label over the pane's whole face.
class PaneMessage final : public QLabel {
public:
    explicit PaneMessage(QWidget* pane)
        : QLabel(pane)
    {
        setObjectName(QLatin1String(paneMessageName));
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMargin(8);
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("color: #a00000; background: palette(base);"));
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        pane->installEventFilter(this);
        setGeometry(pane->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }
};

PaneMessage* messageOf(const QWidget* pane)
{
    return pane->findChild<PaneMessage*>(QLatin1String(paneMessageName), Qt::FindDirectChildrenOnly);
}

} // namespace

BoundedSplitter::BoundedSplitter(Qt::Orientation orientation, Bounds bounds, QWidget* parent)
    : QSplitter(orientation, parent)
    , m_bounds(bounds)
    , m_ratio(bounds.start)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int pos) {
        const int length = this->orientation() == Qt::Vertical ? height() : width();
        if (length > 0)
            setRatio(double(pos) / length);
    });
}

void BoundedSplitter::setRatio(double ratio)
{
    m_ratio = std::clamp(ratio, m_bounds.min, m_bounds.max);
    applyRatio();
}

void BoundedSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyRatio();
}

void BoundedSplitter::applyRatio()
{
    if (count() != 2)
        return;
    const int length = (orientation() == Qt::Vertical ? height() : width()) - handleWidth();
    const int first = int(length * m_ratio);
    setSizes({first, std::max(0, length - first)});
}

MonitorWindow::MonitorWindow(QWidget* parent)
    : ToolWindow(parent)
{
}

void MonitorWindow::setDbc(const db::ConnectionPtr& dbd)
{
    stopLoad();
    ToolWindow::setDbc(dbd);
}

QString MonitorWindow::paneMessage(const QWidget* pane)
{
    const PaneMessage* label = messageOf(pane);
    return label && !label->isHidden() ? label->text() : QString();
}

bool MonitorWindow::runLoad(const std::function<void()>& work)
{
    if (m_loading)
        return false;
    m_loading = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loading};
    widgets::WaitCursor wait;
    work();
    return true;
}

std::unique_ptr<db::Recordset> MonitorWindow::runQuery(const QString& sql, const Module1::BindValues& binds)
{
    return Module1::openQuery(sql, connection(), binds);
}

bool MonitorWindow::fillPane(QWidget* pane, const QString& view, const QString& sql,
                             const Module1::BindValues& binds, const std::function<void(const db::Recordset&)>& fill)
{
    try {
        const auto rs = runQuery(sql, binds);
        fill(*rs);
        setPaneMessage(pane, {});
        return true;
    } catch (const std::exception& e) {
        setPaneMessage(pane, view + QStringLiteral(": ") + Module1::errorText(e));
        return false;
    }
}

bool MonitorWindow::fillGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                             const Module1::BindValues& binds)
{
    // A failed fill never leaves rows of an earlier query (or connection) under the message.
    if (fillPane(grid, view, sql, binds, [grid](const db::Recordset& rs) { Module1::popGridFromResult(*grid, rs); }))
        return true;
    grid->clear();
    return false;
}

bool MonitorWindow::fillNameValueGrid(widgets::FlexGrid* grid, const QString& view, const QString& sql,
                                      const Module1::BindValues& binds)
{
    if (fillPane(grid, view, sql, binds,
                 [grid](const db::Recordset& rs) { Module1::popNameValueGridFromResult(*grid, rs); }))
        return true;
    grid->clear();
    return false;
}

bool MonitorWindow::fillListView(widgets::ListView* list, const QString& view, const QString& sql,
                                 const Module1::BindValues& binds)
{
    if (fillPane(list, view, sql, binds, [list](const db::Recordset& rs) { Module1::popListViewFromResult(*list, rs); }))
        return true;
    list->clearItems();
    return false;
}

bool MonitorWindow::fillChart(widgets::RecordsetChart* chart, const QString& view, const QString& sql,
                              const Module1::BindValues& binds)
{
    return fillPane(chart, view, sql, binds, [chart](const db::Recordset& rs) {
        if (chart->setRecordset(rs))
            chart->show();
    });
}

void MonitorWindow::setPaneMessage(QWidget* pane, const QString& text)
{
    PaneMessage* label = messageOf(pane);
    if (text.isEmpty()) {
        if (label)
            label->hide();
        return;
    }
    if (!label)
        label = new PaneMessage(pane);
    label->setText(text);
    label->setGeometry(pane->rect());
    label->show();
    label->raise();
}

void MonitorWindow::showErrorBox(const std::exception& error)
{
    Module1::showError(this, error);
}

QToolBar* MonitorWindow::makeToolbar(const char* name, const QStringList& tips)
{
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QLatin1String(name));
    for (int i = 0; i < tips.size(); ++i) {
        if (tips[i].isEmpty()) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = toolbar->addAction(tips[i]);
        action->setToolTip(tips[i]);
        connect(action, &QAction::triggered, this, [this, i] { ButtonClick(i + 1); });
    }
    return toolbar;
}

widgets::FlexGrid* MonitorWindow::makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new widgets::FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    connect(grid, &widgets::FlexGrid::mouseDown, grid, [grid](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        Module1::sortGridOnHeaderClick(*grid, Module1::gridSortOrder, x, y);
    });
    return grid;
}

widgets::ListView* MonitorWindow::makeListView(QWidget* parent, const char* name)
{
    auto* list = new widgets::ListView(parent);
    list->setObjectName(QLatin1String(name));
    connect(list, &widgets::ListView::columnClicked, list,
            [list](int column) { Module1::sortListViewOnColumnClick(*list, column); });
    return list;
}

void MonitorWindow::closeEvent(QCloseEvent* event)
{
    stopLoad();
    ToolWindow::closeEvent(event);
}

void MonitorWindow::stopLoad()
{
    if (m_loading && connection())
        connection()->cancel();
}

} // namespace monitors
