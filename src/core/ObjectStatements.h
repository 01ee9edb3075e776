// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The statements of the object toolbars. Names go into DDL as
// Module1::quoteIdentifier gives them; values of package calls are binds (:name, :grp).
namespace objectactions::sql {

// owner.name, each part quoted as needed.
QString qualified(const QString& owner, const QString& name);

// DROP <typeWord> owner.name, e.g. DROP TABLE.
QString drop(const QString& typeWord, const QString& owner, const QString& name);
// ALTER <typeWord> owner.name <action>, e.g. ALTER TRIGGER ... ENABLE.
QString alter(const QString& typeWord, const QString& owner, const QString& name, const QString& action);
// DROP SYNONYM owner.name, or DROP PUBLIC SYNONYM name when the owner is PUBLIC.
QString dropSynonym(const QString& owner, const QString& name);
// A database link's name as a statement takes it: plain words joined by dots (and an @) stand
// as they are, any other name is quoted whole.
QString linkName(const QString& name);
// DROP [PUBLIC] DATABASE LINK name: a link's name takes no schema.
QString dropDatabaseLink(const QString& name, bool isPublic);
// ALTER TABLE owner.table <action> CONSTRAINT name, action DROP, ENABLE or DISABLE.
QString constraintChange(const QString& owner, const QString& table, const QString& action, const QString& constraint);
// The constraints an all-constraints change may touch, the owner bound as :owner: name, table,
// type and search condition of each constraint on the owner's tables, leaving out the
// constraints of views and of tables in the recycle bin.
QString changeableConstraintsSql();
// True for the check Oracle makes of a NOT NULL column: a search condition "COL" IS NOT NULL.
bool isNotNullCheck(const QString& constraintType, const QString& searchCondition);
// The session's user.
QString sessionUserSql();

QString dropTablespace(const QString& name);
QString coalesceTablespace(const QString& name);
QString dropRollbackSegment(const QString& name);

// The queue toolbar's block of button 2 (drop) to 6 (stop dequeue), the queue bound as :name;
// empty for any other button.
QString queueBlock(int button);

// The Resource Manager blocks, each run alone; the group is bound as :grp.
QString createPendingArea();
QString deleteConsumerGroup();
QString validatePendingArea();
QString submitPendingArea();
QString clearPendingArea();

} // namespace objectactions::sql
