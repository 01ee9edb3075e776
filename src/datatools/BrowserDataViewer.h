// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DataFilterMemory.h"
#include "DataGrid.h"
#include "DataToolbar.h"
#include "GridSql.h"

#include "browser/ObjectTypes.h"
#include "browser/TableDataViewer.h"

#include <QObject>

// Declares the object that stands between a browser window and its data grids. The window calls it
// through TableDataViewer, while the toolbar logic reaches it through the privately inherited
// DataToolbarHost, so those callbacks are not open to other users of the class. Questions about
// closing, ending the session and typed rows pass straight to m_toolbar. The form holds the
// current condition and order, and this object remembers them per object.
class Form1;
class QLabel;
class QTableView;
class QToolBar;

namespace datatools {

class DataGrid;

// The browser's Data tabs: the table grid (which writes, and commits what it wrote when the
// user leaves it), the view, materialized-view and synonym grids (read-only), the toolbars
// above the table and view grids and the filters the window remembers.
class BrowserDataViewer final : public QObject, public browser::TableDataViewer, private DataToolbarHost {
    Q_OBJECT
public:
    explicit BrowserDataViewer(Form1& form);
    ~BrowserDataViewer() override;

    void lmsfgdata(QString& sql) override;
    void lviewdata(QString& sql) override;
    void lmvdata(QString& sql) override;
    void lsyndata(const QString& sql) override;
    // Also stops a fetch still running for the old synonym's rows.
    void clearSynonymData() override { m_synGrid->clear(); }
    void lmsfgSelectData(const QString& columns) override;
    void saveTableFilter() override;
    void saveViewFilter() override;
    void restoreTableFilter() override;
    void restoreViewFilter() override;
    void tbrTableData_ButtonClick(int index) override;
    void tbrViewData_ButtonClick(int index) override;
    void showRecordCount() override;
    bool writePendingEdits() override;
    bool mayClose() override { return m_toolbar.mayClose(); }
    bool mayEndSession(SessionEnd end) override { return m_toolbar.mayEndSession(end); }
    void letGoOfTypedRow() override { m_toolbar.letGoOfTypedRow(); }

    DataGrid& TableDataGrid() const { return *m_tableGrid; }
    DataGrid& ViewDataGrid() const { return *m_viewGrid; }
    DataGrid& DataGridMVData() const { return *m_mvGrid; }
    DataGrid& SynDataDataGrid() const { return *m_synGrid; }
    const DataFilterMemory& tableFilterMemory() const { return m_tableFilters; }
    const DataFilterMemory& viewFilterMemory() const { return m_viewFilters; }

    // These widgets are set by the constructor and belong to their Qt parents, so nobody deletes
    // them through these pointers.
    QToolBar* tbrTableData = nullptr;
    QToolBar* tbrViewData = nullptr;
    QLabel* lblFilter = nullptr;
    QLabel* lblSort = nullptr;
    QLabel* lblViewFilter = nullptr;
    QLabel* lblViewOrder = nullptr;

private:
    DataGrid* bindGrid(const char* name);
    QToolBar* buildToolbar(const char* name, QTableView& grid, const QStringList& tips, QLabel*& filterLabel,
                           const char* filterName, QLabel*& orderLabel, const char* orderName);
    void showLabels(QLabel& filter, const QString& condition, QLabel& order, const QString& orderText);
    QString schema() const;
    QString shownObject(browser::ObjectType type) const;
    GridQuery tableQuery() const;
    GridQuery viewQuery() const;
    QList<ColumnRow> columnRows(const QString& object) const;
    void loadTableGrid(const QString& sql, const QString& columnList, ColumnLayout layout, int rowNumberTwips);
    void loadReadOnly(DataGrid& grid, const QString& sql, ColumnLayout layout, int rowNumberTwips);

    // DataToolbarHost
    db::ConnectionPtr dataConnection() const override;
    QString dataSchema() const override { return schema(); }
    QString dataObject(DataObject object) const override;
    DataGrid& dataGrid(DataObject object) override;
    // A column choice made in the toolbar comes back here and reloads the table grid with those
    // columns.
    void showChosenColumns(const QString& columns) override { lmsfgSelectData(columns); }
    void filterChosen(DataObject object) override;

    void tableGridLeft();

    // Must outlive this object, and stays declared before the grids because bindGrid uses it while
    // they are initialised.
    Form1& m_form;
    // The four grids are owned by their table views, not by this class.
    DataGrid* m_tableGrid;
    DataGrid* m_viewGrid;
    DataGrid* m_mvGrid;
    DataGrid* m_synGrid;
    // Kept apart from the view memory because a key holds only schema and name, not the kind of
    // object.
    DataFilterMemory m_tableFilters;
    DataFilterMemory m_viewFilters;
    // True while tableGridLeft is at work, to keep it from being entered again.
    bool m_committing = false;
    // Declared last, so it is built after the grids and memories its host callbacks use, and
    // destroyed before them.
    DataToolbar m_toolbar;
};

// Installs the viewer into every browser window made from now on.
void registerBrowserDataViewer();

} // namespace datatools
