// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sqleditor/SchemaPicker.h"

// Picks a table of a schema; every table chosen goes into the caller's editor as
// " SCHEMA.TABLE ". The picker stays open for more until the user closes it.
class frmObject : public sqleditor::SchemaPicker {
    Q_OBJECT
public:
    explicit frmObject(QWidget* parent = nullptr);

protected:
    void schemaChosen() override;
    void entryChosen(const QString& entry) override;
};
