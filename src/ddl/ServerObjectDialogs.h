// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ddl {

// "Create Database Link": a private, public or shared link with a fixed user, the connected
// user or the current user. The password goes only into the statement.
class frmDBLink final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmDBLink(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;

private:
    // At most one of Shared, Current User and Connected User: checking one clears and
    // disables the other two (and Public for Shared); a fixed-user link needs user and password.
    void onModeClicked(QCheckBox* clicked);

    QCheckBox* chkPublic;
    QCheckBox* chkConnUser;
    QCheckBox* chkCurrentUser;
    QCheckBox* chkShared;
    QLineEdit* txtDBLink;
    QLineEdit* txtTNS;
    QLineEdit* txtUsr;
    QLineEdit* txtPwd;
};

// "Create Directory", optionally granting read and write on it to PUBLIC.
class frmDirectory final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmDirectory(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    // Creates the directory, then the chosen grants; stops at the first failure.
    void execute(db::Connection& connection, const QString& statement) override;

private:
    QLineEdit* txtDirName;
    QLineEdit* txtDirPath;
    QCheckBox* chkRead;
    QCheckBox* chkWrite;
};

// "Create Library": an external-procedure library in a chosen schema.
class frmCreateLibrary final : public CreateDialog {
    Q_OBJECT
public:
    explicit frmCreateLibrary(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    QComboBox* cmbSchema;
    QLineEdit* txtDirName;
    QLineEdit* txtDirPath;
};

} // namespace ddl
