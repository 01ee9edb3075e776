// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "admin/storage/StorageQueries.h"
#include "core/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class QToolBar;

namespace widgets {
class ListView;
}

// The storage manager: free space per file and tablespace, and space per object, per
// tablespace object and per segment type. It only reads, and it stays on the connection it
// was opened with (no refreshScreen).
class frmManageTablespace : public ToolWindow {
    Q_OBJECT
public:
    explicit frmManageTablespace(QWidget* parent = nullptr);

    // Fills the two lists of the "Free Space" tab; loads the window first when it is not yet.
    void displaySpace();

    // Toolbar buttons by their 1-based index: 1 Refresh, 2 Export to Excel, 4 Close. Refresh
    // and Export act on the shown tab.
    void ButtonClick(int index);

protected:
    void loadWindow() override;

private:
    enum Tab { FreeSpaceTab, SchemaTab, TablespaceTab, ObjectTypeTab };

    void buildControls();
    void fillFreeSpace();
    void loadObjectsBySchema();
    void loadObjectsByTablespace();
    void loadSegmentTypes();
    void refreshTab(int tab);
    void exportTab(int tab);
    void fillBusy(void (frmManageTablespace::*fill)());
    void fillList(widgets::ListView& list, const admin::storage::BoundQuery& query);
    admin::storage::BoundQuery schemaQuery() const;
    admin::storage::BoundQuery tablespaceQuery() const;
    admin::storage::BoundQuery segmentTypeQuery() const;

    QToolBar* tbrLatchLockWait;
    QTabWidget* tbManageTablespace;
    widgets::ListView* lvTablespaceDataFile;
    widgets::ListView* lvTablespaceSummary;
    widgets::ListView* lvObjectSpace;
    widgets::ListView* lvTablespaceObject;
    widgets::ListView* lvObjectType;
    QComboBox* cmbSchema;
    QComboBox* cmbObjectTypeSchema;
    QComboBox* cmbTablespace;
    QCheckBox* chkObjectSpace;
    QCheckBox* chkObjectTypeSpace;
};
