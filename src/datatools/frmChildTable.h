// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

// "Select a Child Table": one of the child tables of a drill-down. The pick is the dialog's
// answer; Close answers nothing.
class frmChildTable final : public QDialog {
    Q_OBJECT
public:
    explicit frmChildTable(QWidget* parent = nullptr);

    // The child tables to offer, in the order given.
    void setTables(const QStringList& tables);
    std::optional<QString> pick() const { return m_pick; }

    // Shows the chooser modal over owner; the picked table, or nothing when it was closed.
    static std::optional<QString> choose(QWidget* owner, const QStringList& tables);

    QListWidget* lstChildTable;
    QPushButton* cmdClose;

private:
    void on_lstChildTable_itemClicked(const QString& table);

    std::optional<QString> m_pick;
};
