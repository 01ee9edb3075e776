// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QToolBar;

namespace widgets {
class FlexGrid;
}

// Lists the INVALID objects of one schema or of all schemas, recompiles the selected one
// and copies the list into a spreadsheet.
class frmInvalidObjects : public ToolWindow, public ConnectionSwitchWindow {
    Q_OBJECT
public:
    explicit frmInvalidObjects(QWidget* parent = nullptr);

    // Builds the listing statement from the check boxes and the schema, keeps it for the
    // export and fills the grid. Shows its own errors; the caller holds the wait cursor.
    void popObjectSpace();
    // Toolbar buttons by their 1-based index: 1 Refresh, 2 Recompile, 3 Export, 5 Close.
    void ButtonClick(int index);

    // The connection switch writes the new user into the schema box, then lists again.
    void setSchemaComboText(const QString& schema) override;
    void refreshAfterSwitch() override;

protected:
    void loadWindow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Listing {
        QString sql;
        Module1::BindValues binds;
    };

    void buildControls();
    void fillSchemaCombo();
    void on_cmbSchema_activated();
    void recompileSelected();

    QToolBar* tbrInvalidObjects;
    QLabel* Label1;
    QComboBox* cmbSchema;
    QCheckBox* chkDBA;
    QCheckBox* chkObjectSpace;
    QTabWidget* tbObjectSpace;
    widgets::FlexGrid* msfgInvalidObjects;

    Listing m_lastListing;
};
