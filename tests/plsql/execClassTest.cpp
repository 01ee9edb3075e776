// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "plsql/execClass.h"

using Args = QList<execClass::Argument>;

namespace {

execClass::Argument arg(const char* name, const char* type, const char* length = "")
{
    return {QLatin1String(name), QLatin1String(type), QLatin1String(length), false};
}

struct LayoutCase {
    const char* what;
    bool package;
    const char* owner;
    Args args;
    const char* expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.what;
}

class CallBlockLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CallBlockLayout, IsLaidOutByteForByte)
{
    const LayoutCase& c = GetParam();
    const QString block = c.package
        ? execClass::packageBlock(QLatin1String(c.owner), QStringLiteral("ORDERS_PKG"), QStringLiteral("ADD_ORDER"),
                                  QStringLiteral("PACKAGE"), c.args)
        : execClass::procedureBlock(QLatin1String(c.owner), QStringLiteral("RECALC"), c.args);
    EXPECT_EQ(block.toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CallBlockLayout,
    ::testing::Values(
        LayoutCase{"package member with three arguments", true, "SALES",
                   Args{arg("P_ID", "NUMBER", "22"), arg("P_NOTE", "VARCHAR2", "30"), arg("P_DUE", "DATE", "7")},
                   "DECLARE \n"
                   "P_ID   NUMBER ;\n"
                   "P_NOTE   VARCHAR2 ( 200 ) ;\n"
                   "P_DUE   DATE ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ID :=  NULL ;\n"
                   "P_NOTE :=  NULL ;\n"
                   "P_DUE :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_ID,P_NOTE,P_DUE);\n"
                   "END;\n"},
        LayoutCase{"package member: fixed widths, own lengths, storage sizes left out and BOOLEAN", true, "Sales",
                   Args{arg("A", "CHAR", "1"), arg("B", "RAW", "16"), arg("C", "LONG"), arg("D", "NVARCHAR2", "60"),
                        arg("E", "LONG RAW", "0"), arg("F", "BINARY_INTEGER"), arg("G", "NVARCHAR2"),
                        arg("H", "PL/SQL BOOLEAN"), arg("I", "TIMESTAMP", "11"), arg("J", "NCHAR", "2")},
                   "DECLARE \n"
                   "A   CHAR ( 200 ) ;\n"
                   "B   RAW ( 200 ) ;\n"
                   "C   LONG ;\n"
                   "D   NVARCHAR2 ( 60) ;\n"
                   "E   LONG RAW ;\n"
                   "F   BINARY_INTEGER ;\n"
                   "G   NVARCHAR2 ( 200 ) ;\n"
                   "H   BOOLEAN ;\n"
                   "I   TIMESTAMP ;\n"
                   "J   NCHAR ( 2) ;\n"
                   "\n"
                   "BEGIN\n"
                   "A :=  NULL ;\n"
                   "B :=  NULL ;\n"
                   "C :=  NULL ;\n"
                   "D :=  NULL ;\n"
                   "E :=  NULL ;\n"
                   "F :=  NULL ;\n"
                   "G :=  NULL ;\n"
                   "H :=  NULL ;\n"
                   "I :=  NULL ;\n"
                   "J :=  NULL ;\n"
                   "\n"
                   "\"Sales\".ORDERS_PKG.ADD_ORDER(A,B,C,D,E,F,G,H,I,J);\n"
                   "END;\n"},
        LayoutCase{"package member without arguments", true, "SALES", Args{arg("", "")},
                   "BEGIN\n"
                   "SALES.ORDERS_PKG.ADD_ORDER;\n"
                   "END;\n"},
        LayoutCase{"package function: the result goes to a variable", true, "SALES",
                   Args{{QString(), QStringLiteral("NUMBER"), QStringLiteral("22"), true}, arg("P_ID", "NUMBER", "22")},
                   "DECLARE \n"
                   "RETURN_VALUE   NUMBER ;\n"
                   "P_ID   NUMBER ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ID :=  NULL ;\n"
                   "\n"
                   "RETURN_VALUE := SALES.ORDERS_PKG.ADD_ORDER(P_ID);\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure: lengths where PL/SQL needs them, BOOLEAN as such", false, "SCOTT",
                   Args{arg("P_YEAR", "NUMBER", "22"), arg("P_REGION", "VARCHAR2", "30"), arg("P_NAME", "NVARCHAR2"),
                        arg("P_KEY", "RAW"), arg("P_FLAG", "PL/SQL BOOLEAN"), arg("P_DAY", "DATE")},
                   "DECLARE \n"
                   "P_YEAR   NUMBER;\n"
                   "P_REGION   VARCHAR2(200);\n"
                   "P_NAME   NVARCHAR2(200);\n"
                   "P_KEY   RAW(200);\n"
                   "P_FLAG   BOOLEAN;\n"
                   "P_DAY   DATE;\n"
                   "\n"
                   "BEGIN\n"
                   "P_YEAR :=  NULL ;\n"
                   "P_REGION :=  NULL ;\n"
                   "P_NAME :=  NULL ;\n"
                   "P_KEY :=  NULL ;\n"
                   "P_FLAG :=  NULL ;\n"
                   "P_DAY :=  NULL ;\n"
                   "\n"
                   "SCOTT.RECALC(P_YEAR,P_REGION,P_NAME,P_KEY,P_FLAG,P_DAY);\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure whose one row has no name", false, "SCOTT", Args{arg("", "")},
                   "BEGIN\n"
                   "SCOTT.RECALC();\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure of a mixed-case owner, without rows", false, "dev",
                   Args{},
                   "BEGIN\n"
                   "\"dev\".RECALC;\n"
                   "END;\n"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

TEST(CallBlockLayout, MemberOfAnotherObjectTypeIsCalledWithoutThePackageName)
{
    EXPECT_EQ(execClass::packageBlock(QStringLiteral("SCOTT"), QStringLiteral("T_ORDER"), QStringLiteral("CLOSE_DAY"),
                                      QStringLiteral("TYPE"),
                                      Args{arg("", "")}),
              QStringLiteral("BEGIN\nCLOSE_DAY;\nEND;\n"));
}

class ArgumentQueryTest : public plsqltest::PlsqlTest {};

TEST_F(ArgumentQueryTest, PackageMemberReadsTheFirstOverloadWithBoundNames)
{
    server.onRegex(QStringLiteral("aa\\.package_name = \\?"))
        .columns({"OBJECT_TYPE", "ARGUMENT_NAME", "DATA_TYPE", "DATA_LENGTH", "POSITION", "OVERLOAD"})
        .rows({{"PACKAGE", "P_ID", "NUMBER", 22, 1, 1},
               {"PACKAGE", "P_NOTE", "VARCHAR2", QVariant(), 2, 1},
               {"PACKAGE", "P_ID", "VARCHAR2", QVariant(), 1, 2}});
    QString block;
    execClass().executePackage(QStringLiteral("Sales"), QStringLiteral("ORDERS_PKG"), QStringLiteral("ADD_ORDER"),
                               conn, block);

    EXPECT_EQ(block, QStringLiteral("DECLARE \nP_ID   NUMBER ;\nP_NOTE   VARCHAR2 ( 200 ) ;\n\nBEGIN\n"
                                    "P_ID :=  NULL ;\nP_NOTE :=  NULL ;\n\n\"Sales\".ORDERS_PKG.ADD_ORDER(P_ID,P_NOTE);\nEND;\n"));
    const test::FakeEvent* sent = server.lastMatching(QStringLiteral("ALL_ARGUMENTS"));
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->sql.contains(QStringLiteral("/*+ index(aa) index(ao) */")));
    EXPECT_EQ(sent->binds, (QVariantList{"ORDERS_PKG", "ADD_ORDER", "Sales"}));
}

TEST_F(ArgumentQueryTest, PackageMemberWithoutRowsLeavesTheTextAndStandAloneSkipsPackageMembers)
{
    QString block = QStringLiteral("kept");
    execClass().executePackage(QStringLiteral("SCOTT"), QStringLiteral("PKG"), QStringLiteral("GONE"), conn, block);
    EXPECT_EQ(block, QStringLiteral("kept"));

    execClass().executeProcedure(QStringLiteral("SCOTT"), QStringLiteral("RECALC"), conn, block);
    EXPECT_EQ(block, QStringLiteral("BEGIN\nSCOTT.RECALC;\nEND;\n"));
    const test::FakeEvent* sent = server.lastMatching(QStringLiteral("package_name IS NULL"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->binds, (QVariantList{"RECALC", "SCOTT"}));
}

TEST_F(ArgumentQueryTest, QueryFailureReachesTheCaller)
{
    server.onRegex(QStringLiteral("ALL_ARGUMENTS")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    QString block;
    EXPECT_THROW(execClass().executeProcedure(QStringLiteral("SCOTT"), QStringLiteral("RECALC"), conn, block),
                 db::Error);
}

} // namespace
