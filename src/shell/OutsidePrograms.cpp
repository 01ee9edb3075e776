// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/OutsidePrograms.h"

#include "platform/Paths.h"
#include "platform/RegistryReader.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace shell {
namespace {

// Starts programs outside the application, opens the user guide and shows two text reports.
// OutsidePrograms looks for a program through a ProgramStarter and hands it a ProgramStart;
// DesktopProgramStarter turns that into a detached process, feeding it input through a pipe filled
// in advance. The starter reports trouble by throwing, and the OutsidePrograms methods turn that
// into a message box and a false result. The reports are built as plain text first, apart from the
// code that shows them.
const QString quilletProgram = QStringLiteral("quillet");
const QString sqlPlusProgram = QStringLiteral("sqlplus");
// In order of preference: the first one found is used. Both take the command to run after -e.
const QStringList terminalPrograms = {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")};
const QStringList systemInformationPrograms = {QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor"),
                                               QStringLiteral("ksysguard"), QStringLiteral("plasma-systemmonitor")};
const QString systemInformationUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Owns one file descriptor and closes it when destroyed. It can be moved but not copied, as two
// owners would close the same number twice; -1 means that it holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    // Leaves -1 behind, so the moved-from object closes nothing.
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        // Swapping passes the old descriptor to `other`, whose destructor closes it. When the
        // source is a temporary, that happens at the end of the assigning statement.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~FileDescriptor()
    {
        // 0 is a valid descriptor, so only negative numbers are skipped.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads errno, so it has to be called straight after the failed system call, before another call
// can change it.
std::runtime_error systemError(const char* what)
{
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A pipe already holding `data` with its writing end closed: whoever opens the reading end
// reads the data, then end of file. The data must fit into the pipe's buffer.
FileDescriptor pipeHolding(const QByteArray& data)
{
    int ends[2];
    // Close-on-exec keeps both ends from leaking into started programs. A leaked writing end would
    // keep the pipe open, and the reader would never see end of file.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw systemError("cannot create a pipe");
    FileDescriptor reading(ends[0]);
    // Held by an owner from here on, so both ends are closed on every exception, and the writing
    // end also on normal return.
    const FileDescriptor writing(ends[1]);
    ::fcntl(writing.get(), F_SETFL, O_NONBLOCK);
    qsizetype written = 0;
    // Nobody reads yet, so a blocking write to a full pipe would hang for good; in non-blocking
    // mode it fails instead. With a 65,536-byte pipe and 70,000 bytes of data, the first write can
    // take 65,536 and the next, for the remaining 4,464, returns -1 and throws. Empty data skips
    // the loop and gives immediate end of file.
    while (written < data.size()) {
        const auto rest = static_cast<size_t>(data.size() - written);
        const ssize_t n = ::write(writing.get(), data.constData() + written, rest);
        // A signal interrupted the call before anything was written; the same rest is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the input for the program is too long");
        written += n;
    }
    return reading;
}

QString machineSetting(const QString& key, const QString& value)
{
    return modTBRegistry::readRegistryString(key, value, modTBRegistry::Hive::LocalMachine);
}

} // namespace

QString ProgramStarter::findProgram(const QString& name, const QStringList& directories) const
{
    // A name with a slash is a path: it is checked as it stands, and neither `directories` nor the
    // PATH is searched. An empty result means not found.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo file(name);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    // The given directories win over the PATH. An empty list is skipped because findExecutable
    // would take it to mean the PATH, which is searched below anyway.
    if (!directories.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(name, directories);
        if (!found.isEmpty())
            return found;
    }
    return QStandardPaths::findExecutable(name);
}

void DesktopProgramStarter::start(const ProgramStart& program)
{
    QProcess process;
    process.setProgram(program.program);
    process.setArguments(program.arguments);
    // Declared outside the branch because the descriptor must stay open until startDetached has
    // opened its /proc name; inside the branch it would be closed too early.
    FileDescriptor input;
    if (program.standardInput) {
        // A detached program cannot be written to; it reads the pipe through its /proc name.
        input = pipeHolding(*program.standardInput);
        process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(input.get()));
    } else {
        // Without input the program reads end of file at once, rather than sharing this
        // application's standard input.
        process.setStandardInputFile(QProcess::nullDevice());
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the program's path is
    // not taken for a placeholder.
    if (!process.startDetached())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(program.program, process.errorString()).toStdString());
}

void DesktopProgramStarter::openDocument(const QString& path)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw std::runtime_error(QStringLiteral("No program could open %1.").arg(path).toStdString());
}

OutsidePrograms::OutsidePrograms(ProgramStarter& starter, QWidget* messageParent)
    : m_starter(starter)
    , m_messageParent(messageParent)
{
}

void OutsidePrograms::showFailure(const QString& text) const
{
    platform::ui::msgBox(m_messageParent, text);
}

bool OutsidePrograms::startQuillet(const QString& connectionString)
{
    const QString directory =
        m_programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDirectory;
    // The slash makes findProgram check this one file, so a program of the same name on the PATH
    // is not picked up.
    const QString path = directory + QLatin1Char('/') + quilletProgram;
    const QString program = m_starter.findProgram(path);
    if (program.isEmpty()) {
        showFailure(QStringLiteral("Quillet could not be started: the program %1 was not found.").arg(path));
        return false;
    }
    try {
        // The connection string goes through standard input as one UTF-8 line and not as an
        // argument, since arguments show up in process listings.
        m_starter.start({program, {}, (connectionString + QLatin1Char('\n')).toUtf8()});
        return true;
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Quillet could not be started: %1").arg(QString::fromStdString(error.what())));
        return false;
    }
}

bool OutsidePrograms::startSqlPlus(const QString& user, const QString& alias, const QString& oracleHome)
{
    // With "/opt/ora" as home this is "/opt/ora/bin"; with no home it stays empty, and only the
    // PATH is searched.
    const QString binDirectory = oracleHome.isEmpty() ? QString() : oracleHome + QStringLiteral("/bin");
    const QString sqlPlus =
        m_starter.findProgram(sqlPlusProgram, binDirectory.isEmpty() ? QStringList() : QStringList{binDirectory});
    if (sqlPlus.isEmpty()) {
        showFailure(binDirectory.isEmpty()
                        ? QStringLiteral("SQL*Plus was not found on the PATH, and no Oracle home is set.")
                        : QStringLiteral("SQL*Plus was not found in %1 or on the PATH.").arg(binDirectory));
        return false;
    }
    QString terminal;
    for (const QString& candidate : terminalPrograms) {
        terminal = m_starter.findProgram(candidate);
        if (!terminal.isEmpty())
            break;
    }
    if (terminal.isEmpty()) {
        showFailure(
            QStringLiteral("SQL*Plus needs a terminal program (x-terminal-emulator or xterm); none was found."));
        return false;
    }

    // An empty user name stands for operating-system authentication; "sqlplus @x" would run a script.
    QString logon = user.isEmpty() ? QStringLiteral("/") : user;
    // User "hr" and alias "db" give "hr@db", no user gives "/@db", and neither gives "/".
    if (!alias.isEmpty())
        logon += QLatin1Char('@') + alias;
    try {
        // Each part is an argument of its own, so no shell splits or interprets the logon. True
        // means that the terminal was started, not that SQL*Plus logged on.
        m_starter.start({terminal, {QStringLiteral("-e"), sqlPlus, logon}, std::nullopt});
        return true;
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("SQL*Plus could not be started: %1").arg(QString::fromStdString(error.what())));
        return false;
    }
}

