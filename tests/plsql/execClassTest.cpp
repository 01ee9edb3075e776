// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "plsql/execClass.h"

#include <gmock/gmock.h>

using Args = QList<execClass::Argument>;

namespace {

// Builds an argument as a plain scalar has it, with the type owner, name and subname left as a new
// Argument holds them. The length is text, and an empty one stands for a row that reports none.
execClass::Argument arg(const char* name, const char* type, const char* length = "")
{
    execClass::Argument a;
    a.name = QLatin1String(name);
    a.dataType = QLatin1String(type);
    a.dataLength = QLatin1String(length);
    return a;
}

// Adds the parts that name a declared type. With a subname the type lives in a package, as SALES,
// ORDERS_PKG and ORDER_REC give SALES.ORDERS_PKG.ORDER_REC; without one it belongs to the schema,
// as SALES.ADDRESS_T.
execClass::Argument typed(const char* name, const char* kind, const char* owner, const char* type,
                          const char* subname = "")
{
    execClass::Argument a = arg(name, kind);
    a.typeOwner = QLatin1String(owner);
    a.typeName = QLatin1String(type);
    a.typeSubname = QLatin1String(subname);
    return a;
}

// A function's return value.
execClass::Argument result(const char* kind, const char* length = "")
{
    // A result has no name, and neither has the single row that stands for a member without
    // arguments; isResult is what tells the two apart.
    execClass::Argument a = arg("", kind, length);
    a.isResult = true;
    return a;
}

// One call to lay out and the block it must give, used by both the layout cases and the argument
// kinds. The order of args is the order of the declarations, of the assignments and of the call.
struct LayoutCase {
    const char* what;
    // Chooses between packageBlock and procedureBlock, which differ in blanks as well as in the
    // call: a package member's line reads "P_ID   NUMBER ;" and a stand-alone one's "P_YEAR
    // NUMBER;".
    bool package;
    const char* owner;
    Args args;
    // The whole block, including the blank after DECLARE and the empty lines between its sections.
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. The generated test names hold just an index, and this text is what tells a reader
// which case failed.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.what;
}

// The block for a case: a member of SALES.ORDERS_PKG or the procedure RECALC.
QString blockOf(const LayoutCase& c)
{
    // Object and member names are fixed, so the cases differ in owner and arguments alone. The
    // kind PACKAGE puts owner and package before the member; the kind TYPE, tested further down,
    // does not.
    return c.package ? execClass::packageBlock(QLatin1String(c.owner), QStringLiteral("ORDERS_PKG"),
                                               QStringLiteral("ADD_ORDER"), QStringLiteral("PACKAGE"), c.args)
                     : execClass::procedureBlock(QLatin1String(c.owner), QStringLiteral("RECALC"), c.args);
}

class CallBlockLayout : public ::testing::TestWithParam<LayoutCase> {};

// An unnamed row that is no result yields neither a declaration nor an assignment, but it still
// shapes the call: a package member is called without parentheses, while a stand-alone procedure
// gets RECALC() with such a row and plain RECALC with no rows at all. A function's result is
// declared as RETURN_VALUE, is not set to NULL and is left out of the argument list.
TEST_P(CallBlockLayout, IsLaidOutByteForByte)
{
    const LayoutCase& c = GetParam();
    // Comparing as std::string lets googletest print a difference by lines when a block of many
    // lines does not match.
    EXPECT_EQ(blockOf(c).toStdString(), std::string(c.expected));
}

// The reported length is used for some types and ignored for others. VARCHAR2 with 30, CHAR with 1
// and RAW with 16 are declared with 200; NVARCHAR2 with 60 and NCHAR with 2 keep their own and
// fall back to 200 when none is given. NUMBER with 22, DATE with 7 and TIMESTAMP with 11 report
// storage sizes, which must not reach the declaration. An owner that is not in upper case is
// quoted, as "Sales" and "dev", or the server would fold it to another name.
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
                   Args{result("NUMBER", "22"), arg("P_ID", "NUMBER", "22")},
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
                        arg("P_KEY", "RAW"), arg("P_FLAG", "PL/SQL BOOLEAN"), arg("P_DAY", "DATE"),
                        arg("P_CODE", "CHAR"), arg("P_NCODE", "NCHAR")},
                   "DECLARE \n"
                   "P_YEAR   NUMBER;\n"
                   "P_REGION   VARCHAR2(200);\n"
                   "P_NAME   NVARCHAR2(200);\n"
                   "P_KEY   RAW(200);\n"
                   "P_FLAG   BOOLEAN;\n"
                   "P_DAY   DATE;\n"
                   "P_CODE   CHAR(200);\n"
                   "P_NCODE   NCHAR(200);\n"
                   "\n"
                   "BEGIN\n"
                   "P_YEAR :=  NULL ;\n"
                   "P_REGION :=  NULL ;\n"
                   "P_NAME :=  NULL ;\n"
                   "P_KEY :=  NULL ;\n"
                   "P_FLAG :=  NULL ;\n"
                   "P_DAY :=  NULL ;\n"
                   "P_CODE :=  NULL ;\n"
                   "P_NCODE :=  NULL ;\n"
                   "\n"
                   "SCOTT.RECALC(P_YEAR,P_REGION,P_NAME,P_KEY,P_FLAG,P_DAY,P_CODE,P_NCODE);\n"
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

