// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/frmFTP.h"

#include "platform/PasswordStore.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {

// Remembered connection values; the password lives only in the protected store.
const QString settingsApplication = QStringLiteral("Tavik FTP Client");
const QString settingsSection = QStringLiteral("Settings");
const QString keyServer = QStringLiteral("Server");
const QString keyUser = QStringLiteral("User");
// Used with the application name alone in the password store; the section above applies to the
// plain settings.
const QString keyPassword = QStringLiteral("Password");

const QString notConnected = QStringLiteral("Not Connected.");
const QString directoryCaption = QStringLiteral("Current Directory: ");
const QString parentEntry = QStringLiteral("..");
// These numbers follow the order in which buildControls adds the small icons: the folder first,
// the file second. Changing that order means changing them too.
constexpr int folderIcon = 1;
constexpr int fileIcon = 2;

// Gives each of the nine flags three characters, its letter or a dash, so a flag keeps the same
// place in the text from row to row. A file with just Archive set starts with " A " followed by
// eight times " - ".
QString attributeText(const cDirItem& item)
{
    const auto group = [](bool set, const char* text) { return set ? QString::fromLatin1(text) : QStringLiteral(" - "); };
    return group(item.Archive, " A ") + group(item.Compressed, " C ") + group(item.Directory, " D ")
           + group(item.Hidden, " H ") + group(item.Normal, " N ") + group(item.Offline, " O ")
           + group(item.ReadOnly, " R ") + group(item.System, " S ") + group(item.Temporary, " T ");
}

// An invalid date, as when the server gave none, becomes an empty cell.
QString generalDate(const QDateTime& value)
{
    return value.isValid() ? QLocale().toString(value, QLocale::ShortFormat) : QString();
}

// Hands the same pointer back, so a widget can be created, named and stored in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The client is held by a shared pointer because a running transfer holds it as well: the window
// may be destroyed first, and the client must outlast the call that is using it.
frmFTP::frmFTP(QWidget* parent)
    : ToolWindow(parent), mFTP(std::make_shared<cFTP>())
{
    setObjectName(QStringLiteral("frmFTP"));
    buildControls();
    // The signal is raised on the worker thread during a transfer. The window belongs to the GUI
    // thread, so Qt queues the call and the progress bar is touched there alone.
    connect(mFTP.get(), &cFTP::FileTransferProgress, this, &frmFTP::mFTP_FileTransferProgress);
}

frmFTP::~frmFTP()
{
    // A transfer under way ends on its thread, which keeps the client until then.
    if (m_transferRunning)
        mFTP->Cancel();
}

// Gives up a transfer without waiting for it. The old client is told to stop and is then left to
// the worker, whose reference keeps it alive until the call returns. The window goes on with a
// new, unconnected client, so nothing it does later touches an object still in use on the other
// thread.
void frmFTP::stopTransfer()
{
    if (!m_transferRunning)
        return;
    mFTP->Cancel();
    // Clearing the flag and replacing the client make the completion callback in startTransfer
    // ignore the late result.
    m_transferRunning = false;
    mFTP = std::make_shared<cFTP>();
}

