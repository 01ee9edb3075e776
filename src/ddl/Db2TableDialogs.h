// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ddl {

// "Add Column" for a DB2 table: describes one column and hands the description back through
// str() as eighteen "|"-terminated fields; runs nothing.
class frmAddTabCol final : public DdlDialog {
    Q_OBJECT
public:
    explicit frmAddTabCol(QWidget* parent = nullptr);

    // The description OK built; empty before OK.
    QString descriptor() const { return str(); }

protected:
    void load() override;

private:
    void on_cmbColDatatype_activated();
    void on_chkColGenerate_clicked();
    void on_optColFormula_clicked();
    void on_cmdColOK_clicked();
    void setIdentityEnabled(bool enabled);
    void setFormulaEnabled(bool enabled);

    QLineEdit* txtColColName;
    QComboBox* cmbColDatatype;
    QLineEdit* txtColLength;
    QComboBox* cmbColLobunit;
    QLineEdit* txtColPrecision;
    QLineEdit* txtColScale;
    QCheckBox* chkColLog;
    QCheckBox* chkColCompact;
    QCheckBox* chkColBitData;
    QCheckBox* chkColNullable;
    QCheckBox* chkColDefault;
    QLineEdit* txtColDefault;
    QLineEdit* txtColComment;
    QCheckBox* chkColGenerate;
    QRadioButton* optColIdentity;
    QLineEdit* txtColInitialValue;
    QLineEdit* txtColIncrement;
    QCheckBox* chkColCacheValue;
    QLineEdit* txtColCacheValue;
    QRadioButton* optColFormula;
    QLineEdit* txtColFormula;
};

// "Set Integrity" for a DB2 table: switches its constraint checking off or on with SET
// CONSTRAINTS. setStr names the table as it goes into the statement.
class frmSetIntegrity final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmSetIntegrity(QWidget* parent = nullptr);

    void setStr(const QString& table) override;

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    void on_cmbExcepSchema_activated(int index);
    void updateStates();

    QLabel* lblSourceTable;
    std::array<QRadioButton*, 3> optSetInt;
    std::array<QCheckBox*, 4> chkOn;
    QCheckBox* chkForce;
    QComboBox* cmbExcepSchema;
    QComboBox* cmbExcepTable;
    QPushButton* cmdIntOK = nullptr;
};

} // namespace ddl
