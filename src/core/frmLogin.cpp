// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLogin.h"

#include "ConnTable.h"
#include "ErrorText.h"
#include "LoginOptions.h"
#include "FillRoutines.h"
#include "MainWindowServices.h"
#include "StartupSettings.h"
#include "TextFile.h"
#include "ToolWindow.h"
#include "UserFiles.h"
#include "WindowBar.h"
#include "WindowRegistry.h"

#include "db/WindowWait.h"
#include "platform/PasswordStore.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/UserName.h"
#include "widgets/FlexGrid.h"
#include "widgets/ToolTipClass.h"
#include "widgets/Twips.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Signs a user in to an Oracle database and opens the first working window on the new connection.
// The dialog fills itself from the stored settings, the password store and a text history of
// earlier logins. OK then takes a snapshot of the controls, opens the connection, claims a slot in
// the shared connection table and creates the window. Once the main window owns that window, the
// login values are saved, and a failure there no longer undoes the login. Password reads answer
// through callbacks, so a running request number decides which answer may still fill the box. A
// close that arrives while OK is working is held back until that work has returned.
const QString settingsApplication = QStringLiteral("Tavik Oracle");
const QString settingsSection = QStringLiteral("Settings");
constexpr int historyColumnWidth = 3325; // twips
constexpr int firstProviderImage = 51;   // connection-toolbar images 51..53 follow the provider code

// The control field is compared with a widget's objectName, so a renamed control silently loses
// its tip until its row here is renamed too.
struct BalloonTip {
    const char* control;
    const char* title;
    const char* text;
    qint32 killTime; // 0: left as the tip object has it
};

// The button titles end with a blank, the text-box titles do not.
constexpr BalloonTip balloonTips[] = {
    {"cmdOK", "Tavik Login: ", "Click to connect to the Oracle instance", 0},
    {"cmdCancel", "Tavik Login: ", "Click to close the login window", 0},
    {"txtUserName", "Tavik Login:", "Enter database log in name", 0},
    {"txtPassword", "Tavik Login:", "Enter Password", 150},
    {"txtDb", "Tavik Login:", "Enter database name (TNSNAME if using OleDb.  DSN if using ODBC)", 150},
};

// Where no keyring runs the user hears it once for good, not at every start.
void tellPasswordsNotRemembered()
{
    // The mark lives in the stored settings, so it outlasts the process. Any value other than "1",
    // including a missing one, counts as not yet told.
    const QString toldKey = QStringLiteral("NoKeyringTold");
    if (platform::getSetting(settingsApplication, settingsSection, toldKey) == QLatin1String("1"))
        return;
    // The mark is written before the notice appears, and a failed write is swallowed so that it
    // cannot suppress the notice.
    try {
        platform::saveSetting(settingsApplication, settingsSection, toldKey, QStringLiteral("1"));
    } catch (const std::exception&) {
        // Told again next run, then; the notice itself still goes out.
    }
    platform::tellPasswordsNotRememberedOnce();
}

// Success is silent; an absent store leads to the one-time notice and a failed write to a message
// box. The callback captures nothing from the dialog and its box has no parent, so it may run
// after the dialog is gone.
void rememberPassword(const QString& valueName, const QString& password)
{
    platform::PasswordStore& store = platform::passwordStore();
    if (!store.available()) {
        tellPasswordsNotRemembered();
        return;
    }
    store.write(settingsApplication, valueName, password,
                [](platform::PasswordStore::Status status, const QString& message) {
                    using Status = platform::PasswordStore::Status;
                    if (status == Status::Unavailable)
                        tellPasswordsNotRemembered();
                    else if (status == Status::Failed)
                        platform::ui::msgBox(nullptr, QStringLiteral("The password could not be remembered: ")
                                                          + message);
                });
}

// Accepts a null or already closed connection and lets no standard exception out, so error paths
// can call it before reporting their own failure.
void closeQuietly(const db::ConnectionPtr& connection)
{
    try {
        if (connection && connection->isOpen())
            connection->close();
    } catch (const std::exception&) {
        // The failure that brought us here is the one to report.
    }
}

// The server's banner line; empty when the server gives none or hides v$version.
QString readVersionBanner(db::Connection& connection)
{
    // Just the first column of the first row is used. A failing query ends here and yields an
    // empty text, so it cannot trigger the rollback in completeLogin.
    try {
        const auto banner = connection.openRecordset(QStringLiteral("SELECT * from v$version"));
        if (banner->fieldCount() > 0 && banner->rowCount() > 0)
            return banner->value(0, 0).toString();
    } catch (const std::exception&) {
        // A login needs no banner.
    }
    return {};
}

} // namespace

