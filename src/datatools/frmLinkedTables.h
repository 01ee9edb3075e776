// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "db/Driver.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;
class QToolBar;

namespace db {
class Recordset;
}

namespace datatools {
class DataGrid;
}

// "View data in tables linked by foreign keys": a parent table's rows, and below them the rows
// of a child table that reference the row clicked, down to four levels of children.
class frmLinkedTables final : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int levelCount = 5;
    enum ToolbarButton { FilterButton = 1, CloseButton = 3 };

    // One foreign key of a child table, its columns paired by position with the referenced ones.
    struct ChildKey {
        QString table;
        QStringList columns;
        QStringList referencedColumns;
    };

    explicit frmLinkedTables(QWidget* parent = nullptr);
    ~frmLinkedTables() override;

    // Binds :table_name and :owner; rows ordered by child table, key, column position.
    static QString childLookupSql();
    // The child rows whose key columns equal one '?' value each, in key order.
    static QString childSql(const QString& selectList, const QString& schema, const ChildKey& key);
    // The foreign keys found by a lookup, in its order; a key's columns in position order.
    static std::vector<ChildKey> childKeys(const db::Recordset& lookup);

    datatools::DataGrid& grid(int level) const { return *m_grids[std::size_t(level)]; }
    QString gridCaption(int level) const;
    const QString& parentFilter() const { return m_parentFilter; }

    void on_cmbSchema_activated();
    void on_cmbTable_activated();
    void on_dg_clicked(int level);
    void on_tbrLinkedData_buttonClick(int index);

    QToolBar* tbrLinkedData;
    QLabel* Label1;
    QComboBox* cmbSchema;
    QLabel* Label2;
    QComboBox* cmbTable;
    std::array<QTableView*, levelCount> dg{};

protected:
    void loadWindow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void loadParent();
    void filterParent();
    // The foreign key to follow from the table shown at `level`; nothing when there is none
    // or the user closed the chooser.
    std::optional<ChildKey> findChildTables(const QString& table);
    // The clicked row's values of the referenced columns, each with its field's type.
    std::optional<std::vector<db::BoundValue>> keyValues(int level, const ChildKey& key) const;
    void loadLevel(int level, const QString& table, const QString& sql, std::vector<db::BoundValue> binds);
    void clearLevel(int level, const QString& caption);
    void onLevelOpened(int level);
    void onLevelFailed(int level, const QString& description);
    void showNoRecords(const QString& table);
    void showError(const QString& description);

    std::array<QLabel*, levelCount> m_captions{};
    std::array<std::unique_ptr<datatools::DataGrid>, levelCount> m_grids;
    QString m_parentFilter;
};
