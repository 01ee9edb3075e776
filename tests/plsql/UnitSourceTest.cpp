// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/UnitCompiler.h"
#include "plsql/UnitSource.h"

#include <gtest/gtest.h>

using namespace plsql;

namespace {

// detectUnit answers with the name and owner exactly as written, quotes and case included:
// Geo."Point" gives owner Geo and the name "Point" still in its quotes. Folding to the
// dictionary's form is a later step, checked below through prepareCompile.
TEST(UnitSource, KindAndNameAreFoundFromTheCreateText)
{
    // A text in which no unit is found expects UnitKind::None with both strings empty; a found
    // unit written without a schema has an empty owner alone.
    struct Case {
        const char* text;
        UnitKind kind;
        const char* name;
        const char* owner;
    };
    // The BODY rows keep the two-word kinds apart from their one-word beginnings: PACKAGE BODY
    // emp_api must give Body and emp_api, not a Package called BODY, and TYPE BODY must hold even
    // with a line break between the words.
    const Case cases[] = {
        {"CREATE OR REPLACE PROCEDURE raise_sal(p NUMBER) AS BEGIN NULL; END;", UnitKind::Procedure, "raise_sal", ""},
        {"create or replace function Get_Name return varchar2 is begin return 'x'; end;", UnitKind::Function,
         "Get_Name", ""},
        {"CREATE OR REPLACE PACKAGE emp_api AS\n  PROCEDURE hire;\nEND;", UnitKind::Package, "emp_api", ""},
        {"CREATE OR REPLACE PACKAGE BODY emp_api AS\n  PROCEDURE hire IS BEGIN NULL; END;\nEND;", UnitKind::Body,
         "emp_api", ""},
        {"CREATE OR REPLACE TYPE BODY point AS MEMBER FUNCTION x RETURN NUMBER IS BEGIN RETURN 1; END; END;",
         UnitKind::TypeBody, "point", ""},
        {"create or replace type\nbody Geo.\"Point\" as end;", UnitKind::TypeBody, "\"Point\"", "Geo"},
        {"CREATE OR REPLACE TYPE point AS OBJECT (x NUMBER)", UnitKind::Type, "point", ""},
        {"CREATE OR REPLACE TRIGGER trg_emp BEFORE INSERT ON emp FOR EACH ROW BEGIN NULL; END;", UnitKind::Trigger,
         "trg_emp", ""},
        {"CREATE OR REPLACE PACKAGE BODY scott.emp_api AS BEGIN NULL; END;", UnitKind::Body, "emp_api", "scott"},
        // blanks, tabs and line breaks between keyword and name count as one separator
        {"CREATE OR REPLACE\nPROCEDURE\t \n  p1\nIS BEGIN NULL; END;", UnitKind::Procedure, "p1", ""},
        // "(" ends the name
        {"CREATE PROCEDURE p2(a IN NUMBER) IS BEGIN NULL; END;", UnitKind::Procedure, "p2", ""},
        // a procedure declaring a local function is still the procedure
        {"CREATE OR REPLACE PROCEDURE outer_p IS\n  FUNCTION inner_f RETURN NUMBER IS BEGIN RETURN 1; END;\n"
         "BEGIN NULL; END;",
         UnitKind::Procedure, "outer_p", ""},
        // a comment above the CREATE does not decide
        {"-- this function returns the total\nCREATE OR REPLACE PROCEDURE total IS BEGIN NULL; END;",
         UnitKind::Procedure, "total", ""},
        // comments between the words hold no name, nor does a commented-out CREATE above
        {"CREATE OR REPLACE PROCEDURE /* keep */ p_cmt IS BEGIN NULL; END;", UnitKind::Procedure, "p_cmt", ""},
        {"CREATE OR REPLACE PACKAGE -- spec\nBODY /* of */ hr.emp_api AS END;", UnitKind::Body, "emp_api", "hr"},
        {"/* CREATE FUNCTION old_f RETURN NUMBER */\nCREATE TRIGGER trg2 BEFORE INSERT ON emp BEGIN NULL; END;",
         UnitKind::Trigger, "trg2", ""},
        // a name at the very end of the text has no separator after it
        {"CREATE OR REPLACE PROCEDURE p3", UnitKind::None, "", ""},
        {"select * from emp", UnitKind::None, "", ""},
        {"", UnitKind::None, "", ""},
    };
    for (const Case& c : cases) {
        // EXPECT failures do not end the loop, so the trace is what tells which text a failure
        // belongs to.
        SCOPED_TRACE(c.text);
        const UnitId unit = detectUnit(QString::fromLatin1(c.text));
        EXPECT_EQ(unit.kind, c.kind);
        EXPECT_EQ(unit.name.name, QLatin1String(c.name));
        EXPECT_EQ(unit.name.owner, QLatin1String(c.owner));
    }
}

TEST(UnitSource, NameAfterKeywordSkipsCommentsAndKeepsTheWrittenCase)
{
    struct Case {
        const char* text;
        const char* keyword;
        const char* name;
    };
    const Case cases[] = {
        {"procedure /* x */ Abc is", "PROCEDURE", "Abc"},
        {"PROCEDURE--note\nAbc is", "procedure", "Abc"},
        {"PROCEDURE/*a\n*b*/Abc(", "procedure", "Abc"},
        {"procedure /* never closed", "PROCEDURE", ""},
        {"a procedure", "PROCEDURE", ""},
        {"procedures Abc ", "PROCEDURE", ""},
        {"PACKAGE BODY pk ", "PACKAGE", "BODY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nameAfterKeyword(QString::fromLatin1(c.text), QString::fromLatin1(c.keyword)).name,
                  QLatin1String(c.name));
    }
}

// The result is the number of line breaks ahead of the first CREATE that stands in code. In "--
// header\n-- recreated daily\nCREATE" it is 2, since neither part of a longer word nor a word in a
// comment counts.
TEST(UnitSource, CurrentLineForCreateCountsTheLinesAboveTheCreateWordOfTheCode)
{
    struct Case {
        const char* text;
        // 0 stands both for a CREATE on the first line and for a text without one; the result
        // alone cannot tell them apart.
        int lines;
    };
    const Case cases[] = {
        {"CREATE OR REPLACE PROCEDURE p IS", 0},
        {"\n\n\ncreate procedure p is", 3},
        {"-- header\n-- recreated daily\nCREATE PROCEDURE p", 2},
        {"/* created by tools\n   on monday */\ncreate or replace procedure p", 2},
        {"-- create the table first\n\nCREATE FUNCTION f RETURN NUMBER", 2},
        {"-- nothing here", 0},
        {"begin null; end;", 0},
        {"", 0},
        {"a\nb\n  Create package x", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrentLineForCreate(QString::fromLatin1(c.text)), c.lines);
    }
}

// CR LF pairs and lone CRs both become one LF. A slash alone on the last line goes together with
// the blanks around it, but the LF before it stays: "END;\r\n/\r\n" ends as "END;\n". The slash
// that closes a comment, a division at a line's end and a slash between two units must survive.
TEST(UnitSource, StatementGetsLineFeedsAndLosesOnlyATrailingRunSlash)
{
    struct Case {
        const char* source;
        const char* statement;
    };
    const Case cases[] = {
        {"CREATE PROCEDURE p IS\r\nBEGIN NULL; END;\r\n/\r\n", "CREATE PROCEDURE p IS\nBEGIN NULL; END;\n"},
        {"CREATE PROCEDURE p IS\rBEGIN NULL; END;\n  /  ", "CREATE PROCEDURE p IS\nBEGIN NULL; END;\n"},
        {"CREATE PROCEDURE p IS BEGIN NULL; END; /* done */", "CREATE PROCEDURE p IS BEGIN NULL; END; /* done */"},
        {"CREATE PROCEDURE p IS BEGIN x := 4 /\n2; END;", "CREATE PROCEDURE p IS BEGIN x := 4 /\n2; END;"},
        {"CREATE PROCEDURE p IS BEGIN NULL; END;\n/\nCREATE PROCEDURE q IS BEGIN NULL; END;",
         "CREATE PROCEDURE p IS BEGIN NULL; END;\n/\nCREATE PROCEDURE q IS BEGIN NULL; END;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Owner and third argument are the same here, so no schema is written into the text and
        // the comparison sees the line ends and the slash alone.
        EXPECT_EQ(prepareCompile(QString::fromLatin1(c.source), "SCOTT", "SCOTT").statement,
                  QLatin1String(c.statement));
    }
}

// An owner in the text wins over the one passed in: hr.p with SCOTT stays as written and is looked
// up as HR and P. Otherwise the owner is inserted right before the name, after any comment, unless
// it equals the third argument regardless of case, as "scott" does.
TEST(UnitSource, UnitOfAnotherSchemaIsQualifiedWithItsOwner)
{
    struct Case {
        const char* source;
        const char* owner;
        const char* statement;
        // The dictionary forms carry no quotes: unquoted names are folded to upper case, while
        // "MixedCase" keeps its case. The passed owner is folded too, so Odd"Owner becomes
        // ODD"OWNER, and in the statement it needs quotes with the inner one doubled.
        const char* dictOwner;
        const char* dictName;
    };
    const Case cases[] = {
        {"CREATE OR REPLACE PACKAGE BODY emp_api AS BEGIN NULL; END;", "HR",
         "CREATE OR REPLACE PACKAGE BODY HR.emp_api AS BEGIN NULL; END;", "HR", "EMP_API"},
        {"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;", "scott",
         "CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;", "SCOTT", "P"},
        {"CREATE OR REPLACE PROCEDURE hr.p IS BEGIN NULL; END;", "SCOTT",
         "CREATE OR REPLACE PROCEDURE hr.p IS BEGIN NULL; END;", "HR", "P"},
        {"CREATE OR REPLACE PROCEDURE /* keep */ p_cmt IS BEGIN NULL; END;", "HR",
         "CREATE OR REPLACE PROCEDURE /* keep */ HR.p_cmt IS BEGIN NULL; END;", "HR", "P_CMT"},
        {"CREATE OR REPLACE PROCEDURE \"MixedCase\" IS BEGIN NULL; END;", "Odd\"Owner",
         "CREATE OR REPLACE PROCEDURE \"ODD\"\"OWNER\".\"MixedCase\" IS BEGIN NULL; END;", "ODD\"OWNER", "MixedCase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const CompileRequest request = prepareCompile(QString::fromLatin1(c.source), QString::fromLatin1(c.owner), "SCOTT");
        EXPECT_EQ(request.statement, QLatin1String(c.statement));
        EXPECT_EQ(request.owner, QLatin1String(c.dictOwner));
        EXPECT_EQ(request.name, QLatin1String(c.dictName));
    }
}

// Both arrows return the row under the cursor first and move afterwards, so turning round after E2
// gives E3, where next had left the cursor, and not E1. Stepping back beyond E1 gives nothing
// once, and next then starts at E1 again.
TEST(UnitSource, ErrorArrowsShowTheRowUnderTheCursorThenMove)
{
    ErrorNavigator errors({{"E1", 1, 1}, {"E2", 2, 1}, {"E3", 3, 1}}, 0);
    const auto text = [](const std::optional<CompileError>& e) { return e ? e->text : QStringLiteral("-"); };
    // the compile shows E1 through next; then: next, previous, previous, previous, previous, next
    QStringList seen;
    // Each call moves the cursor, so their order matters; since C++17 the operands of chained <<
    // are evaluated from left to right.
    seen << text(errors.next()) << text(errors.next()) << text(errors.previous()) << text(errors.previous())
         << text(errors.previous()) << text(errors.previous()) << text(errors.next());
    EXPECT_EQ(seen, (QStringList{"E1", "E2", "E3", "E2", "E1", "-", "E1"}));

    // Without errors both directions give an empty optional, so callers must test the result
    // before reading it.
    ErrorNavigator none;
    EXPECT_FALSE(none.next());
    EXPECT_FALSE(none.previous());
}

TEST(UnitSource, ErrorPaneTextNamesTheEditorLine)
{
    ErrorNavigator errors({{"PLS-00103: Encountered the symbol", 2, 7}}, 3);
    const CompileError e = *errors.next();
    // The error's line counts from the start of the compiled text, and the 3 given to the
    // navigator is added to it: 2 + 3 = 5. The column, 7, is not shifted.
    EXPECT_EQ(errorPaneText(e, errors.editorLine(e)),
              QStringLiteral("Line 5  Column  7 Error:  PLS-00103: Encountered the symbol\n"));
}

} // namespace