// Creates the controls, arranges them from top to bottom and connects them last. It contacts no
// server and reads no settings; loadWindow does the filling in.
void frmFTP::buildControls()
{
    auto* frameConnection = new QGroupBox(QStringLiteral("Connection Properties"), this);
    txtServer = named(new QLineEdit(frameConnection), "txtServer");
    txtUser = named(new QLineEdit(frameConnection), "txtUser");
    txtPassword = named(new QLineEdit(frameConnection), "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdConnect = named(new QPushButton(QStringLiteral("Connect"), frameConnection), "cmdConnect");
    cmdDisconnect = named(new QPushButton(QStringLiteral("Disconnect"), frameConnection), "cmdDisconnect");

    auto* frameMode = new QGroupBox(QStringLiteral("Connection Mode"), frameConnection);
    optActive = named(new QRadioButton(QStringLiteral("Active Connection"), frameMode), "optActive");
    optPassive = named(new QRadioButton(QStringLiteral("Passive Connection"), frameMode), "optPassive");
    optActive->setChecked(true);
    auto* modeBox = new QVBoxLayout(frameMode);
    modeBox->addWidget(optActive);
    modeBox->addWidget(optPassive);

    auto* frameType = new QGroupBox(QStringLiteral("File Transfer Mode"), frameConnection);
    optBin = named(new QRadioButton(QStringLiteral("Binary File Transfer"), frameType), "optBin");
    optAscii = named(new QRadioButton(QStringLiteral("ASCII File Transfer"), frameType), "optAscii");
    optBin->setChecked(true);
    auto* typeBox = new QVBoxLayout(frameType);
    typeBox->addWidget(optBin);
    typeBox->addWidget(optAscii);

    // Labels and fields take the first two columns and the buttons the third. The two option
    // frames span all three rows beside them.
    auto* connectionGrid = new QGridLayout(frameConnection);
    connectionGrid->addWidget(new QLabel(QStringLiteral("Server:"), frameConnection), 0, 0);
    connectionGrid->addWidget(txtServer, 0, 1);
    connectionGrid->addWidget(new QLabel(QStringLiteral("User:"), frameConnection), 1, 0);
    connectionGrid->addWidget(txtUser, 1, 1);
    connectionGrid->addWidget(new QLabel(QStringLiteral("Password:"), frameConnection), 2, 0);
    connectionGrid->addWidget(txtPassword, 2, 1);
    connectionGrid->addWidget(cmdConnect, 0, 2);
    connectionGrid->addWidget(cmdDisconnect, 1, 2);
    connectionGrid->addWidget(frameMode, 0, 3, 3, 1);
    connectionGrid->addWidget(frameType, 0, 4, 3, 1);

    lblDir = named(new QLabel(directoryCaption, this), "lblDir");
    lblSecurity = named(new QLabel(this), "lblSecurity");
    lblSecurity->setWordWrap(true);
    // Stays hidden until a connection turns out to be unencrypted; on_cmdConnect_clicked decides
    // that anew for each connection.
    lblSecurity->hide();
    lv = named(new widgets::ListView(this), "lv");
    // The column order must match listRemoteDirectory, which passes the name first and then the
    // size, date and attributes.
    lv->addColumnHeader(QStringLiteral("Name"));
    lv->addColumnHeader(QStringLiteral("Size"));
    lv->addColumnHeader(QStringLiteral("Last Accessed"));
    lv->addColumnHeader(QStringLiteral("Attributes"));
    // The position of these two calls is what folderIcon and fileIcon refer to.
    lv->addSmallIcon(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("folder"));
    lv->addSmallIcon(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("file"));

    cmdDownload = named(new QPushButton(QStringLiteral("Download file from Server"), this), "cmdDownload");
    cmdDelete = named(new QPushButton(QStringLiteral("Delete Item"), this), "cmdDelete");
    cmdRefresh = named(new QPushButton(QStringLiteral("Refresh Directory Listing"), this), "cmdRefresh");
    cmdUpload = named(new QPushButton(QStringLiteral("Upload file to Server"), this), "cmdUpload");
    cmdRename = named(new QPushButton(QStringLiteral("Rename File"), this), "cmdRename");
    cmdCreateDir = named(new QPushButton(QStringLiteral("Create Directory"), this), "cmdCreateDir");
    pb = named(new QProgressBar(this), "pb");
    // The bar and the Cancel button belong to a running transfer: startTransfer shows them and
    // transferFinished hides them.
    pb->hide();
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdCancel->hide();

    auto* actions = new QGridLayout;
    actions->addWidget(cmdDownload, 0, 0);
    actions->addWidget(cmdDelete, 0, 1);
    actions->addWidget(cmdRefresh, 0, 2);
    actions->addWidget(cmdUpload, 1, 0);
    actions->addWidget(cmdRename, 1, 1);
    actions->addWidget(cmdCreateDir, 1, 2);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(pb, 1);
    progressRow->addWidget(cmdCancel);

    auto* box = new QVBoxLayout(this);
    box->addWidget(frameConnection);
    box->addWidget(lblSecurity);
    box->addWidget(lblDir);
    // The stretch factor gives the list the spare height when the window grows.
    box->addWidget(lv, 1);
    box->addLayout(actions);
    box->addLayout(progressRow);

    connect(cmdConnect, &QPushButton::clicked, this, &frmFTP::on_cmdConnect_clicked);
    connect(cmdDisconnect, &QPushButton::clicked, this, &frmFTP::on_cmdDisconnect_clicked);
    connect(cmdDownload, &QPushButton::clicked, this, &frmFTP::on_cmdDownload_clicked);
    connect(cmdUpload, &QPushButton::clicked, this, &frmFTP::on_cmdUpload_clicked);
    connect(cmdRename, &QPushButton::clicked, this, &frmFTP::on_cmdRename_clicked);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFTP::on_cmdDelete_clicked);
    connect(cmdCreateDir, &QPushButton::clicked, this, &frmFTP::on_cmdCreateDir_clicked);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmFTP::on_cmdRefresh_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFTP::on_cmdCancel_clicked);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, &frmFTP::on_lv_DblClick);
    // `clicked` comes from the user and not from setChecked, so the initial choices made above do
    // not reach the client this way. loadWindow sets the same modes on it directly.
    connect(optActive, &QRadioButton::clicked, this, [this] { mFTP->SetModeActive(); });
    connect(optPassive, &QRadioButton::clicked, this, [this] { mFTP->SetModePassive(); });
    connect(optBin, &QRadioButton::clicked, this, [this] { mFTP->SetTransferBinary(); });
    connect(optAscii, &QRadioButton::clicked, this, [this] { mFTP->SetTransferASCII(); });
}

