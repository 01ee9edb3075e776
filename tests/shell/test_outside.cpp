// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/OutsidePrograms.h"
#include "shell/frmAboutNew.h"
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::ui::Icon;

// Knows a fixed set of installed programs and records what would be started.
class RecordingStarter : public shell::ProgramStarter {
public:
    // Tries each directory in order, then a name holding a slash as a full path, then a bare name
    // as on the PATH. With "/u01/oracle/bin/sqlplus" as a key, the name "sqlplus" is found only if
    // "/u01/oracle/bin" is among the directories. A program that is not installed gives an empty
    // string.
    QString findProgram(const QString& name, const QStringList& directories) const override
    {
        // The key is built from directory and name, so entries stored under a bare name cannot
        // match here; they are reached by the last return.
        for (const QString& directory : directories)
            if (installed.contains(directory + '/' + name))
                return directory + '/' + name;
        if (name.contains('/'))
            return installed.contains(name) ? name : QString();
        return installed.value(name);
    }
    void start(const shell::ProgramStart& program) override
    {
        // Throws before the program is recorded, so `started` holds only starts that succeeded.
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        started.append(program);
    }
    void openDocument(const QString& path) override
    {
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        // As with start, a path is recorded only when no failure is set.
        opened.append(path);
    }

    // Name on the PATH -> its path; a full path stands for a program in that folder.
    QMap<QString, QString> installed;
    // While this is empty, starting and opening succeed; otherwise its text becomes the message of
    // the exception thrown. Lookups in findProgram ignore it, so a program can be found and still
    // fail to start.
    QString failure;
    QList<shell::ProgramStart> started;
    QStringList opened;
};

class OutsideProgramsTest : public ::testing::Test {
protected:
    // Stores the path under its last section: "/usr/bin/xterm" is found as "xterm", the way a PATH
    // search finds it.
    void install(const QString& path) { starter.installed.insert(path.section('/', -1), path); }
    // Stores the path under itself, so it is found by its full path or by name plus folder, but
    // not by the bare name.
    void installAt(const QString& path) { starter.installed.insert(path, path); }

    test::UiHarness ui;
    // Must stay above `programs`, which is constructed with a reference to it; members are
    // constructed in the order they are declared.
    RecordingStarter starter;
    shell::OutsidePrograms programs{starter};
};

