// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/DebugHandshake.h"
#include "debugtarget/DebugTarget.h"
#include "platform/Paths.h"
#include "support/FakeServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace debugtarget;
using test::FakeEvent;

namespace {

// Checks the program that runs a test block under the debugger: cleaning of its connection string,
// building of the block, refusal of a start by hand, and the automatic run. The run tests drive
// runAutomatic against a scripted server, and the results travel back through a
// debugger::Handshake, whose values live under the settings directory. That directory is
// process-wide, so each test that uses it points it at a temporary one first and resets it at the
// end.
TEST(DebugTargetInput, QuotesAreRemovedAndBlanksStripped)
{
    // Quotes go wherever they stand, not only at the ends: PWD=p"w becomes PWD=pw. The trailing
    // carriage return counts as a blank, and a line of blanks alone gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"\"Provider=msdaora;Data Source=orcl;User ID=hr;Password=pw\"",
         "Provider=msdaora;Data Source=orcl;User ID=hr;Password=pw"},
        {"  DSN=ora;UID=\"hr\";PWD=p\"w  \r", "DSN=ora;UID=hr;PWD=pw"},
        {"   ", ""},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(cleanConnectionString(QLatin1String(line)), QLatin1String(expected)) << line;
}

TEST(DebugTargetBlock, RunsTheTextWithLineFeedsAndQuotesDoubledInTheLiteral)
{
    EXPECT_EQ(targetBlock(QStringLiteral("begin\r\n  p('a');\r\nend;")),
              QStringLiteral("begin execute immediate(' begin\n  p(''a'');\nend; ' ); end;"));
}

// A start by hand opens the window once a debugger start has left a test program under the
// plain key; another start's channel does not count.
TEST(DebugTargetManualStart, OpensOnceADebuggerStartLeftATestProgram)
{
    QTemporaryDir settings;
    platform::setSettingsDirectory(settings.path());
    EXPECT_EQ(manualStartRefusal(), QStringLiteral("No Test Program code  specified"));
    // This write goes to the channel with an id, so the next check must still refuse. Only the
    // later write through a Handshake without an id lifts the refusal, which shows as an empty
    // string.
    debugger::Handshake(QStringLiteral("5d0c2e9a")).write(debugger::testProgramKey, QStringLiteral("begin null; end;"));
    EXPECT_EQ(manualStartRefusal(), QStringLiteral("No Test Program code  specified"));
    debugger::Handshake().write(debugger::testProgramKey, QStringLiteral("begin null; end;"));
    EXPECT_EQ(manualStartRefusal(), QString());
    platform::setSettingsDirectory({});
}

class DebugTargetRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setSettingsDirectory(settings.path());
        // Each run starts from the clean state, so a test can tell a run that left it alone from
        // one that wrote Error.
        handshake.write(debugger::errorMsgKey, debugger::cleanState);
        server.on(QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual"))
            .columns({QStringLiteral("DEBUGID")})
            .row({QStringLiteral("0F0E")});
    }
    void TearDown() override { platform::setSettingsDirectory({}); }

    // Stores the program first, because runAutomatic takes it from the handshake and not as an
    // argument. The connection string is passed inside quotes, so a run also depends on their
    // removal. Messages are collected in reported.
    int run(const QString& testProgram)
    {
        handshake.write(debugger::testProgramKey, testProgram);
        return runAutomatic(db::Connection::create(), QStringLiteral("\"DSN=ora;UID=hr;PWD=pw\""), handshake,
                            [this](const QString& message) { reported.append(message); });
    }

    QTemporaryDir settings;
    // The channel of the start that started this program.
    const debugger::Handshake handshake{QStringLiteral("5d0c2e9a")};
    test::FakeServer server;
    QStringList reported;
};

TEST_F(DebugTargetRun, PreparesTheSessionPublishesTheIdAndRunsTheBlockWithoutCommitting)
{
    // The block already holds a doubled quote. Doubling every quote again turns 'it''s' into
    // ''it''''s'' inside the execute immediate literal, as the last expected statement shows.
    EXPECT_EQ(run(QStringLiteral("begin\r\n  x('it''s');\r\nend;")), 0);
    EXPECT_EQ(server.statements(),
              (QStringList{QStringLiteral("ALTER SESSION set PLSQL_DEBUG = TRUE"),
                           QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual"),
                           QStringLiteral("begin dbms_debug.debug_on; end;"),
                           QStringLiteral("begin execute immediate(' begin\n  x(''it''''s'');\nend; ' ); end;")}));
    EXPECT_EQ(server.lastTarget().password, QStringLiteral("pw"));
    EXPECT_EQ(handshake.read(debugger::debugIdKey), QStringLiteral("0F0E"));
    EXPECT_EQ(handshake.read(debugger::errorMsgKey), QStringLiteral("Clean"));
    EXPECT_EQ(debugger::Handshake().read(debugger::debugIdKey), QString()) << "another start's values stay apart";
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(DebugTargetRun, FailuresWriteErrorAndReportWithExitCodeOne)
{
    struct Case {
        const char* name;
        const char* failing;   // statement that fails; nullptr for none
        const char* program;
        const char* report;
        // Whether the failure comes after the debug id was published. A refused ALTER SESSION or a
        // missing program stops the run before that point; debug_on and the blank block fail after
        // it.
        bool idWritten;
    };
    const Case cases[] = {
        {"debug mode refused", "ALTER SESSION set PLSQL_DEBUG = TRUE", "begin null; end;", "ORA-01031", false},
        {"debug_on fails", "begin dbms_debug.debug_on; end;", "begin null; end;", "ORA-01031", true},
        {"no test program", nullptr, "", "No Test Program code  specified", false},
        {"blank block", nullptr, " \r\n ", "Code to debug not found.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case keeps one case's error rule and events out of the next. It
        // must exist before run creates its connection.
        test::FakeServer scripted;
        scripted.on(QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual"))
            .columns({QStringLiteral("DEBUGID")})
            .row({QStringLiteral("0F0E")});
        if (c.failing)
            scripted.on(QLatin1String(c.failing)).error(QStringLiteral("ORA-01031: insufficient privileges"));
        reported.clear();
        handshake.write(debugger::errorMsgKey, debugger::cleanState);
        // Clears the id left by the case before; otherwise a case with idWritten false would find
        // the old 0F0E and fail.
        handshake.write(debugger::debugIdKey, QString());
        EXPECT_EQ(run(QLatin1String(c.program)), 1);
        EXPECT_EQ(handshake.read(debugger::errorMsgKey), QStringLiteral("Error"));
        // An assertion and not an expectation, since the next line reads reported[0].
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].contains(QLatin1String(c.report))) << reported[0].toStdString();
        EXPECT_EQ(handshake.read(debugger::debugIdKey).isEmpty(), !c.idWritten);
        EXPECT_EQ(scripted.count(FakeEvent::Kind::Commit), 0);
    }
}

} // namespace