// Fills in the values remembered from the last successful connection and puts the client in step
// with the option buttons. It does not connect.
void frmFTP::loadWindow()
{
    txtServer->setText(platform::getSetting(settingsApplication, settingsSection, keyServer));
    txtUser->setText(platform::getSetting(settingsApplication, settingsSection, keyUser));
    platform::PasswordStore& store = platform::passwordStore();
    if (store.available()) {
        // The answer may come after the window is gone, so the callback holds a QPointer, which
        // turns null when the window is destroyed, instead of a bare `this`.
        store.read(settingsApplication, keyPassword,
                   [self = QPointer<frmFTP>(this)](platform::PasswordStore::Status status, const QString& password) {
                       // A password typed meanwhile wins over the remembered one.
                       if (status == platform::PasswordStore::Status::Ok && self && self->txtPassword->text().isEmpty())
                           self->txtPassword->setText(password);
                   });
    }
    mFTP->SetModeActive();
    // Needed because a new cFTP starts in ASCII mode, while the window shows Binary as the checked
    // choice.
    mFTP->SetTransferBinary();
    setWindowTitle(notConnected);
}

void frmFTP::closeEvent(QCloseEvent* event)
{
    // The connection of a transfer under way ends with the transfer, on its thread.
    if (m_transferRunning)
        stopTransfer();
    else
        mFTP->CloseConnection();
    ToolWindow::closeEvent(event);
}

// Runs after a connection succeeded, so values that failed to connect do not replace working ones.
// Server and user are saved first and stay saved even when the password cannot be.
void frmFTP::rememberConnection()
{
    platform::saveSetting(settingsApplication, settingsSection, keyServer, txtServer->text());
    platform::saveSetting(settingsApplication, settingsSection, keyUser, txtUser->text());
    platform::PasswordStore& store = platform::passwordStore();
    if (!store.available()) {
        platform::tellPasswordsNotRememberedOnce();
        return;
    }
    // The callback captures nothing and shows its message without a parent, so it does not depend
    // on the window still being there when the store answers. Success is silent.
    store.write(settingsApplication, keyPassword, txtPassword->text(),
                [](platform::PasswordStore::Status status, const QString& message) {
                    if (status == platform::PasswordStore::Status::Unavailable)
                        platform::tellPasswordsNotRememberedOnce();
                    else if (status == platform::PasswordStore::Status::Failed)
                        platform::ui::msgBox(nullptr,
                                             QStringLiteral("The password could not be remembered: ") + message);
                });
}