TEST_F(OutsideProgramsTest, QuilletGetsTheConnectionStringOnItsInputAndNoArguments)
{
    // The password holds a double quote and a semicolon, characters that quoting or splitting
    // would alter. The input checked below must carry them unchanged.
    const QString connStr = "Provider=OraOLEDB.Oracle;User ID=scott;Password=Ti\"ger;1;Data Source=ORCL";
    installAt("/opt/tavik/bin/quillet");
    programs.setProgramDirectory("/opt/tavik/bin");
    ASSERT_TRUE(programs.startQuillet(connStr));
    ASSERT_EQ(starter.started.size(), 1);
    const shell::ProgramStart& run = starter.started.first();
    EXPECT_EQ(run.program, "/opt/tavik/bin/quillet");
    // Arguments of a running process can be listed on common systems, so the password in the
    // connection string must not turn up here.
    EXPECT_TRUE(run.arguments.isEmpty());
    // Has to be an ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(run.standardInput.has_value());
    EXPECT_EQ(*run.standardInput, (connStr + '\n').toUtf8());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(OutsideProgramsTest, QuilletFailuresAreShown)
{
    // Nothing is installed yet, so the lookup fails; the message names the full path made from
    // this folder and the program name.
    programs.setProgramDirectory("/opt/tavik/bin");
    EXPECT_FALSE(programs.startQuillet("x"));
    EXPECT_EQ(ui.messages(),
              QStringList{"Quillet could not be started: the program /opt/tavik/bin/quillet was not found."});

    // Drops the first message, so that the next comparison sees only the one from the second
    // attempt.
    ui.clear();
    installAt("/opt/tavik/bin/quillet");
    // The program is now found, so this failure comes from the start itself and its text ends up
    // behind the colon.
    starter.failure = "permission denied";
    EXPECT_FALSE(programs.startQuillet("x"));
    EXPECT_EQ(ui.messages(), QStringList{"Quillet could not be started: permission denied"});
    EXPECT_EQ(ui.shown().first().title, QGuiApplication::applicationDisplayName()) << "the program's own title";
}

TEST_F(OutsideProgramsTest, SqlPlusRunsInATerminalAsUserAtAliasWithoutPassword)
{
    // Each row gives the installed paths, the login and the Oracle home, then the terminal and
    // arguments expected. The first row has two copies of sqlplus, and the one in the home must
    // win. An empty user becomes "/", which SQL*Plus takes as an operating-system login, and an
    // empty alias drops the "@" as well: "system", not "system@".
    const struct {
        const char* name;
        QStringList installed;
        QString user;
        QString alias;
        QString home;
        QString terminal;
        QStringList arguments;
    } cases[] = {
        {"from the Oracle home", {"/u01/oracle/bin/sqlplus", "/usr/bin/sqlplus", "/usr/bin/x-terminal-emulator"},
         "scott", "ORCL", "/u01/oracle", "/usr/bin/x-terminal-emulator",
         {"-e", "/u01/oracle/bin/sqlplus", "scott@ORCL"}},
        {"from the PATH without a home", {"/usr/bin/sqlplus", "/usr/bin/x-terminal-emulator"}, "scott", "ORCL", "",
         "/usr/bin/x-terminal-emulator", {"-e", "/usr/bin/sqlplus", "scott@ORCL"}},
        {"from the PATH when the home lacks it", {"/usr/bin/sqlplus", "/usr/bin/xterm"}, "scott", "ORCL",
         "/u01/oracle", "/usr/bin/xterm", {"-e", "/usr/bin/sqlplus", "scott@ORCL"}},
        {"operating-system login", {"/usr/bin/sqlplus", "/usr/bin/xterm"}, "", "ORCL", "", "/usr/bin/xterm",
         {"-e", "/usr/bin/sqlplus", "/@ORCL"}},
        {"local database", {"/usr/bin/sqlplus", "/usr/bin/xterm"}, "system", "", "", "/usr/bin/xterm",
         {"-e", "/usr/bin/sqlplus", "system"}},
    };
    for (const auto& c : cases) {
        // A fresh starter for each row keeps the programs and starts of one row out of the next.
        RecordingStarter local;
        for (const QString& path : c.installed) {
            local.installed.insert(path, path);
            // Only programs in /usr/bin also get a bare name, which puts them on the PATH. The
            // copy in /u01/oracle/bin can be found only through the home.
            if (path.startsWith("/usr/bin/"))
                local.installed.insert(path.section('/', -1), path);
        }
        shell::OutsidePrograms outside(local);
        ASSERT_TRUE(outside.startSqlPlus(c.user, c.alias, c.home)) << c.name;
        ASSERT_EQ(local.started.size(), 1) << c.name;
        EXPECT_EQ(local.started.first().program, c.terminal) << c.name;
        EXPECT_EQ(local.started.first().arguments, c.arguments) << c.name;
        // No input is handed over either, so the password is left for SQL*Plus to ask for in the
        // terminal.
        EXPECT_FALSE(local.started.first().standardInput.has_value()) << c.name;
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(OutsideProgramsTest, SqlPlusAndTheReportReadTheOracleHomeOfTheClientSettings)
{
    const QByteArray previous = qgetenv("ORACLE_HOME");
    qputenv("ORACLE_HOME", "/u01/app/oracle/product/19c");
    installAt("/u01/app/oracle/product/19c/bin/sqlplus");
    install("/usr/bin/xterm");
    // Without a third argument the home comes from ORACLE_HOME. sqlplus is installed here under
    // its full path only, so it could not be found on the PATH instead.
    const bool started = programs.startSqlPlus("scott", "ORCL");
    shell::showClientSettingsReport(nullptr);
    // Restored before the first ASSERT, since a failing ASSERT leaves the function at once and the
    // changed variable would reach later tests.
    qputenv("ORACLE_HOME", previous);

    ASSERT_TRUE(started);
    EXPECT_EQ(starter.started.first().arguments,
              (QStringList{"-e", "/u01/app/oracle/product/19c/bin/sqlplus", "scott@ORCL"}));
    ASSERT_EQ(ui.shown().size(), 1);
    // The leading blank and the closing line break pin the whole line, so a longer path or another
    // label ending in the same words does not match.
    EXPECT_TRUE(ui.shown().first().text.contains(" ORACLE_HOME = /u01/app/oracle/product/19c\n"));
}

TEST_F(OutsideProgramsTest, SqlPlusOrATerminalMissingIsShown)
{
    // Three ways to fail, in the order of the messages below: no sqlplus with a home given, no
    // sqlplus and no home, and sqlplus found but no terminal to run it in.
    EXPECT_FALSE(programs.startSqlPlus("scott", "ORCL", "/u01/oracle"));
    EXPECT_FALSE(programs.startSqlPlus("scott", "ORCL", ""));
    install("/usr/bin/sqlplus");
    EXPECT_FALSE(programs.startSqlPlus("scott", "ORCL", ""));
    EXPECT_EQ(ui.messages(), (QStringList{"SQL*Plus was not found in /u01/oracle/bin or on the PATH.",
                                          "SQL*Plus was not found on the PATH, and no Oracle home is set.",
                                          "SQL*Plus needs a terminal program (x-terminal-emulator or xterm); none "
                                          "was found."}));
    EXPECT_TRUE(starter.started.isEmpty());
}

TEST_F(OutsideProgramsTest, UserGuideOpensTheShippedPage)
{
    ASSERT_TRUE(programs.openUserGuide());
    ASSERT_EQ(starter.opened.size(), 1);
    EXPECT_TRUE(starter.opened.first().endsWith("/ug.htm"));
    // Looks at the real disk, so the guide must be present among the resources the test runs with.
    EXPECT_TRUE(QFile::exists(starter.opened.first()));

    starter.failure = "No program could open it.";
    EXPECT_FALSE(programs.openUserGuide());
    EXPECT_EQ(ui.messages(), QStringList{"The user guide could not be opened: No program could open it."});
}

TEST_F(OutsideProgramsTest, SystemInformationStartsAnInstalledProgramElseShowsTheFacts)
{
    // With nothing installed the facts are shown in a box, yet the result is false: true means
    // that a program was started.
    EXPECT_FALSE(programs.startSystemInformation());
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().title, "System Information");
    EXPECT_EQ(ui.shown().first().icon, Icon::Information);
    EXPECT_TRUE(ui.shown().first().text.startsWith("Operating system: "));

    ui.clear();
    install("/usr/bin/gnome-system-monitor");
    EXPECT_TRUE(programs.startSystemInformation());
    ASSERT_EQ(starter.started.size(), 1);
    EXPECT_EQ(starter.started.first().program, "/usr/bin/gnome-system-monitor");

    // The program is still installed but cannot be started. That gives the fixed message, without
    // the reason and without the facts.
    starter.failure = "cannot execute";
    EXPECT_FALSE(programs.startSystemInformation());
    EXPECT_EQ(ui.messages(), QStringList{"System Information Is Unavailable At This Time"});
}

TEST(ClientSettingsReport, ListsEveryLabelAlsoWithoutValues)
{
    // A lookup that finds nothing must still leave each label with its "= ", so the full text can
    // be compared, blanks at line ends included.
    const QString empty = shell::clientSettingsReport([](const QString&, const QString&) { return QString(); });
    EXPECT_EQ(empty, "Main Oracle Settings \n\n API = \n inst_loc = \n NLS_LANG = \n OLEDB = \n OO4O = \n"
                     " ORA_CRS_HOME = \n ORACLE_GROUP_NAME = \n ORACLE_HOME = \n ORACLE_HOME_NAME = \n"
                     " VOBHOME2.0 = \n\nOracle setting in Home 0 \n\n ORACLE BASE = \n ORACLE HOME = \n"
                     " ORACLE HOME NAME = \n RDBMS ARCHIVE = \n RDBMS CONTROL = \n SQL PATH = \n"
                     " NLS LANGUAGE = \n\n");

    // Echoes what the report asks for, which makes the key and value name behind each label
    // visible. Nothing is put between the two, so the backslash before the value name must come
    // from the report's own arguments.
    const QString filled = shell::clientSettingsReport([](const QString& key, const QString& value) {
        return key + value;
    });
    EXPECT_TRUE(filled.contains(" ORACLE_HOME = SOFTWARE\\ORACLE\\ORACLE_HOME\n"));
    EXPECT_TRUE(filled.contains(" SQL PATH = SOFTWARE\\ORACLE\\HOME0\\SQLPATH\n"));
    // The label and the value name differ here: "NLS LANGUAGE" reads NLS_LANG.
    EXPECT_TRUE(filled.contains(" NLS LANGUAGE = SOFTWARE\\ORACLE\\HOME0\\NLS_LANG\n\n"));

    test::UiHarness ui;
    shell::showClientSettingsReport(nullptr, [](const QString&, const QString&) { return QString(); });
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().title, "Local Oracle Settings");
    EXPECT_EQ(ui.shown().first().icon, Icon::Information);
}

TEST(AboutBox, ShowsVersionAndStartsSystemInformation)
{
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.1.3");
    test::UiHarness ui;
    RecordingStarter starter;
    starter.installed.insert("hardinfo", "/usr/bin/hardinfo");
    frmAboutNew about(starter);
    // The old version can go back already, because the window takes its version text while it is
    // constructed; the label checked below still says 2.1.3.
    QCoreApplication::setApplicationVersion(previous);

    EXPECT_EQ(about.windowTitle(), "About Tavik");
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 2.1.3");
    about.findChild<QPushButton*>("cmdSysInfo")->click();
    ASSERT_EQ(starter.started.size(), 1);
    EXPECT_EQ(starter.started.first().program, "/usr/bin/hardinfo");

    // Shown first, since a window that was never shown would pass the check for being closed.
    about.show();
    about.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(ui.shown().isEmpty());
}

// The real starter: the child reads exactly the given bytes on its input, then end of file.
TEST(DesktopProgramStarter, HandsTheInputToADetachedProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("received.txt");
    shell::DesktopProgramStarter starter;
    // The shell takes the first argument after the script as $0, here the path of the result file.
    // cat ends only at end of file, and mv then gives the file its final name, so that name
    // appears only once the content is complete.
    starter.start({"/bin/sh", {"-c", "cat > \"$0.part\" && mv \"$0.part\" \"$0\"", out}, QByteArray("conn=1;pw=x\n")});

    const QDeadlineTimer deadline(10000);
    // The program is detached, so there is no process to wait for; the file is polled instead.
    // Events are processed meanwhile, for at most 10 seconds in all.
    while (!QFile::exists(out) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not finish reading its input";
    EXPECT_EQ(file.readAll(), "conn=1;pw=x\n");

    // A program that does not exist must be reported by an exception from start itself, here with
    // no input to hand over.
    EXPECT_THROW(starter.start({dir.filePath("no-such-program"), {}, std::nullopt}), std::runtime_error);
}

} // namespace
