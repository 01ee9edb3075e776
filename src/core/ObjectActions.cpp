// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ObjectActions.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectRoutines.h"
#include "core/ObjectStatements.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "db/SqlLexer.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QDialog>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace objectactions {
namespace {

// Up to this many tables are named in the drop question; more are counted.
constexpr qsizetype kNamedTables = 10;

// Plain owner.name with nothing quoted, for questions and for the name runQueueButton binds.
// Statement text takes its names from sql::qualified or the other sql helpers instead.
QString shownName(const QString& owner, const QString& name)
{
    return owner + QLatin1Char('.') + name;
}

// A dialog preset that hands the dialog its text.
std::function<void(QDialog&)> presetStr(const QString& text)
{
    // The text is captured by value, so the preset stays valid after the caller's string is gone.
    // A dialog that is no ToolDialog is left as it is.
    return [text](QDialog& dialog) {
        if (auto* tool = qobject_cast<ToolDialog*>(&dialog))
            tool->setStr(text);
    };
}

// Where a constraint of the dictionary's `type` comes in a change of them all: a foreign key is
// disabled before the primary and unique keys it may reference, and enabled after them, as the
// server refuses either the other way round. The rest keep their list order between.
int changeRank(const QString& type, bool enable)
{
    // Lower ranks run first. For types R, C and P the ranks are 2, 1, 0 when enabling and 0, 1, 2
    // when disabling, so the keys lead in the first case and the foreign keys in the second.
    const bool referenced = type == u"P" || type == u"U";
    const bool referencing = type == u"R";
    if (enable)
        return referenced ? 0 : referencing ? 2 : 1;
    return referencing ? 0 : referenced ? 2 : 1;
}

} // namespace

// The owner is read off the row's small icon: any picture other than `publicPicture` counts as the
// schema's own. Without a row the answer is Unknown, which dropDatabaseLink settles with a query.
ListedOwner listedOwner(const QTreeWidgetItem* item, int publicPicture)
{
    if (!item)
        return ListedOwner::Unknown;
    return widgets::ListView::itemSmallIcon(item) == publicPicture ? ListedOwner::Public : ListedOwner::Schema;
}

// Yes and Ok both count as consent, because callers pass either YesNo or OkCancel buttons. Any
// other answer is a refusal.
bool ObjectActions::ask(const QString& text, const QString& title, platform::ui::Buttons buttons)
{
    const auto answer = platform::ui::msgBox(m_host.actionWidget(), text, buttons, platform::ui::Icon::Question, title);
    return answer == platform::ui::Answer::Yes || answer == platform::ui::Answer::Ok;
}

// Oracle commits the open transaction when it runs DDL, so callers come here before they send a
// statement and stop when the result is false.
bool ObjectActions::mayRunDdl(const QString& actionText)
{
    return Module1::confirmPendingWork(conn(), actionText, m_host.actionWidget());
}

// False means the user held back and nothing was sent. A refusal by the server leaves as an
// exception for the caller, unlike in dropAfter, which shows it.
bool ObjectActions::runDdl(const QString& actionText, const QString& sql)
{
    if (!mayRunDdl(actionText))
        return false;
    widgets::WaitCursor wait;
    conn()->execute(sql);
    return true;
}

// All failures go into one box, a line each; an empty list shows nothing, so callers can pass
// their result on unchecked.
void ObjectActions::report(const QStringList& failures)
{
    if (!failures.isEmpty())
        platform::ui::msgBox(m_host.actionWidget(), failures.join(QLatin1Char('\n')));
}

void ObjectActions::runEach(const QStringList& names, const std::function<QString(const QString&)>& statementFor)
{
    // The Module1 prefix is needed: inside the class the bare name finds this member first and
    // hides the free function.
    report(Module1::runEach(conn(), m_host.actionWidget(), names, statementFor));
}

// An empty `question` is replaced by a standard one naming the type and owner.name; dropSequence
// passes its own wording. Errors are shown by dropAfter, so they come back as false and not as
// exceptions.
bool ObjectActions::dropOwned(const QString& typeWord, const QString& name, const QString& question,
                              const QString& title)
{
    const QString text = question.isEmpty()
        ? QStringLiteral("Drop ") + typeWord + QStringLiteral("  ") + shownName(schema(), name) + QLatin1Char('?')
        : question;
    return dropAfter(text, title, QStringLiteral("DROP ") + typeWord + QStringLiteral("  ") + sql::qualified(schema(), name));
}

// For objects that live outside any schema: no owner is put before the name. The question shows
// the name plain, while the statement carries it quoted.
bool ObjectActions::dropUnowned(const QString& typeWord, const QString& name)
{
    return dropAfter(QStringLiteral("Drop ") + typeWord + QStringLiteral("  ") + name + QLatin1Char('?'), {},
                     QStringLiteral("DROP ") + typeWord + QStringLiteral("  ") + Module1::quoteIdentifier(name));
}

