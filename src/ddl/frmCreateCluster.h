// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace ddl {

// "Create Cluster": schema and name, the cluster-key columns in a grid, physical attributes
// and hash and parallel options joined into one CREATE CLUSTER statement, shown before it runs.
class frmCreateCluster final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCreateCluster(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    bool showsStatement() const override { return true; }
    void execute(db::Connection& connection, const QString& statement) override;
    void load() override;

private:
    void setupColumnGrid();
    QString buildStorageClauses() const;
    // The key columns without the final comma; nothing when the grid has no rows.
    std::optional<QString> buildColumnList();
    QString buildHashClauses() const;
    QString cell(int row, int column) const;
    void clusterMessage(const QString& text);

    QComboBox* cmbSchema;
    QLineEdit* txtClusterName;
    QComboBox* cmbTablespace;
    QLineEdit* txtPctfree;
    QLineEdit* txtPctused;
    QLineEdit* txtInitrans;
    QLineEdit* txtMaxtrans;
    QLineEdit* txtSize;
    QTableWidget* DGCluster;
    QLineEdit* txthashKey;
    QLineEdit* txtHashIs;
    QLineEdit* txtParallel;
};

} // namespace ddl
