// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace db {
class Recordset;
}

// The record dialogs the data grids open by name (frmSRV, frmSaveText, frmSingleRecordView).
// Each works on the current record of the opener's recordset, which it shares with the grid:
// moving in the dialog moves the grid, and the dialog never closes it. The opener keeps the
// recordset alive while the dialog shows. frmSRV and frmSingleRecordView implement
// RecordsetViewer (core/WindowInterfaces.h); frmSingleRecordView is a ToolDialog (setDbc).

// frmSaveText: the text of one field of the current record, for reading or editing.
class FieldTextDialog {
public:
    virtual ~FieldTextDialog() = default;
    // The field by its position (a grid's current column); the current record becomes the
    // one the dialog loads and saves into.
    virtual void setRs(db::Recordset& rs, int fieldIndex) = 0;
    // The SQL editor's form: it only shows the text, without "Save and Commit".
    virtual void hideSaveButton() = 0;
};
