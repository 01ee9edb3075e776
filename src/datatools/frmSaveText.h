// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordKey.h"

#include "core/RecordDialogs.h"
#include "widgets/ExactTextEdit.h"

#include <QDialog>

#include <optional>

class QToolBar;

namespace db {
class Recordset;
}

// One field of the current record of a grid's recordset in a large text box. "Save and
// Commit" writes the text into that field of the record it was loaded from and commits, even
// when the grid has moved on or lost rows since; a record deleted meanwhile is refused. The
// text written is the one loaded with the user's edits, every other character as it came; a
// text left as loaded is not written. The opener's grid shows the change.
class frmSaveText final : public QDialog, public FieldTextDialog {
    Q_OBJECT
public:
    explicit frmSaveText(QWidget* parent = nullptr);

    // The one dialog the data grids share.
    static frmSaveText& shared();
    // The shared dialog when it exists, else nullptr.
    static frmSaveText* sharedIfOpen();

    // Loads the field in the browser's form ("Save Text", with "Save and Commit"), whichever
    // form the shared dialog had.
    void setRs(db::Recordset& rs, int fieldIndex) override;
    void hideSaveButton() override;
    void releaseRecordset(const db::Recordset& rs) override;
    void tbrSaveText_ButtonClick(int index);
    // Writes the text into the loaded record's field and commits; false after telling why not.
    bool saveText();
    // The recordset is about to go: nothing may be saved into it any more.
    void dropRecordset();

    QToolBar* tbrSaveText;
    widgets::ExactTextEdit* rtbSaveText;

signals:
    // The text went into the record at `row` of the recordset (and was committed): grids
    // showing it repaint that row.
    void saved(qsizetype row);

private:
    db::Recordset* m_rs = nullptr;
    int m_field = 0;
    QString m_loadedText;
    std::optional<datatools::RecordKey> m_loaded; // the record the text came from
};