void frmFTP::on_cmdConnect_clicked()
{
    // The client takes one call at a time, and during a transfer that call is on the worker
    // thread. The other handlers that send requests through the client begin with the same test.
    if (m_transferRunning)
        return;
    try {
        // Declared inside the try block, so it is already destroyed when the catch below shows its
        // message.
        widgets::WaitCursor busy;
        if (!mFTP->OpenConnection(txtServer->text(), txtUser->text(), txtPassword->text())) {
            showClientError();
            return;
        }
        // Each new connection starts at the root, whatever directory was open before.
        mFTP->SetFTPDirectory(QStringLiteral("/"));
        lblSecurity->setText(QStringLiteral("The server refused TLS: the password and the files went over the "
                                            "network in clear."));
        // Set in both directions, so an encrypted connection also removes the warning left by an
        // earlier one.
        lblSecurity->setVisible(!mFTP->isEncrypted());
        setWindowTitle(QStringLiteral("Connected to ") + txtServer->text() + QStringLiteral(" as ") + txtUser->text()
                       + QStringLiteral(" at ") + generalDate(QDateTime::currentDateTime()));
        // Listing comes before remembering: an exception while the directory is read leaves the
        // stored values untouched.
        listRemoteDirectory();
        rememberConnection();
    } catch (const std::exception& e) {
        platform::ui::msgBox(this, QString::fromUtf8(e.what()));
    }
}

void frmFTP::on_cmdDisconnect_clicked()
{
    if (m_transferRunning)
        return;
    mFTP->CloseConnection();
    lv->clearItems();
    lblSecurity->hide();
    setWindowTitle(notConnected);
}

// Rebuilds the caption and the rows from the client's current directory. Handlers call it after a
// change on the server and also after a dismissed file dialog, so it has to cope with a window
// that is closing. Rows are read from Directory(), which is an empty list when there is no
// listing; the ".." row is there even then.
void frmFTP::listRemoteDirectory()
{
    // A handler whose window went while it asked something (closing the connection) lists nothing.
    if (platform::ui::windowGoing(this))
        return;
    lblDir->setText(directoryCaption + mFTP->GetFTPDirectory().trimmed());
    mFTP->GetDirectoryListing(QStringLiteral("*.*"));
    lv->clearItems();
    lv->setItemSmallIcon(lv->addItem(parentEntry), folderIcon);
    for (const cDirItem& entry : mFTP->Directory()) {
        // Directories show a marker in the size column and leave the date and attributes blank.
        if (entry.Directory) {
            lv->setItemSmallIcon(lv->addItem(entry.Filename, {QStringLiteral("< Directory >")}), folderIcon);
            continue;
        }
        QTreeWidgetItem* item = lv->addItem(
            entry.Filename, {QString::number(entry.FileSize), generalDate(entry.LastWriteTime), attributeText(entry)});
        lv->setItemSmallIcon(item, fileIcon);
    }
}

// Looks in the client's last listing and not in the rows on the screen. A name that is not listed
// counts as no directory.
bool frmFTP::isListedDirectory(const QString& name) const
{
    const cDirItem* item = mFTP->Directory().find(name);
    return item && item->Directory;
}

// Gives a name when the current row is a file, and nothing for no row, for ".." or for a
// directory. Download and rename rely on this to act on files alone. The name is returned as a
// copy, so it stays valid if the rows are rebuilt while a dialog is open.
std::optional<QString> frmFTP::selectedFile() const
{
    const QTreeWidgetItem* item = lv->currentItem();
    if (!item || item->text(0) == parentEntry || isListedDirectory(item->text(0)))
        return std::nullopt;
    return item->text(0);
}

void frmFTP::showClientError()
{
    platform::ui::msgBox(this, mFTP->GetLastErrorMessage());
}

// Opens a directory or downloads a file, depending on the row. The ".." entry goes to the client
// like a directory name and is resolved there against the current path: from "/pub/docs" it leads
// to "/pub", and "/" has no parent.
void frmFTP::on_lv_DblClick()
{
    if (m_transferRunning)
        return;
    const QTreeWidgetItem* item = lv->currentItem();
    if (!item) {
        listRemoteDirectory();
        return;
    }
    const QString name = item->text(0);
    if (name == parentEntry || isListedDirectory(name)) {
        // The list is reloaded after a failure too, so the caption and rows show where the client
        // really is.
        if (!mFTP->SetFTPDirectory(name))
            showClientError();
        listRemoteDirectory();
        return;
    }
    on_cmdDownload_clicked(); // refreshes the list when the transfer ends
}

