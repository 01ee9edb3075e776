// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Creates a rollback segment from a name, a tablespace, the PUBLIC choice and a storage
// clause. The tablespace list is read at the first show, and again when the dialog is
// re-targeted to another connection.
class frmCrRBS : public ToolDialog {
    Q_OBJECT
public:
    explicit frmCrRBS(QWidget* parent = nullptr);

    void setDbc(const db::ConnectionPtr& dbd) override;

    // The statement the controls describe; throws std::invalid_argument for a value that is
    // not an identifier or a whole number where one is needed.
    QString buildStatement() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void load();
    void onMaxExtentsClicked(bool checked);
    void onOptimalSizeClicked(bool checked);
    void onOk();

    QLineEdit* txtSegmentName;
    QCheckBox* chkPublic;
    QComboBox* cmbTbsp;
    QLineEdit* txtInitialSize;
    QComboBox* cmbInitial;
    QLineEdit* txtNextSize;
    QComboBox* cmbNext;
    QLineEdit* txtInitialExtent;
    QLineEdit* txtMaxExtents;
    QCheckBox* chkMaxExtents;
    QCheckBox* chkOptimalSize;
    QLineEdit* txtOptimalSize;
    QComboBox* cmbOptimalSize;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    bool m_loaded = false;
};
