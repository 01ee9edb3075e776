// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Quillet's login: opens the process's one connection (Module1::editorConn) and remembers the
// login under Tavik's keys. A login that fails keeps the dialog and the old connection.
// Shown modeless, as a top-level window; it deletes itself when it closes.
class frmQuilletLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmQuilletLogin(QWidget* parent = nullptr);

    void optSYS_Click(int index);

signals:
    // The new connection is in the globals; the frame shows the editor window on it.
    void loggedIn();

private:
    void createControls();
    void Form_Load();
    void on_cmdOK_clicked();
    void on_cmdCancel_clicked();
    void rememberLogin() const;

    std::array<QLabel*, 2> lblLabels{};
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLabel* Label1;
    QLineEdit* txtDb;
    std::array<QRadioButton*, 3> optSYS{};
    std::array<QRadioButton*, 3> optPrefConn{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblProduct;
};
