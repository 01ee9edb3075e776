// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "browser/DetailLoader.h"
#include "browser/BrowserFill.h"
#include "browser/DetailPanes.h"
#include "browser/ImageList4.h"
#include "browser/PaneLoader.h"
#include "platform/CodeEditor.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/MainWindowServices.h"
#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using browser::ListKind;
using browser::ObjectType;
using widgets::named;

namespace browser {

// Gives the name of the context menu for a type, or an empty string when there is none, which
// popupObjectMenu ignores. An index gets "indexmenu" in its list but nothing in the tree, while a
// table gets "mnuTable" in both.
QString objectMenuFor(ObjectType type, bool treeMode)
{
    struct Menu {
        ObjectType type;
        const char* name;
        // False for menus that are offered on the lists but not on the tree.
        bool inTree;
    };
    static constexpr Menu menus[] = {
        {ObjectType::Table, "mnuTable", true},
        {ObjectType::View, "viewmenu", true},
        {ObjectType::Synonym, "synonymmenu", true},
        {ObjectType::Function, "functionmenu", true},
        {ObjectType::Procedure, "proceduremenu", true},
        {ObjectType::Package, "packagemenu", true},
        {ObjectType::Type, "typetypemenu", true},
        {ObjectType::Index, "indexmenu", false},
        {ObjectType::Trigger, "triggerMenu", false},
        {ObjectType::Sequence, "sequencemenu", false},
        {ObjectType::Tablespace, "tablespacemenu", false},
        {ObjectType::DbLink, "databaselinkmenu", false},
        {ObjectType::RollbackSegment, "rollbacksegmentmenu", false},
    };
    for (const Menu& menu : menus) {
        if (menu.type == type)
            return treeMode && !menu.inTree ? QString() : QString::fromLatin1(menu.name);
    }
    return {};
}

} // namespace browser

namespace {

// The lists whose header sorts them.
bool sortsOnHeaderClick(ObjectType type)
{
    // Consulted for types shown in a list view; the others keep the hidden header that
    // buildObjectPage gives them.
    switch (type) {
    case ObjectType::Table:
    case ObjectType::View:
    case ObjectType::Synonym:
    case ObjectType::Function:
    case ObjectType::Index:
    case ObjectType::Procedure:
    case ObjectType::Package:
    case ObjectType::Type:
        return true;
    default:
        return false;
    }
}

} // namespace

void Form1::buildObjectStrips()
{
    tbMain = named(new QTabWidget(this), "tbMain");
    tbMain2 = named(new QTabWidget(this), "tbMain2");
    const browser::ImageList4 pictures;
    // Tabs are appended in the order of kObjectTypes, so that order within a strip must agree with
    // browser::tabOf and browser::objectTypeAt, which translate between types and tab indexes.
    for (const auto& info : browser::kObjectTypes) {
        QTabWidget* strip = browser::stripOf(info.type) == browser::TypeStrip::Main ? tbMain : tbMain2;
        QWidget* page = buildObjectPage(info);
        // The view can be looked up here because buildObjectPage has just entered it in m_lists.
        // List boxes give null and get no pictures.
        if (auto* view = objectListView(info.type); view && info.statusImages)
            pictures.installInto(*view);
        strip->addTab(page, QString::fromLatin1(info.caption));
    }
    // Has to follow the loop that creates the lists, and relies on the table list being a list
    // view.
    lstTab = objectListView(ObjectType::Table);
    // The table list allows several tables at once; the menus act on the current one.
    lstTab->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QTabWidget* strip : {tbMain, tbMain2})
        connect(strip, &QTabWidget::tabBarClicked, this, [this, strip](int index) {
            // A click on a tab makes it current first, then the window follows it.
            if (index >= 0)
                strip->setCurrentIndex(index);
            // Runs for a click on the tab that is already current too, so such a click reads the
            // list again. A click beside the tabs arrives with index -1 and refreshes without
            // changing the tab.
            objectTabClicked();
        });
}

