// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/cFTP.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <functional>

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kAcceptTimeoutMs = 30000;
// Progress reports are spaced so a fast transfer does not flood the window's event queue.
constexpr qint64 kProgressStep = 64 * 1024;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool isReplyEnd(const QByteArray& line)
{
    return line.size() >= 4 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
           && std::isdigit(uchar(line[2])) && line[3] == ' ';
}

// Network ASCII to local text: CR LF becomes LF; a CR at the end of a block waits for the next.
void appendCrlfToLf(QByteArray& out, const char* data, size_t size, bool& pendingCr)
{
    out.reserve(out.size() + qsizetype(size) + 1);
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (pendingCr) {
            pendingCr = false;
            if (c != '\n')
                out += '\r';
        }
        if (c == '\r')
            pendingCr = true;
        else
            out += c;
    }
}

} // namespace

struct cFTP::Request {
    QString url;
    bool noBody = false;
    QStringList commands;
    std::function<bool(const char*, size_t)> write; // false aborts the transfer
    std::function<size_t(char*, size_t)> read;      // CURL_READFUNC_ABORT aborts it
    qint64 uploadSize = -1;
    bool ascii = false; // TYPE A; sizes and listings ask nothing of it
    bool clearsCancel = true; // false: a Cancel() stays for the request that follows
    bool cancellable = true;  // false: runs to its end whatever Cancel() says
};

struct cFTP::Session {
    Session()
    {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        handle = initialised ? curl_easy_init() : nullptr;
    }
    ~Session()
    {
        if (handle)
            curl_easy_cleanup(handle); // sends QUIT and closes the connection
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // libcurl hands every server reply line of an FTP session to the header callback.
    static size_t onReplyLine(char* data, size_t size, size_t count, void* user)
    {
        auto* session = static_cast<Session*>(user);
        const QByteArray line(data, qsizetype(size * count));
        if (session->replyDone)
            session->reply.clear();
        session->reply += line;
        session->replyDone = isReplyEnd(line);
        // 234: the server took AUTH TLS (or AUTH SSL) and the control channel is encrypted.
        if (line.startsWith("234 "))
            session->tlsAccepted = true;
        return size * count;
    }
    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        const auto* request = static_cast<const Request*>(user);
        if (!request->write)
            return size * count;
        return request->write(data, size * count) ? size * count : 0;
    }
    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        const auto* request = static_cast<const Request*>(user);
        return request->read ? request->read(buffer, size * count) : 0;
    }
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
    }

    CURL* handle = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray reply;
    bool replyDone = true;
    bool tlsAccepted = false;
};

