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

} // namespace widgets