// For the kind TYPE the call is the bare member name, so the owner SCOTT is dropped along with
// T_ORDER. The plain TEST can share its suite name with the parameterized cases above because
// those run under the prefix Blocks/.
TEST(CallBlockLayout, MemberOfAnotherObjectTypeIsCalledWithoutThePackageName)
{
    EXPECT_EQ(execClass::packageBlock(QStringLiteral("SCOTT"), QStringLiteral("T_ORDER"), QStringLiteral("CLOSE_DAY"),
                                      QStringLiteral("TYPE"),
                                      Args{arg("", "")}),
              QStringLiteral("BEGIN\nCLOSE_DAY;\nEND;\n"));
}

// Each kind of argument the dictionary reports, declared as PL/SQL takes it: a cursor variable
// for any REF CURSOR, the named type of objects, collections and records, PL/SQL's own words
// for its integers. Cursors, records and index-by tables are not set to NULL.
class ArgumentKindDeclaration : public ::testing::TestWithParam<LayoutCase> {};

// The check is on the text alone and no server takes part, so the expected strings carry the rules
// and have to be valid PL/SQL themselves.
TEST_P(ArgumentKindDeclaration, DeclaresATypeTheServerCompiles)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(blockOf(c).toStdString(), std::string(c.expected));
}

// The type name decides before the reported kind: OPAQUE/XMLTYPE named ANYDATA is declared
// SYS.ANYDATA, and the kind is used when no name is given. PUBLIC owns synonyms and cannot qualify
// a type, so XMLTYPE and the ANY types reached through it are written with SYS, while ADDRESS_T
// stands without an owner. A strongly typed cursor loses its type name and becomes SYS_REFCURSOR
// like a weak one. When no argument can be set to NULL, the empty line after BEGIN still stays.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArgumentKindDeclaration,
    ::testing::Values(
        LayoutCase{"REF CURSOR OUT argument beside a number", true, "SALES",
                   Args{arg("P_DEPT", "NUMBER", "22"), typed("P_CUR", "REF CURSOR", "", "")},
                   "DECLARE \n"
                   "P_DEPT   NUMBER ;\n"
                   "P_CUR   SYS_REFCURSOR ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_DEPT :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_DEPT,P_CUR);\n"
                   "END;\n"},
        LayoutCase{"strongly typed cursor of the package", true, "SALES",
                   Args{typed("P_CUR", "REF CURSOR", "SALES", "ORDERS_PKG", "ORDER_CUR")},
                   "DECLARE \n"
                   "P_CUR   SYS_REFCURSOR ;\n"
                   "\n"
                   "BEGIN\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_CUR);\n"
                   "END;\n"},
        LayoutCase{"object type of the schema", true, "SALES", Args{typed("P_ADDR", "OBJECT", "SALES", "ADDRESS_T")},
                   "DECLARE \n"
                   "P_ADDR   SALES.ADDRESS_T ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ADDR :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_ADDR);\n"
                   "END;\n"},
        LayoutCase{"nested table of another, mixed-case schema", true, "SALES",
                   Args{typed("P_IDS", "TABLE", "hr", "Id_List")},
                   "DECLARE \n"
                   "P_IDS   \"hr\".\"Id_List\" ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_IDS :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_IDS);\n"
                   "END;\n"},
        LayoutCase{"varray declared in the package", true, "SALES",
                   Args{typed("P_CODES", "VARRAY", "SALES", "ORDERS_PKG", "CODE_LIST")},
                   "DECLARE \n"
                   "P_CODES   SALES.ORDERS_PKG.CODE_LIST ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_CODES :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_CODES);\n"
                   "END;\n"},
        LayoutCase{"record and index-by table of the package", true, "SALES",
                   Args{typed("P_REC", "PL/SQL RECORD", "SALES", "ORDERS_PKG", "ORDER_REC"),
                        typed("P_AMOUNTS", "PL/SQL TABLE", "SALES", "ORDERS_PKG", "AMOUNT_MAP")},
                   "DECLARE \n"
                   "P_REC   SALES.ORDERS_PKG.ORDER_REC ;\n"
                   "P_AMOUNTS   SALES.ORDERS_PKG.AMOUNT_MAP ;\n"
                   "\n"
                   "BEGIN\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_REC,P_AMOUNTS);\n"
                   "END;\n"},
        LayoutCase{"reference to an object", true, "SALES", Args{typed("P_REF", "REF", "SALES", "ADDRESS_T")},
                   "DECLARE \n"
                   "P_REF   REF SALES.ADDRESS_T ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_REF :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_REF);\n"
                   "END;\n"},
        LayoutCase{"PL/SQL's integers", true, "SALES",
                   Args{arg("P_COUNT", "PL/SQL PLS INTEGER"), arg("P_LIMIT", "PL/SQL BINARY INTEGER")},
                   "DECLARE \n"
                   "P_COUNT   PLS_INTEGER ;\n"
                   "P_LIMIT   BINARY_INTEGER ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_COUNT :=  NULL ;\n"
                   "P_LIMIT :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_COUNT,P_LIMIT);\n"
                   "END;\n"},
        LayoutCase{"function returning a cursor", true, "SALES",
                   Args{result("REF CURSOR"), arg("P_ID", "NUMBER", "22")},
                   "DECLARE \n"
                   "RETURN_VALUE   SYS_REFCURSOR ;\n"
                   "P_ID   NUMBER ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ID :=  NULL ;\n"
                   "\n"
                   "RETURN_VALUE := SALES.ORDERS_PKG.ADD_ORDER(P_ID);\n"
                   "END;\n"},
        LayoutCase{"XMLTYPE named through its public synonym, and one named by its owner", true, "SALES",
                   Args{typed("P_DOC", "OPAQUE/XMLTYPE", "PUBLIC", "XMLTYPE"),
                        typed("P_OUT", "OPAQUE/XMLTYPE", "SYS", "XMLTYPE")},
                   "DECLARE \n"
                   "P_DOC   SYS.XMLTYPE ;\n"
                   "P_OUT   SYS.XMLTYPE ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_DOC :=  NULL ;\n"
                   "P_OUT :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_DOC,P_OUT);\n"
                   "END;\n"},
        LayoutCase{"opaque kinds without a type name, and an older release's UNDEFINED XMLTYPE", true, "SALES",
                   Args{typed("P_DOC", "OPAQUE/XMLTYPE", "", ""), typed("P_OLD", "UNDEFINED", "PUBLIC", "XMLTYPE"),
                        arg("P_XML", "XMLTYPE"), arg("P_ANY", "ANYDATA")},
                   "DECLARE \n"
                   "P_DOC   SYS.XMLTYPE ;\n"
                   "P_OLD   SYS.XMLTYPE ;\n"
                   "P_XML   SYS.XMLTYPE ;\n"
                   "P_ANY   SYS.ANYDATA ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_DOC :=  NULL ;\n"
                   "P_OLD :=  NULL ;\n"
                   "P_XML :=  NULL ;\n"
                   "P_ANY :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_DOC,P_OLD,P_XML,P_ANY);\n"
                   "END;\n"},
        LayoutCase{"the ANY types and a function returning XMLTYPE", false, "SCOTT",
                   Args{result("OPAQUE/XMLTYPE"), typed("P_VAL", "OPAQUE/XMLTYPE", "PUBLIC", "ANYDATA"),
                        typed("P_TYP", "UNDEFINED", "PUBLIC", "ANYTYPE"),
                        typed("P_SET", "OPAQUE/XMLTYPE", "SYS", "ANYDATASET")},
                   "DECLARE \n"
                   "RETURN_VALUE   SYS.XMLTYPE;\n"
                   "P_VAL   SYS.ANYDATA;\n"
                   "P_TYP   SYS.ANYTYPE;\n"
                   "P_SET   SYS.ANYDATASET;\n"
                   "\n"
                   "BEGIN\n"
                   "P_VAL :=  NULL ;\n"
                   "P_TYP :=  NULL ;\n"
                   "P_SET :=  NULL ;\n"
                   "\n"
                   "RETURN_VALUE := SCOTT.RECALC(P_VAL,P_TYP,P_SET);\n"
                   "END;\n"},
        LayoutCase{"object type reached through a public synonym", true, "SALES",
                   Args{typed("P_ADDR", "OBJECT", "PUBLIC", "ADDRESS_T")},
                   "DECLARE \n"
                   "P_ADDR   ADDRESS_T ;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ADDR :=  NULL ;\n"
                   "\n"
                   "SALES.ORDERS_PKG.ADD_ORDER(P_ADDR);\n"
                   "END;\n"},
        LayoutCase{"stand-alone procedure with a cursor, an object and a PLS_INTEGER", false, "SCOTT",
                   Args{typed("P_EMPS", "REF CURSOR", "", ""), typed("P_ADDR", "OBJECT", "SCOTT", "ADDRESS_T"),
                        arg("P_MAX", "PL/SQL PLS INTEGER")},
                   "DECLARE \n"
                   "P_EMPS   SYS_REFCURSOR;\n"
                   "P_ADDR   SCOTT.ADDRESS_T;\n"
                   "P_MAX   PLS_INTEGER;\n"
                   "\n"
                   "BEGIN\n"
                   "P_ADDR :=  NULL ;\n"
                   "P_MAX :=  NULL ;\n"
                   "\n"
                   "SCOTT.RECALC(P_EMPS,P_ADDR,P_MAX);\n"
                   "END;\n"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

// An argument for which the dictionary's row gives too little to write a declaration.
struct UndeclarableCase {
    const char* what;
    // Used as the second argument of the call, behind a NUMBER that can be declared.
    execClass::Argument argument;
    const char* named; // how the message names the argument
};

// Gives failures the case's description in place of the raw bytes of the struct, as for
// LayoutCase.
void PrintTo(const UndeclarableCase& c, std::ostream* os)
{
    *os << c.what;
}

class UndeclarableArgument : public ::testing::TestWithParam<UndeclarableCase> {};

// Both block builders must throw Undeclarable and not return a block that leaves the argument out
// or declares it with a made-up type. An exception of another type is not caught here and fails
// the test.
TEST_P(UndeclarableArgument, IsNamedInsteadOfWritingABlock)
{
    const UndeclarableCase& c = GetParam();
    // The good argument comes first, so the refusal has to come even after a declaration could
    // already have been written.
    const Args args{arg("P_ID", "NUMBER", "22"), c.argument};
    // Package members and stand-alone procedures are built by separate functions, and each has to
    // refuse.
    for (const bool package : {true, false}) {
        try {
            const QString block = package
                ? execClass::packageBlock(QStringLiteral("SALES"), QStringLiteral("ORDERS_PKG"),
                                          QStringLiteral("ADD_ORDER"), QStringLiteral("PACKAGE"), args)
                : execClass::procedureBlock(QStringLiteral("SALES"), QStringLiteral("RECALC"), args);
            // Reached when nothing was thrown. ADD_FAILURE is not fatal, so the other builder is
            // still tried in the same run.
            ADD_FAILURE() << "a block was written: " << block.toStdString();
        } catch (const execClass::Undeclarable& error) {
            // An argument is named by its own name, P_REC for one; a result has none and is called
            // "the return value".
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.named));
            // The message must also hold the data type as the dictionary reports it, such as
            // PL/SQL RECORD, so a reader can see why it was refused.
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.argument.dataType.toStdString()));
        }
    }
}

