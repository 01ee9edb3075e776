// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ddl {

// "Create Queue": one dbms_aqadm block for a queue in an existing queue table.
class frmCreateQueue final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCreateQueue(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    void on_cmbSchema_activated(int index);
    void on_chkForever_clicked();
    void on_optQtype_clicked();

    QComboBox* cmbSchema;
    QLineEdit* txtQueue;
    QComboBox* cmbQueueTable;
    QLineEdit* txtComment;
    QRadioButton* optNormal;
    QRadioButton* optException;
    QRadioButton* optNonPersistent;
    QLineEdit* txtAttempt;
    QLineEdit* txtDelay;
    QComboBox* cmbTimeGrain;
    QLineEdit* txtMessageRetention;
    QComboBox* cmbMessageTime;
    QCheckBox* chkForever;
    QList<QRadioButton*> queueStates;  // Enqueue Enabled, Disabled, Dequeue Enabled, Disabled

    QString startQueue(const QString& queueName) const;
};

// "Create Consumer Group": through the resource manager's pending area, optionally validated
// and submitted; a failure discards the pending area.
class frmCreateCG final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCreateCG(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void execute(db::Connection& connection, const QString& statement) override;

private:
    QLineEdit* txtCG;
    QLineEdit* txtComment;
    QComboBox* cmbCG;
    QCheckBox* chkValidateSubmitPending;
};

// "Change Password" of a chosen user. The password goes only into the statement.
class frmChangePwd final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmChangePwd(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    QComboBox* cmbSchema;
    QLineEdit* txtPwd;
};

} // namespace ddl
