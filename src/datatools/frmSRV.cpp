// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSRV.h"

#include "RecordKey.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/Sorting.h"
#include "db/Recordset.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;
using widgets::twipsToPixels;

// Turns the current record of a borrowed recordset on its side in a two-column grid and lets a
// toolbar step through the records. A caller hands over the recordset with setRs, may then narrow
// the rows with setFields, and shows the window; showEvent runs open, which builds the rows and
// fills in the values. The toolbar leads to move, which moves the recordset itself, then rebuilds
// and refills the same grid. The m_opened flag separates the two paths, so the height is fitted
// while opening and left alone while stepping.
frmSRV::frmSRV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSRV"));
    setWindowTitle(QStringLiteral("Single Record View"));
    resize(twipsToPixels(9630), twipsToPixels(9240));
    tbrSRV = named(new QToolBar(this), "tbrSRV");
    tbrSRV->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QStringList tips = {QStringLiteral("Move forward"), QStringLiteral("Move backward"), QString(),
                              QStringLiteral("Close window")};
    const QStringList texts = {QStringLiteral(">"), QStringLiteral("<"), QString(), QStringLiteral("Close")};
    // The separator takes a number too: i = 2 becomes button 3, so Close is button 4, the case
    // tbrSRV_ButtonClick expects.
    for (int i = 0; i < tips.size(); ++i) {
        QAction* action = tips[i].isEmpty() ? tbrSRV->addSeparator() : tbrSRV->addAction(texts[i]);
        action->setToolTip(tips[i]);
        action->setObjectName(QStringLiteral("tbrSRVButton%1").arg(i + 1));
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, i] { tbrSRV_ButtonClick(i + 1); });
    }
    msfgSRV = named(new widgets::FlexGrid(this), "msfgSRV");
    connect(msfgSRV, &widgets::FlexGrid::mouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        Module1::sortGridOnHeaderClick(*msfgSRV, Module1::gridSortOrder, x, y);
    });
    msfgSRV->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbrSRV);
    layout->addWidget(msfgSRV, 1);
}

frmSRV& frmSRV::shared()
{
    // The QPointer turns null when the window is deleted, so the next call creates a fresh one
    // instead of returning a dangling reference.
    static QPointer<frmSRV> window;
    if (!window)
        window = new frmSRV;
    return *window;
}

void frmSRV::setRs(db::Recordset& rs)
{
    m_rs = &rs;
    // Field indexes only make sense for the recordset they were chosen for, so an earlier
    // selection must not survive the change.
    m_fields.clear();
    m_opened = false;
}

void frmSRV::setFields(QList<int> fields)
{
    m_fields = std::move(fields);
}

void frmSRV::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    open();
}

void frmSRV::open()
{
    try {
        // Cleared first so that setupGrid fits the height on each opening, not only the first.
        m_opened = false;
        setupGrid();
        m_opened = true;
        if (m_rs && m_rs->isOpen() && !m_rs->eof())
            showValues();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmSRV::setupGrid()
{
    // Without a recordset the list is empty, which leaves just the header row and keeps the loop
    // below from touching m_rs.
    const QList<int> shown = m_rs ? datatools::fieldsOrAll(m_fields, *m_rs) : QList<int>();
    const int fields = int(shown.size());
    msfgSRV->setCols(2);
    msfgSRV->setFixedRows(1);
    msfgSRV->setFixedCols(0);
    msfgSRV->setRows(fields + 1);
    if (!m_opened) {
        // Shrinks to fit few fields; never grows past its size at opening.
        const int wanted = tbrSRV->sizeHint().height() + twipsToPixels(fields * msfgSRV->rowHeight(0) + 1000);
        // Ten fields with rows of 240 twips ask for the toolbar plus 2400 + 1000 = 3400 twips.
        resize(width(), std::min(height(), wanted));
    }
    msfgSRV->setTextMatrix(0, 0, QStringLiteral("Field Name"));
    msfgSRV->setTextMatrix(0, 1, QStringLiteral("Field Value"));
    // The setCell calls format the current cell, so row and column are selected before each of
    // them.
    for (int col = 0; col < 2; ++col) {
        msfgSRV->setRow(0);
        msfgSRV->setCol(col);
        msfgSRV->setCellFontBold(true);
    }
    for (int field = 0; field < fields; ++field) {
        msfgSRV->setRow(field + 1);
        msfgSRV->setCol(1);
        msfgSRV->setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        msfgSRV->setCellFontBold(false);
        msfgSRV->setTextMatrix(field + 1, 0, m_rs->field(shown[field]).name);
    }
}

void frmSRV::showValues()
{
    // At either end there is no current record to read, so the value column is not written.
    if (!m_rs || m_rs->bof() || m_rs->eof())
        return;
    const QList<int> shown = datatools::fieldsOrAll(m_fields, *m_rs);
    for (int row = 0; row < shown.size(); ++row)
        msfgSRV->setTextMatrix(row + 1, 1, Module1::valueText(m_rs->value(shown[row])));
}

void frmSRV::move(bool forward)
{
    if (!m_rs)
        return;
    try {
        // Stepping forward from the last record is still allowed and reaches eof; only the next
        // forward click stops here. Backward works the same way with bof.
        if (forward ? m_rs->eof() : m_rs->bof())
            return;
        forward ? m_rs->moveNext() : m_rs->movePrevious();
        setupGrid();
        showValues();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmSRV::tbrSRV_ButtonClick(int index)
{
    switch (index) {
    case 1: move(true); break;
    case 2: move(false); break;
    case 4: close(); break;
    default: break;
    }
}

bool frmSRV::eventFilter(QObject* watched, QEvent* event)
{
    // Sized when the grid's inside is, so the first layout and a scroll bar count.
    if (watched == msfgSRV->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void frmSRV::fitColumns()
{
    if (height() < twipsToPixels(1200) || width() < twipsToPixels(1200))
        return;
    // Column widths are in twips, so the viewport's pixels are converted before halving; an odd
    // total leaves one twip unused.
    const int half = widgets::pixelsToTwips(msfgSRV->viewport()->width()) / 2;
    msfgSRV->setColWidth(0, half);
    msfgSRV->setColWidth(1, half);
}