void frmFTP::on_cmdDownload_clicked()
{
    if (m_transferRunning)
        return;
    const auto remote = selectedFile();
    if (!remote)
        return;
    // The remote name is offered as the local one. A dismissed dialog and a blank name both end as
    // empty text and just refresh the list.
    const auto chosen = platform::ui::getSaveFileName(this, QString(), *remote);
    const QString local = chosen ? chosen->trimmed() : QString();
    if (local.isEmpty()) {
        listRemoteDirectory();
        return;
    }
    startTransfer(Direction::Download, local, *remote);
}

void frmFTP::on_cmdUpload_clicked()
{
    if (m_transferRunning)
        return;
    const auto chosen = platform::ui::getOpenFileName(this, QString());
    // The file name alone, without its folders, becomes the remote name: "/tmp/report.txt" is sent
    // as "report.txt" into the current remote directory. The full local path is kept in `chosen`
    // for reading.
    const QString remote = chosen ? QFileInfo(*chosen).fileName().trimmed() : QString();
    if (remote.isEmpty()) {
        listRemoteDirectory();
        return;
    }
    // An existing file has a size of 0 or more, so even an empty one brings up the question. With
    // -1 (no such file) or -2 (another error) the upload goes ahead without asking. Any answer but
    // Yes leaves everything as it is.
    if (mFTP->GetFTPFileSize(remote) >= 0
        && platform::ui::msgBox(this, QStringLiteral("The file ") + remote + QStringLiteral(" exists on the server. Replace it?"),
                                platform::ui::Buttons::YesNo, platform::ui::Icon::Question)
            != platform::ui::Answer::Yes)
        return;
    startTransfer(Direction::Upload, *chosen, remote);
}

// Prepares the window for a transfer and hands the blocking call to a worker thread. The method
// returns at once; the result comes back through the second callback, which leads to
// transferFinished.
void frmFTP::startTransfer(Direction direction, const QString& local, const QString& remote)
{
    m_direction = direction;
    // A provisional range, replaced by the first progress report that carries a usable total.
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->show();
    cmdCancel->show();
    setRemoteActionsEnabled(false);
    m_transferClock.start();
    // Set before the start, because the completion callback drops a result that arrives while the
    // flag is false.
    m_transferRunning = true;
    // The first lambda owns a share of the client, which keeps it alive on the worker. The second
    // keeps a bare pointer purely to compare it: after stopTransfer, mFTP points to another object
    // and the old result is dropped.
    m_transfers.start(
        [client = mFTP, direction, local, remote] {
            return direction == Direction::Download ? client->FTPDownloadFile(local, remote)
                                                    : client->FTPUploadFile(local, remote);
        },
        [this, client = mFTP.get()](bool ok) {
            // A transfer the window gave up reports nothing.
            if (m_transferRunning && client == mFTP.get())
                transferFinished(ok);
        });
}

// Puts the window back into its idle state, reports the outcome and reloads the list, after
// failures and cancellations as well.
void frmFTP::transferFinished(bool ok)
{
    // Cleared before a message box opens. The user can close the window while the box is up, and
    // closeEvent would otherwise treat the finished transfer as running.
    m_transferRunning = false;
    // Measured before the message is shown, so the time the user takes to answer is not counted.
    // 1534 ms reads as 1.53 seconds, with the decimal sign of the locale.
    const double seconds = double(m_transferClock.elapsed()) / 1000.0;
    pb->hide();
    cmdCancel->hide();
    setRemoteActionsEnabled(true);
    if (ok) {
        const QString verb = m_direction == Direction::Download ? QStringLiteral("Download") : QStringLiteral("Upload");
        platform::ui::msgBox(this, verb + QStringLiteral(" complete in ") + QLocale().toString(seconds, 'f', 2)
                                       + QStringLiteral(" seconds."));
    } else {
        showClientError();
    }
    listRemoteDirectory();
}

// Asks for a stop and changes nothing in the window. The transfer's own end restores the buttons
// through transferFinished, usually with an error text. An upload whose bytes have all arrived can
// no longer be cancelled and may still report success.
void frmFTP::on_cmdCancel_clicked()
{
    if (m_transferRunning)
        mFTP->Cancel();
}

// The Cancel button is left out on purpose of the list: it has to work while the others are
// blocked.
void frmFTP::setRemoteActionsEnabled(bool enabled)
{
    for (QPushButton* button : {cmdConnect, cmdDisconnect, cmdDownload, cmdDelete, cmdRefresh, cmdUpload, cmdRename,
                                cmdCreateDir})
        button->setEnabled(enabled);
    // The list is disabled too, since a double click on it would start a request.
    lv->setEnabled(enabled);
}

