// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"
#include "core/SqlHistory.h"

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
    EXPECT_EQ(Module1::maskSecrets(GetParam().statement), GetParam().written);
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
        MaskCase{"InALiteral", "select 'connect u/p' from dual", "select 'connect u/p' from dual"},
        MaskCase{"InAComment", "-- connect u/p\nselect 1 from dual", "-- connect u/p\nselect 1 from dual"},
        MaskCase{"HierarchicalQuery", "select ename from emp start with mgr is null connect by prior empno = mgr",
                 "select ename from emp start with mgr is null connect by prior empno = mgr"},
        MaskCase{"DatabaseLink", "create database link l connect to app identified by Pw1 using 'db'",
                 "create database link l connect to app identified by ******** using 'db'"}),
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
        MaskCase{"OpenQuotedPassword", "alter user app identified by \"Pw1\nmore", "alter user app identified by ********"},
        MaskCase{"QQuotedSecret",
                 "administer key management add secret q'[Tok en]' for client 'app' identified by Ks1",
                 "administer key management add secret ******** for client 'app' identified by ********"},
        MaskCase{"ValuesAloneIsThePassword", "alter user u identified by values", "alter user u identified by ********"},
        MaskCase{"SecondStatementOfAScript",
                 "select 1 from dual;\nalter user a identified by\n\n   Pw1;\ngrant connect to a;",
                 "select 1 from dual;\nalter user a identified by\n\n   ********;\ngrant connect to a;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Statements built at random, but the same at every run, around a known secret: blanks of any
// length, tabs, line breaks, comments and quoting of every kind between and around the words.
// None of the secret may reach the record.
class SecretGenerator {
public:
    QString statement()
    {
        static const char* const templates[] = {
            "create user app{g}identified{g}by{g}{p}{g}default tablespace users",
            "alter user app identified{g}by{g}{p}{g}replace{g}{q}",
            "create database link l connect to app{g}identified{g}by{g}{p}{g}using 'db'",
            "administer key management alter keystore password identified{g}by{g}{p}{g}set{g}{q}{g}with backup",
            "administer key management add{g}secret{g}{s}{g}for client 'app' identified by external store",
            "administer key management set key identified by{g}{p}{g}migrate{g}using{g}{q}",
            "administer key management export keys with{g}secret{g}{s}{g}to '/tmp/k' identified by{g}{q}",
            "create user app identified by values{g}{s}",
            "{c}{b}app/{l}",
            "{c}{b}app/{l}@orcl",
            "{c}{b}\"App\"/{l}{b}as sysdba",
            "{c}{b}app/{l}@//host:1521/svc{b}as sysoper",
        };
        static const char* const prefixes[] = {"", "select 'connect a/b' from dual;\n", "-- header\n",
                                               "/* identified by */ ", "set echo on\r\n"};
        static const char* const suffixes[] = {"", ";", "\n/", " -- tail", "\r\n"};

        QString text = QLatin1String(prefixes[pick(std::size(prefixes))])
            + QLatin1String(templates[pick(std::size(templates))]) + QLatin1String(suffixes[pick(std::size(suffixes))]);
        replaceEach(text, QStringLiteral("{g}"), [this] { return gap(); });
        replaceEach(text, QStringLiteral("{b}"), [this] { return blankRun(); });
        replaceEach(text, QStringLiteral("{c}"), [this] { return oneOf({"connect", "conn", "CONNECT", "Conn"}); });
        replaceEach(text, QStringLiteral("{p}"), [this] { return oneOf({"Zx9pw", "\"Zx9 p;w--/*\"", "Zx9-a/b"}); });
        replaceEach(text, QStringLiteral("{q}"), [this] { return oneOf({"Zx9old", "\"Zx9 o'ld\""}); });
        replaceEach(text, QStringLiteral("{s}"),
                    [this] { return oneOf({"'Zx9''s'", "\"Zx9 s\"", "q'<Zx9 ' >'", "Zx9s", "nq'{Zx9}'"}); });
        replaceEach(text, QStringLiteral("{l}"), [this] { return oneOf({"Zx9pw", "\"Zx9 p w\"", "Zx9;pw"}); });
        return text;
    }

private:
    std::size_t pick(std::size_t count) { return std::size_t(m_random() % count); }

    QString oneOf(std::initializer_list<const char*> choices)
    {
        return QString::fromLatin1(*(choices.begin() + pick(choices.size())));
    }

    QString blankRun()
    {
        QString run;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i)
            run += oneOf({" ", "\t"}) + blanks(qsizetype(pick(60)));
        return run;
    }

    // Blanks, line breaks and comments, never nothing.
    QString gap()
    {
        QString gap;
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i)
            gap += pick(2) == 0 ? blankRun()
                                : oneOf({"\n", "\r\n", "/* note */", "/*\n * more\n */", "-- note\n", "--\n"});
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
    for (int round = 0; round < 3000; ++round) {
        const QString statement = generator.statement();
        const QString record = Module1::sqlHistoryRecord(statement, time);
        ASSERT_FALSE(record.contains(QStringLiteral("Zx9"))) << statement.toStdString() << "\n=>\n" << record.toStdString();
        ASSERT_TRUE(record.contains(Module1::secretMask)) << statement.toStdString();
    }
}

} // namespace
