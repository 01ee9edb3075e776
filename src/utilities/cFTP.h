// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utilities/DirList.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// A small FTP client over libcurl: one connection to one server at a time, ASCII or binary
// transfers, active or passive data connections. The current remote directory is kept here
// and every request names absolute paths, so the server's own notion of it never matters.
// Calls block; transfers may run on a worker thread (one call at a time per object) and are
// stopped from any thread with Cancel(). Failures return false (or -1/-2, none, empty text)
// and leave their text in GetLastErrorMessage(); nothing is shown from here.
class cFTP : public QObject {
    Q_OBJECT
public:
    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    // The last listing; an empty list when there is none.
    const cDirList& Directory() const;
    QString GetLastErrorMessage() const { return m_lastError; }

    // `sServer` is a host name or address, optionally followed by ":port" (21 by default).
    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword);
    void CloseConnection();
    bool isConnected() const { return m_connected; }
    // Whether the server took AUTH TLS: false means the password and the data went in clear.
    bool isEncrypted() const { return m_encrypted; }

    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    // Transfers raising FileTransferProgress as they go. Blank names (after trimming) fail
    // without a new error text. A download writes a temporary file and replaces the local
    // file only when it completed, so a failed or cancelled download leaves it as it was; an
    // upload does the same on the server (a ".<name>.part" file renamed over the target). Once
    // every byte is on the server the upload reports (total, total) and can no longer be
    // cancelled: its result then says whether the target was replaced.
    bool FTPUploadFile(const QString& sLocal, const QString& sRemote);
    bool FTPDownloadFile(const QString& sLocal, const QString& sRemote);
    // Stops the transfer under way, or the next request when called just before it starts;
    // safe from any thread.
    void Cancel() { m_cancel = true; }

    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);

    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& sDir);
    // The size in bytes, -1 when there is no such file, -2 on another error.
    qint64 GetFTPFileSize(const QString& sFile);
    // The entries whose names match `sFilter` ("*.*" or "*": all); none for an empty directory.
    const cDirList* GetDirectoryListing(const QString& sFilter);

    void SetTransferASCII() { m_ascii = true; }
    void SetTransferBinary() { m_ascii = false; }
    void SetModeActive() { m_passive = false; }
    void SetModePassive() { m_passive = true; }

    // An absolute remote path for `name` as seen from the current directory, with "." and
    // ".." resolved ("/" has no parent).
    QString resolvePath(const QString& name) const;

signals:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Session;
    struct Request;

    bool perform(Request& request, const QString& operation);
    bool upload(const QString& sLocal, const QString& sRemote, const QString& operation, bool progress);
    bool sendFile(const QString& localName, const QString& remoteFile, const QString& operation, bool progress);
    static QString uploadPartName(const QString& absolutePath);
    bool download(const QString& sLocal, const QString& sRemote, const QString& operation, bool progress);
    qint64 remoteSize(const QString& absolutePath, const QString& operation, bool clearsCancel);
    // `cancellable` false: the commands run to their end whatever Cancel() says.
    bool runCommands(const QStringList& commands, const QString& operation, bool cancellable = true);
    bool runPathCommand(const QString& operation, const QString& verb, const QString& name);
    bool requireConnection(const QString& operation);
    std::optional<QString> remotePath(const QString& name, const QString& operation);
    std::optional<QString> transferPath(const QString& localName, const QString& sRemote, const QString& operation);
    QString urlFor(const QString& absolutePath, bool directory) const;
    void setLastError(int code, const QString& operation);

    std::unique_ptr<Session> m_session;
    std::optional<cDirList> m_directory;
    cDirList m_empty;
    QString m_lastError;
    QString m_hostPort;
    QString m_user;
    QString m_password;
    QString m_cwd;
    bool m_connected = false;
    bool m_encrypted = false;
    bool m_ascii = true;
    bool m_passive = false;
    std::atomic<bool> m_cancel = false;
};
