// SPDX-License-Identifier: GPL-3.0-or-later
// The object toolbars above the lists of both strips: drops, compiles, state changes, the
// server's queue and Resource Manager calls, and the dialogs that create objects.
#include "describe/frmObjDetail.h"

#include "browser/BrowserFill.h"
#include "browser/ImageList4.h"
#include "browser/frmFilterObject.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/WindowInterfaces.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "widgets/ButtonBar.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <stdexcept>

namespace describe {

namespace {

using Handler = void (frmObjDetail::*)(int);

// A toolbar above its list: its buttons as widgets::makeButtonBar reads them.
struct ObjectBar {
    // Key of the toolbar: objectBar() compares it with the requested name, and makeButtonBar gets
    // it as the bar's name.
    const char* name;
    // Name that list() resolves to the list widget; the bar goes into that widget's page.
    const char* list;
    // Captions joined by '|'. The handlers number them from 1, so "[Create]|[Drop]|[Rebuild]"
    // reaches tbrIdx_ButtonClick as 1, 2 and 3.
    const char* buttons;
    // Member function that gets the button number, both from a click and from
    // pressObjectToolbarButton.
    Handler handler;
};

// The order of captions is a contract with the handlers, which test bare numbers. In the table bar
// "Create table" stands seventh and "Clear Filter" ninth, and tbarTable_ButtonClick tests for 7
// and 9. Inserting or moving a caption means renumbering the tests in its handler.
constexpr ObjectBar objectBars[] = {
    {"tbarTable", "lstTab",
     "Drop table|Truncate table|Analyze table|Add constraint|Grant|Create index|Create table|Rename table|Clear Filter",
     &frmObjDetail::tbarTable_ButtonClick},
    {"tbrView", "lstView", "Drop view|Recompile view|Compile All Views", &frmObjDetail::tbrView_ButtonClick},
    {"tbrSyn", "lstSyn", "Create synonym|Drop synonym|Filter on Synonym", &frmObjDetail::tbrSyn_ButtonClick},
    {"tbrIdx", "lstIdx", "[Create]|[Drop]|[Rebuild]", &frmObjDetail::tbrIdx_ButtonClick},
    {"tbrTrig", "lstTrig",
     "Drop trigger|Load trigger in PL/SQL Editor|Enable trigger|Disable trigger|Enable all triggers|"
     "Disable all triggers",
     &frmObjDetail::tbrTrig_ButtonClick},
    {"tbrSeq", "lstSeq", "[Create]|[Drop]", &frmObjDetail::tbrSeq_ButtonClick},
    {"tbrTbsp", "lstTblspace",
     "Drop tablespace|Create tablespace|Rename tablespace|Coalesce tablespace|View objects owned by tablespace",
     &frmObjDetail::tbrTbsp_ButtonClick},
    {"tbrMV", "lstMV", "Create Materialized View|Drop Materialized View", &frmObjDetail::tbrMV_ButtonClick},
    {"tbrDbLink", "lstDbLink", "[Create]|[Drop]", &frmObjDetail::tbrDbLink_ButtonClick},
    {"tbrRBS", "lstRBS",
     "Create rollback segment|Drop rollback segment|Rollback segment online|Rollback segment offline",
     &frmObjDetail::tbrRBS_ButtonClick},
    {"tbrDir", "lstDir", "Create directory|Drop directory", &frmObjDetail::tbrDir_ButtonClick},
    {"tbrLibrary", "lstLib", "Create library|Drop library", &frmObjDetail::tbrLibrary_ButtonClick},
    {"tbrQueue", "lstQue", "Create advanced queue|Drop queue|Start Enqueue|Stop Enqueue|Start Dequeue|Stop Dequeue",
     &frmObjDetail::tbrQueue_ButtonClick},
    {"tbrCluster", "lstCluster", "Create cluster|Drop cluster", &frmObjDetail::tbrCluster_ButtonClick},
    {"tbrConstraints", "lstConstraint",
     "Create constraint|Drop constraint|Enable constraint|Disable constraint|Enable all constraints|"
     "Disable all constraints",
     &frmObjDetail::tbrConstraints_ButtonClick},
    {"tbrCG", "lstConsumerGroup", "Create consumer group|Delete consumer group|Validate and submit pending area",
     &frmObjDetail::tbrCG_ButtonClick},
};

// Linear search by exact, case-sensitive name. The pointer returned leads into the constant array,
// so it stays valid for the whole run; null means that no bar has this name.
const ObjectBar* objectBar(const QString& name)
{
    for (const ObjectBar& bar : objectBars) {
        if (name == QLatin1String(bar.name))
            return &bar;
    }
    return nullptr;
}

} // namespace

// Needs the lists to be in place already: a list's parent page must have a box layout that holds
// the list directly, because both the parent and the layout are used without a check.
void frmObjDetail::buildObjectToolbars()
{
    for (const ObjectBar& entry : objectBars) {
        QWidget* objects = list(entry.list);
        QWidget* page = objects->parentWidget();
        const QString name = QLatin1String(entry.name);
        // The lambda keeps its own copy of the member pointer and calls it on this window, so one
        // piece of code serves bars with different handlers.
        QToolBar* bar = widgets::makeButtonBar(name, QLatin1String(entry.buttons),
                                               [this, handler = entry.handler](int index) { (this->*handler)(index); });
        bar->setParent(page);
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        // Inserting at the list's own index moves the list down by one: with the list at 0, the
        // bar takes 0 and the list becomes 1, which puts the bar directly above it.
        layout->insertWidget(layout->indexOf(objects), bar);
    }
}

// Runs the same handler as a click, without needing the button. The result says whether the
// toolbar name is known, not whether the action was carried out: a handler that finds nothing
// selected still gives true.
bool frmObjDetail::pressObjectToolbarButton(const QString& toolbarName, int buttonIndex)
{
    const ObjectBar* entry = objectBar(toolbarName);
    if (entry)
        (this->*(entry->handler))(buttonIndex);
    return entry != nullptr;
}

// --- shared steps

QStringList frmObjDetail::objectNames(const char* listName, bool selectedOnly) const
{
    // Gathers names in list order from either kind of list widget. A list of another kind, or a
    // name that list() finds no widget for, gives an empty result.
    QStringList names;
    if (const auto* view = qobject_cast<const widgets::ListView*>(list(listName))) {
        for (int i = 0; i < view->itemCount(); ++i) {
            // The name is the text of column 0. With selectedOnly false the selection is not
            // looked at, which is how the buttons for all triggers and all constraints get their
            // names.
            if (!selectedOnly || view->item(i)->isSelected())
                names << view->item(i)->text(0);
        }
    } else if (const auto* box = qobject_cast<const QListWidget*>(list(listName))) {
        // In a plain list widget the selection comes from selectedName, so this branch yields one
        // name at most, while the tree-like list above can yield several.
        if (selectedOnly) {
            if (const QString name = selectedName(listName); !name.isEmpty())
                names << name;
        } else {
            for (int i = 0; i < box->count(); ++i)
                names << box->item(i)->text();
        }
    }
    return names;
}

void frmObjDetail::refillList(const char* listName)
{
    // A stopped action, or one whose window went while it asked, sends nothing more, its
    // list's refill included.
    if (db::actionStopped() || platform::ui::windowGoing(this))
        return;
    // The catalogue is built before fillStripList runs, the same order that the click handlers
    // keep before they use its statements.
    buildSqlCatalogue();
    for (int strip : {1, 2}) {
        for (const StripEntry& entry : stripEntries(strip)) {
            // Some strip entries may carry no list, hence the null test. The names are compared by
            // content, since equal literals need not share an address. The first match ends the
            // search through both strips, and an unknown name refills nothing.
            if (entry.list && qstrcmp(entry.list, listName) == 0) {
                fillStripList(entry);
                return;
            }
        }
    }
}

// Tells whether the current row belongs to PUBLIC by handing the row and PUBLIC's image to the
// shared helper. It depends on the list having been filled with owner images, as filterSynonyms
// does through browser::ownerImage.
objectactions::ListedOwner frmObjDetail::listedOwner(const char* listName) const
{
    const auto* view = qobject_cast<const widgets::ListView*>(list(listName));
    return objectactions::listedOwner(view ? view->currentItem() : nullptr, browser::ownerImage(QStringLiteral("PUBLIC")));
}

// --- first strip

void frmObjDetail::tbarTable_ButtonClick(int index)
{
    try {
        buildSqlCatalogue();
        // Buttons 7 and 9 need no table, so they are dealt with before the selection is read;
        // below that point an empty selection ends the call.
        if (index == 7) {
            Module1::openToolDialog(QStringLiteral("frmCrTable"), m_connection, this);
            return;
        }
        if (index == 9) {
            // The next opening of the table's data uses no filter; the grid shown stays as it is.
            clearTableDataFilter();
            return;
        }
        const QString table = selectedName("lstTab");
        if (table.isEmpty())
            return;
        switch (index) {
        case 1:
            // Dropping takes every selected row, whereas the other buttons work on the single name
            // in table.
            m_actions.dropTables(objectNames("lstTab", true));
            refillList("lstTab");
            break;
        case 2:
            m_actions.truncateTable(table);
            break;
        default:
            // Buttons 3 to 6 and 8 open dialogs. Of these, the rename (8) changes a name in the
            // list, so a true result refills it for that button alone; adding a constraint (4)
            // leaves the list as it is.
            if (m_actions.openTableDialog(index, table) && index == 8)
                refillList("lstTab");
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrView_ButtonClick(int index)
{
    try {
        // "Compile All Views" works on the listed rows, so it comes before the test for a
        // selection.
        if (index == 3) {
            const auto& views = *qobject_cast<widgets::ListView*>(list("lstView"));
            recompileListed(QStringLiteral("VIEW"), views);
            return;
        }
        if (selectedName("lstView").isEmpty())
            return;
        if (index == 1) {
            // A false result from dropViews skips the refill at the end, so the list and its
            // selection stay as they are.
            if (!m_actions.dropViews(objectNames("lstView", true), QStringLiteral("Are you sure about dropping these views?")))
                return;
        } else if (index == 2) {
            m_actions.compileViews(objectNames("lstView", true));
        } else {
            // Leaves before the shared refill, so a number without an action here does not read
            // the list again.
            return;
        }
        refillList("lstView");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrSyn_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            Module1::openToolDialog(QStringLiteral("frmCrSyn"), m_connection, this);
            break;
        case 2: {
            const QString name = selectedName("lstSyn");
            // The bare name cannot tell a public synonym from a private one, so the row's owner
            // goes with it. The refill depends on both tests: without a selection nothing is
            // dropped, and a false result leaves the list alone.
            if (!name.isEmpty() && m_actions.dropSynonym(name, listedOwner("lstSyn")))
                refillList("lstSyn");
            break;
        }
        case 3:
            filterSynonyms();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::filterSynonyms()
{
    // The dialog is made on first use and then kept, so later calls show the same object. This
    // window is its parent and deletes it.
    if (!m_synonymFilter)
        m_synonymFilter = new browser::frmSynonymFilter(this);
    auto& filter = *static_cast<browser::frmSynonymFilter*>(m_synonymFilter);
    // Set before each showing, so that the kept dialog works with the schema the window has now.
    filter.setSchema(owner());
    // There are two ways to leave the list unchanged: closing the dialog without accepting it, or
    // accepting it with cncCondition() true.
    if (platform::ui::showModal(filter) != QDialog::Accepted || filter.cncCondition())
        return;
    // The condition is appended straight after the table name, so strCondition() has to supply its
    // own keyword. The owner is renamed to status because that column is what picks a row's image
    // in the fill below.
    const QString sql = QStringLiteral("Select synonym_name object_name, owner status from sys.all_synonyms  ")
        + QLatin1Char(' ') + filter.strCondition();
    Module1::BindValues binds;
    // A value is bound when its marker occurs in the text, since Oracle rejects a bind name that
    // the statement does not contain. A condition with :pattern alone therefore gets one bind, and
    // one with both markers gets two.
    if (sql.contains(QLatin1String(":owner")))
        binds.append({QStringLiteral("owner"), owner()});
    if (sql.contains(QLatin1String(":pattern")))
        binds.append({QStringLiteral("pattern"), filter.pattern()});
    // Starts after the dialog has closed, so the wait cursor covers the query and not the time
    // spent in the dialog.
    widgets::WaitCursor wait;
    // ownerImage turns the status column into the row's picture, which listedOwner later uses to
    // recognise PUBLIC rows when a synonym is dropped.
    browser::fillObjectListView(*qobject_cast<widgets::ListView*>(list("lstSyn")), sql, m_connection, m_panels.at(0),
                                QStringLiteral("status"), browser::ownerImage, binds);
}

void frmObjDetail::tbrIdx_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCrIndex"), m_connection, this, {}, false);
            return;
        }
        const QString name = selectedName("lstIdx");
        if (name.isEmpty())
            return;
        if (index == 2) {
            m_actions.dropIndex(name);
            refillList("lstIdx");
        } else if (index == 3) {
            // A rebuild changes no name, so the list is not read again.
            m_actions.rebuildIndex(name);
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrTrig_ButtonClick(int index)
{
    try {
        // Both buttons act on all listed triggers, selected or not. The comparison doubles as the
        // direction: 5 passes true to enable, 6 passes false to disable.
        if (index == 5 || index == 6) {
            m_actions.changeAllTriggers(objectNames("lstTrig", false), index == 5);
            return;
        }
        const QString trigger = selectedName("lstTrig");
        if (trigger.isEmpty())
            return;
        switch (index) {
        case 1:
            m_actions.dropOwned(QStringLiteral("TRIGGER"), trigger);
            refillList("lstTrig");
            break;
        case 2: {
            // The trigger's code as stored now, whatever the pane still shows.
            const QString code = triggerCode(trigger, true);
            // Thrown instead of opening an empty editor; the catch at the end of this handler
            // shows the message.
            if (code.isEmpty())
                throw std::runtime_error("The trigger was not found.");
            loadCodeInEditor(code, QStringLiteral("Trigger - ") + trigger);
            break;
        }
        case 3: m_actions.changeTrigger(trigger, true); break;
        case 4: m_actions.changeTrigger(trigger, false); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrSeq_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCrSeq"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstSeq");
        // Selection and button number are tested together, so any number other than 2 ends here
        // even when a sequence is selected.
        if (index != 2 || name.isEmpty())
            return;
        m_actions.dropSequence(name);
        refillList("lstSeq");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrTbsp_ButtonClick(int index)
{
    try {
        // The name may be empty here, because creating a tablespace needs no selection; what each
        // number requires is left to pressTablespaceButton. A true result asks for the refill.
        if (m_actions.pressTablespaceButton(index, selectedName("lstTblspace"), false))
            refillList("lstTblspace");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrMV_ButtonClick(int index)
{
    if (m_actions.pressMaterializedViewButton(index, selectedName("lstMV")))
        refillList("lstMV");
}

void frmObjDetail::tbrDbLink_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmDBLink"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstDbLink");
        if (index != 2 || name.isEmpty())
            return;
        // As with synonyms, the row's owner goes along so that a public link can be told from a
        // private one of the same name.
        if (m_actions.dropDatabaseLink(name, listedOwner("lstDbLink")))
            RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrRBS_ButtonClick(int index)
{
    try {
        m_actions.pressRollbackSegmentButton(index, selectedName("lstRBS"));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// --- second strip

void frmObjDetail::tbrDir_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmDirectory"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstDir");
        if (index != 2 || name.isEmpty())
            return;
        // In Oracle a directory belongs to no schema, so it is dropped by its bare name, unlike
        // the libraries and clusters below, which go through dropOwned.
        m_actions.dropUnowned(QStringLiteral("DIRECTORY"), name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrLibrary_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmCreateLibrary"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstLib");
        if (index != 2 || name.isEmpty())
            return;
        m_actions.dropOwned(QStringLiteral("LIBRARY"), name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrQueue_ButtonClick(int index)
{
    try {
        buildSqlCatalogue();
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmCreateQueue"), m_connection, this);
            return;
        }
        const QString queue = selectedName("lstQue");
        // The order of the tests matters: the action runs as soon as a queue is selected, and the
        // last test then limits the refill to "Drop queue". Starting or stopping, 3 to 6, leaves
        // the names as they were.
        if (!queue.isEmpty() && m_actions.runQueueButton(queue, index) && index == 2)
            refillList("lstQue");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrCluster_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCreateCluster"), m_connection, this);
            return;
        }
        // Trimmed before the test, so a name made of blanks counts as no selection, and the drop
        // gets the trimmed name.
        const QString name = selectedName("lstCluster").trimmed();
        if (index != 2 || name.isEmpty())
            return;
        m_actions.dropOwned(QStringLiteral("CLUSTER"), name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrConstraints_ButtonClick(int index)
{
    try {
        // Both the selected constraint and the full list go along, because some buttons act on one
        // constraint and the last two on all that are listed.
        m_actions.pressConstraintButton(index, selectedName("lstConstraint"), objectNames("lstConstraint", false));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrCG_ButtonClick(int index)
{
    try {
        // Refills after a true result alone; a false one leaves both the status bar and the list
        // untouched.
        if (m_actions.pressConsumerGroupButton(index, selectedName("lstConsumerGroup"))) {
            clearStatusBar();
            refillList("lstConsumerGroup");
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

} // namespace describe
