// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/DetachedWork.h"
#include "utilities/cFTP.h"

#include <QElapsedTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace widgets {
class ListView;
}

// The FTP client window: connect to one server, browse it, move files both ways, rename,
// delete and create. Transfers run on a worker thread so the window stays live; while one
// runs the remote actions are off and cmdCancel stops it.
class frmFTP : public ToolWindow {
    Q_OBJECT
public:
    explicit frmFTP(QWidget* parent = nullptr);
    ~frmFTP() override;

    void listRemoteDirectory();
    bool transferRunning() const { return m_transferRunning; }

protected:
    void loadWindow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Direction { Upload, Download };

    void buildControls();
    void on_cmdConnect_clicked();
    void on_cmdDisconnect_clicked();
    void on_cmdDownload_clicked();
    void on_cmdUpload_clicked();
    void on_cmdRename_clicked();
    void on_cmdDelete_clicked();
    void on_cmdCreateDir_clicked();
    void on_cmdRefresh_clicked();
    void on_cmdCancel_clicked();
    void on_lv_DblClick();
    void mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

    // The selected entry's name, if it is a file of the listing (not "..", not a directory).
    std::optional<QString> selectedFile() const;
    bool isListedDirectory(const QString& name) const;
    void startTransfer(Direction direction, const QString& local, const QString& remote);
    void transferFinished(bool ok);
    // Cancels a running transfer and leaves the client to its thread, which ends the transfer
    // (an upload's final rename cannot be stopped) and the connection by itself; the window
    // goes on with a new client and hears nothing more of that transfer.
    void stopTransfer();
    void setRemoteActionsEnabled(bool enabled);
    void showClientError();
    void rememberConnection();

    // Shared with a transfer's thread, which may keep it after the window has let it go.
    std::shared_ptr<cFTP> mFTP;
    bool m_transferRunning = false;
    Direction m_direction = Direction::Download;
    QElapsedTimer m_transferClock;
    Module1::DetachedWork m_transfers{this};

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdDisconnect = nullptr;
    QRadioButton* optActive = nullptr;
    QRadioButton* optPassive = nullptr;
    QRadioButton* optBin = nullptr;
    QRadioButton* optAscii = nullptr;
    QLabel* lblDir = nullptr;
    QLabel* lblSecurity = nullptr;   // shown when the server refused TLS
    widgets::ListView* lv = nullptr;
    QPushButton* cmdDownload = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdUpload = nullptr;
    QPushButton* cmdRename = nullptr;
    QPushButton* cmdCreateDir = nullptr;
    QProgressBar* pb = nullptr;
    QPushButton* cmdCancel = nullptr;
};
