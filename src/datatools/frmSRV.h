// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"

#include <QDialog>
#include <QList>

class QToolBar;

namespace widgets {
class FlexGrid;
}

// The current record of a grid's recordset turned on its side, read-only: one row per field,
// its name and its value. Moving here moves the grid's recordset, which it shares.
class frmSRV final : public QDialog, public RecordsetViewer {
    Q_OBJECT
public:
    explicit frmSRV(QWidget* parent = nullptr);

    // The one window the browser's toolbars share.
    static frmSRV& shared();

    void setRs(db::Recordset& rs) override;
    // Only these fields get a row, in this order (a grid's shown columns); set after setRs.
    void setFields(QList<int> fields);
    void tbrSRV_ButtonClick(int index);
    void setupGrid();
    void showValues();

    QToolBar* tbrSRV;
    widgets::FlexGrid* msfgSRV;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void move(bool forward);
    void fitColumns();

    db::Recordset* m_rs = nullptr;
    QList<int> m_fields; // empty: every field
    bool m_opened = false;
};
