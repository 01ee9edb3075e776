// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <QString>


class QLineEdit;
class QPushButton;

// What the record limit box holds.
struct RecordLimitInput {
    enum class Kind { Keep, Limit, NotNumeric, TooLarge, Negative };
    Kind kind = Kind::Keep;
    qint32 limit = 0;   // the new limit, for Kind::Limit
};
// Reads the text of the record limit box: a number in the user's or the C form, rounded to
// the nearest whole number (halves to the even one); above 10000 means no limit (0).
RecordLimitInput readRecordLimit(const QString& text);

// "Record Options": sets the working row limit of the data grids.
class frmRecords final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmRecords(QWidget* parent = nullptr);

    // The largest limit the dialog keeps; a larger number means no limit.
    static constexpr qint32 largestLimit = 10000;

private:
    void on_cmdOK_clicked();

    QLineEdit* txtRecords;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