// One login attempt as it stood when OK was pressed. logIn fills it and hands it on by const
// reference, so the later steps work on the same values even if the controls change during the
// wait.
struct frmLogin::Login {
    QString user;       // as typed, "/" for operating-system authentication
    QString password;
    QString database;
    int providerCode = 0;
    QString historyUser;      // trimmed and upper-cased for the history file
    QString historyDatabase;
    QString connectionString;
};

// The order matters: load writes into the widgets that createControls makes, and the option
// signals are connected by then, so what load selects is handled like a user's choice.
frmLogin::frmLogin(const WindowRegistry& windows, QWidget* parent)
    : QWidget(parent)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // A fixed dialog border: title and close button, no minimise or maximise.
    setWindowFlags((windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // An accepted close also destroys the dialog. Password answers that come later therefore have
    // to check that it still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, move events arrive just while a button is held down, and mouseMoveEvent
    // could not re-arm the balloon tips on plain movement.
    setMouseTracking(true);
    createControls();
    m_toolTip = new ToolTipClass(this);
    load();
}

frmLogin::~frmLogin() = default;

// Upper-casing lets the name built from typed text meet the one built from a history row: scott
// and orcl give "Pwd:SCOTT:ORCL", the same as SCOTT and ORCL.
QString frmLogin::passwordValueName(const QString& user, const QString& database)
{
    return QLatin1String("Pwd:") + user.toUpper() + QLatin1Char(':') + database.toUpper();
}

void frmLogin::createControls()
{
    auto makeLabel = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    auto makeEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // The filter feeds eventFilter, which selects the text on focus and shows the balloon tip
        // on mouse entry. The object name set above is what the tip table is searched by.
        edit->installEventFilter(this);
        return edit;
    };

    lblLabels[0] = makeLabel(QStringLiteral("lblLabels(0)"), QStringLiteral("User Name"));
    txtUserName = makeEdit(QStringLiteral("txtUserName"));
    lblLabels[1] = makeLabel(QStringLiteral("lblLabels(1)"), QStringLiteral("Password"));
    txtPassword = makeEdit(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Database                       (TNS Name or ODBC DSN)"));
    Label1->setWordWrap(true);
    txtDb = makeEdit(QStringLiteral("txtDb"));
    txtDb->setToolTip(QStringLiteral("Must be ODBC DSN if connecting as SYSDBA or SYSOPER"));

    Frame2 = Module1::privilegeOptions(this, optSYS);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame1 = Module1::providerOptions(this, optPrefConn);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Selecting an option by code counts as its click too.
    for (int i = 0; i < 3; ++i) {
        // Switching between radio buttons emits toggled twice, once for the button going off and
        // once for the one going on. The checked test lets just the latter apply the rule.
        connect(optSYS[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                optSYS_Click(i);
        });
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdOK, cmdCancel})
        button->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::on_cmdCancel_clicked);

    msfgLogin = new widgets::FlexGrid(this);
    msfgLogin->setObjectName(QStringLiteral("msfgLogin"));
    // The header row stands even while the history is empty.
    msfgLogin->setCols(2);
    msfgLogin->setRows(1);
    msfgLogin->setFixedRows(1);
    connect(msfgLogin, &widgets::FlexGrid::cellClicked, this,
            [this](int row, int) { on_msfgLogin_clicked(row); });
    connect(msfgLogin, &widgets::FlexGrid::doubleClicked, this,
            [this](const QModelIndex& index) { on_msfgLogin_doubleClicked(index.row()); });

    lblLogin = makeLabel(QStringLiteral("lblLogin"), QString());
    lblLogin->setAlignment(Qt::AlignCenter);
    QFont labelFont(QStringLiteral("Palatino Linotype"));
    labelFont.setPointSizeF(8.25);
    lblLogin->setFont(labelFont);

    Picture1 = makeLabel(QStringLiteral("Picture1"), QString());
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    Picture1->hide();

    // A typed password wins over one that is still on its way from the keyring.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { ++m_passwordRequest; });

    auto* layout = new QGridLayout(this);
    // The layout keeps the dialog at its size hint, so the grid's minimum width set in load
    // decides how wide the dialog becomes.
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    layout->addWidget(lblLabels[0], 0, 0);
    layout->addWidget(txtUserName, 1, 0);
    layout->addWidget(lblLabels[1], 2, 0);
    layout->addWidget(txtPassword, 3, 0);
    layout->addWidget(Label1, 4, 0);
    layout->addWidget(txtDb, 5, 0);
    layout->addWidget(Frame2, 6, 0);
    layout->addWidget(Frame1, 7, 0);
    layout->addWidget(msfgLogin, 0, 1, 8, 2);
    layout->addWidget(lblLogin, 8, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 9, 0, 1, 3);
}

