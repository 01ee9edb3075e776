// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/DebugBlocks.h"

#include <algorithm>

namespace debugger {
namespace {

// Supplies the PL/SQL blocks and source queries used to drive Oracle's DBMS_DEBUG package, plus a
// few small helpers. The functions return text and run nothing: the caller binds the colon markers
// and executes the result. They keep no state, but the server's debug session does, so it must be
// attached and synchronized before the target can be continued. The namespace ties the pieces
// together: continueBlock reports it, unitNamespace turns it into an enumerator, unitSourceQuery
// picks the source by it, and setBreakpointBlock takes it back as an input.
QString breakFlagText(BreakFlag flag)
{
    switch (flag) {
    case BreakFlag::None:
        return QStringLiteral("0");
    case BreakFlag::AnyCall:
        return QStringLiteral("dbms_debug.break_any_call");
    case BreakFlag::NextLine:
        return QStringLiteral("dbms_debug.break_next_line");
    case BreakFlag::AnyReturn:
        return QStringLiteral("dbms_debug.break_any_return");
    case BreakFlag::Exception:
        return QStringLiteral("dbms_debug.break_exception");
    case BreakFlag::AbortExecution:
        return QStringLiteral("dbms_debug.abort_execution");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast, which then
    // counts as no flag.
    return QStringLiteral("0");
}

} // namespace

// The flag is inserted as the name of a package constant, so the server supplies its value; None
// becomes 0, which lets the target run until a breakpoint or its end. The info_ constants are
// added up into the mask of details wanted in runinf. rsn stays NULL unless the reason is
// reason_exit or reason_knl_exit, so :p_rsn tells the end of a run from a stop. Its text must stay
// equal to normalReason.
QString continueBlock(BreakFlag flag)
{
    return QStringLiteral(" DECLARE "
                          "   runinf SYS.DBMS_DEBUG.runtime_info; "
                          "  ret BINARY_INTEGER; "
                          "  rsn VARCHAR2(10); "
                          " begin ")
        + QStringLiteral("  ret:=SYS.DBMS_DEBUG.CONTINUE(runinf,") + breakFlagText(flag)
        + QStringLiteral(",0+dbms_debug.info_getlineinfo   +dbms_debug.info_getbreakpoint + "
                         "dbms_debug.info_getstackdepth + dbms_debug.info_getoerinfo + 0); ")
        + QStringLiteral("  if runinf.reason = dbms_debug.reason_knl_exit then rsn := 'Normal'; end if;"
                         "  if runinf.reason = dbms_debug.reason_exit then rsn := 'Normal'; end if; "
                         "  select runinf.line#, runinf.program.owner, runinf.program.name, runinf.program.namespace, "
                         "ret, rsn INTO :p_line, :p_owner, :p_name, :p_namespace, :p_retval, :p_rsn from dual; "
                         " END; ");
}

// attach_session is a procedure, so there is no return code to pass back.
QString attachBlock()
{
    return QStringLiteral("begin dbms_debug.attach_session(:p_sid); end;");
}

QString timeoutBlock()
{
    return QStringLiteral("declare ret binary_integer; begin ret := dbms_debug.set_timeout(:p_timeout); end;");
}

// Waits for the target to signal an event. Despite its name, :proginfoP receives the return code
// of synchronize, not the program information, which stays in the block.
QString synchronizeBlock()
{
    return QStringLiteral("declare \n"
                          " runinfo dbms_debug.runtime_info; \n"
                          " ret binary_integer; \n"
                          " begin  ret:=dbms_debug.synchronize(runinfo, 0); select ret into :proginfoP from dual; end; ");
}

QString initialBreakpointBlock()
{
    return QStringLiteral(" DECLARE "
                          " proginf SYS.DBMS_DEBUG.PROGRAM_INFO;"
                          " bnum BINARY_INTEGER; "
                          " ret BINARY_INTEGER; "
                          " begin "
                          "  proginf.Namespace:= dbms_debug.namespace_cursor; "
                          "  proginf.Name:= NULL ; "
                          "  proginf.Owner:= NULL; "
                          "  proginf.DbLink:=NULL; "
                          "  proginf.EntryPointName:=NULL; "
                          "  proginf.Line#:= 1; "
                          "  ret:=SYS.DBMS_DEBUG.SET_BREAKPOINT(proginf,proginf.Line#,bnum,0,1); "
                          " END; ");
}

// The unit is named in the namespace its stop reported; a NULL owner is the test script.
QString setBreakpointBlock()
{
    // descr starts as the unknown-error text and is overwritten for the codes tested below, so an
    // unlisted code keeps its number: 99 would give "Unknown Error 99". New texts must fit its 50
    // characters.
    return QStringLiteral(
        "  declare  "
        "    proginfo dbms_debug.program_info; "
        "    ret      binary_integer;  "
        "    bp       binary_integer; "
        "    descr    varchar2(50); "
        "  begin "
        "    proginfo.name  := :p_name;  proginfo.owner := :p_owner; proginfo.dblink  := null; "
        "    if proginfo.owner is null then proginfo.namespace := dbms_debug.namespace_cursor; "
        "    else proginfo.namespace := :p_namespace; end if; "
        "    proginfo.entrypointname := NULL; "
        "    ret := dbms_debug.set_breakpoint( proginfo, :p_ln, bp); "
        "    descr := 'Unknown Error ' || ret; "
        "    if ret = dbms_debug.success then descr := 'Breakpoint set'; end if;"
        "    if ret = dbms_debug.error_illegal_line then descr := 'Error illegal line'; end if;"
        "    if ret = dbms_debug.error_bad_handle then descr := 'Error bad handle'; end if;"
        "    :p_bp := bp; :p_retDesc := descr; "
        "  end; ");
}

// :p_bp is the number setBreakpointBlock returned. Every code other than success yields the same
// error text.
QString deleteBreakpointBlock()
{
    return QStringLiteral(" declare ret binary_integer; descr varchar2(50); "
                          "  begin  "
                          "    ret := dbms_debug.delete_breakpoint(:p_bp); "
                          "    if ret = dbms_debug.success then descr := 'BreakPoint deleted'; "
                          "    else descr := 'BreakPoint delete error'; "
                          "     end if; "
                          "    :p_retDesc := descr; "
                          " end; ");
}

// Reads the variable in frame 0, the top of the stack. The result and the failures share :p_val,
// and a failure shows only by its leading "Error:". A NULL variable is not a failure: for X the
// text is "  X = NULL".
QString getValueBlock()
{
    return QStringLiteral(
        " declare  ret binary_integer; val varchar2(4000);  frame number; res varchar2(4000); "
        " begin   frame := 0;  ret := dbms_debug.get_value(:p_var,frame,val,null);"
        "    If Ret = dbms_debug.success Then res := val; "
        "    elsif ret = dbms_debug.error_bogus_frame then res := 'Error: frame does not exist'; "
        "    elsif ret = dbms_debug.error_no_debug_info then res := 'Error: Entrypoint has no debug info'; "
        "    elsif ret = dbms_debug.error_no_such_object then "
        "res := 'Error: variable ' || :p_var || ' does not exist in in frame ' || frame; "
        "    elsif ret = dbms_debug.error_unknown_type then "
        "res := 'Error:  The type information in the debug information is illegible'; "
        "    elsif ret = dbms_debug.error_nullvalue then res := '  ' || :p_var || ' = NULL'; "
        "    elsif ret = dbms_debug.error_indexed_table then "
        "res := 'Error: The object is a table, but no index was provided.'; "
        "    Else "
        "      res := 'Error: Unknown'; "
        "    end if; "
        "    :p_val := res; "
        "  end; ");
}

// :p_var is a whole assignment such as "x := 5;", so the messages that embed it show the statement
// and not just a name. Failures come back in :p_val without the "Error:" prefix of getValueBlock,
// so one test cannot serve both.
QString setValueBlock()
{
    return QStringLiteral(
        " declare  ret binary_integer; frame number; res varchar2(4000); "
        " begin   frame := 0;  ret := dbms_debug.set_value(frame,:p_var);"
        "    If Ret = dbms_debug.success Then res := 'Variable Change Made'; "
        "    elsif ret = dbms_debug.error_bogus_frame then res := 'frame does not exist'; "
        "    elsif ret = dbms_debug.error_no_debug_info then res := 'Entrypoint has no debug info'; "
        "    elsif ret = dbms_debug.error_no_such_object then "
        "res := ' variable ' || :p_var || ' does not exist in in frame ' || frame; "
        "    elsif ret = dbms_debug.error_unknown_type then "
        "res := '  The type information in the debug information is illegible'; "
        "    elsif ret = dbms_debug.error_nullvalue then res := '  ' || :p_var || ' = NULL'; "
        "    elsif ret = dbms_debug.error_indexed_table then "
        "res := ' The object is a table, but no index was provided.'; "
        "    Else "
        "      res := ' unknown error'; "
        "    end if; "
        "    :p_val := res; "
        "  end; ");
}

// A stack longer than the 4000 characters of the output ends in "..."; a frame whose source
// line cannot be read still gets its line, with a blank text.
QString backtraceBlock()
{
    // stack_str starts as a blank because an empty string is NULL in PL/SQL, and the length test
    // would then end the loop at once. It is cut at 4001, not 4000, so that a stack that just fits
    // can be told from a longer one: 4200 characters become 4001, the loop ends, and 3997
    // characters plus "..." make 4000. The decode matches source types to the frame's namespace,
    // which keeps a package and its body apart, and rownum = 1 keeps the SELECT INTO to one row.
    return QStringLiteral(
        " DECLARE "
        "  info SYS.DBMS_DEBUG.PROGRAM_INFO; "
        "  stack SYS.DBMS_DEBUG.BACKTRACE_TABLE; "
        "  stack_str varchar2(32767):= ' '; stack_str_single varchar2(32767); "
        "  txt varchar2(4000); "
        "  i number; "
        " begin "
        "  SYS.DBMS_DEBUG.PRINT_BACKTRACE(stack); "
        "  i := stack.first(); "
        "  while i is not null and length(stack_str) <= 4000 loop "
        "     info:=stack(i); txt := ' ';"
        "     if info.LibunitType <> SYS.DBMS_DEBUG.LibunitType_cursor then "
        "         begin "
        "           SELECT nvl(text,' ') into txt from sys.all_source where line = info.Line# "
        "and owner =  info.owner  and name =  info.name and rownum = 1 "
        "and decode(type, 'PACKAGE BODY', dbms_debug.namespace_pkg_body, 'TYPE BODY', dbms_debug.namespace_pkg_body, "
        "'TRIGGER', dbms_debug.namespace_trigger, dbms_debug.namespace_pkgspec_or_toplevel) = info.namespace; "
        "         exception when no_data_found then txt := ' '; "
        "         end; "
        "         stack_str_single := info.Name || '  Line = ' || info.Line# || ': ' || txt; "
        "         stack_str := substr(stack_str || stack_str_single || chr(10), 1, 4001); "
        "     end if;  "
        "     i := stack.next(i); "
        " end loop;  "
        "  if length(stack_str) > 4000 then stack_str := substr(stack_str, 1, 3997) || '...'; end if; "
        "  :p_stack := stack_str; "
        " END; ");
}

// A value that does not convert, or a number other than 2 and 3, gives SpecOrTopLevel: 3 gives
// Trigger, 0 gives SpecOrTopLevel. Testing before the cast keeps numbers without an enumerator out
// of the result.
UnitNamespace unitNamespace(const QVariant& reported)
{
    bool ok = false;
    const int value = reported.toInt(&ok);
    if (ok && (value == int(UnitNamespace::Body) || value == int(UnitNamespace::Trigger)))
        return UnitNamespace(value);
    return UnitNamespace::SpecOrTopLevel;
}

// The type filter separates units that share a name. Without it, ORDER BY line would interleave a
// package with its body, as both number their lines from 1.
QString unitSourceQuery(UnitNamespace space)
{
    const QString head =
        QStringLiteral("SELECT text FROM sys.all_source WHERE owner = :p_owner AND name = :p_name AND ");
    const QString tail = QStringLiteral(" ORDER BY line");
    switch (space) {
    case UnitNamespace::Body:
        return head + QStringLiteral("type IN ('PACKAGE BODY', 'TYPE BODY')") + tail;
    case UnitNamespace::Trigger:
        return head + QStringLiteral("type = 'TRIGGER'") + tail;
    case UnitNamespace::SpecOrTopLevel:
        // Leaves the switch for the last return, which also serves a value outside the
        // enumerators.
        break;
    }
    return head + QStringLiteral("type NOT IN ('PACKAGE BODY', 'TYPE BODY', 'TRIGGER')") + tail;
}

// The text begin p('a'); end; becomes Execute Immediate 'begin p(''a''); end;'. An undoubled quote
// would close the literal early, and the rest of the text would be parsed as part of the wrapper.
QString wrappedTestBlock(const QString& text)
{
    QString converted = text;
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("BEGIN  \n Execute Immediate '") + converted
        + QStringLiteral("';\n EXCEPTION \nWHEN OTHERS THEN RAISE;\n END;");
}

// 0.05 becomes 0.1 and 1.2 becomes 0.8. std::clamp requires the lower limit not to exceed the
// upper one, so keep that when changing the constants.
double clampSplitRatio(double ratio)
{
    return std::clamp(ratio, minSplitRatio, maxSplitRatio);
}

} // namespace debugger