// A record needs a subname: P_ROW with SALES and ORDERS alone is refused, while the earlier P_REC
// with SALES, ORDERS_PKG and ORDER_REC is declared. An object with the same two parts would be
// declared, so the number of parts needed depends on the kind. The remaining rows give no type
// name at all, which leaves nothing to write for objects, collections, records or index-by tables.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UndeclarableArgument,
    ::testing::Values(UndeclarableCase{"record without a type name", arg("P_REC", "PL/SQL RECORD"), "P_REC"},
                      UndeclarableCase{"table row record (no type in a package)",
                                       typed("P_ROW", "PL/SQL RECORD", "SALES", "ORDERS"), "P_ROW"},
                      UndeclarableCase{"index-by table without a type name", arg("P_MAP", "PL/SQL TABLE"), "P_MAP"},
                      UndeclarableCase{"object without a type name", arg("P_ADDR", "OBJECT"), "P_ADDR"},
                      UndeclarableCase{"collection without a type name", arg("P_IDS", "TABLE"), "P_IDS"},
                      UndeclarableCase{"function result of an unnamed record", result("PL/SQL RECORD"),
                                       "the return value"}),
    [](const ::testing::TestParamInfo<UndeclarableCase>& info) { return "case" + std::to_string(info.index); });

// Adds nothing to the fixture but a suite name of its own. The events of opening the session are
// already cleared, so what the tests find on the server comes from the calls they make.
class ArgumentQueryTest : public plsqltest::PlsqlTest {};

