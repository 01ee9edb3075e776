// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The PL/SQL texts the debugger, the profiler and the trace send, built without a window.
// Each block assigns each output marker once: our command layer binds every marker, and a
// repeated output would take only its last marker's value.
namespace debugger {

// The break flag of one continue command.
enum class BreakFlag { None, AnyCall, NextLine, AnyReturn, Exception, AbortExecution };

// The CONTINUE block; outputs :p_line, :p_owner, :p_name, :p_namespace, :p_retval, :p_rsn in
// that order.
QString continueBlock(BreakFlag flag);
// The end-of-run reason the continue block reports; compared case-sensitively.
inline const QString normalReason = QStringLiteral("Normal");

QString attachBlock();                 // input :p_sid
// How long the server lets the debug session wait for the target before the call fails.
QString timeoutBlock();                // input :p_timeout (seconds)
constexpr int debugTimeoutSeconds = 300;
QString synchronizeBlock();            // output :proginfoP
QString initialBreakpointBlock();      // no parameters
// Inputs :p_owner, :p_name (NULL for the test script), :p_namespace, :p_ln; outputs :p_bp,
// :p_retDesc.
QString setBreakpointBlock();
QString deleteBreakpointBlock();       // input :p_bp; output :p_retDesc
QString getValueBlock();               // input :p_var; output :p_val
QString setValueBlock();               // input :p_var (the assignment); output :p_val
QString backtraceBlock();              // output :p_stack

// The namespaces DBMS_DEBUG files a stored unit under: a trigger and a procedure, or a type
// and its body, may share a name.
enum class UnitNamespace { SpecOrTopLevel = 1, Body = 2, Trigger = 3 };
// The namespace a stop reports; anything unknown reads as a spec or top-level unit.
UnitNamespace unitNamespace(const QVariant& reported);
// The unit's source lines in line order (binds :p_owner, :p_name).
QString unitSourceQuery(UnitNamespace space);

// The user's text as one dynamic statement of the profiler's and the trace's wrapper block:
// CR LF becomes LF and every single quote is doubled inside the literal.
QString wrappedTestBlock(const QString& text);

// The share of the window a splitter gives its upper part, kept within these limits.
constexpr double minSplitRatio = 0.1;
constexpr double maxSplitRatio = 0.8;
double clampSplitRatio(double ratio);

} // namespace debugger
