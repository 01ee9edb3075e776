// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"
#include "CreateTableStatement.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace ddl {

// "Create Table": one new table described on five tabs (table and storage, columns, primary
// key, one foreign key), built into one CREATE TABLE statement that is shown and run.
class frmCrTable final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCrTable(QWidget* parent = nullptr);

    // The type words the DataType column offers, sorted.
    static QStringList dataTypeWords();
    // Builds the statement from the inputs into tableSql(); false (with the reason shown,
    // tableSql() unchanged) when it cannot be built.
    bool crTableStatement();
    const QString& tableSql() const { return m_tableSql; }
    const QString& fkClause() const { return m_fkClause; }

protected:
    std::optional<QString> buildStatement() override;
    bool showsStatement() const override { return true; }
    void load() override;
    // The CREATE TABLE, then the comments typed for the table and its columns; a failing comment
    // is reported with the table made.
    void execute(db::Connection& connection, const QString& statement) override;

private:
    QWidget* buildTableTab();
    QWidget* buildColumnsTab();
    QWidget* buildKeyTab();
    QWidget* buildForeignKeyTab();
    TableDefinition definition() const;

    void on_cmdAddCol_clicked();
    void on_cmdRemoveRow_clicked();
    void on_tbCrTable_currentChanged(int index);
    void on_cmdAddFK_clicked();
    void on_cmdShowSql_clicked();

    QTabWidget* tbCrTable;
    QComboBox* cmbMainTabSchema;
    QLineEdit* txtMainTabName;
    QComboBox* cmbMainTabDataTbs;
    QLineEdit* txtMainComment;
    std::array<QLineEdit*, storageCount> txtStorage{};
    QComboBox* cmbBufferPool;
    QComboBox* cmbInitial;
    QComboBox* cmbNext;
    QTableWidget* DataGridTableColumns;
    QListWidget* lstMainPKSource;
    QListWidget* lstMainPKTarget;
    QLineEdit* txtMainPKName;

    QString m_fkClause;
    QString m_tableSql;
    QString m_tableName;  // as the statements name it
    QStringList m_commentSql;
};

} // namespace ddl