// The rows of two overloads come back together, and those of overload 2 must be dropped. Were they
// kept, P_ID would be declared twice, once as NUMBER and once as VARCHAR2.
TEST_F(ArgumentQueryTest, PackageMemberReadsTheFirstOverloadWithBoundNames)
{
    // The pattern is a regular expression, so the dot and the question mark of the SQL are
    // escaped. It answers the query that binds the package name and would miss one with the name
    // written into its text.
    server.onRegex(QStringLiteral("aa\\.package_name = \\?"))
        .columns({"OBJECT_TYPE", "ARGUMENT_NAME", "DATA_TYPE", "DATA_LENGTH", "POSITION", "OVERLOAD", "TYPE_OWNER",
                  "TYPE_NAME", "TYPE_SUBNAME"})
        .rows({{"PACKAGE", "P_ID", "NUMBER", 22, 1, 1},
               {"PACKAGE", "P_NOTE", "VARCHAR2", QVariant(), 2, 1},
               {"PACKAGE", "P_ID", "VARCHAR2", QVariant(), 1, 2}});
    // Output parameter: executePackage returns the finished block through it.
    QString block;
    execClass().executePackage(QStringLiteral("Sales"), QStringLiteral("ORDERS_PKG"), QStringLiteral("ADD_ORDER"),
                               conn, block);

    // P_NOTE has a NULL length in its row and still gets 200. The mixed-case owner is quoted in
    // the block, although it is bound below without quotes.
    EXPECT_EQ(block, QStringLiteral("DECLARE \nP_ID   NUMBER ;\nP_NOTE   VARCHAR2 ( 200 ) ;\n\nBEGIN\n"
                                    "P_ID :=  NULL ;\nP_NOTE :=  NULL ;\n\n\"Sales\".ORDERS_PKG.ADD_ORDER(P_ID,P_NOTE);\nEND;\n"));
    const test::FakeEvent* sent = server.lastMatching(QStringLiteral("ALL_ARGUMENTS"));
    // Must be fatal, as the pointer is read on the next lines.
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->sql.contains(QStringLiteral("/*+ index(aa) index(ao) */")));
    // The binds follow the order of the placeholders, package, member and owner, and not that of
    // the parameters, where the owner comes first. Sales keeps its case, since the dictionary
    // compares names exactly.
    EXPECT_EQ(sent->binds, (QVariantList{"ORDERS_PKG", "ADD_ORDER", "Sales"}));
}

