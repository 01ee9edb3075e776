// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSingleRecordView.h"

#include "GridModel.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/PendingWork.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <limits>
#include <stdexcept>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// Lays out one label and one text box per field of a recordset's current record and writes the
// edits back with a commit. showEvent runs open, which rebuilds the rows and sizes the window and
// scroll bar; stepping keeps the rows and refills them through showRecord. Both ways of filling
// remember the shown texts and the record's key, which updateRecord needs to find the record again
// and to write only what changed. The lists of labels, boxes, row fields and shown texts run in
// parallel, so an entry added to or removed from one must be matched in the others.
constexpr int labelLeft = 405;
constexpr int labelWidth = 2670;
constexpr int labelHeight = 240;
constexpr int boxLeft = 3180;
constexpr int boxWidth = 6555;
constexpr int boxHeight = 285;

// Gives a row's top in twips from the top of the window, with rows counted from 1: row 1 is at
// 630, row 2 at 930. The step of 300 leaves 15 twips between boxes 285 high.
int rowTop(int row)
{
    return 330 + 300 * row;
}

} // namespace

frmSingleRecordView::frmSingleRecordView(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmSingleRecordView"));
    setWindowTitle(QStringLiteral("Single Record View"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(twipsToPixels(10140), twipsToPixels(4845));
    tbrSRV = named(new QToolBar(this), "tbrSRV");
    tbrSRV->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QStringList tips = {QStringLiteral("Scroll forward"), QStringLiteral("Scroll Reverse"),
                              QStringLiteral("Update record"), QStringLiteral("Close window")};
    const QStringList texts = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("Update"),
                               QStringLiteral("Close")};
    for (int i = 0; i < tips.size(); ++i) {
        QAction* action = tbrSRV->addAction(texts[i]);
        action->setToolTip(tips[i]);
        action->setObjectName(QStringLiteral("tbrSRVButton%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, i] { tbrSRV_ButtonClick(i + 1); });
    }
    tbrSRV->setGeometry(0, 0, width(), toolbarHeight());
    // The rows scroll inside their own area, so they never slide over the toolbar.
    m_rowArea = named(new QWidget(this), "rowArea");
    m_rowArea->setGeometry(0, toolbarHeight(), width(), height() - toolbarHeight());
    VScroll1 = named(new QScrollBar(Qt::Vertical, this), "VScroll1");
    placeScrollBar();
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmSingleRecordView::scrollRows);
}

void frmSingleRecordView::setRs(db::Recordset& rs)
{
    m_rs = &rs;
    // Both lists hold field indexes of the previous recordset, so they are emptied and have to be
    // set again by the caller.
    m_fields.clear();
    m_readOnly.clear();
}

void frmSingleRecordView::setFields(QList<int> fields)
{
    m_fields = std::move(fields);
}

void frmSingleRecordView::setReadOnlyFields(QSet<int> fields)
{
    m_readOnly = std::move(fields);
}

void frmSingleRecordView::showEvent(QShowEvent* event)
{
    ToolDialog::showEvent(event);
    open();
}

// The tallest the form may become: the height of the parent's window, or of the primary screen's
// free area without a parent, less the toolbar and 400 twips.
int frmSingleRecordView::heightLimit() const
{
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const int mainHeight = main ? main->height() : QGuiApplication::primaryScreen()->availableGeometry().height();
    return mainHeight - tbrSRV->height() - twipsToPixels(400);
}

void frmSingleRecordView::open()
{
    // The window can be shown again, so the rows of the last showing must go before new ones are
    // built.
    clearRows();
    m_lastScroll = 0;
    // The new rows start unscrolled, so resetting the bar must not reach scrollRows.
    VScroll1->blockSignals(true);
    VScroll1->setValue(0);
    VScroll1->blockSignals(false);
    buildFieldRows();
    if (!m_rs || !m_rs->isOpen() || m_rs->eof() || m_boxes.isEmpty()) {
        VScroll1->hide();
        return;
    }
    // The bottom edge of the last row: three rows give 1230 + 285 = 1515 twips.
    const int bottom = twipsToPixels(rowTop(int(m_boxes.size())) + boxHeight);
    // The form is never taller than its rows need. A very small height limit is raised to 1200
    // twips, and the rows that do not fit are scrolled.
    resize(width(), std::min(bottom, std::max(heightLimit(), twipsToPixels(1200))));
    const int step = 20;
    VScroll1->setMinimum(0);
    VScroll1->setSingleStep(step);
    VScroll1->setPageStep(step);
    placeScrollBar();
    if (bottom > height()) {
        // The range is exactly the hidden part: rows ending at 900 pixels in a window of 600 give
        // a maximum of 300, which brings the last row's bottom to the window's edge.
        VScroll1->setMaximum(bottom - height());
        VScroll1->show();
    } else {
        VScroll1->hide();
    }
}

void frmSingleRecordView::clearRows()
{
    qDeleteAll(m_labels);
    qDeleteAll(m_boxes);
    m_labels.clear();
    m_boxes.clear();
    m_shownTexts.clear();
    m_rowFields.clear();
    // With no key, updateRecord has no record to write into until one is shown again.
    m_shown.reset();
}

void frmSingleRecordView::buildFieldRows()
{
    if (!m_rs || m_rs->fieldCount() == 0 || m_rs->eof())
        return;
    try {
        const QList<int> fields = datatools::fieldsOrAll(m_fields, *m_rs);
        for (int row = 1; row <= fields.size(); ++row) {
            const int field = fields[row - 1];
            // rowTop counts from the window's top, but the widgets are children of m_rowArea,
            // which begins below the toolbar.
            const int y = twipsToPixels(rowTop(row)) - toolbarHeight();
            auto* label = new QLabel(m_rs->field(field).name, m_rowArea);
            label->setObjectName(QStringLiteral("lbl%1").arg(row));
            label->setGeometry(twipsToPixels(labelLeft), y, twipsToPixels(labelWidth), twipsToPixels(labelHeight));
            auto* box = new QLineEdit(m_rowArea);
            box->setObjectName(QStringLiteral("txt%1").arg(row));
            box->setGeometry(twipsToPixels(boxLeft), y, twipsToPixels(boxWidth), twipsToPixels(boxHeight));
            box->setReadOnly(m_readOnly.contains(field));
            // A box holds a text of any length, so a long one it was given reads back whole.
            box->setMaxLength(std::numeric_limits<int>::max());
            m_labels.append(label);
            m_rowFields.append(field);
            m_boxes.append(box);
            box->setText(Module1::valueText(m_rs->value(field)));
            // Read back from the box, not taken from the value, so that anything the box itself
            // does to a text does not count as an edit.
            m_shownTexts.append(box->text());
            // Qt keeps children hidden when they are added to a parent that is already visible, so
            // each one is shown explicitly.
            label->show();
            box->show();
        }
        // Set only after all rows are filled; if reading a field throws, the key stays empty and
        // updateRecord writes no field.
        m_shown = datatools::RecordKey::current(*m_rs);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmSingleRecordView::showRecord()
{
    // Past either end the boxes, their baseline texts and the key stay as they were. Update then
    // still goes to the record last shown.
    if (!m_rs || m_rs->bof() || m_rs->eof())
        return;
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_labels[i]->setText(m_rs->field(m_rowFields[i]).name);
        m_boxes[i]->setText(Module1::valueText(m_rs->value(m_rowFields[i])));
        m_shownTexts[i] = m_boxes[i]->text();
    }
    m_shown = datatools::RecordKey::current(*m_rs);
}

void frmSingleRecordView::moveNextRecord()
{
    if (!m_rs || m_rs->eof())
        return;
    try {
        m_rs->moveNext();
        showRecord();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmSingleRecordView::movePreviousRecord()
{
    if (!m_rs || m_rs->bof())
        return;
    try {
        m_rs->movePrevious();
        showRecord();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

bool frmSingleRecordView::updateRecord()
{
    const db::ConnectionPtr& conn = connection();
    try {
        // Asked before this record's write, so only work done elsewhere makes it ask.
        if (conn && !Module1::confirmPendingWork(conn, QStringLiteral("Update record"), this))
            return false;
        // The check lets the window's events go on: the grid may have written an open cell
        // (moving the current record) or lost rows. The record is found by its key right
        // before the write.
        if (m_shown && !m_shown->locate(*m_rs))
            throw std::runtime_error(datatools::RecordKey::goneMessage().toStdString());
        // Without a shown record the write is skipped and only the commit below takes place.
        if (m_shown) {
            for (int i = 0; i < m_boxes.size(); ++i) {
                // Compares with the text as shown, so a box changed from A to B and back to A is
                // not written.
                if (!m_readOnly.contains(m_rowFields[i]) && m_boxes[i]->text() != m_shownTexts[i])
                    m_rs->setValue(m_rowFields[i], datatools::GridModel::fieldValue(m_boxes[i]->text()));
            }
            try {
                m_rs->update();
            } catch (...) {
                // Drops all the staged values together. The rethrow skips both showRecord and the
                // commit, so the user's edits stay in the boxes.
                m_rs->cancelUpdate();
                throw;
            }
            // Refilling makes the stored values the new baseline and takes the key afresh, which
            // matters when a key field was among the edits.
            showRecord();
        }
        if (conn) {
            conn->commitTrans();
            conn->beginTrans();
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        return false;
    }
    return true;
}

void frmSingleRecordView::scrollRows(int position)
{
    // Rows move by the difference from the last position: going from 20 to 60 shifts them up 40
    // pixels. m_lastScroll must therefore follow every move, or the rows drift away from the bar.
    const int delta = position - m_lastScroll;
    for (QLabel* label : m_labels)
        label->move(label->x(), label->y() - delta);
    for (QLineEdit* box : m_boxes)
        box->move(box->x(), box->y() - delta);
    m_lastScroll = position;
    if (!m_boxes.isEmpty())
        m_boxes.first()->setFocus();
}

void frmSingleRecordView::tbrSRV_ButtonClick(int index)
{
    switch (index) {
    case 1: moveNextRecord(); break;
    case 2: movePreviousRecord(); break;
    case 3: updateRecord(); break;
    case 4: close(); break;
    default: break;
    }
}

// The form has no layout, so its parts are placed by hand here. The constructor's own resize comes
// before the toolbar exists, which works because Qt holds back the resize event of a hidden widget
// until it is shown.
void frmSingleRecordView::resizeEvent(QResizeEvent* event)
{
    ToolDialog::resizeEvent(event);
    tbrSRV->setGeometry(0, 0, width(), toolbarHeight());
    m_rowArea->setGeometry(0, toolbarHeight(), width(), height() - toolbarHeight());
    placeScrollBar();
}

void frmSingleRecordView::placeScrollBar()
{
    // Along the right edge from below the toolbar down to the bottom, both arrows in sight.
    const int top = std::max(twipsToPixels(345), toolbarHeight());
    // At the opening width of 10140 twips the bar starts at 9785, just right of the boxes, which
    // end at 3180 + 6555 = 9735.
    VScroll1->setGeometry(width() - twipsToPixels(255 + 100), top, twipsToPixels(255), height() - top);
    // The row area spans the full width, so the bar has to stay above it to be seen and clicked.
    VScroll1->raise();
}

int frmSingleRecordView::toolbarHeight() const
{
    return std::max(twipsToPixels(330), tbrSRV->sizeHint().height());
}
