// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QTextEdit;

namespace ddl {

// "Create Table SQL": shows a statement for copying.
class frmTableSql final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmTableSql(QWidget* parent = nullptr);

    // The text the viewer shows.
    void setStr(const QString& text) override;

private:
    void on_cmdCopy_clicked();

    QTextEdit* rtbTableSql;
};

} // namespace ddl
