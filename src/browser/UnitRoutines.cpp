// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/UnitRoutines.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"

namespace browser {

namespace {

// Supplies starting texts for new PL/SQL units, the ALTER statements that recompile a unit, and
// the server's errors for it as plain text. The compile statements are only built here, and the
// caller runs them in list order. unitErrorLines does query the server, through the connection it
// is given, and reads what the dictionary holds at that moment, so it belongs after the compile.
QString lines(std::initializer_list<const char*> texts)
{
    QStringList all;
    for (const char* text : texts)
        all << QLatin1String(text);
    return all.join(QLatin1Char('\n'));
}

} // namespace

QString unitTemplate(UnitTemplate unit)
{
    // There is no default, so a compiler can warn when a new enumerator lacks a case.
    switch (unit) {
    case UnitTemplate::Function:
        return lines({"CREATE OR REPLACE FUNCTION <func_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::Procedure:
        return lines({"CREATE OR REPLACE PROCEDURE <proc_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::Package:
        return lines({"CREATE OR REPLACE PACKAGE <package_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::PackageSpec:
        // A specification has no BEGIN; an empty line keeps its place, so the text still has five
        // lines.
        return lines({"CREATE OR REPLACE PACKAGE <package_name> ", "AS", "", "<< put your code here >> ", "END;"});
    case UnitTemplate::PackageBody:
        return lines(
            {"CREATE OR REPLACE PACKAGE BODY <package_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::Type: return QStringLiteral("CREATE OR REPLACE TYPE <type_name> ");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QStringList compileStatements(const QString& keyword, const QString& owner, const QString& name, bool withBody)
{
    const QString target = Module1::quoteIdentifier(owner) + QLatin1Char('.') + Module1::quoteIdentifier(name);
    // PACKAGE with withBody gives two statements, COMPILE and then COMPILE BODY; any other keyword
    // gives just the first.
    QStringList statements{QStringLiteral("ALTER ") + keyword + QStringLiteral("  ") + target
                           + QStringLiteral("  COMPILE")};
    // The comparison is case-sensitive, so the keyword must come in capitals for the body to be
    // added.
    if (withBody && keyword == QLatin1String("PACKAGE"))
        statements << QStringLiteral("ALTER ") + keyword + QStringLiteral("  ") + target + QStringLiteral("  COMPILE BODY");
    return statements;
}

QString unitErrorLines(const db::ConnectionPtr& conn, const QString& owner, const QString& name,
                       const QString& linePrefix, int dba)
{
    // A view name cannot be a bind variable, so it is put in through %1 from two fixed texts,
    // while name and owner are bound. Both are compared exactly, so they must have the case the
    // dictionary stores.
    const auto rows = Module1::openQuery(
        QStringLiteral("select text,line,position  from %1 e where e.name = :name and e.owner = :owner")
            .arg(dba != 0 ? QStringLiteral("sys.DBA_ERRORS") : QStringLiteral("sys.ALL_ERRORS")),
        conn, {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}});
    QString text;
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        text += linePrefix + QStringLiteral("Line ") + Module1::valueText(rows->value(r, 1))
            + QStringLiteral("  Column  ") + Module1::valueText(rows->value(r, 2)) + QStringLiteral(" Error:  ")
            + Module1::valueText(rows->value(r, 0)) + QLatin1Char('\n');
    }
    return text;
}

} // namespace browser
