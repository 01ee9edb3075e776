// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"

#include <QDialog>

class QToolBar;

namespace db {
class Recordset;
}
namespace widgets {
class FlexGrid;
}

// Shows the objects of a tablespace from a recordset its opener has already read; it runs
// no query of its own. The recordset stays the opener's: it must outlive the dialog.
class frmTbSpaceObjects : public QDialog, public RecordsetViewer {
    Q_OBJECT
public:
    explicit frmTbSpaceObjects(QWidget* parent = nullptr);

    void setRs(db::Recordset& rs) override;
    // Fills the grid from the recordset's first row; an empty, closed or missing recordset
    // leaves the grid empty (a closed one is reported).
    void showObjects();

    // Toolbar buttons by their 1-based index: 1 shows the recordset again, 3 closes.
    void ButtonClick(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolBar* Toolbar1;
    widgets::FlexGrid* msfgTblspObjects;
    db::Recordset* m_rs = nullptr;
    bool m_loaded = false;
};