// Turns byte counts into a bar position. Totals up to INT_MAX are used directly; above that the
// bar runs from 0 to 1000. For 1,500,000,000 of 3,000,000,000 bytes the position is 500.
void frmFTP::mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes)
{
    // An unknown or zero total gives no proportion: it would make the range 0 to 0, which Qt draws
    // as a busy indicator.
    if (lTotalBytes <= 0)
        return;
    // QProgressBar counts in int: large files move it in thousandths.
    const bool scaled = lTotalBytes > INT_MAX;
    const int maximum = scaled ? 1000 : int(lTotalBytes);
    // The range is set before the value, because QProgressBar ignores a value outside its current
    // range.
    pb->setRange(0, maximum);
    // The final report, with both counts equal, does not move the bar. It keeps its last position
    // until transferFinished hides it.
    if (lCurrentBytes < lTotalBytes)
        pb->setValue(scaled ? int(lCurrentBytes * 1000 / lTotalBytes) : int(lCurrentBytes));
}

// Renames the selected file through the client. A dismissed box and a blank name both end quietly,
// and a failed rename shows the client's error and leaves the rows as they are.
void frmFTP::on_cmdRename_clicked()
{
    if (m_transferRunning)
        return;
    const auto name = selectedFile();
    if (!name)
        return;
    const auto answer = platform::ui::inputBox(this, QStringLiteral("Please enter a new name for this file:"));
    const QString newName = answer ? answer->trimmed() : QString();
    if (newName.isEmpty())
        return;
    if (!mFTP->RenameFTPFile(*name, newName)) {
        showClientError();
        return;
    }
    platform::ui::msgBox(this, QStringLiteral("File was successfuly renamed"));
    listRemoteDirectory();
}

// Deletes the selected file or directory once the user has agreed. FTP has separate commands for
// the two, so the client's listing decides which one is sent.
void frmFTP::on_cmdDelete_clicked()
{
    if (m_transferRunning)
        return;
    const QTreeWidgetItem* item = lv->currentItem();
    // ".." is the way up, not an item to delete.
    if (!item || item->text(0) == parentEntry)
        return;
    // Copied before the question, so nothing below depends on the row still existing.
    const QString name = item->text(0);
    if (platform::ui::msgBox(this, QStringLiteral("Are you sure you want to delete ") + name + u'?',
                             platform::ui::Buttons::YesNo, platform::ui::Icon::Question, QStringLiteral("Delete?"))
        != platform::ui::Answer::Yes)
        return;
    const cDirItem* listed = mFTP->Directory().find(name);
    // A name missing from the listing takes the directory branch as well; the file branch is for
    // entries known to be files.
    if (!listed || listed->Directory) {
        if (!mFTP->RemoveFTPDirectory(name)) {
            showClientError();
            return;
        }
        platform::ui::msgBox(this, QStringLiteral("Directory ") + name + QStringLiteral(" was successfully removed."),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information);
    } else {
        if (!mFTP->DeleteFTPFile(name)) {
            showClientError();
            return;
        }
        platform::ui::msgBox(this, QStringLiteral("The file ") + name + QStringLiteral(" was successfully deleted."),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information);
    }
    listRemoteDirectory();
}

void frmFTP::on_cmdCreateDir_clicked()
{
    if (m_transferRunning)
        return;
    // Dismissing the box gives no value, which becomes empty text and ends the handler together
    // with a blank entry.
    const auto answer = platform::ui::inputBox(this, QStringLiteral("Please enter a name for this directory:"));
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    // The name is taken as seen from the current remote directory. On failure the list is not
    // reloaded, since nothing was added to it.
    if (!mFTP->CreateFTPDirectory(name)) {
        showClientError();
        return;
    }
    platform::ui::msgBox(this, QStringLiteral("Directory ") + name + QStringLiteral(" was successfully created."),
                         platform::ui::Buttons::Ok, platform::ui::Icon::Information);
    listRemoteDirectory();
}

// Reads the directory again from the server, which also brings in changes made there by others.
void frmFTP::on_cmdRefresh_clicked()
{
    if (m_transferRunning)
        return;
    listRemoteDirectory();
}
