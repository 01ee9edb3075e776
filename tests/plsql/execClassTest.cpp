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
        ? execClass::packageBlock(QStringLiteral("ORDERS_PKG"), QStringLiteral("ADD_ORDER"), QStringLiteral("PACKAGE"), c.args)
        : execClass::procedureBlock(QStringLiteral("RECALC"), c.args);
    EXPECT_EQ(block.toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CallBlockLayout,
    ::testing::Values(
        LayoutCase{"package member with three arguments", true,
                   Args{arg("P_ID", "NUMBER", "22"), arg("P_NOTE", "VARCHAR2", "30"), arg("P_DUE", "DATE", "7")},
                   "DECLARE \n"
                   "P_ID   NUMBER ( 22) ;\n"
                   "P_NOTE   VARCHAR2 ( 200 ) ;\n"
                   "P_DUE   DATE ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ID :=  NULL ;\n"
                   "P_NOTE :=  NULL ;\n"
                   "P_DUE :=  NULL ;\n"
                   "\n"
                   "ORDERS_PKG.ADD_ORDER(P_ID,P_NOTE,P_DUE);\n"
                   "END;\n"},
        LayoutCase{"package member: fixed widths, own lengths and a NULL length", true,
                   Args{arg("A", "CHAR", "1"), arg("B", "RAW", "16"), arg("C", "LONG"), arg("D", "NVARCHAR2", "60"),
                        arg("E", "LONG RAW", "0"), arg("F", "BINARY_INTEGER")},
                   "DECLARE \n"
                   "A   CHAR ( 200 ) ;\n"
                   "B   RAW ( 200 ) ;\n"
                   "C   LONG ;\n"
                   "D   NVARCHAR2 ( 60) ;\n"
                   "E   LONG RAW ( 0) ;\n"
                   "F   BINARY_INTEGER ( ) ;\n"
                   "\n"
                   "BEGIN\n"
                   "A :=  NULL ;\n"
                   "B :=  NULL ;\n"
                   "C :=  NULL ;\n"
                   "D :=  NULL ;\n"
                   "E :=  NULL ;\n"
                   "F :=  NULL ;\n"
                   "\n"
                   "ORDERS_PKG.ADD_ORDER(A,B,C,D,E,F);\n"
                   "END;\n"},
        LayoutCase{"package member without arguments", true, Args{arg("", "")},
                   "BEGIN\n"
                   "ORDERS_PKG.ADD_ORDER;\n"
                   "END;\n"},
        LayoutCase{"package function: the result goes to a variable", true,
                   Args{{QString(), QStringLiteral("NUMBER"), QStringLiteral("22"), true}, arg("P_ID", "NUMBER", "22")},
                   "DECLARE \n"
                   "RETURN_VALUE   NUMBER ( 22) ;\n"
                   "P_ID   NUMBER ( 22) ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ID :=  NULL ;\n"
                   "\n"
                   "RETURN_VALUE := ORDERS_PKG.ADD_ORDER(P_ID);\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure: bare types", false,
                   Args{arg("P_YEAR", "NUMBER", "22"), arg("P_REGION", "VARCHAR2", "30")},
                   "DECLARE \n"
                   "P_YEAR   NUMBER;\n"
                   "P_REGION   VARCHAR2;\n"
                   "\n"
                   "BEGIN\n"
                   "P_YEAR :=  NULL ;\n"
                   "P_REGION :=  NULL ;\n"
                   "\n"
                   "RECALC(P_YEAR,P_REGION);\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure whose one row has no name", false, Args{arg("", "")},
                   "BEGIN\n"
                   "RECALC();\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure without rows", false, Args{},
                   "BEGIN\n"
                   "RECALC;\n"
                   "END;\n"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

TEST(CallBlockLayout, MemberOfAnotherObjectTypeIsCalledWithoutThePackageName)
{
    EXPECT_EQ(execClass::packageBlock(QStringLiteral("T_ORDER"), QStringLiteral("CLOSE_DAY"), QStringLiteral("TYPE"),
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

    EXPECT_EQ(block, QStringLiteral("DECLARE \nP_ID   NUMBER ( 22) ;\nP_NOTE   VARCHAR2 ( 200 ) ;\n\nBEGIN\n"
                                    "P_ID :=  NULL ;\nP_NOTE :=  NULL ;\n\nORDERS_PKG.ADD_ORDER(P_ID,P_NOTE);\nEND;\n"));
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
    EXPECT_EQ(block, QStringLiteral("BEGIN\nRECALC;\nEND;\n"));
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
