// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "admin/UserStatements.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QHash>

#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolBar;

namespace widgets {
class FlexGrid;
} // namespace widgets

// Looks at the users or the roles of a database and changes one at a time: the account
// settings, the granted roles and system privileges and, for a user, the tablespace quotas.
// Apply makes the server match the controls; nothing is created or dropped here.
class frmUserSchemaManager : public ToolWindow, public ConnectionSwitchWindow {
    Q_OBJECT
public:
    explicit frmUserSchemaManager(QWidget* parent = nullptr);

    // Reloads every list from the current connection and selects the connection's user.
    void RefreshUser();
    // Toolbar buttons by their 1-based index: 1 applies, 3 closes; others do nothing.
    void ButtonClick(int index);

    // ConnectionSwitchWindow: the window has no schema combo, so the switch only reloads it.
    void setSchemaComboText(const QString& schema) override;
    void refreshAfterSwitch() override { RefreshUser(); }

    float splitRatio() const { return m_splitRatio; }

protected:
    void loadWindow() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    enum class ListKind { User, Role };

    void buildControls();
    QWidget* buildGeneralTab();
    QWidget* buildPrivilegesTab();
    QWidget* buildRolesTab();
    QWidget* buildQuotaTab();

    ListKind listKind() const;
    QString selectedName() const;
    admin::Identification identification() const;

    void loadLists();
    void on_cmbSchemaRole_Click();
    void chooseListKind();
    void on_lstUserRole_Click();
    void on_optUsr_Click();
    void showUserLayout();
    void showRoleLayout();
    void setUserControlsVisible(bool visible);
    void loadUserDetail(const QString& name);
    void loadRoleDetail(const QString& name);
    // The "General" tab for `name` in `state`: every control, so nothing of the one shown before stays.
    void showGeneral(const QString& name, const admin::UserState& state, const QString& profile);
    void layoutUserManager();
    // One statement of an apply and how a message names it.
    struct ApplyStep {
        QString label;
        QString sql;
    };
    void apply();
    // Runs the steps in order; the first that fails or is stopped ends the apply, says which
    // step it was, and the window reads again what the server holds.
    void runApplySteps(const QString& name, const QList<ApplyStep>& steps);
    void rereadAfterApply(const QString& name);
    // The ALTER USER / ALTER ROLE statement for what changed; nullopt when the passwords differ.
    std::optional<QString> userChangesStatement();

    // Grants and quotas (frmUserSchemaManagerGrants.cpp).
    void selectGrantedPrivileges(const QString& name);
    void loadQuotaGrid(const QString& name);
    QString buildQuotaClause(const QString& name);
    QStringList grantChangesStatements(const QString& grantee) const;
    void on_optQuota_Click();
    void on_txtQuota_Change();

    QToolBar* tbrUserRole;
    QComboBox* cmbSchemaRole;
    QListWidget* lstUserRole;
    QTabWidget* tbUserRole;

    QLabel* Label1;
    QLineEdit* txtUsrname;
    QLabel* Label2;
    QComboBox* cmbProfile;
    QLabel* Label3;
    QLabel* Label10;
    std::array<QLineEdit*, 2> txtPwd{};
    QCheckBox* chkPwdExpire;
    QCheckBox* chkAccountLocked;
    QLabel* Label4;
    QComboBox* cmbDefaultTbsp;
    QLabel* Label5;
    QComboBox* cmbTempTbsp;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 3> optUsr{};

    QTabWidget* tbPrivs;
    QListWidget* lstSystem;
    QListWidget* lstObject;
    QLabel* Label7;
    QListWidget* lstRoleDefault;
    QLabel* Label9;
    QListWidget* lstRoleAdmin;
    widgets::FlexGrid* msfgQuota;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> optQuota{};
    QLineEdit* txtQuota;
    QLabel* Label11;

    float m_splitRatio = 0.25F;
    bool m_dragging = false;
    // What the selected user or role was when it was read: Apply sends only what differs.
    admin::UserState m_loadedUser;
    QHash<QString, admin::RoleGrant> m_loadedRoles;
    QStringList m_loadedPrivileges;
};
