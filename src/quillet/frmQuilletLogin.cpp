// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/frmQuilletLogin.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/LoginOptions.h"
#include "core/StartupSettings.h"
#include "core/frmLogin.h"
#include "platform/PasswordStore.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "quillet/QuilletGlobals.h"
#include "widgets/WaitCursor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the login dialog, fills it from saved settings and, on OK, swaps the editor's session for
// a new one. The new connection is held in locals until it has opened and the old session's work
// is settled; only then are the shared Module1 globals replaced. The login values are saved after
// that, and loggedIn goes out last, before the dialog closes.
const QString settingsApplication = QStringLiteral("Tavik Oracle");
const QString settingsSection = QStringLiteral("Settings");

} // namespace

// Form_Load writes into the line edits, so createControls has to come first. Closing deletes the
// dialog, so it must be created with new and not used after it has closed.
frmQuilletLogin::frmQuilletLogin(QWidget* parent)
    : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmQuilletLogin"));
    setWindowTitle(QStringLiteral("SQL Winow Login"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    Form_Load();
}

void frmQuilletLogin::createControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The label and edit come in as references to pointers, so each call sets the class's own
    // members along with the form row.
    auto addRow = [this, form](QLabel*& label, const QString& labelName, const QString& text, QLineEdit*& edit,
                               const QString& editName) {
        label = new QLabel(text, this);
        label->setObjectName(labelName);
        edit = new QLineEdit(this);
        edit->setObjectName(editName);
        form->addRow(label, edit);
    };
    addRow(lblLabels[0], QStringLiteral("lblLabels(0)"), QStringLiteral("User Name"), txtUserName,
           QStringLiteral("txtUserName"));
    addRow(lblLabels[1], QStringLiteral("lblLabels(1)"), QStringLiteral("Password"), txtPassword,
           QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    addRow(Label1, QStringLiteral("Label1"), QStringLiteral("Database\n(TNS Name or ODBC DSN)"), txtDb,
           QStringLiteral("txtDb"));
    txtDb->setToolTip(QStringLiteral("Must be ODBC DSN if connecting as SYSDBA or SYSOPER"));
    layout->addLayout(form);

    // This call fills optSYS, and the loop below connects those buttons, so it has to come first.
    layout->addWidget(Module1::privilegeOptions(this, optSYS));
    // The index is captured by value, so each button reports its own position: a click on the
    // third one calls optSYS_Click(2).
    for (int i = 0; i < 3; ++i)
        connect(optSYS[i], &QRadioButton::clicked, this, [this, i] { optSYS_Click(i); });
    layout->addWidget(Module1::providerOptions(this, optPrefConn));

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmQuilletLogin::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQuilletLogin::on_cmdCancel_clicked);

    lblProduct = new QLabel(QStringLiteral("TAVIK\nApplication for Database Developers and DBAs"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    layout->addWidget(lblProduct);
}

void frmQuilletLogin::Form_Load()
{
    txtUserName->setText(platform::getSetting(settingsApplication, settingsSection, QStringLiteral("Login")));
    txtDb->setText(platform::getSetting(settingsApplication, settingsSection, QStringLiteral("Database")));
    // The keyring is asked only where the user has chosen to remember passwords.
    if (Module1::settings.savePwd != 1)
        return;
    platform::PasswordStore& store = platform::passwordStore();
    if (!store.available())
        return;
    // The answer may come after the dialog has closed and been deleted, hence the QPointer, which
    // is tested before the field is touched. A password already typed in the meantime is kept,
    // since only an empty field is filled.
    store.read(settingsApplication, QStringLiteral("Password"),
               [self = QPointer<frmQuilletLogin>(this)](platform::PasswordStore::Status status, const QString& password) {
                   if (status == platform::PasswordStore::Status::Ok && self && self->txtPassword->text().isEmpty())
                       self->txtPassword->setText(password);
               });
}

// The privilege chosen decides what the provider buttons offer, so both groups must exist before a
// click can arrive.
void frmQuilletLogin::optSYS_Click(int index)
{
    Module1::applyPrivilegeRule(index, optPrefConn);
}

void frmQuilletLogin::on_cmdOK_clicked()
{
    db::ConnectionPtr connection;
    QString connectionString;
    bool opened = false;
    {
        // The wait cursor lasts only for this block, so it is gone before the user is asked about
        // the old session's work.
        const widgets::WaitCursor busy;
        // An empty user name stays empty: Quillet knows no operating-system login.
        opened = Module1::openConnection(txtUserName->text(), txtPassword->text(), txtDb->text(), connection,
                                         Module1::checkedIndex(optPrefConn), Module1::checkedIndex(optSYS), connectionString);
    }
    // The opener has shown the driver's message; the dialog stays for another try.
    if (!opened)
        return;
    // The old session goes only once the new one is there, and its work as the user says.
    if (!Module1::endEditorTransaction(this)) {
        // The user kept the old session, so the new connection is closed and the globals are left
        // alone. The return skips close(), which keeps the dialog open with its entries.
        try {
            connection->close();
        } catch (const std::exception&) {
            // Never used; the old session stays in force.
        }
        return;
    }
    // The call is given no connection, so it must run before editorConn is overwritten. The four
    // globals are then set together, so that user, database and connection string describe the
    // same session.
    Module1::closeEditorConnection();
    Module1::editorConn = connection;
    Module1::editorConnStr = connectionString;
    Module1::editorUser = txtUserName->text();
    Module1::editorTns = txtDb->text();
    // The session is already in place here, so a failed save is only reported; the signal and the
    // close still follow.
    try {
        rememberLogin();
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QStringLiteral("You are logged in, but the login values could not be saved:\n")
                                       + Module1::errorText(error));
    }
    emit loggedIn();
    close();
}

void frmQuilletLogin::rememberLogin() const
{
    // These are the keys Form_Load reads, so the next dialog starts with this login. An empty user
    // name is stored as it is.
    platform::saveSetting(settingsApplication, settingsSection, QStringLiteral("Login"), txtUserName->text());
    platform::saveSetting(settingsApplication, settingsSection, QStringLiteral("Database"), txtDb->text());
    if (Module1::settings.savePwd == 1)
        Module1::rememberLoginPassword(QStringLiteral("Password"), txtPassword->text());
}

void frmQuilletLogin::on_cmdCancel_clicked()
{
    close();
}
