// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"

#include <QString>

#include <functional>
#include <memory>

class Form1;

namespace browser {

// The Data tabs of the browser: the grids of the table, view, materialized view and synonym
// details, their toolbars and remembered filters. Form1 forwards its members of the same names
// here. Loaders that fail report through the caller (they throw), as the detail loaders expect.
class TableDataViewer {
public:
    virtual ~TableDataViewer() = default;

    // Build the object's SELECT, hand it back in `sql`, open it and bind the grid.
    virtual void lmsfgdata(QString& sql) = 0;
    virtual void lviewdata(QString& sql) = 0;
    virtual void lmvdata(QString& sql) = 0;
    // Opens the caller's SELECT in the synonym grid.
    virtual void lsyndata(const QString& sql) = 0;
    // Empties the synonym grid, whose synonym's target could not be read.
    virtual void clearSynonymData() = 0;
    // Reloads the table grid with only the chosen comma list of columns; blank: nothing.
    virtual void lmsfgSelectData(const QString& columns) = 0;

    // The remembered condition and order of the shown table or view.
    virtual void saveTableFilter() = 0;
    virtual void saveViewFilter() = 0;
    virtual void restoreTableFilter() = 0;
    virtual void restoreViewFilter() = 0;

    virtual void tbrTableData_ButtonClick(int index) = 0;
    virtual void tbrViewData_ButtonClick(int index) = 0;
    virtual void showRecordCount() = 0;

    // Writes the table grid's edits not yet written; false (after telling the user) when the
    // write failed and the caller should leave the grid as it is.
    virtual bool writePendingEdits() = 0;
    // Before the window closes: asks about a row typed into the table grid and not yet written;
    // false keeps the window open.
    virtual bool mayClose() = 0;
    // Before the window's session ends: the same question (see TypedRowWindow). False: the
    // session is not to end.
    virtual bool mayEndSession(SessionEnd end) = 0;
    // The session ended without the typed row: what was typed is dropped.
    virtual void letGoOfTypedRow() = 0;
};

using TableDataViewerFactory = std::function<std::unique_ptr<TableDataViewer>(Form1&)>;

// The viewer every new browser window gets; without one a read-only stand-in shows the rows.
void setTableDataViewerFactory(TableDataViewerFactory factory);
std::unique_ptr<TableDataViewer> makeTableDataViewer(Form1& form);

// Shows the rows read-only and remembers nothing: the viewer until the real one is installed.
class StandInTableDataViewer final : public TableDataViewer {
public:
    explicit StandInTableDataViewer(Form1& form);

    void lmsfgdata(QString& sql) override;
    void lviewdata(QString& sql) override;
    void lmvdata(QString& sql) override;
    void lsyndata(const QString& sql) override;
    void clearSynonymData() override;
    void lmsfgSelectData(const QString& columns) override;
    void saveTableFilter() override {}
    void saveViewFilter() override {}
    void restoreTableFilter() override {}
    void restoreViewFilter() override {}
    void tbrTableData_ButtonClick(int) override {}
    void tbrViewData_ButtonClick(int) override {}
    void showRecordCount() override {}
    bool writePendingEdits() override { return true; }
    bool mayClose() override { return true; }
    bool mayEndSession(SessionEnd) override { return true; }
    void letGoOfTypedRow() override {}

private:
    void show(const char* grid, const QString& sql);
    Form1& m_form;
};

} // namespace browser
