// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The statements of the describe window's object toolbars. Names go into DDL as
// Module1::quoteIdentifier gives them; values of package calls are binds (:name, :grp).
namespace describe::statements {

// owner.name, each part quoted as needed.
QString qualified(const QString& owner, const QString& name);

// DROP <typeWord> owner.name, e.g. DROP TABLE.
QString drop(const QString& typeWord, const QString& owner, const QString& name);
// ALTER <typeWord> owner.name <action>, e.g. ALTER TRIGGER ... ENABLE.
QString alter(const QString& typeWord, const QString& owner, const QString& name, const QString& action);
// DROP SYNONYM, or DROP PUBLIC SYNONYM when the owner is PUBLIC.
QString dropSynonym(const QString& owner, const QString& name);
// ALTER TABLE owner.table <action> CONSTRAINT name, action DROP, ENABLE or DISABLE.
QString constraintChange(const QString& owner, const QString& table, const QString& action, const QString& constraint);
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

} // namespace describe::statements
