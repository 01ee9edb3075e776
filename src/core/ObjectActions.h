// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "platform/Ui.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTreeWidgetItem;
class QWidget;

// The object actions both schema windows offer on their type toolbars: the questions, the
// statements on the owner's objects and the reports of what was refused. Each window gives
// its selection and refills its own lists.
namespace objectactions {

// The window the toolbars stand in.
class ObjectActionHost {
public:
    virtual ~ObjectActionHost() = default;
    virtual db::ConnectionPtr actionConnection() const = 0;
    // The parent of the questions and reports.
    virtual QWidget* actionWidget() = 0;
    // The schema whose objects the lists show.
    virtual QString actionSchema() const = 0;
};

// Whose a listed synonym or database link is, as far as the list tells.
enum class ListedOwner { Unknown, Schema, Public };

// Whose the listed synonym or link `item` is, from its picture: `publicPicture` is PUBLIC's.
// Unknown without an item.
ListedOwner listedOwner(const QTreeWidgetItem* item, int publicPicture);

class ObjectActions {
public:
    explicit ObjectActions(ObjectActionHost& host)
        : m_host(host)
    {
    }

    // A question with the question icon; true on Yes (or OK).
    bool ask(const QString& text, const QString& title = {},
             platform::ui::Buttons buttons = platform::ui::Buttons::YesNo);
    // False when pending work is not to be committed by the action.
    bool mayRunDdl(const QString& actionText);
    // Runs one statement under the wait cursor unless pending work is not to be committed;
    // true when it ran. A refused statement throws.
    bool runDdl(const QString& actionText, const QString& sql);
    // One statement per name, going on past refusals, which show together at the end; Stop in
    // the wait box ends the run, and the same message says where.
    void runEach(const QStringList& names, const std::function<QString(const QString&)>& statementFor);

    // Asks `question` ("Drop <typeWord>  owner.name?" when empty) and drops the schema's
    // object. Shows a refusal; true when dropped.
    bool dropOwned(const QString& typeWord, const QString& name, const QString& question = {},
                   const QString& title = {});
    // The same for an object outside any schema (a directory): the bare name.
    bool dropUnowned(const QString& typeWord, const QString& name);
    // The materialized view toolbar: 1 says create is not there, 2 drops the selected one
    // (asked). True when the list is due a refill.
    bool pressMaterializedViewButton(int button, const QString& selected);
    // A PUBLIC synonym is dropped as one, any other as the schema's.
    bool dropSynonym(const QString& name, ListedOwner owner);
    // A link's name takes no schema: a PUBLIC link is dropped as one, a private link only
    // when it is the session user's own; another schema's is refused with the reason. When the
    // list does not tell whose the link is and the schema and PUBLIC both have one of that
    // name, the user is asked which one is meant.
    bool dropDatabaseLink(const QString& name, ListedOwner owner);
    // Asks about the schema's tables, naming them (their count when many), and drops them in
    // turn; the first refusal stops the drops and throws. False when declined.
    bool dropTables(const QStringList& names);
    // Asks "Are you sure about truncating <owner>.<table>?" and truncates the schema's table.
    void truncateTable(const QString& name);
    // The table toolbar's dialogs on the schema's table, each given owner.table: 3 analyze,
    // 4 add a constraint (the table fixed), 5 grant, 6 create an index, 8 rename. False for
    // any other button.
    bool openTableDialog(int button, const QString& table);
    // Asks "Do you want to drop the sequence <owner>.<name>?" and drops the schema's sequence; true
    // when dropped.
    bool dropSequence(const QString& name);

    // The table of a constraint of `owner`; empty when the dictionary has none.
    QString constraintTable(const QString& owner, const QString& constraint);
    // ALTER TABLE owner.table <action> CONSTRAINT name; throws when the table is not found.
    QString constraintStatement(const QString& constraint, const QString& action);
    // The constraint toolbar: 1 the create dialog, 2 drop (asked), 3 enable and 4 disable the
    // selected constraint, 5 enable and 6 disable all listed ones.
    void pressConstraintButton(int button, const QString& selected, const QStringList& listed);
    // Enables or disables the listed constraints that can be: NOT NULL checks, the
    // constraints of views and those of tables in the recycle bin are left alone. Asks first,
    // naming how many. Foreign keys are disabled first and enabled last, so a key they
    // reference is never in their way; refusals show at the end.
    void changeAllConstraints(const QStringList& listed, bool enable);
    // Enables or disables the listed triggers (those of tables in the recycle bin left
    // alone); disabling asks first, naming how many. Refusals show at the end.
    void changeAllTriggers(const QStringList& listed, bool enable);