bool OutsidePrograms::startSqlPlus(const QString& user, const QString& alias)
{
    const QString home = machineSetting(QStringLiteral("SOFTWARE\\ORACLE\\"), QStringLiteral("ORACLE_HOME"));
    return startSqlPlus(user, alias, home);
}

bool OutsidePrograms::openUserGuide()
{
    const QString path = platform::resourceDirectory() + QStringLiteral("/ug.htm");
    // Checked first so that a missing guide is reported with its path, apart from the case where
    // no program can open it.
    if (!QFileInfo::exists(path)) {
        showFailure(QStringLiteral("The user guide %1 was not found.").arg(path));
        return false;
    }
    try {
        m_starter.openDocument(path);
        return true;
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("The user guide could not be opened: %1").arg(QString::fromStdString(error.what())));
        return false;
    }
}

bool OutsidePrograms::startSystemInformation()
{
    for (const QString& candidate : systemInformationPrograms) {
        const QString program = m_starter.findProgram(candidate);
        if (program.isEmpty())
            continue;
        try {
            m_starter.start({program, {}, std::nullopt});
            return true;
        } catch (const std::exception&) {
            // A program that was found but fails to start ends the search; the later candidates
            // are not tried.
            showFailure(systemInformationUnavailable);
            return false;
        }
    }
    platform::ui::msgBox(m_messageParent, systemInformationText(), platform::ui::Buttons::Ok,
                         platform::ui::Icon::Information, QStringLiteral("System Information"));
    // False although the text was shown: the result tells whether an outside program was started.
    return false;
}

