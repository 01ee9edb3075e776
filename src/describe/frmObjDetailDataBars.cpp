// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/frmObjDetail.h"

#include "core/ErrorText.h"
#include "datatools/DataGrid.h"
#include "widgets/ButtonBar.h"
#include "widgets/Named.h"

#include <QAction>
#include <QToolBar>

namespace describe {

using datatools::DataObject;

namespace {

// An entry's place in its vector decides the button index, so the struct carries no number of its
// own.
struct DataButton {
    const char* tooltip;
    const char* text;
};

// The order is tied to the switch in tbrTableData_ButtonClick, where the index is the position
// counted from 1. "Refresh" is the eighth entry and so runs case 8. Inserting or moving an entry
// needs the same change in the switch.
const std::vector<DataButton> tableDataButtons = {
    {"Filter data", "Filter"},
    {"Export data", "Export"},
    {"Commit", "Commit"},
    {"Rollback", "Rollback"},
    {"Add a record", "Add"},
    {"Delete a record", "Delete"},
    {"Accept changes", "Accept"},
    {"Refresh data", "Refresh"},
    {"Record Count", "Count"},
    {"Select columns to be displayed", "Columns"},
    {"Single Record View", "Record"},
    {"Edit Text", "Text"},
};

// These two entries match cases 1 and 2 of tbrViewData_ButtonClick.
const std::vector<DataButton> viewDataButtons = {
    {"Filter data", "Filter"},
    {"Export data", "Export"},
};

} // namespace

// Any name other than tbrTableData yields the two-button bar and is stored in tbrViewData.
QToolBar* frmObjDetail::buildDataToolbar(QWidget* parent, const char* name)
{
    const bool table = QLatin1String(name) == QLatin1String("tbrTableData");
    auto* bar = widgets::named(new QToolBar(parent), name);
    const std::vector<DataButton>& buttons = table ? tableDataButtons : viewDataButtons;
    for (int i = 0; i < int(buttons.size()); ++i) {
        QAction* action = bar->addAction(QString::fromLatin1(buttons[std::size_t(i)].text));
        action->setToolTip(QString::fromLatin1(buttons[std::size_t(i)].tooltip));
        // Object names count from 1 like the indexes, so Commit on the table bar is
        // tbrTableDataButton3.
        action->setObjectName(QLatin1String(name) + QStringLiteral("Button%1").arg(i + 1));
        // The lambdas need their own copy, since i has moved on by the time a button is clicked.
        const int index = i + 1;
        if (table)
            connect(action, &QAction::triggered, this, [this, index] { tbrTableData_ButtonClick(index); });
        else
            connect(action, &QAction::triggered, this, [this, index] { tbrViewData_ButtonClick(index); });
    }
    widgets::showPictures(*bar);
    (table ? tbrTableData : tbrViewData) = bar;
    return bar;
}

// Runs the same handler as a real click. The result tells only whether the toolbar name was known:
// an index outside the switch does nothing and still returns true.
bool frmObjDetail::pressDataToolbarButton(const QString& toolbarName, int buttonIndex)
{
    if (toolbarName == QLatin1String("tbrTableData"))
        tbrTableData_ButtonClick(buttonIndex);
    else if (toolbarName == QLatin1String("tbrViewData"))
        tbrViewData_ButtonClick(buttonIndex);
    else
        return false;
    return true;
}

// Gives an empty string when nothing is selected, which both click handlers use as their stop
// condition.
QString frmObjDetail::dataObject(DataObject object) const
{
    return selectedName(object == DataObject::Table ? "lstTab" : "lstView");
}

datatools::DataGrid& frmObjDetail::dataGrid(DataObject object)
{
    return dataGrid(object == DataObject::Table ? "TableDataGrid" : "ViewDataGrid");
}

void frmObjDetail::showChosenColumns(const QString& columns)
{
    // lmsfgSelectData takes a non-const reference, so the constant argument needs a local copy.
    QString columnList = columns;
    lmsfgSelectData(columnList);
}

// With no table selected, none of the buttons acts, not even Commit or Rollback. Exceptions are
// shown here so that they do not escape into Qt's signal delivery.
void frmObjDetail::tbrTableData_ButtonClick(int index)
{
    const QString table = dataObject(DataObject::Table);
    if (table.trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: m_dataToolbar.filter(DataObject::Table); break;
        case 2: m_dataToolbar.exportRows(DataObject::Table); break;
        case 3: m_dataToolbar.commit(); break;
        case 4: m_dataToolbar.rollback(); break;
        case 5: m_dataToolbar.addRecord(); break;
        case 6: m_dataToolbar.deleteRecord(); break;
        case 7: m_dataToolbar.acceptChanges(); break;
        // Refresh takes the same path as a click on a tab of tbTable, so it reloads the tab that
        // is showing.
        case 8: loadTableDetail(); break;
        case 9: showRecordCount(); break;
        case 10: m_dataToolbar.chooseColumns(); break;
        case 11: m_dataToolbar.editRecord(QStringLiteral("Table: ") + owner() + u'.' + table); break;
        case 12: m_dataToolbar.editText(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// The view bar follows the same pattern, with the selected view as the condition.
void frmObjDetail::tbrViewData_ButtonClick(int index)
{
    if (dataObject(DataObject::View).trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: m_dataToolbar.filter(DataObject::View); break;
        case 2: m_dataToolbar.exportRows(DataObject::View); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::showRecordCount()
{
    m_dataToolbar.showRecordCount();
}

// Filter and order are dropped together, so neither outlives the other.
void frmObjDetail::clearTableDataFilter()
{
    tableDataFilter.clear();
    tableDataOrder.clear();
}

} // namespace describe
