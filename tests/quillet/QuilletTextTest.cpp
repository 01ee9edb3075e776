// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"
#include "quillet/HandOver.h"
#include "quillet/Module2.h"
#include "quillet/frmQuillet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

TEST(QuilletHandOver, CleaningLeavesTheStringOrNothing)
{
    // Quotes go wherever they stand, the one inside "ti"ger" too, and the ends are trimmed. The
    // second case pins the order: trimmed first, it would still hold the two blanks between its
    // quotes, so blanks must also be trimmed once the quotes are gone.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"   \"\"  \" ", ""},
        {"\r", ""},
        {"  Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger \r", "Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger"},
        {"\"DSN=orcl;Uid=scott;Pwd=ti\"ger\"", "DSN=orcl;Uid=scott;Pwd=tiger"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillet::cleanHandOver(QByteArray(c.line)), QString::fromLatin1(c.expected)) << c.line;
}

// Owns both ends of a pipe, so that a test decides whether the reader meets a line end, the end of
// the data or a writer that stays silent.
class Pipe {
public:
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
    // constructor does not allow.
    Pipe() { EXPECT_EQ(pipe(m_fds), 0); }
    ~Pipe()
    {
        closeWrite();
        close(m_fds[0]);
    }
    int readEnd() const { return m_fds[0]; }
    // The texts are short enough for the pipe's buffer, so writing before anyone reads does not
    // block.
    void write(const char* text) { ASSERT_EQ(::write(m_fds[1], text, strlen(text)), ssize_t(strlen(text))); }
    void closeWrite()
    {
        // The -1 marks the end as closed, so the destructor can call this again after a test has,
        // without closing a descriptor number that may since belong to something else.
        if (m_fds[1] >= 0)
            close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

TEST(QuilletHandOver, ReadsOnlyTheFirstLineOfAPipe)
{
    Pipe pipe;
    // The line end itself is not part of the result, and neither is what follows it.
    pipe.write("DSN=orcl;Uid=scott;Pwd=x\nsecond line\n");
    EXPECT_EQ(quillet::readHandOverLine(pipe.readEnd()), QByteArray("DSN=orcl;Uid=scott;Pwd=x"));

    Pipe ended;
    ended.write("no line end");
    // Closing the write end gives the reader an end of file, which finishes a line that has no
    // line end.
    ended.closeWrite();
    EXPECT_EQ(quillet::readHandOverLine(ended.readEnd()), QByteArray("no line end"));

    Pipe empty;
    empty.closeWrite();
    EXPECT_TRUE(quillet::readHandOverLine(empty.readEnd()).isEmpty());
}

TEST(QuilletHandOver, ASilentPipeOrATerminalGivesNothing)
{
    // The writer keeps the pipe open and says nothing: the start goes on without a string.
    Pipe silent;
    // With no line end and the writer still open, only the 50 ms limit ends the read. What arrived
    // by then is returned, not thrown away.
    silent.write("DSN=half");
    EXPECT_EQ(quillet::readHandOverLine(silent.readEnd(), std::chrono::milliseconds(50)), QByteArray("DSN=half"));
    Pipe quiet;
    EXPECT_TRUE(quillet::readHandOverLine(quiet.readEnd(), std::chrono::milliseconds(50)).isEmpty());

    // A pseudo-terminal stands in for a person's terminal. O_NOCTTY keeps it from becoming the
    // controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The terminal side can be opened only after grantpt and unlockpt have prepared it.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // What is written to the master arrives at the terminal as typed input. A whole line is
    // therefore waiting, and the empty result below comes from the descriptor being a terminal,
    // not from a lack of data.
    ASSERT_EQ(::write(master, "typed\n", 6), 6);
    EXPECT_TRUE(quillet::readHandOverLine(terminal).isEmpty());
    close(terminal);
    close(master);
}

TEST(QuilletStatements, ChangeStatementsByTheirFirstSixLetters)
{
    // Case does not matter, and leading spaces and line ends are skipped, but a leading tab is
    // not: it counts among the six letters, so "\tinsert" is no change. Only the start decides, so
    // a delete inside a begin block does not count, and "creat" is one letter short.
    const struct {
        const char* sql;
        bool change;
    } cases[] = {
        {"create or replace view v as select 1 x from dual", true},
        {"Insert into t values (1)", true},
        {"  \r\n  update t set x = 1", true},
        {"delete from t", true},
        {"\tinsert into t values (1)", false},
        {"merge into t using s on (1 = 1)", false},
        {"drop table t", false},
        {"select * from emp", false},
        {"begin delete from t; end;", false},
        {"", false},
        {"creat", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmQuillet::isChangeStatement(QString::fromLatin1(c.sql)), c.change) << c.sql;
}

class QuilletRegistry : public ::testing::Test {
protected:
    // Each test gets an empty settings folder, so keys one test creates cannot turn another's
    // keyCreated into keyExisted. TearDown resets the path before m_dir removes the folder.
    void SetUp() override { platform::setSettingsDirectory(m_dir.path()); }
    void TearDown() override { platform::setSettingsDirectory({}); }

private:
    QTemporaryDir m_dir;
};

TEST_F(QuilletRegistry, KeysAndValuesKeepTheirResults)
{
    const QString key = QStringLiteral("Software\\BCDLL\\CurrentVersion");
    using Module2::Hive;
    // A blank value asks for a deletion, and there is nothing to delete yet. The keyCreated that
    // follows shows that this failed call left no key behind.
    EXPECT_FALSE(Module2::setRegValue(key, QStringLiteral("Defaults"), QStringLiteral("  "), Hive::LocalMachine));
    EXPECT_EQ(Module2::createRegKey(key, Hive::LocalMachine), Module2::keyCreated);
    EXPECT_EQ(Module2::createRegKey(key, Hive::LocalMachine), Module2::keyExisted);
    EXPECT_EQ(Module2::createRegKey(key), Module2::keyCreated) << "each hive has keys of its own";

    EXPECT_TRUE(Module2::setRegValue(key, QStringLiteral("Defaults"), QStringLiteral("/opt/q/Defaults"), Hive::LocalMachine));
    EXPECT_EQ(Module2::regValue(key, QStringLiteral("Defaults"), Hive::LocalMachine), QStringLiteral("/opt/q/Defaults"));
    // Without a hive argument the default one is read. Its key exists since the createRegKey
    // above, but the value was written to LocalMachine only.
    EXPECT_TRUE(Module2::regValue(key, QStringLiteral("Defaults")).isEmpty());

    // An empty value deletes the entry and succeeds once; the same call repeated finds nothing and
    // returns false.
    EXPECT_TRUE(Module2::setRegValue(key, QStringLiteral("Defaults"), QString(), Hive::LocalMachine));
    EXPECT_TRUE(Module2::regValue(key, QStringLiteral("Defaults"), Hive::LocalMachine).isEmpty());
    EXPECT_FALSE(Module2::setRegValue(key, QStringLiteral("Defaults"), QString(), Hive::LocalMachine))
        << "a value that is not there is not deleted";

    EXPECT_TRUE(Module2::setRegValue(QStringLiteral("Software\\New"), QStringLiteral("A"), QStringLiteral("1")))
        << "writing a value creates its key";
    EXPECT_EQ(Module2::createRegKey(QStringLiteral("Software\\New")), Module2::keyExisted);
}

} // namespace