cFTP::cFTP(QObject* parent)
    : QObject(parent), m_session(std::make_unique<Session>())
{
    if (!m_session->handle)
        m_lastError = QStringLiteral("InternetOpen error code: %1 Message: %2")
                          .arg(int(CURLE_FAILED_INIT))
                          .arg(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
}

cFTP::~cFTP() = default;

const cDirList& cFTP::Directory() const
{
    return m_directory ? *m_directory : m_empty;
}

void cFTP::setLastError(int code, const QString& operation)
{
    long response = 0;
    curl_easy_getinfo(m_session->handle, CURLINFO_RESPONSE_CODE, &response);
    if (response >= 400 && !m_session->reply.isEmpty()) {
        // The server refused: its reply says why better than any code.
        m_lastError = QString::fromUtf8(m_session->reply).trimmed();
        return;
    }
    QString message = QString::fromUtf8(m_session->errorBuffer).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    m_lastError = operation + QStringLiteral(" error code: ") + QString::number(code)
                  + QStringLiteral(" Message: ") + message;
}

bool cFTP::requireConnection(const QString& operation)
{
    if (m_connected && m_session->handle)
        return true;
    m_lastError = operation + QStringLiteral(" error: not connected to a server.");
    return false;
}

QString cFTP::resolvePath(const QString& name) const
{
    const QString joined = name.startsWith(u'/') ? name : m_cwd + u'/' + name;
    QStringList parts;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.')
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return u'/' + parts.join(u'/');
}

std::optional<QString> cFTP::remotePath(const QString& name, const QString& operation)
{
    // A line break would end the FTP command and start another one of the name's choosing.
    static const QRegularExpression control(QStringLiteral("[\\r\\n\\x00]"));
    if (name.contains(control)) {
        m_lastError = operation + QStringLiteral(" error: a remote name may not contain line breaks.");
        return std::nullopt;
    }
    return resolvePath(name);
}

QString cFTP::urlFor(const QString& absolutePath, bool directory) const
{
    QStringList encoded;
    for (const QString& part : absolutePath.split(u'/', Qt::SkipEmptyParts))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    // "%2F" makes the path absolute instead of relative to the login directory.
    QString url = QStringLiteral("ftp://") + m_hostPort + QStringLiteral("/%2F") + encoded.join(u'/');
    if (directory)
        url += u'/';
    return url;
}

bool cFTP::perform(Request& request, const QString& operation)
{
    CURL* curl = m_session->handle;
    // reset keeps the live connection, so one login serves every request.
    curl_easy_reset(curl);
    m_session->errorBuffer[0] = '\0';
    m_session->reply.clear();
    m_session->replyDone = true;

    const QByteArray url = request.url.toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Explicit FTPS where the server offers it, on the control and the data channels; a
    // server that refuses it is still reached, and isEncrypted() tells.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_session->errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Session::onReplyLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, m_session.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Session::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    static std::atomic<bool> neverCancelled = false;
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.cancellable ? &m_cancel : &neverCancelled);
    // "-": the data connection listens on the address of the control connection.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, request.ascii ? 1L : 0L);
    if (request.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (request.read) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Session::onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &request);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.uploadSize));
    }
    Slist commands;
    for (const QString& command : std::as_const(request.commands)) {
        // A command left out (RNTO after RNFR) would change what the request does.
        curl_slist* grown = curl_slist_append(commands.get(), command.toUtf8().constData());
        if (!grown) {
            m_lastError = operation + QStringLiteral(" error: out of memory.");
            return false;
        }
        (void)commands.release(); // the list grew in place or starts here
        commands.reset(grown);
    }
    if (commands)
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands.get());

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    // Cleared only now, so a Cancel() that came before the request began still counts.
    const bool cancelled = request.clearsCancel ? m_cancel.exchange(false) : m_cancel.load();
    if (result == CURLE_OK)
        return true;
    if (result == CURLE_ABORTED_BY_CALLBACK && cancelled)
        m_lastError = QStringLiteral("The transfer was cancelled.");
    else
        setLastError(int(result), operation);
    return false;
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword)
{
    const QString operation = QStringLiteral("InternetConnect");
    CloseConnection();
    if (!m_session->handle)
        return false;
    const QUrl server(QStringLiteral("ftp://") + sServer.trimmed(), QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty() || !server.userInfo().isEmpty()
        || !server.path().isEmpty() || server.hasQuery() || server.hasFragment()) {
        m_session->errorBuffer[0] = '\0';
        m_session->reply.clear();
        m_lastError = operation + QStringLiteral(" error code: %1 Message: %2")
                                      .arg(int(CURLE_URL_MALFORMAT))
                                      .arg(QString::fromUtf8(curl_easy_strerror(CURLE_URL_MALFORMAT)));
        return false;
    }
    m_hostPort = server.authority(QUrl::FullyEncoded);
    m_user = sUser;
    m_password = sPassword;
    Request login;
    login.url = QStringLiteral("ftp://") + m_hostPort + u'/';
    login.noBody = true;
    if (!perform(login, operation)) {
        m_password.clear();
        return false;
    }
    const char* entryPath = nullptr;
    curl_easy_getinfo(m_session->handle, CURLINFO_FTP_ENTRY_PATH, &entryPath);
    m_cwd = entryPath && *entryPath == '/' ? QString::fromUtf8(entryPath) : QStringLiteral("/");
    m_encrypted = m_session->tlsAccepted;
    m_connected = true;
    return true;
}

void cFTP::CloseConnection()
{
    if (m_connected)
        m_session = std::make_unique<Session>();
    m_connected = false;
    m_encrypted = false;
    m_password.clear();
    m_cwd.clear();
}

bool cFTP::runCommands(const QStringList& commands, const QString& operation, bool cancellable)
{
    Request request;
    request.url = QStringLiteral("ftp://") + m_hostPort + u'/';
    request.noBody = true;
    request.commands = commands;
    request.cancellable = cancellable;
    return perform(request, operation);
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName)
{
    const QString operation = QStringLiteral("RenameFTPFile");
    if (!requireConnection(operation))
        return false;
    const auto from = remotePath(sExisting, operation);
    const auto to = from ? remotePath(sNewName, operation) : std::nullopt;
    return to && runCommands({QStringLiteral("RNFR ") + *from, QStringLiteral("RNTO ") + *to}, operation);
}