// Builds the page for one type and registers its list in m_lists, where objectList and the lookups
// based on it find it. The widget class follows info.kind: a QListWidget for ListBox, a ListView
// for every other kind. The caller puts the page into a strip, which takes ownership.
QWidget* Form1::buildObjectPage(const browser::ObjectTypeInfo& info)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    const ObjectType type = info.type;
    QWidget* list = nullptr;
    if (info.kind == ListKind::ListBox) {
        auto* box = new QListWidget(page);
        box->setSortingEnabled(info.sortedList);
        connect(box, &QListWidget::itemClicked, this, [this, type] { objectSelected(type); });
        list = box;
    } else {
        auto* view = new widgets::ListView(page);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->addColumnHeader(QString::fromLatin1(info.caption));
        view->header()->setStretchLastSection(true);
        connect(view, &QTreeWidget::itemClicked, this, [this, type] { objectSelected(type); });
        // The header stays hidden unless a click on it sorts the list.
        if (sortsOnHeaderClick(type)) {
            view->setHeaderHidden(false);
            // The view itself is the connection's context, so the captured pointer is not used
            // after the view is destroyed.
            connect(view, &widgets::ListView::columnClicked, view,
                    [view](int column) { Module1::sortListViewOnColumnClick(*view, column); });
        }
        list = view;
    }
    list->setObjectName(QLatin1String(info.listName));
    // Marks the widget as an object list. eventFilter reads the number back to learn which type
    // was right-clicked.
    list->setProperty("objectType", browser::indexOf(type));
    // Mouse presses on a scroll area go to its viewport, so a filter on the list widget itself
    // would miss them.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(list))
        scroll->viewport()->installEventFilter(this);
    m_lists[std::size_t(browser::indexOf(type))] = list;

    if (type == ObjectType::Java) {
        cmbJavaType = named(new QComboBox(page), "cmbJavaType");
        for (const char* kind : browser::kJavaKinds)
            cmbJavaType->addItem(QLatin1String(kind));
        // Adding the first item makes it current, so the choice is cleared again and the box
        // starts with no kind picked.
        cmbJavaType->setCurrentIndex(-1);
        // The activated signal comes from the user's choice and not from setCurrentIndex, so code
        // can change the box without starting a query.
        connect(cmbJavaType, &QComboBox::activated, this, [this] { cmbJavaType_Click(); });
        layout->addWidget(cmbJavaType);
    }
    // The list takes the spare height, and the toolbar and the combo box above it keep theirs.
    layout->addWidget(list, 1);
    return page;
}

QWidget* Form1::objectList(ObjectType type) const
{
    // Null until buildObjectStrips has created the list for the type.
    return m_lists[std::size_t(browser::indexOf(type))];
}

widgets::ListView* Form1::objectListView(ObjectType type) const
{
    // Null when the type is shown in a list box. objectListBox is the counterpart, so callers try
    // one and then the other to find out which kind they have.
    return qobject_cast<widgets::ListView*>(objectList(type));
}

QListWidget* Form1::objectListBox(ObjectType type) const
{
    return qobject_cast<QListWidget*>(objectList(type));
}

