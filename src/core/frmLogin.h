// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Recordset.h"
#include "widgets/DeferredClose.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ToolTipClass;
class ToolWindow;
class WindowRegistry;

namespace widgets {
class FlexGrid;
}

// The login dialog: opens a connection into the next slot of the connection table,
// registers it with the main window, opens the first work window on it and closes.
// A failed login leaves the dialog open with everything typed.
namespace Module1 {
// The privilege rule of the login dialogs: a SYS login (1 SYSDBA, 2 SYSOPER) goes through an
// ODBC data source, so the two OLE DB providers are disabled and ODBC chosen; normal (0)
// enables them and chooses the first.
void applyPrivilegeRule(int privilege, const std::array<QRadioButton*, 3>& providers);
// Keeps a login password in the keyring under "Tavik Oracle" and `valueName`; where no
// keyring runs the user is told once, a failed write is shown.
void rememberLoginPassword(const QString& valueName, const QString& password);
} // namespace Module1

class frmLogin : public QWidget {
    Q_OBJECT
public:
    // `windows` creates the first work window ("Form1", or "frmSql" for firstwindow "quillet");
    // it must outlive the dialog.
    explicit frmLogin(const WindowRegistry& windows, QWidget* parent = nullptr);
    ~frmLogin() override;

    // Reads the login history file into a new recordset (LOGIN, DATABASE), kept as the
    // dialog's history, sorted by LOGIN.
    db::Recordset& Read_Text_File();

    // The privilege options: SYSDBA and SYSOPER log in through an ODBC data source only.
    void optSYS_Click(int index);

    // The result of the last OK; false after Cancel.
    bool LoginSucceeded = false;

    // The name of the remembered password of a user on a database. User and database are
    // upper-cased so that a lookup in any letter case finds it.
    static QString passwordValueName(const QString& user, const QString& database);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_cmdOK_clicked();
    void on_cmdCancel_clicked();
    void on_msfgLogin_clicked(int row);
    void on_msfgLogin_doubleClicked(int row);

private:
    struct Login;

    void createControls();
    void load();
    void fillRememberedPassword(const QString& valueName);
    // OK's login; true once a slot and its first window stand.
    bool logIn();
    bool completeLogin(const Login& login);
    std::unique_ptr<ToolWindow> openFirstWindow(int slot, const Login& login) const;
    void rememberLogin(const Login& login) const;
    void appendHistory(const Login& login) const;
    // After a successful login: the remembered values and the history, best effort.
    void saveLoginValues(const Login& login) const;
    void showBalloonTip(QWidget* control);
    void unload();

    const WindowRegistry& m_windows;
    db::ConnectionPtr m_connection;
    std::unique_ptr<db::Recordset> m_history;
    int m_passwordRequest = 0;
    bool m_tipRequested = false;
    ToolTipClass* m_toolTip = nullptr; // the balloon tips of the dialog's controls
    widgets::DeferredClose m_closing{this};

    std::array<QLabel*, 2> lblLabels{};
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDb = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 3> optSYS{};
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> optPrefConn{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    widgets::FlexGrid* msfgLogin = nullptr;
    QLabel* lblLogin = nullptr;
    QLabel* Picture1 = nullptr;
};