// One command on one remote path, for the operations that need nothing else.
bool cFTP::runPathCommand(const QString& operation, const QString& verb, const QString& name)
{
    if (!requireConnection(operation))
        return false;
    const auto path = remotePath(name, operation);
    return path && runCommands({verb + *path}, operation);
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory)
{
    return runPathCommand(QStringLiteral("CreateFTPDirectory"), QStringLiteral("MKD "), sDirectory);
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory)
{
    return runPathCommand(QStringLiteral("RemoveFTPDirectory"), QStringLiteral("RMD "), sDirectory);
}

bool cFTP::DeleteFTPFile(const QString& sRemote)
{
    return runPathCommand(QStringLiteral("DeleteFTPFile"), QStringLiteral("DELE "), sRemote);
}

QString cFTP::GetFTPDirectory()
{
    return requireConnection(QStringLiteral("FtpGetCurrentDirectory")) ? m_cwd : QString();
}

bool cFTP::SetFTPDirectory(const QString& sDir)
{
    const QString operation = QStringLiteral("FtpSetCurrentDirectory");
    if (!requireConnection(operation))
        return false;
    const auto path = remotePath(sDir, operation);
    if (!path)
        return false;
    Request change;
    change.url = urlFor(*path, true);
    change.noBody = true; // changes into the directory, which proves it is there
    if (!perform(change, operation))
        return false;
    m_cwd = *path;
    return true;
}

qint64 cFTP::GetFTPFileSize(const QString& sFile)
{
    const QString operation = QStringLiteral("FtpFindFirstFile");
    if (!requireConnection(operation))
        return -2;
    const auto path = remotePath(sFile, operation);
    return path ? remoteSize(*path, operation, true) : -2;
}

qint64 cFTP::remoteSize(const QString& absolutePath, const QString& operation, bool clearsCancel)
{
    Request size;
    size.url = urlFor(absolutePath, false);
    size.noBody = true;
    size.clearsCancel = clearsCancel;
    const QString previousError = m_lastError;
    if (!perform(size, operation)) {
        long response = 0;
        curl_easy_getinfo(m_session->handle, CURLINFO_RESPONSE_CODE, &response);
        if (response == 550) {
            m_lastError = previousError;
            return -1;
        }
        return -2;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_session->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length < 0 ? -2 : qint64(length);
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter)
{
    const QString operation = QStringLiteral("FtpFindFirstFile");
    m_directory.reset();
    if (!requireConnection(operation))
        return nullptr;
    QByteArray reply;
    Request list;
    list.url = urlFor(m_cwd, true);
    list.write = [&reply](const char* data, size_t size) {
        reply.append(data, qsizetype(size));
        return true;
    };
    if (!perform(list, operation))
        return nullptr;

    const QString filter = sFilter.trimmed();
    const bool all = filter.isEmpty() || filter == QLatin1String("*.*") || filter == u'*';
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(all ? QStringLiteral("*") : filter),
                                   QRegularExpression::CaseInsensitiveOption);
    cDirList listing;
    for (const utilities::ListEntry& entry : utilities::parseListing(reply, QDateTime::currentDateTime())) {
        if (all || match.match(entry.name).hasMatch())
            listing.Add(entry.attributes, entry.modified, entry.modified, entry.modified, entry.size, entry.name);
    }
    if (listing.Count() == 0)
        return nullptr;
    m_directory = std::move(listing);
    return &*m_directory;
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote)
{
    return upload(sLocal, sRemote, QStringLiteral("SimpleFtpPutFile"), false);
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote)
{
    return download(sLocal, sRemote, QStringLiteral("SimpleFtpGetFile"), false);
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote)
{
    return upload(sLocal, sRemote, QStringLiteral("FtpOpenFile:PutFile"), true);
}

bool cFTP::FTPDownloadFile(const QString& sLocal, const QString& sRemote)
{
    return download(sLocal, sRemote, QStringLiteral("FtpOpenFile:GetFile"), true);
}

// The remote path of a transfer; nothing when a name is blank, the client is not connected
// or the remote name is refused.
std::optional<QString> cFTP::transferPath(const QString& localName, const QString& sRemote, const QString& operation)
{
    const QString remoteName = sRemote.trimmed();
    if (localName.isEmpty() || remoteName.isEmpty() || !requireConnection(operation))
        return std::nullopt;
    return remotePath(remoteName, operation);
}

