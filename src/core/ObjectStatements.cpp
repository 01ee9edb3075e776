// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ObjectStatements.h"

#include "core/SqlRoutines.h"

#include <QRegularExpression>

#include <algorithm>

namespace objectactions::sql {

// Quotes each part on its own, so the dot stays a separator between schema and object. With the
// schema spelled out, a statement reaches the owner's object even when the session user has one of
// the same name.
QString qualified(const QString& owner, const QString& name)
{
    return Module1::quoteIdentifier(owner) + QLatin1Char('.') + Module1::quoteIdentifier(name);
}

// Only the names are quoted; `typeWord` goes into the statement as raw SQL, so it must be a
// keyword such as INDEX and not text that needs quoting.
QString drop(const QString& typeWord, const QString& owner, const QString& name)
{
    return QStringLiteral("DROP ") + typeWord + QLatin1Char(' ') + qualified(owner, name);
}

QString alter(const QString& typeWord, const QString& owner, const QString& name, const QString& action)
{
    return QStringLiteral("ALTER ") + typeWord + QLatin1Char(' ') + qualified(owner, name) + QLatin1Char(' ') + action;
}

QString dropSynonym(const QString& owner, const QString& name)
{
    // A public synonym has no schema to name.
    if (owner == QLatin1String("PUBLIC"))
        return QStringLiteral("DROP PUBLIC SYNONYM ") + Module1::quoteIdentifier(name);
    return drop(QStringLiteral("SYNONYM"), owner, name);
}

// A link name may hold dots and an @ of its own, and quoting a part that needs none would change
// nothing but the look, so a name like SALES.WORLD@HQ is split into SALES, WORLD and HQ and
// returned as it stands when quoteIdentifier leaves all three unchanged. An empty part, as in
// A..B, or one that needs quotes has the whole name quoted as one identifier.
QString linkName(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[.@]"));
    const QStringList parts = name.split(separators);
    const bool plain = std::ranges::all_of(
        parts, [](const QString& part) { return !part.isEmpty() && Module1::quoteIdentifier(part) == part; });
    return plain ? name : Module1::quoteIdentifier(name);
}

// Takes no owner because Oracle would read a schema prefix as part of the link's own dotted name.
// The caller must therefore settle whose link it is beforehand.
QString dropDatabaseLink(const QString& name, bool isPublic)
{
    return (isPublic ? QStringLiteral("DROP PUBLIC DATABASE LINK ") : QStringLiteral("DROP DATABASE LINK "))
        + linkName(name);
}

// Returns search_condition rather than filtering on it: the column is a LONG, which a WHERE clause
// cannot test, so isNotNullCheck has to judge the fetched rows.
QString changeableConstraintsSql()
{
    // Constraints declared on views (also P, U and R ones) cannot be enabled; a table dropped
    // into the recycle bin keeps its constraints under BIN$ names.
    return QStringLiteral("SELECT c.constraint_name, c.table_name, c.constraint_type, c.search_condition "
                          "FROM sys.all_constraints c WHERE c.owner = :owner AND c.constraint_type NOT IN ('V', 'O') "
                          "AND c.table_name NOT LIKE 'BIN$%' AND c.table_name IN "
                          "(SELECT t.table_name FROM sys.all_tables t WHERE t.owner = :owner)");
}

// The pattern is anchored at both ends: "QTY" IS NOT NULL matches, while "QTY" IS NOT NULL AND
// "QTY" > 0 remains an ordinary check. A doubled quote inside the column name is accepted.
bool isNotNullCheck(const QString& constraintType, const QString& searchCondition)
{
    static const QRegularExpression notNull(QStringLiteral("^\\s*\"([^\"]|\"\")+\"\\s+IS\\s+NOT\\s+NULL\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return constraintType == QLatin1String("C") && notNull.match(searchCondition).hasMatch();
}

// SESSION_USER stays the logged-in user even after ALTER SESSION SET CURRENT_SCHEMA.
QString sessionUserSql()
{
    return QStringLiteral("SELECT sys_context('USERENV', 'SESSION_USER') FROM dual");
}

QString constraintChange(const QString& owner, const QString& table, const QString& action, const QString& constraint)
{
    return alter(QStringLiteral("TABLE"), owner, table,
                 action + QStringLiteral(" CONSTRAINT ") + Module1::quoteIdentifier(constraint));
}

// INCLUDING CONTENTS lets a tablespace that still holds objects be dropped. Without CASCADE
// CONSTRAINTS, Oracle refuses when foreign keys from tables outside it reference keys inside.
QString dropTablespace(const QString& name)
{
    return QStringLiteral("DROP TABLESPACE ") + Module1::quoteIdentifier(name) + QStringLiteral(" INCLUDING CONTENTS");
}

QString coalesceTablespace(const QString& name)
{
    return QStringLiteral("ALTER TABLESPACE ") + Module1::quoteIdentifier(name) + QStringLiteral(" COALESCE");
}

QString dropRollbackSegment(const QString& name)
{
    return QStringLiteral("DROP ROLLBACK SEGMENT ") + Module1::quoteIdentifier(name);
}

QString queueBlock(int button)
{
    // The Boolean arguments go through int_to_bool: a bind cannot carry a PL/SQL BOOLEAN.
    static constexpr const char* calls[] = {
        "dbms_aqadm.drop_queue(queue_name => :name)",
        "dbms_aqadm.start_queue(queue_name => :name, ENQUEUE => sys.diutil.int_to_bool(1), "
        "DEQUEUE => sys.diutil.int_to_bool(0))",
        "dbms_aqadm.stop_queue(queue_name => :name, ENQUEUE => sys.diutil.int_to_bool(1), "
        "DEQUEUE => sys.diutil.int_to_bool(0), WAIT => sys.diutil.int_to_bool(1))",
        "dbms_aqadm.start_queue(queue_name => :name, ENQUEUE => sys.diutil.int_to_bool(0), "
        "DEQUEUE => sys.diutil.int_to_bool(1))",
        "dbms_aqadm.stop_queue(queue_name => :name, ENQUEUE => sys.diutil.int_to_bool(0), "
        "DEQUEUE => sys.diutil.int_to_bool(1), WAIT => sys.diutil.int_to_bool(1))",
    };
    // Must come before the lookup, since button 2 maps to index 0 and button 6 to index 4. Any
    // other button gives an empty string, not a block to run.
    if (button < 2 || button > 6)
        return {};
    return QStringLiteral("BEGIN ") + QLatin1String(calls[button - 2]) + QStringLiteral("; END;");
}

namespace {

QString resourceManagerCall(const char* call)
{
    return QStringLiteral("BEGIN dbms_resource_manager.") + QLatin1String(call) + QStringLiteral("; END;");
}

} // namespace

QString createPendingArea()
{
    return resourceManagerCall("create_pending_area");
}

// The group travels as the bind :grp, a string value, so it is not passed through quoteIdentifier.
QString deleteConsumerGroup()
{
    return resourceManagerCall("delete_consumer_group(consumer_group => :grp)");
}

QString validatePendingArea()
{
    return resourceManagerCall("validate_pending_area");
}

QString submitPendingArea()
{
    return resourceManagerCall("submit_pending_area");
}

// runInPendingArea sends this after a failed step, because an area left open would make the next
// create_pending_area fail.
QString clearPendingArea()
{
    return resourceManagerCall("clear_pending_area");
}

} // namespace objectactions::sql
