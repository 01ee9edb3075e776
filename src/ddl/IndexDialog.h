// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

#include <array>

class QFormLayout;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ddl {

// What the two "Create Index" dialogs share: index name, kind, the column lists and the
// statement. They differ in where schema and table come from.
class IndexDialog : public CreateDialog {
    Q_OBJECT
protected:
    // `kindName` names the three option buttons (kindName + 0, 1, 2: Normal, Bitmap, Unique).
    IndexDialog(const QString& name, const QString& kindName, QWidget* parent);

    // The schema and table rows go into `form` above the index name.
    void finishLayout(QFormLayout* form);

    virtual QString schemaText() const = 0;
    virtual QString tableText() const = 0;
    // Owner and table as they stand in the statement. Throws Refusal.
    virtual QString sqlTable() const = 0;
    // Whether the dialog refuses an empty schema and table (the one with the lists does).
    virtual bool checksSchemaAndTable() const = 0;

    std::optional<QString> buildStatement() override;
    // Refills the column lists with the columns of the given table.
    void fillColumns(const QString& schema, const QString& table);

    QListWidget* lstSource;
    QListWidget* lstTarget;

private:
    QLineEdit* txtIndex;
    std::array<QRadioButton*, 3> m_kinds{};
};

} // namespace ddl