void frmLogin::load()
{
    lblLogin->setText(QStringLiteral("TAVIK\nApplication for Database Developers, Data Analysts and Administrators"));

    // A preference other than these three texts leaves the provider selection as the option group
    // was built.
    const QString& preference = Module1::settings.connectpref;
    if (preference == QLatin1String("moledb"))
        optPrefConn[0]->setChecked(true);
    else if (preference == QLatin1String("ooledb"))
        optPrefConn[1]->setChecked(true);
    else if (preference == QLatin1String("odbc"))
        optPrefConn[2]->setChecked(true);

    txtUserName->setText(platform::getSetting(settingsApplication, settingsSection, QStringLiteral("Login")));
    txtDb->setText(platform::getSetting(settingsApplication, settingsSection, QStringLiteral("Database")));
    // This fixed name holds the password of the last saved login, matching the "Login" and
    // "Database" settings read just above. Passwords for particular logins are kept under
    // passwordValueName instead.
    fillRememberedPassword(QStringLiteral("Password"));

    // An unreadable history costs the list, not the login: the message is shown and the dialog
    // stays usable with typed values.
    try {
        Module1::popGridFromRs(*msfgLogin, Read_Text_File());
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, Module1::errorText(error));
    }
    // The captions are written after the fill, so whatever the fill put in row 0 is replaced. The
    // size test keeps the cell calls within the grid.
    if (msfgLogin->cols() >= 2 && msfgLogin->rows() >= 1) {
        const char* headers[] = {"LOGIN", "DATABASE"};
        for (int col = 0; col < 2; ++col) {
            msfgLogin->setColWidth(col, historyColumnWidth);
            msfgLogin->setRow(0);
            msfgLogin->setCol(col);
            msfgLogin->setText(QString::fromLatin1(headers[col]));
            msfgLogin->setCellFontBold(true);
        }
    }
    // The dialog has a fixed size: the grid asks for room for both columns and a scroll bar.
    msfgLogin->setMinimumWidth(widgets::twipsToPixels(2 * historyColumnWidth) + 2 * msfgLogin->frameWidth()
                               + msfgLogin->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// Rebuilds m_history from the history file and returns a reference to it. The recordset remains a
// member because appendHistory later searches it for duplicates, so the reference is good until
// the next call replaces it.
db::Recordset& frmLogin::Read_Text_File()
{
    auto history = std::make_unique<db::Recordset>();
    for (const char* name : {"LOGIN", "DATABASE"})
        history->appendField(db::FieldInfo{QString::fromLatin1(name), db::DataType::VarChar, 1000});
    history->open();
    m_history = std::move(history);

    const QString path = Module1::loginHistoryFile();
    // On first use there is no per-user history yet, so the file is seeded from the tavik.ini in
    // the program folder.
    if (!QFileInfo::exists(path))
        core::textfile::copyFile(QDir(Module1::programFolder()).filePath(QStringLiteral("tavik.ini")), path);

    for (const QString& line : core::textfile::readLines(path)) {
        if (line.trimmed().isEmpty())
            continue;
        // The first comma splits the line: "scott, orcl" becomes SCOTT and ORCL, and "scott" alone
        // gets an empty database. Trimming and upper-casing match the form in which appendHistory
        // compares and writes entries.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const QString user = comma < 0 ? line : line.left(comma);
        const QString database = comma < 0 ? QString() : line.mid(comma + 1);
        m_history->addNew();
        m_history->setValue(0, user.trimmed().toUpper());
        m_history->setValue(1, database.trimmed().toUpper());
        m_history->update();
    }
    // Sorting and moving to the first row are skipped for an empty history, which has no row to
    // stand on.
    if (m_history->rowCount() > 0) {
        m_history->setSort({db::SortKey{0, true}});
        m_history->moveFirst();
    }
    return *m_history;
}

// Gives code outside this unit access to the file-local rememberPassword, with the same notices
// and messages.
void Module1::rememberLoginPassword(const QString& valueName, const QString& password)
{
    rememberPassword(valueName, password);
}

// Privilege 0 frees all three providers and selects the first, replacing an earlier choice.
// Privileges 1 and 2 lock the first two and select the third, which is ODBC in the order load
// uses. Any other value, such as no selection, changes nothing.
void Module1::applyPrivilegeRule(int privilege, const std::array<QRadioButton*, 3>& providers)
{
    if (privilege == 0) {
        providers[0]->setEnabled(true);
        providers[1]->setEnabled(true);
        providers[0]->setChecked(true);
    } else if (privilege == 1 || privilege == 2) {
        providers[0]->setEnabled(false);
        providers[1]->setEnabled(false);
        providers[2]->setChecked(true);
    }
}

void frmLogin::optSYS_Click(int index)
{
    Module1::applyPrivilegeRule(index, optPrefConn);
}

void frmLogin::fillRememberedPassword(const QString& valueName)
{
    // Each call takes a new number, even one that then asks for nothing, so older reads lose their
    // claim on the box. If row A takes 5 and row B takes 6, A's late answer finds 5 against 6 and
    // is dropped. Typing raises the number as well.
    const int request = ++m_passwordRequest;
    // Without remembering switched on the keyring is never asked, nor its absence told.
    if (Module1::settings.savePwd != 1)
        return;
    platform::PasswordStore& store = platform::passwordStore();
    if (!store.available()) {
        tellPasswordsNotRemembered();
        return;
    }
    // The answer may come after the dialog was destroyed, hence the guarded pointer, which is
    // tested before any member is touched. Other failures leave the box as it is.
    store.read(settingsApplication, valueName,
               [self = QPointer<frmLogin>(this), request](platform::PasswordStore::Status status,
                                                           const QString& password) {
                   using Status = platform::PasswordStore::Status;
                   if (status == Status::Unavailable)
                       tellPasswordsNotRemembered();
                   else if (status == Status::Ok && self && request == self->m_passwordRequest)
                       self->txtPassword->setText(password);
               });
}

void frmLogin::on_cmdOK_clicked()
{
    bool loggedIn = false;
    {
        // A close that comes while the login waits or a box shows is held until OK's work has
        // returned, and then gives the login up.
        const widgets::DeferredClose::Busy busy = m_closing.busy();
        loggedIn = logIn();
    }
    // Closing has to wait until the busy guard above is gone; inside its scope closeEvent could
    // hold back the dialog's own close.
    if (loggedIn)
        unload();
}

// Returns true once completeLogin has handed over a window; on every false return the dialog stays
// available for another try unless a close was held meanwhile.
bool frmLogin::logIn()
{
    // A blank name means operating-system authentication. The slash is put into the box too, so
    // the user sees what is being used.
    if (txtUserName->text().trimmed().isEmpty())
        txtUserName->setText(QStringLiteral("/"));

    Login login;
    login.user = txtUserName->text();
    login.password = txtPassword->text();
    login.database = txtDb->text();
    login.providerCode = Module1::checkedIndex(optPrefConn);
    login.historyUser = login.user.trimmed().toUpper();
    login.historyDatabase = login.database.trimmed().toUpper();
    const int privilegeMode = Module1::checkedIndex(optSYS);

    // The table has nine slots for the whole run; a tenth login opens no session at all.
    if (Module1::connCount >= Module1::maxConnections) {
        platform::ui::msgBox(this, QStringLiteral("Number of Allowed Connections Exceeded"));
        return false;
    }

    {
        const widgets::WaitCursor busy;
        // The call fills m_connection and the connection string as well as reporting success. The
        // wait cursor ends with this block, before any message box can appear.
        LoginSucceeded = Module1::openConnection(login.user, login.password, login.database, m_connection,
                                                 login.providerCode, privilegeMode, login.connectionString);
    }
    // Tested before the result, because a held close overrides success and failure alike: an
    // opened connection is closed again and no error is shown.
    if (m_closing.closeHeld()) {
        // The user closed the dialog meanwhile: no slot, no window, and nothing more to say.
        if (LoginSucceeded)
            closeQuietly(m_connection);
        LoginSucceeded = false;
        return false;
    }
    if (!LoginSucceeded) {
        // A stopped login was reported once already: it is no error of the database.
        if (!db::actionStopped())
            platform::ui::msgBox(this, QStringLiteral("Error in opening database"));
        return false;
    }
    return completeLogin(login);
}

// Turns an open connection into a table slot, a window and the main-window entries. With connCount
// at 2 the login takes slot 3; if creating the window fails, entry 3 is blanked and the count
// returns to 2. After the window is released there is no rollback.
bool frmLogin::completeLogin(const Login& login)
{
    const int slot = Module1::connCount + 1;
    ConnEntry& entry = Module1::connTable[std::size_t(slot)];

    // The slot is filled before the first window loads, since a window reads its slot's
    // record; anything that fails before the window is handed over undoes it all.
    std::unique_ptr<ToolWindow> window;
    try {
        entry.conn = m_connection;
        entry.userName = login.user;
        entry.password = login.password;
        entry.database = login.database;
        entry.versionBanner = readVersionBanner(*m_connection);
        entry.connStr = login.connectionString;
        entry.driver = login.providerCode;
        // With operating-system authentication the typed "/" says nothing about who logged in, so
        // the platform's user name is recorded instead.
        entry.loginName = login.user.trimmed() == QLatin1String("/") ? platform::userName() : login.user;
        Module1::connCount = slot;

        window = openFirstWindow(slot, login);
    } catch (const std::exception& error) {
        // The window goes first, since it was given this connection and slot; after that the
        // record can be blanked and the connection closed.
        window.reset();
        entry = ConnEntry{};
        Module1::connCount = slot - 1;
        closeQuietly(m_connection);
        LoginSucceeded = false;
        platform::ui::msgBox(this, Module1::errorText(error));
        return false;
    }

    MainWindowServices* mainWindow = Module1::mainWindow();
    const bool schemaBrowser = window->objectName() == QLatin1String("Form1");
    ToolWindow* first = window.release();
    if (mainWindow) {
        mainWindow->addChildWindow(first);
        // Slot 3 for scott on orcl is listed as "3:SCOTT@ORCL".
        mainWindow->addConnectionItem(QString::number(slot) + QLatin1Char(':') + login.user.toUpper()
                                      + QLatin1Char('@') + login.database.toUpper());
    }
    // A SQL editor registers itself when it loads.
    if (schemaBrowser) {
        Module1::addWindowButton(first, QStringLiteral("SB"),
                                 QStringLiteral("Schema Browser: ") + login.user + QLatin1Char('@') + login.database,
                                 9);
    }
    if (mainWindow) {
        // Provider code 2 gives image 51 + 2 = 53. The button exists before tbrMain_ButtonClick is
        // called for the same slot.
        mainWindow->addConnectionButton(slot, login.user.toUpper() + QLatin1Char('@') + login.database.toUpper(),
                                        entry.versionBanner, firstProviderImage + login.providerCode);
        mainWindow->tbrMain_ButtonClick(slot);
        mainWindow->showChildWindow(first);
    } else {
        first->show();
    }
    // Saving comes last, when the window is already up, so trouble with the settings or the
    // history cannot keep the user from working.
    saveLoginValues(login);
    return true;
}

void frmLogin::saveLoginValues(const Login& login) const
{
    // The login has succeeded whatever happens here: a per-user file that cannot be written
    // costs only the convenience, told in one message.
    QStringList failures;
    // Passwords and history are saved in separate try blocks, so a failure in one does not skip
    // the other. Their errors are gathered into a single box.
    try {
        if (Module1::settings.savePwd == 1)
            rememberLogin(login);
    } catch (const std::exception& error) {
        failures << Module1::errorText(error);
    }
    try {
        appendHistory(login);
    } catch (const std::exception& error) {
        failures << Module1::errorText(error);
    }
    if (failures.isEmpty())
        return;
    platform::ui::msgBox(nullptr, QStringLiteral("You are logged in, but the login values could not be saved:\n")
                             + failures.join(QLatin1Char('\n')));
}

// The setting "quillet" selects the SQL editor and any other value selects Form1. Credentials,
// connection and slot tag are all set before the window is returned, hence before it is shown. An
// unregistered name throws, which makes completeLogin roll the slot back.
std::unique_ptr<ToolWindow> frmLogin::openFirstWindow(int slot, const Login& login) const
{
    const QString name = Module1::settings.firstwindow == QLatin1String("quillet") ? QStringLiteral("frmSql")
                                                                                   : QStringLiteral("Form1");
    std::unique_ptr<ToolWindow> window(m_windows.create(name));
    if (!window)
        throw std::runtime_error("No window is registered under the name " + name.toStdString());
    window->setUserPwd(login.user, login.password, login.database);
    window->setDbc(m_connection);
    window->setTag(QString::number(slot));
    return window;
}

// Writes two sets of values: the fixed names that load reads at the next start, and names specific
// to this login. For scott on orcl the latter are "Lg:scott", "Db:orcl" and the password name
// "Pwd:SCOTT:ORCL". An exception skips the remaining writes and is reported by saveLoginValues.
void frmLogin::rememberLogin(const Login& login) const
{
    auto save = [](const QString& name, const QString& value) {
        platform::saveSetting(settingsApplication, settingsSection, name, value);
    };
    save(QStringLiteral("Login"), login.user);
    rememberPassword(QStringLiteral("Password"), login.password);
    save(QStringLiteral("Database"), login.database);
    save(QLatin1String("Lg:") + login.user, login.user);
    rememberPassword(passwordValueName(login.user, login.database), login.password);
    save(QLatin1String("Db:") + login.database, login.database);
}

void frmLogin::appendHistory(const Login& login) const
{
    // The search covers the history as read when the dialog loaded, and both sides are trimmed and
    // upper-cased, so "scott" does not add a second line beside SCOTT.
    if (m_history) {
        for (qsizetype row = 0; row < m_history->rowCount(); ++row) {
            if (m_history->value(row, 0).toString() == login.historyUser
                && m_history->value(row, 1).toString() == login.historyDatabase)
                return;
        }
    }
    const QString path = Module1::loginHistoryFile();
    QFile file(path);
    const QByteArray line = (login.historyUser + QLatin1Char(',') + login.historyDatabase + QLatin1Char('\n')).toUtf8();
    // Append mode creates a missing file and leaves earlier lines alone. The flush is part of the
    // test because a buffered write can look complete and fail only when it reaches the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush())
        throw std::runtime_error("Cannot write the login history " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
}

void frmLogin::on_cmdCancel_clicked()
{
    LoginSucceeded = false;
    unload();
}

// Header clicks and rows outside the grid are ignored. The password box is emptied first, so the
// previous login's password does not stay beside the new name when none is remembered. Clearing by
// code emits no textEdited and thus does not disturb the request number.
void frmLogin::on_msfgLogin_clicked(int row)
{
    if (row < msfgLogin->fixedRows() || row >= msfgLogin->rows())
        return;
    txtUserName->setText(msfgLogin->textMatrix(row, 0));
    txtDb->setText(msfgLogin->textMatrix(row, 1));
    txtPassword->clear();
    fillRememberedPassword(passwordValueName(txtUserName->text(), txtDb->text()));
}

void frmLogin::on_msfgLogin_doubleClicked(int row)
{
    on_msfgLogin_clicked(row);
    on_cmdOK_clicked();
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // While OK's work is running the close is held, so the dialog is not destroyed underneath
    // logIn.
    if (m_closing.holdClose(event))
        return;
    QWidget::closeEvent(event);
}

void frmLogin::unload()
{
    // Inside the main window the dialog lives in an MDI frame, which goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Watches the text boxes and the two buttons. It passes each event to the base class rather than
// consuming it, so the controls behave as usual.
bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The selection is queued because a mouse click goes on to place the cursor after the
        // focus event, which would clear a selection made right here.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Enter) {
        if (auto* control = qobject_cast<QWidget*>(watched))
            showBalloonTip(control);
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::showBalloonTip(QWidget* control)
{
    // One tip until the mouse has been back over the dialog's own background.
    if (m_tipRequested)
        return;
    // The flag is set only when a row matches, so a control without a tip does not use up the one
    // tip allowed.
    for (const BalloonTip& tip : balloonTips) {
        if (control->objectName() == QLatin1String(tip.control)) {
            m_tipRequested = true;
            m_toolTip->setToolTipStyle(ToolTipClass::BalloonStyle);
            m_toolTip->setIconSize(16);
            m_toolTip->setDelayTime(2);
            if (tip.killTime > 0)
                m_toolTip->setKillTime(tip.killTime);
            m_toolTip->ShowToolTip(control, QString::fromLatin1(tip.title), QString::fromLatin1(tip.text),
                                   ToolTipClass::standardIcon(1), 100);
            return;
        }
    }
}

// Moves over a text box or button normally go to that control, so reaching this handler means the
// pointer is over the dialog itself, and the next control entered may show its tip.
void frmLogin::mouseMoveEvent(QMouseEvent* event)
{
    m_tipRequested = false;
    QWidget::mouseMoveEvent(event);
}

// The dialog is a plain QWidget, and Qt's default-button handling belongs to QDialog, so Enter and
// Escape are mapped here. Going through click() runs the same handlers as the mouse and respects a
// disabled button.
void frmLogin::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdOK->click();
        return;
    case Qt::Key_Escape:
        cmdCancel->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
