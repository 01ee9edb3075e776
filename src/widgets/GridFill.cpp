// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GridFill.h"

#include <QHeaderView>
#include <QTableView>

namespace widgets {

void setFixedRowHeight(QTableView& view)
{
    QHeaderView& rows = *view.verticalHeader();
    rows.setSectionResizeMode(QHeaderView::Fixed);
    rows.setDefaultSectionSize(view.fontMetrics().height() + 6);
}

FillPace::FillPace(std::function<void()> show)
    : m_show(std::move(show))
{
    m_due.setSingleShot(true);
    QObject::connect(&m_due, &QTimer::timeout, &m_due, [this] { showNow(); });
}

void FillPace::restart()
{
    m_due.stop();
    m_shown.start();
}

void FillPace::rowsArrived()
{
    // One reading of the clock for both choices: read twice, the interval could pass between
    // them and leave the timer a negative wait, which it refuses, and the rows unshown.
    const qint64 since = m_shown.isValid() ? m_shown.elapsed() : intervalMs;
    if (since >= intervalMs) {
        showNow();
        return;
    }
    if (!m_due.isActive())
        m_due.start(int(intervalMs - since));
}

void FillPace::showNow()
{
    m_due.stop();
    m_shown.start();
    m_show();
}

} // namespace widgets