bool ObjectActions::pressMaterializedViewButton(int button, const QString& selected)
{
    if (button == 1) {
        platform::ui::msgBox(m_host.actionWidget(), QStringLiteral("Not Implemented Yet"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Create Materialized View"));
        return false;
    }
    const QString name = selected.trimmed();
    // The trimmed name decides, so a selection of nothing but blanks counts as none.
    if (button != 2 || name.isEmpty())
        return false;
    // The drop reports its own failure; the list is refilled either way.
    dropOwned(QStringLiteral("MATERIALIZED VIEW"), name);
    return true;
}

// Asks, checks for pending work, then executes. True means the statement ran; a refusal by the
// user and an error from the server both give false, the error after it has been shown here.
bool ObjectActions::dropAfter(const QString& question, const QString& title, const QString& statement)
{
    // The order matters: a user who declines the drop is not bothered about pending work.
    if (!ask(question, title) || !mayRunDdl(QStringLiteral("the drop")))
        return false;
    try {
        // Declared inside the try block so that it is destroyed before the handler opens its error
        // box.
        widgets::WaitCursor wait;
        conn()->execute(statement);
        return true;
    } catch (const std::exception& error) {
        Module1::showError(m_host.actionWidget(), error);
        return false;
    }
}

// Only Public selects the PUBLIC owner; Schema and Unknown both fall to the current schema. A
// server error passes through runDdl to the caller.
bool ObjectActions::dropSynonym(const QString& name, ListedOwner owner)
{
    const QString synonymOwner = owner == ListedOwner::Public ? QStringLiteral("PUBLIC") : schema();
    if (!ask(QStringLiteral("Do you want to drop the synonym ") + shownName(synonymOwner, name) + QLatin1Char('?'),
             QStringLiteral("Drop synonym")))
        return false;
    return runDdl(QStringLiteral("the drop"), sql::dropSynonym(synonymOwner, name));
}

// The login's own user, which can differ from the schema being looked at. Without a row the result
// is empty, so dropDatabaseLink then takes a private link of a named schema for somebody else's.
QString ObjectActions::sessionUser()
{
    const auto rows = Module1::openQuery(sql::sessionUserSql(), conn());
    return rows->rowCount() > 0 ? Module1::valueText(rows->value(0, 0)) : QString();
}

// Finds out whose link the name means when the list could not tell. The result is empty only when
// the user backs out of the question, and the caller must then drop nothing.
std::optional<ListedOwner> ObjectActions::linkOwner(const QString& name)
{
    // Both candidate owners are asked for at once, so a name used by a PUBLIC and a private link
    // shows up as rows of both kinds.
    const auto rows = Module1::openQuery(
        QStringLiteral("SELECT owner FROM sys.all_db_links WHERE db_link = :name AND owner IN ('PUBLIC', :owner)"),
        conn(), {{QStringLiteral("name"), name}, {QStringLiteral("owner"), schema()}});
    bool isPublic = false;
    bool isPrivate = false;
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        if (Module1::valueText(rows->value(r, 0)) == QLatin1String("PUBLIC"))
            isPublic = true;
        else
            isPrivate = true;
    }
    // Only a name found on both sides goes on to the question. PUBLIC rows alone give Public and
    // the schema's rows alone give Schema; no rows at all also give Schema.
    if (!isPublic || !isPrivate)
        return isPublic ? ListedOwner::Public : ListedOwner::Schema;
    // Either drop would be a guess: the user says which link is meant.
    const auto answer = platform::ui::msgBox(
        m_host.actionWidget(),
        QStringLiteral("%1 is the name of a PUBLIC database link and of a database link of %2. Do you mean the "
                       "PUBLIC one?\n\nYes: the PUBLIC link\nNo: the link of %2\nCancel: neither")
            .arg(name, schema()),
        platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question, QStringLiteral("Drop database link"));
    if (answer == platform::ui::Answer::Yes)
        return ListedOwner::Public;
    if (answer == platform::ui::Answer::No)
        return ListedOwner::Schema;
    return std::nullopt;
}

// Settles an Unknown owner first, since both the ownership check and the statement depend on it.
// Errors of these lookups reach the caller, while an error of the drop itself is shown by
// dropAfter.
bool ObjectActions::dropDatabaseLink(const QString& name, ListedOwner owner)
{
    if (owner == ListedOwner::Unknown) {
        const auto found = linkOwner(name);
        if (!found)
            return false;
        owner = *found;
    }
    const bool isPublic = owner == ListedOwner::Public;
    // The session user is queried only for a private link; for a PUBLIC one the first condition
    // already ends the test. The refusal comes before any question about the drop.
    if (!isPublic && schema() != sessionUser()) {
        platform::ui::msgBox(m_host.actionWidget(),
                             QStringLiteral("The database link %1 belongs to %2. A private database link can only be "
                                            "dropped by its owner: log in as %2 to drop it.")
                                 .arg(name, schema()),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Drop database link"));
        return false;
    }
    const QString typeWord = isPublic ? QStringLiteral("PUBLIC DATABASE LINK") : QStringLiteral("DATABASE LINK");
    return dropAfter(QStringLiteral("Drop ") + typeWord + QStringLiteral("  ") + name + QLatin1Char('?'), {},
                     sql::dropDatabaseLink(name, isPublic));
}

bool ObjectActions::dropTables(const QStringList& names)
{
    if (names.isEmpty())
        return false;
    QString question = names.size() == 1 ? QStringLiteral("Are you sure about dropping this table?")
                                         : QStringLiteral("Are you sure about dropping these tables?");
    // Ten tables are still listed by name, while eleven give "dropping these 11 tables of" the
    // schema, which keeps the message box from growing with the selection.
    if (names.size() > kNamedTables) {
        question = QStringLiteral("Are you sure about dropping these %1 tables of %2?").arg(names.size()).arg(schema());
    } else {
        // Together with the break each name brings along, this leaves a blank line between the
        // question and the list.
        question += QLatin1Char('\n');
        for (const QString& name : names)
            question += QLatin1Char('\n') + shownName(schema(), name);
    }
    return dropEach(QStringLiteral("TABLE"), names, question, QStringLiteral("Drop Table"), platform::ui::Buttons::YesNo);
}

// One question and one check for pending work cover the whole list. True means the drops were
// begun, not that each was carried out: a stop or a closing window ends the loop early and still
// returns true.
bool ObjectActions::dropEach(const QString& typeWord, const QStringList& names, const QString& question,
                             const QString& title, platform::ui::Buttons buttons)
{
    if (!ask(question, title, buttons) || !mayRunDdl(QStringLiteral("the drop")))
        return false;
    widgets::WaitCursor wait;
    for (const QString& name : names) {
        // A window that went while a drop waited for the server sends no more of them.
        if (platform::ui::windowGoing(m_host.actionWidget()))
            break;
        try {
            conn()->execute(sql::drop(typeWord, schema(), name));
        } catch (const std::exception& error) {
            // Stop in the wait box ends the drops; it is no refusal of the statement.
            if (!Module1::isStopped(error))
                throw;
            // Only the name whose drop was interrupted is reported; the later ones were not sent.
            report({Module1::stoppedText(name)});
            break;
        }
    }
    return true;
}

void ObjectActions::truncateTable(const QString& name)
{
    // Oracle cannot roll a TRUNCATE back, so the question names the table in full before runDdl is
    // reached.
    if (ask(QStringLiteral("Are you sure about truncating ") + shownName(schema(), name) + QLatin1Char('?'),
            QStringLiteral("Drop Table")))
        runDdl(QStringLiteral("the truncate"), QStringLiteral("TRUNCATE TABLE ") + sql::qualified(schema(), name));
}

// Maps a toolbar button to its dialog and presets the dialog with the table. True says that the
// number belongs to a dialog and it was opened, not that the user changed anything there.
bool ObjectActions::openTableDialog(int button, const QString& table)
{
    const QString owner = schema().trimmed();
    // Unquoted, for the analyze and rename dialogs; the constraint and grant dialogs get the
    // quoted form built below.
    const QString ownerDotTable = owner + QLatin1Char('.') + table.trimmed();
    // The create dialogs read a typed name as Oracle reads it unquoted: a stored one goes in quoted.
    const QString quotedTable =
        Module1::quoteIdentifier(owner) + QLatin1Char('.') + Module1::quoteIdentifier(table.trimmed());
    const auto open = [this](const QString& dialog, const std::function<void(QDialog&)>& preset) {
        Module1::openToolDialog(dialog, conn(), m_host.actionWidget(), preset);
    };
    switch (button) {
    case 3: open(QStringLiteral("frmAnalyze"), Module1::presetBoxes({{QStringLiteral("analzFrmtxt"), ownerDotTable}})); break;
    case 4:
        open(QStringLiteral("frmConstrName"), Module1::presetBoxes({{QStringLiteral("txtTabName"), quotedTable}}, true));
        break;
    case 5: open(QStringLiteral("frmGrant"), Module1::presetBoxes({{QStringLiteral("txtTableName"), quotedTable}})); break;
    case 6:
        // Owner and table go into boxes of their own here, so neither a dot nor quotes are added.
        open(QStringLiteral("frmTabIndex"), Module1::presetBoxes({{QStringLiteral("txtSchema"), owner},
                                                                  {QStringLiteral("txtTable"), table.trimmed()}}));
        break;
    case 8:
        open(QStringLiteral("frmRename"), presetStr(ownerDotTable));
        break;
    default: return false;
    }
    return true;
}

bool ObjectActions::dropSequence(const QString& name)
{
    return dropOwned(QStringLiteral("SEQUENCE"), name,
                     QStringLiteral("Do you want to drop the sequence ") + shownName(schema(), name) + QLatin1Char('?'),
                     QStringLiteral("Drop sequence"));
}

// The table a constraint belongs to, or an empty string for a blank name or one the dictionary
// does not show. The name is bound as given, so it must match the stored spelling and case.
QString ObjectActions::constraintTable(const QString& owner, const QString& constraint)
{
    if (constraint.trimmed().isEmpty())
        return {};
    const auto rows = Module1::openQuery(
        QStringLiteral("SELECT table_name FROM sys.all_constraints WHERE constraint_name = :name AND owner = :owner"),
        conn(), {{QStringLiteral("name"), constraint}, {QStringLiteral("owner"), owner}});
    return rows->rowCount() > 0 ? Module1::valueText(rows->value(0, 0)) : QString();
}

// The user picks a constraint by name alone, but the change is made on its table, so that is
// looked up first. A constraint without a table throws, and callers then send nothing.
QString ObjectActions::constraintStatement(const QString& constraint, const QString& action)
{
    const QString table = constraintTable(schema(), constraint);
    if (table.isEmpty())
        throw std::runtime_error(QStringLiteral("The table of constraint %1 was not found.").arg(constraint).toStdString());
    return sql::constraintChange(schema(), table, action, constraint);
}

void ObjectActions::pressConstraintButton(int button, const QString& selected, const QStringList& listed)
{
    if (button == 1) {
        Module1::openToolDialog(QStringLiteral("frmConstrName"), conn(), m_host.actionWidget());
        return;
    }
    // Buttons 1, 5 and 6 work without a selected constraint, so they are handled before the empty
    // selection returns.
    if (button == 5 || button == 6) {
        changeAllConstraints(listed, button == 5);
        return;
    }
    const QString constraint = selected.trimmed();
    if (constraint.isEmpty())
        return;
    switch (button) {
    case 2:
        // The statement is built before the question, so a constraint whose table is not found
        // fails at once instead of after the user has agreed to the drop.
        if (const QString sql = constraintStatement(constraint, QStringLiteral("DROP"));
            ask(QStringLiteral("Do you want to drop constraint ") + constraint + QStringLiteral(" ?"),
                QStringLiteral("Drop constraint")))
            runDdl(QStringLiteral("the drop"), sql);
        break;
    // Enabling or disabling a single constraint asks no question of its own; only the check for
    // pending work in runDdl stands before it.
    case 3: runDdl(QStringLiteral("the change"), constraintStatement(constraint, QStringLiteral("ENABLE"))); break;
    case 4: runDdl(QStringLiteral("the change"), constraintStatement(constraint, QStringLiteral("DISABLE"))); break;
    default: break;
    }
}

// Takes the names on show, keeps those the dictionary lists as changeable, sorts them so that keys
// and foreign keys do not block each other, asks once for all of them and then runs one statement
// per constraint.
void ObjectActions::changeAllConstraints(const QStringList& listed, bool enable)
{
    if (listed.isEmpty())
        return;
    struct Changeable {
        QString table;
        QString type;
    };
    // Keyed by constraint name alone, which is enough because the query is bound to one owner and
    // Oracle keeps constraint names unique within a schema.
    QHash<QString, Changeable> changeable;
    {
        // The block ends the wait cursor before any of the message boxes below can open.
        widgets::WaitCursor wait;
        const auto rows = Module1::openQuery(sql::changeableConstraintsSql(), conn(), {{QStringLiteral("owner"), schema()}});
        for (qsizetype r = 0; r < rows->rowCount(); ++r) {
            const QString type = Module1::valueText(rows->value(r, 2));
            // Switching off a NOT NULL check would let nulls into the column, so these stay out of
            // the map, and whatever is not in the map is left alone.
            if (!sql::isNotNullCheck(type, Module1::valueText(rows->value(r, 3))))
                changeable.insert(Module1::valueText(rows->value(r, 0)), {Module1::valueText(rows->value(r, 1)), type});
        }
    }
    QStringList constraints;
    // Walks the shown list and not the hash, whose order is arbitrary, so the sort below starts
    // from the order the user sees.
    for (const QString& name : listed) {
        if (changeable.contains(name))
            constraints << name;
    }
    // The sort must be stable to keep the list order within a rank. A list of a foreign key, a
    // check and a primary key is enabled as primary key, check, foreign key, and disabled in the
    // order it has.
    std::stable_sort(constraints.begin(), constraints.end(), [&](const QString& left, const QString& right) {
        return changeRank(changeable.value(left).type, enable) < changeRank(changeable.value(right).type, enable);
    });
    const QString verb = enable ? QStringLiteral("Enable") : QStringLiteral("Disable");
    const QString title = verb + QStringLiteral(" all constraints");
    if (constraints.isEmpty()) {
        platform::ui::msgBox(m_host.actionWidget(),
                             QStringLiteral("%1 has no constraint to %2 here: NOT NULL checks, the constraints of "
                                            "views and those of dropped tables are left as they are.")
                                 .arg(schema(), verb.toLower()),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information, title);
        return;
    }
    // The number is that of the constraints left after filtering, so it can be lower than the
    // number of rows on show.
    if (!ask(QStringLiteral("%1 %2 constraints of %3?").arg(verb).arg(constraints.size()).arg(schema()), title)
        || !mayRunDdl(QStringLiteral("the change")))
        return;
    const QString action = enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    // The lambda borrows `changeable` and `action` by reference, so it must not be kept beyond
    // this call.
    runEach(constraints, [&](const QString& constraint) {
        return sql::constraintChange(schema(), changeable.value(constraint).table, action, constraint);
    });
}

void ObjectActions::changeAllTriggers(const QStringList& listed, bool enable)
{
    QStringList triggers;
    for (const QString& name : listed) {
        // Oracle gives objects in the recycle bin names that begin with BIN$; triggers of dropped
        // tables are skipped and do not count in the question either.
        if (!name.startsWith(QLatin1String("BIN$")))
            triggers << name;
    }
    if (triggers.isEmpty())
        return;
    // Disabling every trigger changes what the tables do; it is asked first.
    if (!enable
        && !ask(QStringLiteral("Disable all %1 listed triggers of %2?").arg(triggers.size()).arg(schema()),
                QStringLiteral("Disable all triggers")))
        return;
    // Enabling comes here without a question, so this is the only point at which the user can
    // still hold it back.
    if (!mayRunDdl(QStringLiteral("the change")))
        return;
    const QString action = enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    runEach(triggers, [&](const QString& trigger) { return sql::alter(QStringLiteral("TRIGGER"), schema(), trigger, action); });
}

// Creating needs no selection and is handled first; the other buttons return on an empty one. The
// name is used untrimmed, exactly as the list gave it.
void ObjectActions::pressRollbackSegmentButton(int button, const QString& selected)
{
    if (button == 1) {
        Module1::openToolDialog(QStringLiteral("frmCrRBS"), conn(), m_host.actionWidget());
        return;
    }
    if (selected.isEmpty())
        return;
    switch (button) {
    case 2:
        if (ask(QStringLiteral("Drop ROLLBACK SEGMENT ") + Module1::quoteIdentifier(selected) + QLatin1Char('?')))
            runDdl(QStringLiteral("the drop"), sql::dropRollbackSegment(selected));
        break;
    case 3: Module1::setRollbackSegmentState(conn(), m_host.actionWidget(), selected, QStringLiteral(" ONLINE ")); break;
    case 4: Module1::setRollbackSegmentState(conn(), m_host.actionWidget(), selected, QStringLiteral(" OFFLINE ")); break;
    default: break;
    }
}

// True comes back only for a drop that ran and for a rename dialog that was opened, whatever was
// done in it. Coalescing and showing the objects give false, as neither changes which tablespaces
// exist.
bool ObjectActions::pressTablespaceButton(int button, const QString& selected, bool dbaViews)
{
    if (button == 2) {
        platform::ui::msgBox(m_host.actionWidget(), QStringLiteral("Create tablespace not implemeted yet"));
        return false;
    }
    const QString name = selected.trimmed();
    if (name.isEmpty())
        return false;
    switch (button) {
    case 1: return dropTablespace(name);
    case 3:
        Module1::openToolDialog(QStringLiteral("frmRenameTbsp"), conn(), m_host.actionWidget(), presetStr(name));
        return true;
    case 4: coalesceTablespace(name); break;
    case 5: showTablespaceObjects(name, dbaViews); break;
    default: break;
    }
    return false;
}

// A No ends the chain before runDdl, so false covers both refusals by the user; a server error
// arrives as an exception.
bool ObjectActions::dropTablespace(const QString& name)
{
    return ask(QStringLiteral("Do you want to drop the tablespace ") + name + QStringLiteral(" with all its contents?"),
               QStringLiteral("Drop Tablespace"))
        && runDdl(QStringLiteral("the drop"), sql::dropTablespace(name));
}

void ObjectActions::showTablespaceObjects(const QString& name, bool dbaViews)
{
    // Declared outside the block so that the rows outlive the wait cursor, which has to be gone
    // before a message or the dialog opens.
    std::unique_ptr<db::Recordset> rows;
    {
        widgets::WaitCursor wait;
        rows = Module1::openQuery(Module1::tablespaceObjectsSql(dbaViews), conn(), {{QStringLiteral("name"), name}});
    }
    if (rows->rowCount() == 0) {
        platform::ui::msgBox(m_host.actionWidget(), QStringLiteral("The tablespace ") + name + QStringLiteral(" has no objects"),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information);
        return;
    }
    // The preset borrows `rows`, which this function destroys on return, so it has to run before
    // then. A dialog that is no RecordsetViewer opens without them.
    Module1::openToolDialog(QStringLiteral("frmTbSpaceObjects"), conn(), m_host.actionWidget(), [&rows](QDialog& dialog) {
        if (auto* viewer = dynamic_cast<RecordsetViewer*>(&dialog))
            viewer->setRs(*rows);
    });
}

// The caller words the question and sees to it that there are names to drop; the list is not
// tested for being empty here.
bool ObjectActions::dropViews(const QStringList& names, const QString& question)
{
    return dropEach(QStringLiteral("VIEW"), names, question, QStringLiteral("Drop Views"), platform::ui::Buttons::OkCancel);
}

// One check for pending work covers all the views, and runEach gathers the failures into a single
// message instead of one box per view.
void ObjectActions::compileViews(const QStringList& names)
{
    if (names.isEmpty() || !mayRunDdl(QStringLiteral("the compile")))
        return;
    runEach(names, [this](const QString& view) {
        return sql::alter(QStringLiteral("VIEW"), schema(), view, QStringLiteral("COMPILE"));
    });
}

// Compiles the unit after a Yes or just reads its present errors after a No, and shows whatever
// text results. Errors are caught and shown here, so callers see none of them.
void ObjectActions::recompileUnit(const QString& keyword, const QString& name, bool withBody, bool dbaViews)
{
    QWidget* parent = m_host.actionWidget();
    try {
        // This local hides the member function of the same name for the rest of the block, so the
        // text is shown through msgBox directly.
        QString report;
        const bool compile =
            ask(QStringLiteral("Recompile ") + keyword + QStringLiteral("  ") + shownName(schema(), name) + QLatin1Char('?'));
        // A window that went while it asked is no No: nothing more is read for it.
        if (platform::ui::windowGoing(parent))
            return;
        if (compile) {
            // Asked only on the compile path, as reading the current errors sends no DDL.
            if (!mayRunDdl(QStringLiteral("the compile")))
                return;
            widgets::WaitCursor wait;
            const Module1::CompileResult result =
                Module1::compileUnit(conn(), keyword, schema(), name, QString(), withBody, dbaViews);
            // The unit's own error lines say more than the failure text, which is used only when
            // there are none. With both empty no box appears.
            report = result.errors.isEmpty() ? result.failure : result.errors;
        } else {
            // Declined, the unit's current errors still show.
            report = Module1::unitErrorLines(conn(), schema(), name, keyword, QString(), dbaViews);
        }
        if (!report.isEmpty())
            platform::ui::msgBox(parent, report);
    } catch (const std::exception& error) {
        Module1::showError(parent, error);
    }
}

// Hands the outcome back as text instead of showing it. An empty list or a refusal over pending
// work gives an empty string, with nothing compiled.
QString ObjectActions::recompileEach(const QString& keyword, const QStringList& names, bool withBody, bool dbaViews)
{
    if (names.isEmpty() || !mayRunDdl(QStringLiteral("the compile")))
        return {};
    return Module1::compileEach(conn(), m_host.actionWidget(), keyword, schema(), names, withBody, dbaViews);
}

bool ObjectActions::dropIndex(const QString& name)
{
    return ask(QStringLiteral("Do you want to drop the index ") + shownName(schema(), name), QStringLiteral("Drop index"))
        && runDdl(QStringLiteral("the drop"), sql::drop(QStringLiteral("INDEX"), schema(), name));
}

// False when the user declines either the rebuild or the check for pending work; a refusal by the
// server leaves as an exception, so true means the rebuild ran.
bool ObjectActions::rebuildIndex(const QString& name)
{
    return ask(QStringLiteral("Do you want to rebuild the index ") + shownName(schema(), name) + QLatin1Char('?'),
               QStringLiteral("Rebuild index"))
        && runDdl(QStringLiteral("the rebuild"), sql::alter(QStringLiteral("INDEX"), schema(), name, QStringLiteral("REBUILD")));
}

bool ObjectActions::coalesceTablespace(const QString& name)
{
    return ask(QStringLiteral("Do you want to coalesce the tablespace ") + name + QLatin1Char('?'),
               QStringLiteral("Coalesce tablespace"))
        && runDdl(QStringLiteral("the coalesce"), sql::coalesceTablespace(name));
}

// Changes one trigger without a question in either direction; changeAllTriggers asks only because
// disabling there takes in the whole list.
void ObjectActions::changeTrigger(const QString& name, bool enable)
{
    runDdl(QStringLiteral("the change"), sql::alter(QStringLiteral("TRIGGER"), schema(), name,
                                                    enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
}

// True after the create dialog was opened or a group was deleted. Submitting the pending area
// gives false, like a blank selection or an unknown button.
bool ObjectActions::pressConsumerGroupButton(int button, const QString& selected)
{
    switch (button) {
    case 1:
        Module1::openToolDialog(QStringLiteral("frmCreateCG"), conn(), m_host.actionWidget());
        return true;
    case 2: {
        const QString group = selected.trimmed();
        return !group.isEmpty() && deleteConsumerGroup(group);
    }
    case 3: submitPendingArea(); break;
    default: break;
    }
    return false;
}

// Oracle's resource manager takes changes only through a pending area, so the delete is wrapped in
// create, validate and submit, in that order. The question comes first, so a No leaves the area
// untouched.
bool ObjectActions::deleteConsumerGroup(const QString& group)
{
    if (!ask(QStringLiteral("Delete consumer group ") + group + QLatin1Char('?'), QStringLiteral("Delete consumer group"))
        || !mayRunDdl(QStringLiteral("the pending area")))
        return false;
    widgets::WaitCursor wait;
    // An exception from any step leaves the lambda at once, so a delete that failed or did not
    // validate is not submitted.
    Module1::runInPendingArea(conn(), [&] {
        conn()->execute(sql::createPendingArea());
        // Sent through openQuery for its bind values; the group name stays out of the statement
        // text, and the returned rows are ignored.
        Module1::openQuery(sql::deleteConsumerGroup(), conn(), {{QStringLiteral("grp"), group}});
        conn()->execute(sql::validatePendingArea());
        conn()->execute(sql::submitPendingArea());
    });
    return true;
}

// Works on a pending area that is already open and creates none. If validation throws, the submit
// is not reached and the error goes to the caller.
void ObjectActions::submitPendingArea()
{
    if (!mayRunDdl(QStringLiteral("the pending area")))
        return;
    widgets::WaitCursor wait;
    conn()->execute(sql::validatePendingArea());
    conn()->execute(sql::submitPendingArea());
}

bool ObjectActions::runQueueButton(const QString& queue, int button)
{
    // An empty block means the button stands for no queue action, which is settled before the user
    // is asked anything.
    const QString block = sql::queueBlock(button);
    if (block.isEmpty())
        return false;
    const QString target = shownName(schema(), queue);
    // Only button 2, the drop, asks for consent; the other actions go straight to the check for
    // pending work.
    if (button == 2 && !ask(QStringLiteral("Do you want to drop the queue ") + target + QLatin1Char('?'),
                            QStringLiteral("Drop queue")))
        return false;
    if (!mayRunDdl(button == 2 ? QStringLiteral("the drop") : QStringLiteral("the queue change")))
        return false;
    widgets::WaitCursor wait;
    // The block takes the queue as one bound owner.name value, the same text the question shows.
    Module1::openQuery(block, conn(), {{QStringLiteral("name"), target}});
    return true;
}

namespace {

// A regular expression, case-insensitive, written with `~` for blanks and comments between two
// words (`%` where they may be missing) and `@` for a [schema.]name, whose parts are captured.
QRegularExpression statementPattern(const char* pattern)
{
    // One blank, one block comment or one line comment; a line comment may also end with the text
    // instead of a line break.
    static const QString gap = QStringLiteral(R"((?:\s|/\*[\s\S]*?\*/|--[^\n]*(?:\n|$)))");
    // Holds one capturing group, so each `@` adds two groups: the first part and the part after
    // the dot. For `emp` the second stays empty; for `hr.emp` they are `hr` and `emp`.
    static const QString part = QStringLiteral(R"(("(?:[^"]|"")+"|[A-Za-z][A-Za-z0-9_$#]*))");
    QString text = QString::fromLatin1(pattern);
    // `@` must be replaced first, because its expansion brings in `%` marks of its own that the
    // last replacement turns into gaps. A pattern cannot use any of the three marks literally.
    text.replace(u'@', part + QStringLiteral(R"((?:%\.%)") + part + QStringLiteral(")?"));
    text.replace(u'~', gap + u'+');
    text.replace(u'%', gap + u'*');
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

// The name part as the dictionary keeps it: a plain part in capitals, a quoted one as written.
QString storedPart(const QString& part)
{
    // emp becomes EMP, "Emp" becomes Emp, and a doubled quote inside, as in "a""b", becomes a
    // single one.
    if (part.startsWith(QLatin1Char('"')))
        return part.mid(1, part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return part.toUpper();
}

// CREATE [OR REPLACE] [options] <keyword> [schema.]name; group 1 runs up to the name.
const QRegularExpression& createLine()
{
    // The BODY forms must stand before the plain ones, or PACKAGE would match first and take BODY
    // for the name. The lookahead admits a quoted name right after the keyword, as in VIEW"v". For
    // `create view hr.v as`, group 1 ends just before `hr`.
    static const QRegularExpression line = statementPattern(
        R"(^(\s*CREATE~(?:OR~REPLACE~)?(?:(?:NO~)?FORCE~|(?:NON)?EDITIONABLE~|EDITIONING~)*)"
        R"((?:PACKAGE~BODY|TYPE~BODY|PACKAGE|TYPE|PROCEDURE|FUNCTION|TRIGGER|VIEW)(?:~|(?=")))@)");
    return line;
}

// `text` with `name` in place of the characters from `start` to `end`, a blank on either side
// where the name would otherwise run into a word (a quoted name needs none).
QString replacedName(const QString& text, qsizetype start, qsizetype end, const QString& name)
{
    const auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'"';
    };
    // In VIEW"v"as both neighbours are word characters, so the new name gets a blank on each side.
    // The bounds are tested first, as the name may start or end the text.
    const QString before = start > 0 && isWordChar(text.at(start - 1)) ? QStringLiteral(" ") : QString();
    const QString after = end < text.size() && isWordChar(text.at(end)) ? QStringLiteral(" ") : QString();
    return text.left(start) + before + name + after + text.mid(end);
}

} // namespace

// Rewrites only the name in the CREATE line and leaves the rest as written. Text that does not
// begin with a CREATE of a known kind comes back unchanged.
QString ownedCreateText(const QString& text, const QString& owner, const QString& name)
{
    const auto match = createLine().match(text);
    if (!match.hasMatch())
        return text;
    // From the end of group 1 to the end of the match lies the whole old name with its schema, so
    // for `old.v` both parts are replaced.
    return replacedName(text, match.capturedEnd(1), match.capturedEnd(0), sql::qualified(owner, name));
}

// Qualifies the trigger's own name first, then the table or schema in its ON clause. When there is
// no target owner or no matching clause, only the first change is made.
QString ownedTriggerText(const QString& text, const QString& owner, const QString& name, const TriggerTarget& target)
{
    const QString owned = ownedCreateText(text, owner, name);
    // Matched again on the rewritten text, as the new name has shifted the positions behind it.
    const auto head = createLine().match(owned);
    if (!head.hasMatch() || target.owner.isEmpty())
        return owned;
    // ON [schema.]table, or ON [schema.]SCHEMA for a trigger on a schema's events.
    static const QRegularExpression onClause = statementPattern(R"(\bON~@)");
    const bool onSchema = target.table.isEmpty();
    // Words in comments and literals ("/* fires on emp */") are no clause.
    const QString code = db::codeOnly(owned);
    // Searching starts behind the trigger's name. Matches are found in `code` but replaced in
    // `owned`, so codeOnly has to keep every character at its position.
    auto clauses = onClause.globalMatch(code, head.capturedEnd(0));
    while (clauses.hasNext()) {
        const auto clause = clauses.next();
        // With one part, as in ON emp, the object is group 1; with two, as in ON hr.emp, group 1
        // is the schema and group 2 the object.
        const QString object = clause.captured(2).isEmpty() ? clause.captured(1) : clause.captured(2);
        // The text may hold other ON words, such as join conditions in the body, so a match counts
        // only if it names the expected object. Tables are compared in stored form: emp and "EMP"
        // both match EMP.
        const bool isTarget = onSchema ? object.compare(QLatin1String("SCHEMA"), Qt::CaseInsensitive) == 0
                                       : storedPart(object) == target.table;
        if (!isTarget)
            continue;
        // SCHEMA is a keyword here, never quoted.
        const QString qualifiedTarget = onSchema ? Module1::quoteIdentifier(target.owner) + QStringLiteral(".SCHEMA")
                                                 : sql::qualified(target.owner, target.table);
        // Replaces an old schema prefix along with the object but keeps the word ON. Returning
        // here limits the change to the first matching clause.
        return replacedName(owned, clause.capturedStart(1), clause.capturedEnd(0), qualifiedTarget);
    }
    return owned;
}

// Reads what the trigger is defined on, for ownedTriggerText. No value means the dictionary shows
// no such trigger, which differs from a target with an empty table.
std::optional<TriggerTarget> triggerTarget(const db::ConnectionPtr& conn, const QString& owner, const QString& name)
{
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT table_owner, table_name FROM sys.all_triggers "
                       "WHERE owner = :owner AND trigger_name = :name"),
        conn, {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}});
    if (rs->rowCount() == 0)
        return std::nullopt;
    // The two fields steer ownedTriggerText: an empty table makes it look for ON SCHEMA, and an
    // empty owner makes it leave the clause alone.
    return TriggerTarget{Module1::valueText(rs->value(0, 0)), Module1::valueText(rs->value(0, 1))};
}

} // namespace objectactions
