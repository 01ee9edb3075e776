// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"
#include "core/SqlHistory.h"
#include "support/ThreadTime.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QString blanks(qsizetype count)
{
    return QString(count, QLatin1Char(' '));
}

struct MaskCase {
    const char* name;
    QString statement;
    QString written;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class SecretMaskTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SecretMaskTable, MasksTheSecretAndKeepsTheRest)
{
    EXPECT_EQ(Module1::maskSecrets(GetParam().statement).toStdString(), GetParam().written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Connect, SecretMaskTable,
    ::testing::Values(
        MaskCase{"UserPasswordDatabase", "connect scott/tiger@orcl", "connect scott/********@orcl"},
        MaskCase{"ShortForm", "conn system/manager", "conn system/********"},
        MaskCase{"AsSysdba", "CONNECT sys/Change_On_Install AS SYSDBA", "CONNECT sys/******** AS SYSDBA"},
        MaskCase{"QuotedPassword", "connect u/\"p w\"@db", "connect u/********@db"},
        MaskCase{"QuotedUser", "conn \"App User\"/Pw1 as sysoper", "conn \"App User\"/******** as sysoper"},
        MaskCase{"EasyConnect", "connect app/Pw1@//db.example.com:1521/orclpdb",
                 "connect app/********@//db.example.com:1521/orclpdb"},
        // With two '@' the password may hold one: all of it goes.
        MaskCase{"TwoAts", "conne app/p@ss@db", "conne app/********"},
        MaskCase{"InAScript", "set echo on\r\nconnect app/Pw1\r\nselect 1 from dual;",
                 "set echo on\r\nconnect app/********\r\nselect 1 from dual;"},
        MaskCase{"OperatingSystemLogin", "connect / as sysdba", "connect / as sysdba"},
        MaskCase{"NoPassword", "connect u@db", "connect u@db"},
        MaskCase{"InALiteral", "select 'connect u/p' from dual", "select 'connect u/********' from dual"},
        MaskCase{"InAComment", "-- connect u/p\nselect 1 from dual", "-- connect u/********\nselect 1 from dual"},
        MaskCase{"HierarchicalQuery", "select ename from emp start with mgr is null connect by prior empno = mgr",
                 "select ename from emp start with mgr is null connect by prior empno = mgr"},
        MaskCase{"HierarchicalQueryWithAHint", "select 1 from t connect by/*+ x */prior a = b",
                 "select 1 from t connect by/*+ x */prior a = b"},
        MaskCase{"DatabaseLink", "create database link l connect to app identified by Pw1 using 'db'",
                 "create database link l connect to app identified by ******** using 'db'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A CONNECT password ends at its blank or the line's end, whatever it holds: a quote or a
// comment mark in it starts nothing, and the statement after it is read as it stands.
INSTANTIATE_TEST_SUITE_P(
    PasswordsHoldingQuotes, SecretMaskTable,
    ::testing::Values(
        MaskCase{"Apostrophe", "connect scott/O'Brien1\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"DoubleQuote", "connect scott/ab\"cd\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"CommentOpener", "connect scott/a/*b\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"LineCommentMarks", "conn scott/a--b@orcl\r\nalter user b identified by Secret2;",
                 "conn scott/********@orcl\r\nalter user b identified by ********;"},
        MaskCase{"QuoteBeforeTheDatabase", "connect scott/Pw'1@orcl as sysdba\nalter user b identified by Secret2",
                 "connect scott/********@orcl as sysdba\nalter user b identified by ********"},
        // A quoted password or user left open on its line cannot be read: the line goes.
        MaskCase{"OpenQuotedPassword", "connect u/\"p w\nalter user b identified by Secret2",
                 "connect u/********\nalter user b identified by ********"},
        MaskCase{"OpenQuotedUser", "connect \"App/Pw1 as sysdba\nalter user b identified by Secret2",
                 "connect ********\nalter user b identified by ********"},
        // An unquoted IDENTIFIED BY password holding a quote goes whole, and what follows is read on.
        MaskCase{"IdentifiedByHoldingAQuote", "alter user a identified by Pw'1 replace Old1",
                 "alter user a identified by ******** replace ********"}),
    [](const auto& info) { return std::string(info.param.name); });

// Other command lines that carry a login: SQL*Plus started from the script or a job, its COPY,
// and user/password@database as the database tools all take it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SecretMaskTable,
    ::testing::Values(
        MaskCase{"HostSqlplus", "host sqlplus scott/tiger@orcl @report.sql", "host sqlplus scott/********@orcl @report.sql"},
        MaskCase{"SqlplusWithOptions", "!sqlplus -s -L scott/tiger", "!sqlplus -s -L scott/********"},
        MaskCase{"SqlplusWithoutALogin", "host sqlplus -s /nolog @x.sql", "host sqlplus -s /nolog @x.sql"},
        MaskCase{"CopyFromAndTo", "copy from scott/tiger@db1 to hr/Pw'2@db2 create t using select * from emp",
                 "copy from scott/********@db1 to hr/********@db2 create t using select * from emp"},
        MaskCase{"Export", "host expdp system/Manager1@orclpdb directory=d dumpfile=x.dmp",
                 "host expdp system/********@orclpdb directory=d dumpfile=x.dmp"},
        MaskCase{"Loader", "host sqlldr userid=scott/\"t i\"@orcl control=x.ctl",
                 "host sqlldr userid=scott/********@orcl control=x.ctl"},
        MaskCase{"InAJob", "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'rman target sys/Pw1@db cmdfile=b.rcv'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'rman target sys/********@db cmdfile=b.rcv'); end;"},
        // Division and a database link are no login.
        MaskCase{"Division", "select sal/12 from emp@remote where a/b > 1", "select sal/12 from emp@remote where a/b > 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dynamic SQL, q-quotes and commented-out lines carry secrets too: what a literal or comment
// holds is read with the same rules, a doubled quote inside '...' as one.
INSTANTIATE_TEST_SUITE_P(
    LiteralsAndComments, SecretMaskTable,
    ::testing::Values(
        MaskCase{"ExecuteImmediate", "begin execute immediate 'alter user scott identified by Tiger42'; end;",
                 "begin execute immediate 'alter user scott identified by ********'; end;"},
        MaskCase{"QQuote", "begin execute immediate q'[alter user scott identified by Tiger42]'; end;",
                 "begin execute immediate q'[alter user scott identified by ********]'; end;"},
        MaskCase{"NationalQQuoteWithAWordDelimiter", "execute immediate Nq'#create user u identified by Tiger42#';",
                 "execute immediate Nq'#create user u identified by ********#';"},
        MaskCase{"QuotedPasswordInALiteral",
                 "execute immediate 'alter user scott identified by \"Ti ger\" replace ''x'''",
                 "execute immediate 'alter user scott identified by ******** replace ********'"},
        MaskCase{"LiteralInALiteral",
                 "begin execute immediate 'begin execute immediate ''alter user a identified by Tiger42''; end;'; end;",
                 "begin execute immediate 'begin execute immediate ''alter user a identified by ********''; end;'; "
                 "end;"},
        MaskCase{"SecretLiteralInALiteral",
                 "execute immediate 'administer key management add secret ''To''''ken'' for client ''app'' "
                 "identified by external store'",
                 "execute immediate 'administer key management add secret ******** for client ''app'' "
                 "identified by external store'"},
        MaskCase{"ConnectPasswordHoldingAQuoteInALiteral", "select 'connect scott/O''Brien1 as sysdba' from dual",
                 "select 'connect scott/******** as sysdba' from dual"},
        MaskCase{"CommentedOutConnect", "-- conn system/manager@orcl as sysdba\nselect 1 from dual",
                 "-- conn system/********@orcl as sysdba\nselect 1 from dual"},
        MaskCase{"CommentedOutClause", "/* alter user a identified by Tiger42 */ select 1 from dual",
                 "/* alter user a identified by ******** */ select 1 from dual"},
        MaskCase{"CommentInACommentedOutLine", "-- alter user a identified /* new */ by Tiger42 replace Old1\nselect 1",
                 "-- alter user a identified /* new */ by ******** replace ********\nselect 1"},
        MaskCase{"LiteralInAComment", "/* execute immediate 'alter user a identified by Tiger42'; */",
                 "/* execute immediate 'alter user a identified by ********'; */"},
        MaskCase{"ClauseEndsWithTheLiteral", "select 'identified by ' || x from t where 1 = 1",
                 "select 'identified by ' || x from t where 1 = 1"},
        // A literal joined on holds the secret the one before it ends with.
        MaskCase{"SecretInTheJoinedLiteral",
                 "execute immediate 'alter user ' || u || ' identified by ' || 'Tiger42' || ' account unlock'",
                 "execute immediate 'alter user ' || u || ' identified by ' || '********' || ' account unlock'"},
        MaskCase{"SecretInAJoinedQQuote", "execute immediate q'[create user u identified by ]'||q'{Ti'ger}';",
                 "execute immediate q'[create user u identified by ]'||q'{********}';"},
        // An apostrophe in a comment opens nothing beyond it.
        MaskCase{"ApostropheInAComment", "-- don't\nalter user a identified by Tiger42 /* it's */ replace Old1",
                 "-- don't\nalter user a identified by ******** /* it's */ replace ********"},
        MaskCase{"SeparatorLines", "-----------\n-- notes --\n/*--------*/\nselect 1 from dual",
                 "-----------\n-- notes --\n/*--------*/\nselect 1 from dual"}),
    [](const auto& info) { return std::string(info.param.name); });

// A database link's CONNECT TO is SQL: comments may stand between all of its words.
INSTANTIATE_TEST_SUITE_P(
    DatabaseLinks, SecretMaskTable,
    ::testing::Values(
        MaskCase{"CommentsAroundTheUser", "create database link l connect to/*x*/u2/*x*/identified by Pw1 using 'db'",
                 "create database link l connect to/*x*/u2/*x*/identified by ******** using 'db'"},
        MaskCase{"CommentsEverywhere",
                 "CREATE/*a*/DATABASE/*b*/LINK/*c*/l/*d*/CONNECT/*e*/TO/*f*/u2/*g*/IDENTIFIED/*h*/BY/*i*/Pw1/*j*/"
                 "USING/*k*/'db'",
                 "CREATE/*a*/DATABASE/*b*/LINK/*c*/l/*d*/CONNECT/*e*/TO/*f*/u2/*g*/IDENTIFIED/*h*/BY/*i*/********/*j*/"
                 "USING/*k*/'db'"},
        MaskCase{"LineComments", "create database link l connect to--x\nu2--y\nidentified by\"Pw 1\"using 'db'",
                 "create database link l connect to--x\nu2--y\nidentified by********using 'db'"},
        MaskCase{"Authenticated", "create shared public database link l connect to \"U2\" identified by Pw1 "
                                  "authenticated by a identified by Pw2 using 'db'",
                 "create shared public database link l connect to \"U2\" identified by ******** "
                 "authenticated by a identified by ******** using 'db'"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BlanksAndComments, SecretMaskTable,
    ::testing::Values(
        MaskCase{"LongRunOfBlanksAfterALineBreak",
                 "create user app identified by Pw1\n" + blanks(21) + "default tablespace users",
                 "create user app identified by ********\n" + blanks(21) + "default tablespace users"},
        MaskCase{"VeryLongRunsEverywhere",
                 "alter user app identified" + blanks(100000) + "by\n" + blanks(100000) + "Pw1" + blanks(100000)
                     + "replace\t\n" + blanks(100000) + "Old1",
                 "alter user app identified" + blanks(100000) + "by\n" + blanks(100000) + "********"
                     + blanks(100000) + "replace\t\n" + blanks(100000) + "********"},
        MaskCase{"RunOfComments", "alter user app identified /* a */ by /* b */ /* c */ -- d\n/* e */Pw1",
                 "alter user app identified /* a */ by /* b */ /* c */ -- d\n/* e */********"},
        MaskCase{"LongComment", "alter user app identified by /*" + blanks(100000) + "*/ Pw1",
                 "alter user app identified by /*" + blanks(100000) + "*/ ********"},
        // Where a comment left open swallows the rest, nothing tells where the secret ends.
        MaskCase{"OpenCommentBeforeThePassword", "alter user app identified by /* Pw1 and more",
                 "alter user app identified by ********"},
        MaskCase{"OpenCommentAfterThePassword", "alter user app identified by Pw1 /* replace Old1",
                 "alter user app identified by ******** ********"},
        MaskCase{"OpenCommentBeforeBy", "alter user app identified /* by Pw1", "alter user app identified ********"},
        MaskCase{"OpenQuotedPassword", "alter user app identified by \"Pw1\nmore", "alter user app identified by ********"},
        MaskCase{"QQuotedSecret",
                 "administer key management add secret q'[Tok en]' for client 'app' identified by Ks1",
                 "administer key management add secret ******** for client 'app' identified by ********"},
        MaskCase{"ValuesAloneIsThePassword", "alter user u identified by values", "alter user u identified by ********"},
        MaskCase{"SecondStatementOfAScript",
                 "select 1 from dual;\nalter user a identified by\n\n   Pw1;\ngrant connect to a;",
                 "select 1 from dual;\nalter user a identified by\n\n   ********;\ngrant connect to a;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Statements built at random, but the same at every run, around known secrets: blanks of any
// length, tabs, line breaks, comments and quoting of every kind between and around the words;
// passwords holding quotes and comment marks; a CONNECT line before a statement; and all of it
// perhaps inside a literal, a q-quote or a comment, one in another. None of a secret may reach
// the record.
class SecretGenerator {
public:
    QString statement()
    {
        static const char* const prefixes[] = {"", "select 'connect a/b' from dual;\n", "-- header\n",
                                               "/* identified by */ ", "set echo on\r\n"};
        static const char* const suffixes[] = {"", ";", "\n/", " -- tail", "\r\n"};

        // What the clauses stand in, outermost first.
        std::vector<Wrap> wraps(pick(3));
        Limits limits;
        for (Wrap& wrap : wraps) {
            wrap = Wrap(pick(4));
            limits.oneLine = limits.oneLine || wrap == Wrap::LineComment;
            limits.noBlockComments = limits.noBlockComments || wrap == Wrap::BlockComment;
        }
        QString text = clauses(limits);
        for (auto wrap = wraps.rbegin(); wrap != wraps.rend(); ++wrap)
            text = wrapped(*wrap, text);
        return QLatin1String(prefixes[pick(std::size(prefixes))]) + text
            + QLatin1String(suffixes[pick(std::size(suffixes))]);
    }

private:
    enum class Wrap { Literal, QQuote, LineComment, BlockComment };

    // What the text inside a wrap may not hold: a line break ends a line comment, "*/" a block
    // comment, and what follows would be code the server reads otherwise.
    struct Limits {
        bool oneLine = false;
        bool noBlockComments = false;

        bool allow(const QString& piece) const
        {
            return !(oneLine && piece.contains(u'\n')) && !(noBlockComments && piece.contains(QLatin1String("*/")));
        }
    };

    QString clauses(const Limits& limits)
    {
        static const char* const statements[] = {
            "create user app{g}identified{g}by{g}{p}{g}default tablespace users",
            "alter user app identified{g}by{g}{p}{g}replace{g}{q}",
            "create database link l connect to app{g}identified{g}by{g}{p}{g}using 'db'",
            "create database link l connect{g}to{g}app{g}identified{g}by{g}{p}{g}using 'db'",
            "administer key management alter keystore password identified{g}by{g}{p}{g}set{g}{q}{g}with backup",
            "administer key management add{g}secret{g}{s}{g}for client 'app' identified by external store",
            "administer key management set key identified by{g}{p}{g}migrate{g}using{g}{q}",
            "administer key management export keys with{g}secret{g}{s}{g}to '/tmp/k' identified by{g}{q}",
            "create user app identified by values{g}{s}",
        };
        static const char* const logins[] = {
            "{c}{b}app/{l}",
            "{c}{b}app/{l}@orcl",
            "{c}{b}\"App\"/{l}{b}as sysdba",
            "{c}{b}app/{l}@//host:1521/svc{b}as sysoper",
        };
        const auto statement = [&] { return filled(statements[pick(std::size(statements))], limits); };
        if (pick(3) != 0)
            return statement();
        // A script's CONNECT line, and a statement run with it.
        QString text = filled(logins[pick(std::size(logins))], limits);
        if (!limits.oneLine && pick(2) == 0)
            text += oneOf({"\n", "\r\n"}) + statement();
        return text;
    }

    QString filled(const char* pattern, const Limits& limits)
    {
        QString text = QLatin1String(pattern);
        replaceEach(text, QStringLiteral("{g}"), [&] { return gap(limits); });
        replaceEach(text, QStringLiteral("{b}"), [this] { return blankRun(); });
        replaceEach(text, QStringLiteral("{c}"), [this] { return oneOf({"connect", "conn", "CONNECT", "Conn"}); });
        replaceEach(text, QStringLiteral("{p}"),
                    [this] { return oneOf({"Zx9pw", "\"Zx9 p;w--/*\"", "Zx9-a/b", "Zx9'pw", "\"Zx9/*'\""}); });
        replaceEach(text, QStringLiteral("{q}"), [this] { return oneOf({"Zx9old", "\"Zx9 o'ld\""}); });
        replaceEach(text, QStringLiteral("{s}"),
                    [this] { return oneOf({"'Zx9''s'", "\"Zx9 s\"", "q'<Zx9 ' >'", "Zx9s", "nq'{Zx9}'"}); });
        replaceEach(text, QStringLiteral("{l}"), [&] {
            return oneOf({"Zx9pw", "\"Zx9 p w\"", "Zx9;pw", "O'Zx9", "Zx9'", "ab\"Zx9", "a/*Zx9", "Zx9--b", "Zx9*/"},
                         limits);
        });
        return text;
    }

    QString wrapped(Wrap wrap, const QString& text)
    {
        switch (wrap) {
        case Wrap::Literal:
            return QStringLiteral("begin execute immediate '") + QString(text).replace(u'\'', QLatin1String("''"))
                + QStringLiteral("'; end;");
        case Wrap::QQuote:
            return QStringLiteral("execute immediate ") + qQuoted(text);
        case Wrap::LineComment:
            return QStringLiteral("-- ") + text;
        case Wrap::BlockComment:
            return QStringLiteral("/* ") + text + QStringLiteral(" */");
        }
        return text;
    }

    // q'X...X' with a delimiter the text does not close.
    QString qQuoted(const QString& text)
    {
        static const char* const delimiters[] = {"[]", "{}", "<>", "()", "!!", "##", "~~"};
        const std::size_t first = pick(std::size(delimiters));
        for (std::size_t i = 0; i < std::size(delimiters); ++i) {
            const QString pair = QLatin1String(delimiters[(first + i) % std::size(delimiters)]);
            if (!text.contains(pair[1] + QStringLiteral("'")))
                return oneOf({"q'", "Q'", "nq'"}) + pair[0] + text + pair[1] + QStringLiteral("'");
        }
        ADD_FAILURE() << "no delimiter for " << text.toStdString();
        return text;
    }

    std::size_t pick(std::size_t count) { return std::size_t(m_random() % count); }

    QString oneOf(std::initializer_list<const char*> choices) { return oneOf(choices, Limits()); }

    QString oneOf(std::initializer_list<const char*> choices, const Limits& limits)
    {
        QStringList allowed;
        for (const char* choice : choices) {
            if (limits.allow(QLatin1String(choice)))
                allowed.append(QLatin1String(choice));
        }
        return allowed.at(qsizetype(pick(std::size_t(allowed.size()))));
    }

    QString blankRun()
    {
        QString run;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i)
            run += oneOf({" ", "\t"}) + blanks(qsizetype(pick(60)));
        return run;
    }

    // Blanks, line breaks and comments, never nothing.
    QString gap(const Limits& limits)
    {
        QString gap;
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) {
            const QString piece = pick(2) == 0
                ? blankRun()
                : oneOf({"\n", "\r\n", "/* note */", "/*\n * more\n */", "-- note\n", "--\n"});
            gap += limits.allow(piece) ? piece : blankRun();
        }
        return gap;
    }

    template <typename Make>
    static void replaceEach(QString& text, const QString& placeholder, Make make)
    {
        for (qsizetype at = text.indexOf(placeholder); at >= 0; at = text.indexOf(placeholder, at))
            text.replace(at, placeholder.size(), make());
    }

    std::mt19937 m_random{20240611};
};

TEST(SecretMask, NoSecretSurvivesWhateverSurroundsIt)
{
    SecretGenerator generator;
    const QDateTime time(QDate(2024, 3, 1), QTime(10, 0));
    for (int round = 0; round < 6000; ++round) {
        const QString statement = generator.statement();
        const QString record = Module1::sqlHistoryRecord(statement, time);
        ASSERT_FALSE(record.contains(QStringLiteral("Zx9"))) << statement.toStdString() << "\n=>\n" << record.toStdString();
        ASSERT_TRUE(record.contains(Module1::secretMask)) << statement.toStdString();
    }
}

// However a long text nests its comments, literals and quotes, it is read in a few passes: a
// reading that went back over the rest of the text for each of them would take minutes here.
TEST(SecretMask, LongTextsAreReadInAFewPasses)
{
    const auto times = [](const char* piece, int count) { return QString::fromLatin1(piece).repeated(count); };
    const struct {
        const char* name;
        QString statement;
        QString written;
    } cases[] = {
        {"DashesInALineComment", "-- " + times("-", 200000) + "\nalter user a identified by Pw1",
         "-- " + times("-", 200000) + "\nalter user a identified by ********"},
        {"CommentOpenersInAnOpenComment", "select 1 from dual " + times("/* -- ", 50000),
         "select 1 from dual " + times("/* -- ", 50000)},
        {"ConnectLinesWithCommentOpeners", times("connect a/b/*\n", 20000), times("connect a/********\n", 20000)},
        {"ConnectLinesWithQuotes", times("connect a/O'B\n", 20000), times("connect a/********\n", 20000)},
        {"ConnectLinesWithOpenQuotedUsers", times("conn \"a/b\n", 20000), times("conn ********\n", 20000)},
        {"ManyLiterals", "select " + times("'a', ", 50000) + "'x' from dual",
         "select " + times("'a', ", 50000) + "'x' from dual"},
        {"SlashesWithoutAnAt", "select " + times("a/", 100000) + "b from dual", "select " + times("a/", 100000) + "b from dual"},
        {"SlashesBeforeOneAt", times("a/", 100000) + "b@db", "a/********@db"},
        {"SqlplusOptions", "sqlplus " + times("-s ", 50000) + "a/b", "sqlplus " + times("-s ", 50000) + "a/********"},
        {"ManyClauses", times("alter user a identified by Pw1 replace Old1;\n", 10000),
         times("alter user a identified by ******** replace ********;\n", 10000)},
    };
    // Nesting deeper than any script's: only the secret's absence is checked.
    const QString deep[] = {
        times("q'[", 50000) + "alter user a identified by Zx9",
        "select '" + times("''", 100000) + " identified by Zx9' from dual",
        times("'/*", 50000) + " identified by Zx9",
        times("-- '", 50000) + " connect a/Zx9",
    };

    const qint64 start = test::threadCpuMs();
    for (const auto& c : cases)
        EXPECT_EQ(Module1::maskSecrets(c.statement), c.written) << c.name;
    for (const QString& statement : deep)
        EXPECT_FALSE(Module1::maskSecrets(statement).contains(QStringLiteral("Zx9")))
            << statement.left(40).toStdString();
    EXPECT_LT(test::threadCpuMs() - start, 3000);
}

} // namespace
