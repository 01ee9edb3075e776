// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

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
    // The opener is about to drop `rs`: a dialog holding it lets go of it (the text shown
    // stays); one holding another opener's recordset keeps that.
    virtual void releaseRecordset(const db::Recordset& rs) = 0;
};

namespace Module1 {

// The one frmSaveText the grids share, shown not modal. The provider gives it, made when
// `create` is true and it does not exist yet; the data tools install it.
using FieldTextProvider = std::function<FieldTextDialog*(bool create)>;
void setSharedFieldText(FieldTextProvider provider);
// The shared dialog; nullptr when none is installed, or (create false) none exists.
FieldTextDialog* sharedFieldText(bool create = true);

} // namespace Module1