// No rows mean different things to the two calls: for a package member there is nothing to write
// and the caller's text stays, while a stand-alone procedure is taken to have no arguments and
// gets a block that calls it.
TEST_F(ArgumentQueryTest, PackageMemberWithoutRowsLeavesTheTextAndStandAloneSkipsPackageMembers)
{
    // Starts with a text so that a block left alone can be told from one that was emptied.
    QString block = QStringLiteral("kept");
    execClass().executePackage(QStringLiteral("SCOTT"), QStringLiteral("PKG"), QStringLiteral("GONE"), conn, block);
    EXPECT_EQ(block, QStringLiteral("kept"));

    // The same variable is passed on, which shows that this call replaces what it held.
    execClass().executeProcedure(QStringLiteral("SCOTT"), QStringLiteral("RECALC"), conn, block);
    EXPECT_EQ(block, QStringLiteral("BEGIN\nSCOTT.RECALC;\nEND;\n"));
    // This condition keeps out the arguments of package members that are also called RECALC.
    // Searching for it also picks out this query and not the one executePackage sent before.
    const test::FakeEvent* sent = server.lastMatching(QStringLiteral("package_name IS NULL"));
    ASSERT_NE(sent, nullptr);
    // The procedure's name is bound first and its owner second.
    EXPECT_EQ(sent->binds, (QVariantList{"RECALC", "SCOTT"}));
}

// A failed query must not look like an empty result, which executeProcedure would turn into a call
// without arguments; the server's error has to come out as db::Error.
TEST_F(ArgumentQueryTest, QueryFailureReachesTheCaller)
{
    server.onRegex(QStringLiteral("ALL_ARGUMENTS")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    QString block;
    // The exception alone is checked; what block holds after a failure is not laid down here.
    EXPECT_THROW(execClass().executeProcedure(QStringLiteral("SCOTT"), QStringLiteral("RECALC"), conn, block),
                 db::Error);
}

} // namespace