bool cFTP::upload(const QString& sLocal, const QString& sRemote, const QString& operation, bool progress)
{
    const QString localName = sLocal.trimmed();
    const auto target = transferPath(localName, sRemote, operation);
    if (!target)
        return false;
    // The file goes up under a temporary name beside the target and replaces it only when
    // complete, so a failed or cancelled upload leaves the remote file as it was.
    const QString partial = uploadPartName(*target);
    if (!sendFile(localName, partial, operation, progress)) {
        const QString error = m_lastError;
        runCommands({QStringLiteral("DELE ") + partial}, operation);
        m_lastError = error;
        return false;
    }
    // Every byte is on the server: the rename finishes the upload, so a Cancel from now on
    // comes too late to stop it and is dropped, and the result says what the server holds.
    if (!runCommands({QStringLiteral("RNFR ") + partial, QStringLiteral("RNTO ") + *target}, operation, false)) {
        const QString error = m_lastError;
        runCommands({QStringLiteral("DELE ") + partial}, operation);
        m_lastError = error;
        return false;
    }
    return true;
}

QString cFTP::uploadPartName(const QString& absolutePath)
{
    const qsizetype slash = absolutePath.lastIndexOf(u'/');
    return absolutePath.left(slash + 1) + u'.' + absolutePath.mid(slash + 1) + QStringLiteral(".part");
}

bool cFTP::sendFile(const QString& localName, const QString& remoteFile, const QString& operation, bool progress)
{
    QFile file(localName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Cannot read the file %1: %2").arg(localName, file.errorString());
        return false;
    }
    const qint64 total = file.size();
    qint64 done = 0;
    qint64 reported = 0;
    bool readFailed = false;
    bool pendingCr = false;
    const bool ascii = m_ascii;

    Request request;
    request.url = urlFor(remoteFile, false);
    request.ascii = ascii;
    request.uploadSize = ascii ? -1 : total; // line-end conversion changes the length
    request.read = [&](char* buffer, size_t size) -> size_t {
        // In ASCII mode one byte stays free for a CR held back from the previous block.
        const qint64 read = file.read(buffer, qint64(ascii ? size - 1 : size));
        if (read < 0) {
            readFailed = true;
            return CURL_READFUNC_ABORT;
        }
        done += read;
        if (progress && done - reported >= kProgressStep && done < total) {
            reported = done;
            emit FileTransferProgress(done, total);
        }
        if (!ascii)
            return size_t(read);
        // libcurl sends every LF of an ASCII upload as CR LF: hand it local lines with LF only.
        QByteArray lines;
        appendCrlfToLf(lines, buffer, size_t(read), pendingCr);
        if (read == 0 && pendingCr) {
            pendingCr = false;
            lines += '\r';
        }
        memcpy(buffer, lines.constData(), size_t(lines.size()));
        return size_t(lines.size());
    };
    if (!perform(request, operation)) {
        if (readFailed)
            m_lastError = QStringLiteral("Cannot read the file %1: %2").arg(localName, file.errorString());
        return false;
    }
    if (progress)
        emit FileTransferProgress(total, total);
    return true;
}

bool cFTP::download(const QString& sLocal, const QString& sRemote, const QString& operation, bool progress)
{
    const QString localName = sLocal.trimmed();
    const auto path = transferPath(localName, sRemote, operation);
    if (!path)
        return false;
    // Written aside and put in place at the end: a failed download keeps the old file.
    QSaveFile file(localName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QStringLiteral("Cannot write the file %1: %2").arg(localName, file.errorString());
        return false;
    }
    // The size up front, in binary: servers refuse SIZE in ASCII mode, and the bar needs it.
    const QString previousError = m_lastError;
    const qint64 expected = progress ? remoteSize(*path, operation, false) : -1;
    m_lastError = previousError;
    qint64 done = 0;
    qint64 reported = 0;
    bool writeFailed = false;
    bool pendingCr = false;
    const bool ascii = m_ascii;

    Request request;
    request.url = urlFor(*path, false);
    request.ascii = ascii;
    request.write = [&](const char* data, size_t size) {
        QByteArray local;
        if (ascii)
            appendCrlfToLf(local, data, size, pendingCr);
        else
            local = QByteArray::fromRawData(data, qsizetype(size));
        if (file.write(local) != local.size()) {
            writeFailed = true;
            return false;
        }
        done += qint64(size);
        if (progress && done - reported >= kProgressStep) {
            reported = done;
            emit FileTransferProgress(done, qMax(done, expected));
        }
        return true;
    };
    const bool received = perform(request, operation);
    if (received && pendingCr && file.write("\r", 1) != 1)
        writeFailed = true;
    if (writeFailed || (received && !file.commit())) {
        m_lastError = QStringLiteral("Cannot write the file %1: %2").arg(localName, file.errorString());
        return false;
    }
    if (!received)
        return false;
    if (progress)
        emit FileTransferProgress(done, done);
    return true;
}