    // The rollback segment toolbar: 1 the create dialog, 2 drop (asked), 3 online, 4 offline.
    void pressRollbackSegmentButton(int button, const QString& selected);
    // The tablespace toolbar: 1 drop (asked), 2 says create is not there, 3 the rename dialog,
    // 4 coalesce (asked), 5 the objects stored in it, from the DBA_ views with `dbaViews`.
    // True when the tablespace list is due a refill.
    bool pressTablespaceButton(int button, const QString& selected, bool dbaViews);
    // Asks "Do you want to drop the tablespace <name> with all its contents?" and drops it.
    bool dropTablespace(const QString& name);
    // The tables, indexes and partitions stored in the tablespace, in their viewer; says so
    // when there are none.
    void showTablespaceObjects(const QString& name, bool dbaViews);
    // Asks `question` (OK and Cancel) and drops the schema's views in turn; the first refusal
    // stops the drops and throws. False when declined.
    bool dropViews(const QStringList& names, const QString& question);
    // Asks "Recompile <keyword>  owner.name?" about the schema's unit. Yes compiles it (and a
    // package's body after it with `withBody`) unless pending work is not to be committed, then
    // shows its error lines, or the server's refusal when there are none; No shows the unit's
    // current error lines. Error lines come from DBA_ERRORS with `dbaViews`, else ALL_ERRORS.
    void recompileUnit(const QString& keyword, const QString& name, bool withBody, bool dbaViews);
    // Compiles the schema's listed objects in turn unless pending work is not to be committed,
    // without asking; the error lines and refusals of all of them, empty when there are none or
    // nothing ran. Stop in the wait box ends the whole run. Each window shows the text its own way.
    QString recompileEach(const QString& keyword, const QStringList& names, bool withBody, bool dbaViews);
    // Compiles the schema's views in turn; refusals show at the end.
    void compileViews(const QStringList& names);
    // Asks "Do you want to drop the index owner.name" and drops it; true when dropped.
    bool dropIndex(const QString& name);
    // Asks "Do you want to rebuild the index owner.name?" and rebuilds the schema's index: a
    // rebuild locks the table and can run long. True when it ran.
    bool rebuildIndex(const QString& name);
    // Asks "Do you want to coalesce the tablespace <name>?" and coalesces it; true when it ran.
    bool coalesceTablespace(const QString& name);
    // Enables or disables the schema's trigger.
    void changeTrigger(const QString& name, bool enable);
    // The consumer group toolbar: 1 the create dialog, 2 delete the selected group (asked),
    // 3 validate and submit the pending area. True when the group list is due a refill.
    bool pressConsumerGroupButton(int button, const QString& selected);
    // The Resource Manager: deletes a consumer group in a pending area of its own.
    // True when it was deleted.
    bool deleteConsumerGroup(const QString& group);
    void submitPendingArea();
    // The queue toolbar's button 2 (drop, asked first) to 6 on the schema's queue.
    // False when nothing ran.
    bool runQueueButton(const QString& queue, int button);

private:
    db::ConnectionPtr conn() const { return m_host.actionConnection(); }
    QString schema() const { return m_host.actionSchema(); }
    QString sessionUser();
    // Whose the link of that name is, by the dictionary; asks when the schema and PUBLIC both
    // have one. Nothing when the user cancels.
    std::optional<ListedOwner> linkOwner(const QString& name);
    // Asks, then runs the drop; shows a refusal. True when dropped.
    bool dropAfter(const QString& question, const QString& title, const QString& statement);
    // Asks, then drops the schema's objects in turn; the first refusal stops and throws. Stop in
    // the wait box ends the drops too, said once.
    bool dropEach(const QString& typeWord, const QStringList& names, const QString& question, const QString& title,
                  platform::ui::Buttons buttons);
    void report(const QStringList& failures);

    ObjectActionHost& m_host;
};

// A unit's or view's CREATE text as loaded from the dictionary, with the owner's name after the
// object's keyword (CREATE OR REPLACE PACKAGE BODY "OWNER"."NAME" ...), so compiling it replaces
// that object and not the session user's of the same name. Blanks and comments between the
// words of the CREATE line stay as they are. A text that does not begin with such a CREATE line
// comes back as it is.
QString ownedCreateText(const QString& text, const QString& owner, const QString& name);

// The object a trigger fires on, as ALL_TRIGGERS.TABLE_OWNER and TABLE_NAME give it; a
// trigger on a schema's events has its schema as owner and no table.
struct TriggerTarget {
    QString owner;
    QString table;
};

// A trigger's CREATE text named as ownedCreateText names it, whose ON clause names the owner
// of the table (ON [schema.]table becomes ON owner.table) or of the schema (ON owner.SCHEMA), so
// compiled by another user it stays on the same object. The rest of the text stays as it is.
QString ownedTriggerText(const QString& text, const QString& owner, const QString& name, const TriggerTarget& target);

// The object the owner's trigger fires on; nothing when the dictionary has no such trigger.
std::optional<TriggerTarget> triggerTarget(const db::ConnectionPtr& conn, const QString& owner, const QString& name);

} // namespace objectactions
