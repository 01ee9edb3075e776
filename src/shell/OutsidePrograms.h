// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace shell {

// One program to start: never through a shell, so no argument is re-parsed.
struct ProgramStart {
    QString program; // absolute path
    QStringList arguments;
    // Written to the program's standard input, which is then closed; without it the
    // program reads an empty input.
    std::optional<QByteArray> standardInput;
};

// Finds and starts outside programs. The main window uses DesktopProgramStarter; tests put
// a recorder in its place.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // The absolute path of an executable `name`: looked up in `directories` first, then on
    // the PATH; a name with a "/" is taken as a path. Empty when there is none.
    virtual QString findProgram(const QString& name, const QStringList& directories = {}) const;
    // Starts the program on its own (it outlives us). Throws std::runtime_error with a
    // readable reason when it cannot be started.
    virtual void start(const ProgramStart& program) = 0;
    // Opens a document with the desktop's program for it; throws std::runtime_error.
    virtual void openDocument(const QString& path) = 0;
};

class DesktopProgramStarter final : public ProgramStarter {
public:
    void start(const ProgramStart& program) override;
    void openDocument(const QString& path) override;
};

// The main window's commands that leave the program. Each shows its failure in a message
// box (parent `messageParent`, the program's title) and returns whether it started.
class OutsidePrograms {
public:
    explicit OutsidePrograms(ProgramStarter& starter, QWidget* messageParent = nullptr);

    // Quillet, from the running program's folder, with no arguments; the connection string
    // goes as one line to its standard input, so the password never shows in a process list.
    bool startQuillet(const QString& connectionString);

    // SQL*Plus in a terminal as "sqlplus user@alias": it asks for the password itself.
    // Taken from `oracleHome`/bin, else from the PATH; the terminal is x-terminal-emulator,
    // else xterm. An empty user is operating-system authentication ("/").
    bool startSqlPlus(const QString& user, const QString& alias, const QString& oracleHome);
    // The same with the Oracle home of the client's settings.
    bool startSqlPlus(const QString& user, const QString& alias);

    // The user guide "ug.htm" of the shipped resources, in the desktop's browser.
    bool openUserGuide();

    // The desktop's system-information program where one is installed; else the facts the
    // platform reports, in a message box.
    bool startSystemInformation();

    // Where Quillet is looked for; the running program's folder unless set (tests).
    void setProgramDirectory(const QString& directory) { m_programDirectory = directory; }

private:
    void showFailure(const QString& text) const;

    ProgramStarter& m_starter;
    QWidget* m_messageParent;
    QString m_programDirectory;
};

// Reads one string value of the Oracle client's settings: the key ("SOFTWARE\ORACLE\") and
// the value name; empty when it is not set.
using ClientSettingReader = std::function<QString(const QString& key, const QString& value)>;

// The text of the "Local Oracle Settings" report: the main settings, then those of home 0.
QString clientSettingsReport(const ClientSettingReader& read);
// Shows the report in a message box titled "Local Oracle Settings"; by default the values come
// from the client's settings (modTBRegistry).
void showClientSettingsReport(QWidget* parent, const ClientSettingReader& read = {});

// The system facts shown when no system-information program is installed.
QString systemInformationText();

} // namespace shell