// Asks for an item that is both current and selected, because an item can stay current after it
// has been deselected. With several tables selected, the result is the current one; selectedNames
// returns them all.
QString Form1::selectedObjectName(ObjectType type) const
{
    if (const auto* box = objectListBox(type)) {
        const QListWidgetItem* item = box->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
    const auto* view = objectListView(type);
    const QTreeWidgetItem* item = view ? view->currentItem() : nullptr;
    return item && item->isSelected() ? item->text(0) : QString();
}

browser::ListFilter* Form1::listFilter(ObjectType type)
{
    const int slot = browser::filterSlotOf(type);
    // The pointer leads into m_listFilters and allows the caller to change the filter in place.
    return slot < 0 ? nullptr : &m_listFilters[std::size_t(slot)];
}

void Form1::clearListFilters()
{
    // Drops the stored queries without refilling a list; the unfiltered contents appear at the
    // next refresh.
    m_listFilters.fill({});
}

void Form1::hideObjects()
{
    m_panes->hideAll();
}

void Form1::clearStatusBar()
{
    setStatusPanelText(1, QStringLiteral(" "));
}

std::optional<ObjectType> Form1::currentObjectType() const
{
    // Tests isHidden and not isVisible, so a strip counts even while the window itself is not yet
    // shown. If neither strip is hidden, the main one decides.
    if (!tbMain->isHidden())
        return browser::objectTypeAt(browser::TypeStrip::Main, tbMain->currentIndex());
    if (!tbMain2->isHidden())
        return browser::objectTypeAt(browser::TypeStrip::More, tbMain2->currentIndex());
    return std::nullopt;
}

void Form1::selectObjectTypeTab(ObjectType type)
{
    QTabWidget* strip = browser::stripOf(type) == browser::TypeStrip::Main ? tbMain : tbMain2;
    strip->setCurrentIndex(browser::tabOf(type));
    // Setting the index from code does not raise tabBarClicked, so the refresh that a click would
    // bring is called directly.
    objectTabClicked();
}

QString Form1::listStatement(ObjectType type) const
{
    const auto& info = browser::objectTypeInfo(type);
    const int slot = browser::filterSlotOf(type);
    if (slot >= 0) {
        // A stored filter query takes precedence over the catalogue. A blank one means that no
        // filter is set.
        const QString& filtered = m_listFilters[std::size_t(slot)].query;
        if (!filtered.trimmed().isEmpty())
            return filtered;
    }
    // listQuery is a pointer to a member of the catalogue, so buildSqlCatalogue must have run
    // first for the text to be current. A type without one gives an empty statement.
    return info.listQuery ? m_catalogue.*(info.listQuery) : QString();
}

// Applies the same blank test as listStatement, so the two agree: when this returns a filter,
// listStatement returns that filter's query, and fillObjectList can supply its binds.
const browser::ListFilter* Form1::activeFilter(ObjectType type) const
{
    const int slot = browser::filterSlotOf(type);
    if (slot < 0)
        return nullptr;
    const browser::ListFilter& filter = m_listFilters[std::size_t(slot)];
    return filter.query.trimmed().isEmpty() ? nullptr : &filter;
}

void Form1::fillObjectList(ObjectType type, const QString& sql, const browser::ListFilter* filter)
{
    Module1::BindValues binds;
    // Binds belong to the filter's own statement. Comparing the texts keeps them away from a
    // catalogue query that happens to be passed along with a filter.
    if (filter && sql == filter->query) {
        // Each value is added if its placeholder occurs in the text. A trigger filter with a name
        // condition gets both, one without a condition gets the owner alone, and a tablespace
        // filter without a condition gets neither.
        if (sql.contains(QLatin1String(":owner")))
            binds.append({QStringLiteral("owner"), filter->owner});
        if (sql.contains(QLatin1String(":pattern")))
            binds.append({QStringLiteral("pattern"), filter->pattern});
    }
    QLabel* panel = statusPanel(1);
    const auto& info = browser::objectTypeInfo(type);
    // The widget is used without a null check in every case, so the kind here must be the one
    // buildObjectPage created the list from.
    switch (info.kind) {
    case ListKind::ListBox:
        browser::setupDBObjectView(*objectListBox(type), sql, connection(), panel, binds);
        break;
    case ListKind::ListView:
        browser::setupDBObjectLstView(*objectListView(type), sql, connection(), panel, binds);
        break;
    case ListKind::ListViewTable:
        browser::setupDBObjectLstViewTable(*objectListView(type), sql, connection(), panel, binds);
        break;
    case ListKind::ListViewOwner:
        // The picture of a row comes from ownerImage, applied to the column named status. The
        // synonym filter's query supplies the owner under that name.
        browser::fillObjectListView(*objectListView(type), sql, connection(), panel, QStringLiteral("status"),
                                    browser::ownerImage, binds);
        break;
    }
}

void Form1::refreshStrip(QTabWidget& strip, browser::TypeStrip which)
{
    // RefreshObjects calls this for both strips; the hidden one, or one without a current tab, is
    // left alone.
    if (strip.isHidden() || strip.currentIndex() < 0)
        return;
    const ObjectType type = browser::objectTypeAt(which, strip.currentIndex());
    m_panes->showStripFor(type);
    // The Java list depends on the kind chosen in its combo box, so it is filled by that box's
    // handler and not from a list statement.
    if (type == ObjectType::Java) {
        cmbJavaType_Click();
        return;
    }
    clearStatusBar();
    fillObjectList(type, listStatement(type), activeFilter(type));
}

void Form1::RefreshObjects()
{
    // A window that went while its handler asked something is not filled again.
    if (platform::ui::windowGoing(this))
        return;
    // The lists are filled for the schema box's text, which the window then acts on.
    m_schema = cmbUser->currentText();
    // Follows the change of m_schema and precedes the strips, which take their statements from the
    // catalogue.
    buildSqlCatalogue();
    // Hides all panes before refreshStrip shows the one for the current type; in the opposite
    // order that pane would vanish too.
    hideObjects();
    refreshStrip(*tbMain, browser::TypeStrip::Main);
    refreshStrip(*tbMain2, browser::TypeStrip::More);
}

void Form1::updateQuickErdButton()
{
    toolbarButton(QuickErdButton)->setEnabled(!tbMain->isHidden() && tbMain->currentIndex() == 0);
}

void Form1::objectTabClicked()
{
    updateQuickErdButton();
    // Override cursors are stacked, so this call has to be matched by the restore after the
    // refresh.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RefreshObjects();
    QApplication::restoreOverrideCursor();
}

// Runs when an item in a list is clicked. It builds the statements first, then updates the extras
// of the selected object, and loads the detail pane last for the tab that is open now.
void Form1::objectSelected(ObjectType type)
{
    const QString name = selectedObjectName(type);
    // A click can leave the item deselected, for example with Ctrl in the table list; the pane
    // then stays as it was.
    if (name.isEmpty())
        return;
    buildSqlCatalogue();
    getDDLDate(name);
    if (type == ObjectType::Table || type == ObjectType::View)
        showCommentTip(type, name);
    if (type == ObjectType::Table) {
        // The row filter and column choice belong to the table selected before, so they are
        // cleared before the new table's detail is loaded.
        tableDataFilter.clear();
        tableDataColumns.clear();
    } else if (type == ObjectType::Package) {
        packageOutline(name);
    }
    m_loader->loadDetail(type, name, currentDetailTab(type));
}

void Form1::showCommentTip(ObjectType type, const QString& name)
{
    // The tip describes the selected table or view; read once per selection, not per mouse move.
    const QString view = Module1::settings.dba != 0 ? QStringLiteral("SYS.DBA_TAB_comments")
                                                    : QStringLiteral("SYS.ALL_TAB_comments");
    try {
        // The view name is inserted as text because an identifier cannot be a bind value, while
        // owner and name are bound. The nvl turns a missing comment into a readable tip.
        const auto rs = Module1::openQuery(
            QStringLiteral("SELECT nvl(comments, 'No comments available') comments from %1 "
                           "WHERE owner = :owner and table_name = :name")
                .arg(view),
            connection(), {{QStringLiteral("owner"), schemaText()}, {QStringLiteral("name"), name}});
        if (rs->rowCount() > 0)
            objectList(type)->setToolTip(Module1::valueText(rs->value(0, 0)));
    } catch (const std::exception& error) {
        // A stopped read ends the selection; the detail load after it empties its pane and
        // says so, once.
        if (!db::actionStopped())
            Module1::showError(this, error);
    }
}

void Form1::loadDetail(ObjectType type)
{
    // A row toolbar's handler whose window went while it asked reloads nothing.
    if (platform::ui::windowGoing(this))
        return;
    const QString name = currentObjectName(type);
    if (name.isEmpty())
        return;
    // In tree mode the catalogue is built for the given name; in list mode buildSqlCatalogue takes
    // no name. Either way it must be done before the loader runs.
    if (m_treeMode)
        buildSqlCatalogueFor(name);
    else
        buildSqlCatalogue();
    m_loader->loadDetail(type, name, currentDetailTab(type));
}

int Form1::currentDetailTab(ObjectType type) const
{
    const QTabWidget* strip = m_panes->stripFor(type);
    // A type without a strip, and a strip without a current tab (index -1), both count as tab 0.
    return strip ? std::max(strip->currentIndex(), 0) : 0;
}

QString Form1::currentObjectName(ObjectType type) const
{
    return m_treeMode ? treeObjectName(type) : selectedObjectName(type);
}

QString Form1::treeObjectName(ObjectType type) const
{
    const QTreeWidgetItem* node = tvMain->currentItem();
    const QTreeWidgetItem* category = node ? node->parent() : nullptr;
    // The object's type is read from the caption of its parent node. A top-level node has no
    // parent and gives an empty name, and so does a table node when the caller asks for a view.
    return category && browser::objectTypeOfCategory(category->text(0)) == type ? node->text(0) : QString();
}

void Form1::detailTabClicked(ObjectType type, int tab)
{
    // Those panes were filled whole at the selection.
    if (browser::PaneLoader::loadsAllTabs(type))
        return;
    const QString name = currentObjectName(type);
    if (name.isEmpty())
        return;
    if (m_treeMode)
        buildSqlCatalogueFor(name);
    else
        buildSqlCatalogue();
    // Loads the tab passed in and does not ask the strip, so the result does not depend on whether
    // the strip has switched yet.
    m_loader->loadDetail(type, name, tab);
}

void Form1::popupObjectMenu(const QString& menuName, const QPoint& globalPos)
{
    if (menuName.isEmpty())
        return;
    // Menus belong to the main window; without one, the request is dropped.
    if (MainWindowServices* main = Module1::mainWindow())
        main->popupObjectMenu(menuName, globalPos);
}

void Form1::objectListRightClicked(ObjectType type, QWidget& list, const QPoint& viewportPos)
{
    // The menu acts on the list's current item, so the item under the pointer becomes it first.
    if (auto* view = qobject_cast<widgets::ListView*>(&list)) {
        QTreeWidgetItem* item = view->itemAt(viewportPos);
        if (!item)
            return;
        // Changing the current item from code does not raise itemClicked, so a right click opens
        // the menu without loading the object's detail.
        view->setCurrentItem(item);
        popupObjectMenu(browser::objectMenuFor(type, false), view->viewport()->mapToGlobal(viewportPos));
    }
}

// Turns right presses on the tree and the object lists into context menus. Returning true stops
// the press there, so the widget does not handle it as well; other events go on to ToolWindow.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return ToolWindow::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton)
        return ToolWindow::eventFilter(watched, event);
    // The watched object is a viewport, and its parent is the tree or list the press was meant
    // for.
    QWidget* owner = watched->parent() ? qobject_cast<QWidget*>(watched->parent()) : nullptr;
    if (owner == tvMain) {
        treeRightClicked(press->position().toPoint());
        return true;
    }
    // Validity is tested and not the value, since an index of 0 is a legitimate type.
    if (owner && owner->property("objectType").isValid()) {
        // The cast back is right as long as browser::indexOf returns the enumerator's own value.
        const auto type = static_cast<ObjectType>(owner->property("objectType").toInt());
        // The press position is relative to the viewport, which is what itemAt and the viewport's
        // mapToGlobal expect.
        objectListRightClicked(type, *owner, press->position().toPoint());
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}
