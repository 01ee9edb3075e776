// SPDX-License-Identifier: GPL-3.0-or-later
// The object toolbars: their buttons, how a press reaches its handler, and the operations the
// handlers share.
#include "Form1.h"

#include "browser/BrowserFill.h"
#include "browser/DetailPanes.h"
#include "browser/ImageList4.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "widgets/ButtonBar.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

using browser::ObjectType;

namespace {

using Handler = void (Form1::*)(int);

// A toolbar's buttons in index order, '|' between them: "-" is a separator, "[Text]" a button
// shown with that text and no tooltip, anything else the tooltip.
struct TypeToolbarEntry {
    // Serves as the key for toolbarEntry and m_typeToolbars, so it must be unique: the lookup
    // stops at the first match.
    const char* name;
    ObjectType type;        // the list page it stands on, or the pane's type
    int panePage;           // -1: above the type's list; else on this tab of the type's pane
    // Positions count from 1 and a separator takes one too. In tbrFunc the five texts before the
    // first "-" are 1 to 5, the "-" is 6 and the filter button is 7, which is the number
    // filterButtons holds for it. Inserting or moving a text shifts the numbers that the handler
    // and filterButtons depend on.
    const char* buttons;
    // Gets the button's position within the whole bar, separators counted.
    Handler handler;
};

// The table is read twice: buildTypeToolbars walks it to create the bars, and a press looks its
// entry up again by name to find the handler. A new toolbar therefore needs an entry here, and its
// pane page must exist when the bars are built.
constexpr TypeToolbarEntry typeToolbars[] = {
    {"tbarTable", ObjectType::Table, -1,
     "Drop table|Truncate table|Analyze table|Add constraint|Grant|Create index|Create table|Rename table|"
     "Filter Table List",
     &Form1::tbarTable_ButtonClick},
    {"tbrTableIndex", ObjectType::Table, 1, "Drop selected index", &Form1::tbrTableIndex_ButtonClick},
    {"tbrTableConstraint", ObjectType::Table, 2, "Drop selected constraint|Enable constraint|Disable constraint",
     &Form1::tbrTableConstraint_ButtonClick},
    {"tbrTableTrigger", ObjectType::Table, 8, "Drop trigger|Enable trigger|Disable trigger",
     &Form1::tbrTableTrigger_ButtonClick},
    {"tbrView", ObjectType::View, -1,
     "Drop view|Load View Code in Editor|Recompile view|Compile All Views|-|Filter Views|-", &Form1::tbrView_ButtonClick},
    {"tbrSyn", ObjectType::Synonym, -1, "Create synonym|Drop synonym|Filter synonym list", &Form1::tbrSyn_ButtonClick},
    {"tbrFunc", ObjectType::Function, -1,
     "Create New Function|Drop Selected Function|Load Selected Function in Procedure Editor|"
     "Recompile Selected Function|Add Debug Information|-|Filter function list|-",
     &Form1::tbrFunc_ButtonClick},
    {"tbrIdx", ObjectType::Index, -1, "Create Index|Drop Index|Rebuid Index|-|Filter Index List|-",
     &Form1::tbrIdx_ButtonClick},
    {"tbrTrig", ObjectType::Trigger, -1,
     "Drop trigger|Load trigger in PL/SQL Editor|Enable trigger|Disable trigger|Enable all triggers|"
     "Disable all triggers|-|Filter Trigger List|-",
     &Form1::tbrTrig_ButtonClick},
    {"tbrSeq", ObjectType::Sequence, -1, "[Create]|[Drop]|-|Filter Sequence List|-", &Form1::tbrSeq_ButtonClick},
    {"tbrTbsp", ObjectType::Tablespace, -1,
     "Drop tablespace|Create tablespace|Rename tablespace|Coalesce tablespace|View objects owned by tablespace|-|"
     "Filter Tablespace List|-",
     &Form1::tbrTbsp_ButtonClick},
    {"tbrProcedure", ObjectType::Procedure, -1,
     "Create Procedure|Drop procedure|Execute procedure|Load procedure|Recompile procedure|Compile All Procedures|"
     "Add Debug Information|-|Filter Procedure List|-",
     &Form1::tbrProcedure_ButtonClick},
    {"tbrPackage", ObjectType::Package, -1,
     "Create package|Drop package|Execute package|Load package|Recompile package|Recompile All Packages|"
     "Add Debug Information|-|Filter Package List|-",
     &Form1::tbrPackage_ButtonClick},
    {"tbrJava", ObjectType::Java, -1, "Drop Java Type", &Form1::tbrJava_ButtonClick},
    {"tbrMV", ObjectType::MaterializedView, -1, "Create Materialized View|Drop directory", &Form1::tbrMV_ButtonClick},
    {"tbrDbLink", ObjectType::DbLink, -1, "[Create]|[Drop]|-|Filter DBLink List|-", &Form1::tbrDbLink_ButtonClick},
    {"tbrType", ObjectType::Type, -1,
     "Create Type|Drop type|Load type in PL/SQL editor|Recompile type|-|Filter Type List|-", &Form1::tbrType_ButtonClick},
    {"tbrRBS", ObjectType::RollbackSegment, -1,
     "Create rollback segment|Drop rollback segment|Rollback segment online|Rollback segment offline|-|"
     "Filter Rollback Segment List|-",
     &Form1::tbrRBS_ButtonClick},
    {"tbrDir", ObjectType::Directory, -1, "Create directory|Drop directory", &Form1::tbrDir_ButtonClick},
    {"tbrLibrary", ObjectType::Library, -1, "Create library|Drop library", &Form1::tbrLibrary_ButtonClick},
    {"tbrQueue", ObjectType::Queue, -1,
     "Create advanced queue|Drop queue|Start Enqueue|Stop Enqueue|Start Dequeue|Stop Dequeue",
     &Form1::tbrQueue_ButtonClick},
    {"tbrCluster", ObjectType::Cluster, -1, "Create cluster|Drop cluster", &Form1::tbrCluster_ButtonClick},
    {"tbrConstraints", ObjectType::Constraint, -1,
     "Create constraint|Drop constraint|Enable constraint|Disable constraint|Enable all constraints|"
     "Disable all constraints",
     &Form1::tbrConstraints_ButtonClick},
    {"tbrCG", ObjectType::ConsumerGroup, -1,
     "Create consumer group|Delete consumer group|Validate and submit pending area", &Form1::tbrCG_ButtonClick},
    {"tbrJob", ObjectType::Job, -1, "Create Job|Drop Job", &Form1::tbrJob_ButtonClick},
};

// Compares names exactly, case included, and gives null for a name the table lacks. The pointer
// leads into the constant table, so it stays valid and nobody frees it.
const TypeToolbarEntry* toolbarEntry(const QString& name)
{
    for (const TypeToolbarEntry& entry : typeToolbars) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// The Filter buttons of the toolbars whose other buttons act on the selected object.
constexpr std::pair<const char*, int> filterButtons[] = {
    {"tbarTable", 9}, {"tbrView", 6}, {"tbrFunc", 7}, {"tbrProcedure", 9}, {"tbrPackage", 9}, {"tbrType", 6},
};

// Both the toolbar and the position must match: 6 is the filter on tbrView and tbrType, but on
// tbrFunc it is a separator. Filter buttons of bars not listed in filterButtons, such as tbrSyn or
// tbrSeq, go to their own handlers.
bool isFilterButton(const QString& toolbarName, int buttonIndex)
{
    return std::any_of(std::begin(filterButtons), std::end(filterButtons), [&](const auto& button) {
        return toolbarName == QLatin1String(button.first) && buttonIndex == button.second;
    });
}

void insertAtTop(QWidget& page, QWidget& toolbar)
{
    // A page whose layout is not a box layout is left as it is, and the toolbar is then a child of
    // the page without a place in its layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(page.layout()))
        layout->insertWidget(0, &toolbar);
}

} // namespace

QToolBar* Form1::buildTypeToolbar(const QString& name)
{
    // The name must be one from typeToolbars, because the entry is used without a null check. The
    // callback captures the name and not the entry, and pressTypeToolbarButton resolves it at each
    // press.
    return widgets::makeButtonBar(name, QLatin1String(toolbarEntry(name)->buttons),
                                  [this, name](int index) { pressTypeToolbarButton(name, index); });
}

// Needs the object lists in m_lists and the detail panes to exist already, since the bars are
// placed on pages those own.
void Form1::buildTypeToolbars()
{
    for (const TypeToolbarEntry& entry : typeToolbars) {
        const QString name = QLatin1String(entry.name);
        QToolBar* bar = buildTypeToolbar(name);
        // A list's parent is the page buildObjectPage made for it. For a pane toolbar, panePage is
        // the tab index counted from 0, so tbrTableTrigger with 8 lands on the ninth tab of the
        // table pane.
        QWidget* page = entry.panePage < 0 ? objectList(entry.type)->parentWidget()
                                           : m_panes->stripFor(entry.type)->widget(entry.panePage);
        bar->setParent(page);
        insertAtTop(*page, *bar);
        m_typeToolbars.insert(name, bar);
    }
}

QToolBar* Form1::typeToolbar(const QString& name) const
{
    // An unknown name gives null, as does a call before buildTypeToolbars has run.
    return m_typeToolbars.value(name);
}

void Form1::pressTypeToolbarButton(const QString& toolbarName, int buttonIndex)
{
    const TypeToolbarEntry* entry = toolbarEntry(toolbarName);
    // A press from a toolbar name outside the table does nothing.
    if (!entry)
        return;
    // A filter needs no selected object: a list that a filter emptied can be filtered again.
    if (!m_treeMode && isFilterButton(toolbarName, buttonIndex)) {
        // The filter runs here without passing through the toolbar's handler, so its errors have
        // to be caught and shown here as well.
        try {
            filterList(entry->type);
        } catch (const std::exception& error) {
            Module1::showError(this, error);
        }
        // Without this return the handler would run for the same press after the filter.
        return;
    }
    (this->*(entry->handler))(buttonIndex);
}

// --- shared operations

QString Form1::qualifiedName(const QString& name) const
{
    // Each part is quoted on its own, so the dot between them stays outside the quoting and
    // separates schema from object.
    return Module1::quoteIdentifier(schemaText()) + QLatin1Char('.') + Module1::quoteIdentifier(name);
}

objectactions::ListedOwner Form1::listedOwner(ObjectType type) const
{
    // In tree mode the lists do not hold the user's choice, so no view is consulted. The item
    // passed on is then null, as it is for a type shown in a list box or a list without a current
    // row.
    const widgets::ListView* view = m_treeMode ? nullptr : objectListView(type);
    return objectactions::listedOwner(view ? view->currentItem() : nullptr, browser::ownerImage(QStringLiteral("PUBLIC")));
}

void Form1::refillList(ObjectType type)
{
    // A stopped action, or one whose window went while it asked, sends nothing more, its
    // list's refill included.
    if (db::actionStopped() || platform::ui::windowGoing(this))
        return;
    // The tree is filled again as a whole, whatever the type, and the list's filter plays no part.
    if (m_treeMode) {
        poptvMain();
        return;
    }
    // Must come before listStatement, which reads the catalogue's query when no filter is in
    // force.
    buildSqlCatalogue();
    // The filter in force stays in force.
    fillObjectList(type, listStatement(type), activeFilter(type));
}

// Returns the names of all rows in their displayed order, selected or not. List views keep the
// name in column 0. A type without a list gives an empty result.
QStringList Form1::listedNames(ObjectType type) const
{
    QStringList names;
    if (const auto* box = objectListBox(type)) {
        for (int i = 0; i < box->count(); ++i)
            names << box->item(i)->text();
    } else if (const auto* view = objectListView(type)) {
        for (int i = 0; i < view->itemCount(); ++i)
            names << view->item(i)->text(0);
    }
    return names;
}

QStringList Form1::selectedNames(ObjectType type) const
{
    if (m_treeMode) {
        // The tree yields at most one name, and none when its current node is not an object of
        // this type.
        const QString name = currentObjectName(type);
        return name.isEmpty() ? QStringList() : QStringList{name};
    }
    QStringList names;
    if (const auto* view = objectListView(type)) {
        // Collects every selected row and not just the current one, which matters for the table
        // list with its extended selection. Names come in row order, not in the order they were
        // picked.
        for (int i = 0; i < view->itemCount(); ++i) {
            if (view->item(i)->isSelected())
                names << view->item(i)->text(0);
        }
    } else if (const QString name = selectedObjectName(type); !name.isEmpty()) {
        // A list box contributes its current item if that is selected, so at most one name.
        names << name;
    }
    return names;
}

void Form1::openDialog(const QString& name, const std::function<void(QDialog&)>& preset, bool modal)
{
    // The dialog works on this window's connection and has this window as its owner; preset is
    // handed on for the dialog to be prepared with.
    Module1::openToolDialog(name, connection(), this, preset, modal);
}