QString systemInformationText()
{
    return QStringLiteral("Operating system: %1\nKernel: %2 %3\nProcessor architecture: %4\nComputer name: %5\n"
                          "Qt version: %6")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture(), QSysInfo::machineHostName(), QString::fromLatin1(qVersion()));
}

QString clientSettingsReport(const ClientSettingReader& read)
{
    const QString mainKey = QStringLiteral("SOFTWARE\\ORACLE\\");
    const QString homeKey = QStringLiteral("SOFTWARE\\ORACLE\\HOME0\\");
    struct Line {
        const char* label;
        // The name looked up, not its content; it can differ from the label, as SQLPATH does from
        // SQL PATH.
        const char* value;
    };
    static constexpr Line mainLines[] = {
        {" API = ", "API"},
        {" inst_loc = ", "inst_loc"},
        {" NLS_LANG = ", "NLS_LANG"},
        {" OLEDB = ", "OLEDB"},
        {" OO4O = ", "OO4O"},
        {" ORA_CRS_HOME = ", "ORA_CRS_HOME"},
        {" ORACLE_GROUP_NAME = ", "ORACLE_GROUP_NAME"},
        {" ORACLE_HOME = ", "ORACLE_HOME"},
        {" ORACLE_HOME_NAME = ", "ORACLE_HOME_NAME"},
        {" VOBHOME2.0 = ", "VOBHOME2.0"},
    };
    static constexpr Line homeLines[] = {
        {" ORACLE BASE = ", "ORACLE_BASE"},
        {" ORACLE HOME = ", "ORACLE_HOME"},
        {" ORACLE HOME NAME = ", "ORACLE_HOME_NAME"},
        {" RDBMS ARCHIVE = ", "RDBMS_ARCHIVE"},
        {" RDBMS CONTROL = ", "RDBMS_CONTROL"},
        {" SQL PATH = ", "SQLPATH"},
        {" NLS LANGUAGE = ", "NLS_LANG"},
    };
    // Taking the array by reference keeps its length, so one lambda serves both the ten main lines
    // and the seven home lines. If `read` gives "X" for API, the line is " API = X"; an empty
    // answer leaves the label alone. A blank line closes each section.
    const auto section = [&](const QString& key, auto& lines) {
        QString text;
        for (const Line& line : lines)
            text += QLatin1String(line.label) + read(key, QLatin1String(line.value)) + QLatin1Char('\n');
        return text + QLatin1Char('\n');
    };
    return QStringLiteral("Main Oracle Settings \n\n") + section(mainKey, mainLines)
           + QStringLiteral("Oracle setting in Home 0 \n\n") + section(homeKey, homeLines);
}

void showClientSettingsReport(QWidget* parent, const ClientSettingReader& read)
{
    // An empty reader stands for machineSetting. The choice has to be made before the call, as the
    // report calls its reader without testing it.
    const QString report = clientSettingsReport(read ? read : ClientSettingReader(machineSetting));
    platform::ui::msgBox(parent, report, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                         QStringLiteral("Local Oracle Settings"));
}

} // namespace shell
