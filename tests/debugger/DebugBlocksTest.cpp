// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/DebugBlocks.h"
#include "debugger/RunWindowBase.h"
#include "platform/CodeEditor.h"

#include <QSplitter>

#include <gtest/gtest.h>

using namespace debugger;

// The block is compared character for character, and only the break flag between the two fixed
// halves varies.
TEST(ContinueBlock, CarriesTheBreakFlagOfEachCommandAndTheFourInformationFlags)
{
    const QString prefix = QStringLiteral(
        " DECLARE    runinf SYS.DBMS_DEBUG.runtime_info;   ret BINARY_INTEGER;   rsn VARCHAR2(10);  begin "
        "  ret:=SYS.DBMS_DEBUG.CONTINUE(runinf,");
    // It opens with a comma because the flag just before it is the second argument of CONTINUE;
    // the sum of information flags is the third. Both exit reasons set rsn to 'Normal', and for
    // any other reason it stays null.
    const QString suffix = QStringLiteral(
        ",0+dbms_debug.info_getlineinfo   +dbms_debug.info_getbreakpoint + dbms_debug.info_getstackdepth + "
        "dbms_debug.info_getoerinfo + 0);   if runinf.reason = dbms_debug.reason_knl_exit then rsn := 'Normal'; "
        "end if;  if runinf.reason = dbms_debug.reason_exit then rsn := 'Normal'; end if;   select runinf.line#, "
        "runinf.program.owner, runinf.program.name, runinf.program.namespace, ret, rsn INTO :p_line, :p_owner, "
        ":p_name, :p_namespace, :p_retval, :p_rsn from dual;  END; ");
    // None still needs a text, "0", because the argument cannot be left empty.
    const std::pair<BreakFlag, const char*> cases[] = {
        {BreakFlag::None, "0"},
        {BreakFlag::AnyCall, "dbms_debug.break_any_call"},
        {BreakFlag::NextLine, "dbms_debug.break_next_line"},
        {BreakFlag::AnyReturn, "dbms_debug.break_any_return"},
        {BreakFlag::Exception, "dbms_debug.break_exception"},
        {BreakFlag::AbortExecution, "dbms_debug.abort_execution"},
    };
    for (const auto& [flag, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(continueBlock(flag), prefix + QLatin1String(text) + suffix);
    }
}

TEST(DebugBlocks, AssignEachOutputMarkerOnce)
{
    const std::pair<QString, QStringList> blocks[] = {
        {getValueBlock(), {":p_val"}},
        {setValueBlock(), {":p_val"}},
        {setBreakpointBlock(), {":p_bp", ":p_retDesc"}},
        {deleteBreakpointBlock(), {":p_retDesc"}},
        {backtraceBlock(), {":p_stack"}},
    };
    for (const auto& [block, outputs] : blocks) {
        for (const QString& output : outputs) {
            SCOPED_TRACE(output.toStdString());
            // Counting the marker together with " :=" finds assignments only, so a marker that is
            // merely read does not count. Both a missing and a doubled assignment fail.
            EXPECT_EQ(block.count(output + QStringLiteral(" :=")), 1) << block.toStdString();
        }
    }
}

// The program's name comes from a bind in every case. The owner picks the namespace: a null owner
// means the cursor namespace, any other takes the one passed as :p_namespace.
TEST(DebugBlocks, SetBreakpointNamesTheUnitInItsNamespaceInsteadOfAnEmptyProgram)
{
    const QString block = setBreakpointBlock();
    EXPECT_TRUE(block.contains(QStringLiteral("proginfo.name  := :p_name;  proginfo.owner := :p_owner;")));
    EXPECT_TRUE(block.contains(QStringLiteral("if proginfo.owner is null then proginfo.namespace := "
                                              "dbms_debug.namespace_cursor;     else proginfo.namespace := "
                                              ":p_namespace; end if;")));
    EXPECT_FALSE(block.contains(QStringLiteral("proginfo.name  := NULL")));
}

// A cut stack keeps 3997 characters and gains three dots, 4000 in all. Where a source line cannot
// be found, its text becomes a single blank, so the missing row does not end the backtrace.
TEST(DebugBlocks, BacktraceEndsALongStackInDotsAndToleratesUnreadableSource)
{
    const QString block = backtraceBlock();
    EXPECT_TRUE(block.contains(QStringLiteral("substr(stack_str, 1, 3997) || '...'")));
    EXPECT_TRUE(block.contains(QStringLiteral("exception when no_data_found then txt := ' ';")));
}

TEST(UnitNamespace, BodiesAndTriggersAreTheirOwnAndAnythingElseIsTopLevel)
{
    // Only 2 and 3 have a namespace of their own. 1, 0 and a null value all fall to
    // SpecOrTopLevel.
    const std::pair<QVariant, UnitNamespace> cases[] = {
        {2, UnitNamespace::Body},           {3, UnitNamespace::Trigger}, {1, UnitNamespace::SpecOrTopLevel},
        {0, UnitNamespace::SpecOrTopLevel}, {QVariant(), UnitNamespace::SpecOrTopLevel},
    };
    for (const auto& [reported, expected] : cases)
        EXPECT_EQ(unitNamespace(reported), expected) << reported.toString().toStdString();
}

TEST(WrappedTestBlock, RunsTheTextAsOneDynamicStatementWithQuotesDoubled)
{
    // The text ends up inside a string literal, where a single quote would close it, so each one
    // is doubled: 'it''s' becomes ''it''''s''. Line ends of \r\n become plain \n.
    EXPECT_EQ(wrappedTestBlock(QStringLiteral("begin\r\n  p('it''s', 'x');\r\nend;")),
              QStringLiteral("BEGIN  \n Execute Immediate 'begin\n  p(''it''''s'', ''x'');\nend;';\n EXCEPTION \n"
                             "WHEN OTHERS THEN RAISE;\n END;"));
}

TEST(SplitRatio, StaysWithinItsLimits)
{
    // The limits are not symmetrical: the ratio may fall to 0.1 but rise only to 0.8.
    EXPECT_DOUBLE_EQ(clampSplitRatio(0.05), 0.1);
    EXPECT_DOUBLE_EQ(clampSplitRatio(0.5), 0.5);
    EXPECT_DOUBLE_EQ(clampSplitRatio(0.95), 0.8);
}

TEST(SplitRatio, ADragBeyondTheLimitsIsPulledBack)
{
    QSplitter splitter(Qt::Vertical);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // Without this, a pane dragged below its minimum could collapse to nothing.
    splitter.setChildrenCollapsible(false);
    splitter.resize(200, 1000);
    splitter.show();
    splitter.setSizes({950, 50});
    // The panes stand at 950 to 50, a ratio of about 0.95, which is pulled back to 0.8. The
    // splitter itself must move too; the one pixel allowed below covers rounding to whole pixels.
    EXPECT_NEAR(clampSplitter(splitter, 0.5), 0.8, 1e-9);
    EXPECT_LE(splitter.sizes()[0], int(0.8 * (splitter.sizes()[0] + splitter.sizes()[1])) + 1);
    splitter.setSizes({500, 500});
    // A ratio within the limits is returned as it stands: 0.5 from the panes, not the 0.8 passed
    // in. The tolerance is wider because the sizes are whole pixels.
    EXPECT_NEAR(clampSplitter(splitter, 0.8), 0.5, 0.01);
}

TEST(LineSelection, SelectsOneLineOrAHundredCharactersWithoutALineEnd)
{
    const QString text = QStringLiteral("1:\tbegin\n2:\t  x := 1;\n3:\tend;");
    struct Case {
        int line;
        int start;
        int length;
    };
    const Case cases[] = {{1, 0, 8}, {2, 9, 12}, {3, 22, 100}, {9, int(text.size()), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LineSelection selection = lineSelection(text, c.line);
        EXPECT_EQ(selection.start, c.start);
        EXPECT_EQ(selection.length, c.length);
    }
}

TEST(CodeEditorLineMarks, MarkUnmarkAndClearByCode)
{
    platform::CodeEditor editor;
    editor.setText(QStringLiteral("a\nb\nc\n"));
    editor.setCursorPosition(1, 0);
    EXPECT_TRUE(editor.executeLineMarkCommand(platform::CodeEditor::markCaretLineCode));
    editor.setCursorPosition(2, 0);
    editor.executeLineMarkCommand(platform::CodeEditor::markCaretLineCode);
    EXPECT_TRUE(editor.isLineMarked(1));
    EXPECT_TRUE(editor.isLineMarked(2));
    editor.executeLineMarkCommand(platform::CodeEditor::unmarkCaretLineCode);
    EXPECT_TRUE(editor.isLineMarked(1));
    EXPECT_FALSE(editor.isLineMarked(2));
    editor.executeLineMarkCommand(platform::CodeEditor::clearLineMarksCode);
    EXPECT_FALSE(editor.isLineMarked(1));
    // The return value tells whether the editor took the code as a line mark command; this one it
    // does not.
    EXPECT_FALSE(editor.executeLineMarkCommand(252));
}

TEST(CodeEditorCaretWord, TakesOracleWordCharactersAndIsEmptyBetweenWords)
{
    platform::CodeEditor editor;
    editor.setText(QStringLiteral("x := v$count# + 1;"));
    // Column 8 lies inside v$count#, which spans columns 5 to 12, so the word must be found in
    // both directions and across $ and #. Column 2 has a blank before it and a colon after it, so
    // there is no word to take.
    editor.setCursorPosition(0, 8);
    EXPECT_EQ(editor.caretWord(), QStringLiteral("v$count#"));
    editor.setCursorPosition(0, 2);
    EXPECT_EQ(editor.caretWord(), QString());
}
