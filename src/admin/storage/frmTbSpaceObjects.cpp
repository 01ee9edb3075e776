// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmTbSpaceObjects.h"

#include "core/FillRoutines.h"
#include "core/Sorting.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>

namespace {

// Displays a borrowed recordset in a grid placed by hand, without a layout. The opener calls setRs
// before the first show, since that show fills the grid once; later fills come from the refresh
// button. Sizes are kept in twips and converted at the widget boundary.
constexpr int objectColumnTwips = 4000;
constexpr int minimumTwips = 2000;
constexpr int gridHeightMarginTwips = 1100;
constexpr int gridWidthMarginTwips = 200;

} // namespace

frmTbSpaceObjects::frmTbSpaceObjects(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTbSpaceObjects"));
    setWindowTitle(QStringLiteral("Objects Owned by the Tablespace"));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    QAction* refresh = Toolbar1->addAction(QStringLiteral("Refresh object list"));
    Toolbar1->addSeparator();
    QAction* closeAction = Toolbar1->addAction(QStringLiteral("Close window"));
    // The separator counts as index 2, so Close sends 3.
    connect(refresh, &QAction::triggered, this, [this] { ButtonClick(1); });
    connect(closeAction, &QAction::triggered, this, [this] { ButtonClick(3); });

    msfgTblspObjects = new widgets::FlexGrid(this);
    msfgTblspObjects->setObjectName(QStringLiteral("msfgTblspObjects"));
    msfgTblspObjects->move(0, Toolbar1->sizeHint().height());
    connect(msfgTblspObjects, &widgets::FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                Module1::sortGridOnHeaderClick(*msfgTblspObjects, Module1::gridSortOrder, x, y);
            });
    resize(widgets::twipsToPixels(12600), widgets::twipsToPixels(6000));
}

// Stores the address and leaves the grid alone until showObjects runs.
void frmTbSpaceObjects::setRs(db::Recordset& rs)
{
    m_rs = &rs;
}

void frmTbSpaceObjects::showObjects()
{
    if (!m_rs) {
        msfgTblspObjects->clear();
        return;
    }
    // The fill routine reads from the first row, reports a closed recordset and leaves the
    // grid empty for one without rows.
    Module1::popGridFromRs(*msfgTblspObjects, *m_rs);
    // Handles grids with fewer than three columns. Three columns take 12000 twips, which fits the
    // initial grid width of 12600 - 200 = 12400.
    for (int col = 0; col < std::min(3, msfgTblspObjects->cols()); ++col)
        msfgTblspObjects->setColWidth(col, objectColumnTwips);
}

void frmTbSpaceObjects::ButtonClick(int index)
{
    if (index == 1)
        showObjects();
    else if (index == 3)
        close();
}

void frmTbSpaceObjects::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the fill, so a show event arriving during it does not start a second one.
    m_loaded = true;
    showObjects();
}

void frmTbSpaceObjects::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = widgets::pixelsToTwips(event->size().width());
    const int height = widgets::pixelsToTwips(event->size().height());
    Toolbar1->resize(event->size().width(), Toolbar1->sizeHint().height());
    // Below 2000 twips the grid keeps its last size. At the limit it still gets 1800 by 900, so
    // the margins never make a size negative.
    if (width < minimumTwips || height < minimumTwips)
        return;
    msfgTblspObjects->resize(widgets::twipsToPixels(width - gridWidthMarginTwips),
                             widgets::twipsToPixels(height - gridHeightMarginTwips));
}
