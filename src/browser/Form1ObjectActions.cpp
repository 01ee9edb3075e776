// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbars of the views, synonyms, indexes, sequences and the other object types.
#include "Form1.h"

#include "browser/DdlGenerator.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/MainWindowServices.h"
#include "core/ObjectRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"

#include <QComboBox>

using browser::ObjectType;

// Turns a toolbar button number into an action on the object picked in the matching list. A
// handler reads the current or selected name, passes the work to m_actions or opens a dialog, and
// refills its list when the set of objects may have changed. Numbers a handler doesn't know do
// nothing here or go on to m_actions. Exceptions end in the handler's own catch and are shown
// through Module1::showError, so none leaves a click handler. For views, the SQL catalogue is
// built first, for one name in tree mode and for the whole list otherwise.
void Form1::tbrView_ButtonClick(int index)
{
    try {
        const QString name = currentObjectName(ObjectType::View);
        if (name.isEmpty())
            return;
        if (m_treeMode)
            buildSqlCatalogueFor(name);
        else
            buildSqlCatalogue();
        switch (index) {
        case 1: {
            const QString question = m_treeMode ? QStringLiteral("Are you sure about dropping the view?")
                                                : QStringLiteral("Are you sure about dropping these views?");
            // dropViews gets the question and asks it itself; the list is reread only when it
            // returns true. The wording is singular in tree mode and plural in list mode, where
            // several views can be selected.
            if (m_actions.dropViews(selectedNames(ObjectType::View), question))
                refillList(ObjectType::View);
            break;
        }
        case 2: {
            QString text;
            // Without a DDL generator the text stays empty, and the editor still opens with
            // whatever ownedCreateText makes of an empty string.
            if (m_ddl)
                m_ddl->crViewStr(schemaText(), name, text, connection());
            // A null registry and a failed create both end as a null editor, and the throw turns
            // that into a message for the user.
            ToolWindow* editor = m_registry ? m_registry->create(QStringLiteral("frmSql"), nullptr) : nullptr;
            if (!editor)
                throw std::runtime_error("The SQL editor is not available.");
            editor->setUserPwd(userName(), userName(), alias());
            editor->setDbc(connection());
            editor->setTag(tag());
            // The text is set only if the window is also an EditorWindow with a code editor; any
            // other window opens without the statement.
            if (auto* sql = dynamic_cast<EditorWindow*>(editor); sql && sql->codeEditor())
                sql->codeEditor()->setText(objectactions::ownedCreateText(text, schemaText(), name) + QLatin1Char(' '));
            // With a main window the editor becomes one of its children; without one it is shown
            // as a window of its own.
            if (MainWindowServices* main = Module1::mainWindow()) {
                main->addChildWindow(editor);
                main->showChildWindow(editor);
            } else {
                editor->show();
            }
            break;
        }
        case 3:
            // Compiling can change a view's status, so the list is reread even though no view was
            // added or removed.
            m_actions.compileViews(selectedNames(ObjectType::View));
            refillList(ObjectType::View);
            break;
        case 4:
            // Tree mode has no list to take names from, so it recompiles by type; list mode passes
            // just the names now listed.
            if (m_treeMode)
                recompileAllOfType(QStringLiteral("VIEW"));
            else
                recompileListed(QStringLiteral("VIEW"), listedNames(ObjectType::View));
            break;
        case 6:
            filterList(ObjectType::View);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// The button number goes on unchecked, and so does the name, even when nothing is selected. A true
// result is the signal to refill the list.
void Form1::tbrMV_ButtonClick(int index)
{
    try {
        if (m_actions.pressMaterializedViewButton(index, selectedObjectName(ObjectType::MaterializedView)))
            refillList(ObjectType::MaterializedView);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Create and filter come before the name is read, so they also work when the list is empty or
// nothing is picked. Of the remaining numbers only 2, the drop, gets past the check.
void Form1::tbrSyn_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrSyn"));
            return;
        }
        if (index == 3) {
            filterList(ObjectType::Synonym);
            return;
        }
        const QString name = currentObjectName(ObjectType::Synonym);
        if (index != 2 || name.isEmpty())
            return;
        // The owner is taken from the list because a synonym can belong to someone other than the
        // current schema, as Oracle's public synonyms do.
        if (m_actions.dropSynonym(name, listedOwner(ObjectType::Synonym)))
            refillList(ObjectType::Synonym);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Buttons 1 and 5 need no index and return before the name is read. Buttons 2 and 3 act on the
// current index, and an empty name stops both.
void Form1::tbrIdx_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrIndex"), {}, false);
            return;
        }
        if (index == 5) {
            filterList(ObjectType::Index);
            return;
        }
        const QString name = currentObjectName(ObjectType::Index);
        if (name.isEmpty())
            return;
        if (index == 2) {
            if (m_actions.dropIndex(name))
                refillList(ObjectType::Index);
        } else if (index == 3) {
            // A rebuild keeps the index and its name, so the list stays as it is.
            m_actions.rebuildIndex(name);
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Same order as for indexes: the dialog and the filter first, then the drop.
void Form1::tbrSeq_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrSeq"));
            return;
        }
        if (index == 4) {
            filterList(ObjectType::Sequence);
            return;
        }
        const QString name = currentObjectName(ObjectType::Sequence);
        // The conditions run left to right, so dropSequence is called only for button 2 with a
        // name, and the list is refilled only if it returns true.
        if (index == 2 && !name.isEmpty() && m_actions.dropSequence(name))
            refillList(ObjectType::Sequence);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Button 7 filters; every other number goes to m_actions together with the dba setting, turned
// from a number into a bool: 0 gives false, anything else true.
void Form1::tbrTbsp_ButtonClick(int index)
{
    try {
        if (index == 7)
            filterList(ObjectType::Tablespace);
        else if (m_actions.pressTablespaceButton(index, selectedObjectName(ObjectType::Tablespace), Module1::settings.dba != 0))
            refillList(ObjectType::Tablespace);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Button 6 filters and the rest goes to m_actions. No result is used, so the list isn't refilled
// here after a rollback segment action.
void Form1::tbrRBS_ButtonClick(int index)
{
    try {
        if (index == 6)
            filterList(ObjectType::RollbackSegment);
        else
            m_actions.pressRollbackSegmentButton(index, selectedObjectName(ObjectType::RollbackSegment));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrCG_ButtonClick(int index)
{
    try {
        if (m_actions.pressConsumerGroupButton(index, selectedObjectName(ObjectType::ConsumerGroup))) {
            // The status bar is cleared before the refill, so that whatever the refill writes
            // there stays.
            clearStatusBar();
            refillList(ObjectType::ConsumerGroup);
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Button 1 only shows a notice and button 2 removes the selected job. The name is trimmed before
// the test, so a blank one counts as no job.
void Form1::tbrJob_ButtonClick(int index)
{
    try {
        if (index == 1) {
            platform::ui::msgBox(this, QStringLiteral("Not implemented yet"), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information, QStringLiteral("Tavik Message"));
            return;
        }
        const QString job = selectedObjectName(ObjectType::Job).trimmed();
        if (index != 2 || job.isEmpty())
            return;
        bool isNumber = false;
        // The list gives the job as text. "42" becomes 42 and goes on, while "42a" leaves isNumber
        // false and throws. Only a whole number can therefore reach the PL/SQL block below.
        const qlonglong number = job.toLongLong(&isNumber);
        if (!isNumber)
            throw std::runtime_error(QStringLiteral("%1 is not a job number.").arg(job).toStdString());
        // The question comes first; mayRunDdl is asked only after a yes, and a no from either one
        // leaves the job alone.
        if (!m_actions.ask(QStringLiteral("Do you want to remove the job %1?").arg(number), QStringLiteral("Drop Job"))
            || !m_actions.mayRunDdl(QStringLiteral("the job removal")))
            return;
        // dbms_job.remove works inside the session's transaction, so the block commits too;
        // without that the removal would not be final.
        connection()->execute(QStringLiteral("begin   dbms_job.remove(%1);  commit; end; ").arg(number));
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrCluster_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateCluster"));
            return;
        }
        const QString name = selectedObjectName(ObjectType::Cluster).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        m_actions.dropOwned(QStringLiteral("CLUSTER"), name);
        // The refill doesn't depend on a result from dropOwned, so the list is reread even when
        // the cluster is still there.
        refillList(ObjectType::Cluster);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Both the selected constraint and the full list of names are passed on, so m_actions can work on
// one or on all of them, depending on the button.
void Form1::tbrConstraints_ButtonClick(int index)
{
    try {
        m_actions.pressConstraintButton(index, selectedObjectName(ObjectType::Constraint),
                                        listedNames(ObjectType::Constraint));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrDbLink_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            openDialog(QStringLiteral("frmDBLink"), {}, false);
            // A new link can come from the dialog, so the whole object view is refreshed, not just
            // one list.
            RefreshObjects();
            break;
        case 2: {
            const QString name = currentObjectName(ObjectType::DbLink);
            if (name.isEmpty())
                return;
            // As with synonyms, the owner from the list goes along with the name, because a link
            // may be public or belong to another schema.
            if (m_actions.dropDatabaseLink(name, listedOwner(ObjectType::DbLink)))
                refillList(ObjectType::DbLink);
            break;
        }
        case 4:
            filterList(ObjectType::DbLink);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrDir_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmDirectory"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Directory).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        // Oracle directories take no schema prefix, hence dropUnowned here where clusters and
        // libraries use dropOwned.
        m_actions.dropUnowned(QStringLiteral("DIRECTORY"), name);
        refillList(ObjectType::Directory);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrLibrary_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateLibrary"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Library).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        // A library belongs to a schema, so it goes through dropOwned; the list is then reread
        // whatever the outcome.
        m_actions.dropOwned(QStringLiteral("LIBRARY"), name);
        refillList(ObjectType::Library);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrQueue_ButtonClick(int index)
{
    try {
        // The catalogue is built before the button is looked at, so it is ready for the create
        // dialog as well as for the queue actions.
        buildSqlCatalogue();
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateQueue"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Queue);
        // runQueueButton runs for every button except 1 once a queue is selected; the test for 2
        // comes after it and decides only whether the list is refilled.
        if (!name.isEmpty() && m_actions.runQueueButton(name, index) && index == 2)
            refillList(ObjectType::Queue);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Drops the selected Java object, with its kind taken from the combo box. The kind must equal an
// entry of kJavaKinds exactly, because its text goes straight into the statement. A known kind
// that can't be dropped gets a message, an unknown one is ignored. Double quotes inside the name
// are doubled: a"b is sent as "a""b".
void Form1::tbrJava_ButtonClick(int index)
{
    try {
        const QString name = selectedObjectName(ObjectType::Java);
        const QString kind = cmbJavaType->currentText();
        if (index != 1 || name.isEmpty()
            || std::ranges::none_of(browser::kJavaKinds, [&kind](const char* known) { return kind == QLatin1String(known); }))
            return;
        if (!browser::javaKindDroppable(kind)) {
            platform::ui::msgBox(this, kind + QStringLiteral(" cannot be dropped: Oracle drops Java sources, classes and resources only."));
            return;
        }
        // Java names are mixed case and always stand in double quotes.
        const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (m_actions.ask(QStringLiteral("Drop ") + kind + QStringLiteral("  ") + Module1::quoteIdentifier(name) + QLatin1Char('?')))
            m_actions.runDdl(QStringLiteral("the drop"), QStringLiteral("Drop ") + kind + QLatin1Char(' ')
                                                   + Module1::quoteIdentifier(schemaText()) + QLatin1Char('.') + quoted);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}
