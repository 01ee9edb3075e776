// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <span>

namespace shell {
namespace {

// Describes the whole menu tree in constant tables and turns them into Qt menus and actions. The
// tables are read by two walks: buildMainMenus goes through addItems and addItem to create the
// objects, and forEachEntry passes the same names and captions to mainMenuNames and
// fixedMenuCaption without creating anything. Both walks have to treat each Kind alike and in the
// same order, or the reported names would no longer match the objects built. A Kind decides
// whether a row becomes an action, a separator, or a submenu filled from another table or from a
// numbered favourites array.
enum class Kind { Item, Separator, Checked, Submenu, FavoriteSubmenu };

// One row of a menu. The fields after the caption have defaults, so a plain item needs only two
// values, while submenu rows use designated initializers to skip the shortcut. A row that refers
// to children needs their table defined above it.
struct ItemEntry {
    // Becomes the objectName of the action or submenu and is also the key of fixedMenuCaption. It
    // has to be unique across all tables, since a lookup by name stops at the first match.
    const char* name;
    const char* caption;
    // Read only for Item and Checked rows; empty means no shortcut. No two rows share a key
    // sequence, and new ones should keep to that: Qt treats a sequence bound to two active actions
    // as ambiguous and triggers neither.
    const char* shortcut = "";
    Kind kind = Kind::Item;
    std::span<const ItemEntry> children = {}; // Submenu
    // Only the stem is stored; arrayItemName adds the index, so the entries need no rows of their
    // own.
    const char* array = nullptr;             // FavoriteSubmenu: name of its 25-entry array
};

struct MenuDefinition {
    const char* name;
    const char* caption;
    // Applies to the menu's entry on the bar alone. The menu and its items are built in full
    // either way.
    bool hidden;
    std::span<const ItemEntry> items;
};

// Keeps separator rows short. Such a row still needs the empty shortcut before it, because kind is
// the fourth field, and its "-" caption serves name lookups only: addItem does not hand it to Qt.
constexpr Kind Sep = Kind::Separator;

// The number in a name is part of the name and not a position: 6 and 9 are absent, so "fileop(7)"
// is the sixth row. Inserting a row must not renumber the others, or code that finds them by name
// would reach the wrong command.
constexpr ItemEntry fileItems[] = {
    {"fileop(1)", "New Connection", "Ctrl+N"},
    {"fileop(2)", "Close Connection", "Ctrl+W"},
    {"fileop(3)", "Close All Connections"},
    {"fileop(4)", "-", "", Sep},
    {"fileop(5)", "Open File", "Ctrl+O"},
    {"fileop(7)", "Save File As", "Ctrl+S"},
    {"fileop(8)", "-", "", Sep},
    {"fileop(10)", "Print", "Ctrl+P"},
    {"fileop(11)", "-", "", Sep},
    {"fileop(12)", "Exit"},
};

// Paste and Delete have no shortcut here, so this menu does not claim a key for them, whereas Cut,
// Copy and Select All do claim theirs.
constexpr ItemEntry editItems[] = {
    {"mnuUndo", "Undo", "Ctrl+Z"},
    {"mnuRedo", "Redo", "Ctrl+Y"},
    {"sepEdit1", "-", "", Sep},
    {"editop(1)", "Cut", "Ctrl+X"},
    {"editop(2)", "Copy", "Ctrl+C"},
    {"editop(3)", "Paste"},
    {"editop(4)", "Select All", "Ctrl+A"},
    {"editop(5)", "Delete"},
    {"editop(6)", "Find", "Ctrl+F"},
    {"mnuReplace", "Replace", "Ctrl+H"},
};

// The toolbar row is the only Checked one in the tables; it starts out ticked.
constexpr ItemEntry viewItems[] = {
    {"mnutoolbar", "Toolbar", "", Kind::Checked},
    {"mnurefresh", "Refresh Browser List"},
    {"mnuViewSep1", "-", "", Sep},
    {"mnuAppOptions", "Application Options..."},
};

// Each favourites submenu adds 25 numbered entries right after its own name, so these four rows
// account for 54 names in mainMenuNames: 4 plus 2 times 25.
constexpr ItemEntry favoriteItems[] = {
    {"mnuaddfavorite", "Add Favorite SQL"},
    {.name = "mnudeletefavorite", .caption = "Delete Favorite SQL", .kind = Kind::FavoriteSubmenu,
     .array = "mnudelfavsql"},
    {"mnusepfavsql", "-", "", Sep},
    {.name = "mnufavoritesql", .caption = "Load Favorite SQL", .kind = Kind::FavoriteSubmenu,
     .array = "mnufavsql"},
};

// The swop numbers start at 2, so they cannot be used as zero-based or one-based positions.
constexpr ItemEntry sqlItems[] = {
    {"mnuRunSQLPLSQL", "Run", "F9"},
    {"mnuCurrentSQL", "Run Current SQL", "Ctrl+Shift+F9"},
    {"murunscript", "Run as script", "Shift+F9"},
    {"mnuloadrunscript", "Load and run script"},
    {"sep2", "-", "", Sep},
    {"swop(2)", "Comment"},
    {"swop(3)", "Uncomment"},
    {"sep6", "-", "", Sep},
    {"mnuuppercase", "Change to upper case"},
    {"mnulowercase", "Change to lower case"},
    {"mnuinitcap", "Change to init cap"},
    {"mnuSwapWordCase", "Change (swap) word case"},
    {"mnuDeleteWord", "Delete word"},
    {"mnuDeleteStartOfWord", "Delete till start of word"},
    {"mnuDeleteEndOfWord", "Delete till end of word"},
    {"mnuMarkWord", "Mark Word"},
    {"sep4", "-", "", Sep},
    {"mnuCopyLine", "Copy Line"},
    {"mnuCutLine", "Cut Line"},
    {"mnuDeleteLine", "Delete Line"},
    {"mnuDeleteTillEndofLine", "Delete Till End of Line"},
    {"mnuGotoLine", "GoTo Line"},
    {"mnuMarkLine", "Mark Line"},
    {"mnuSplitLine", "Split Line"},
    {"mnuSwapLines", "Swap Lines"},
    {"sep5", "-", "", Sep},
    {"mnuFindColumns", "Display Object Details", "Ctrl+Q"},
};

// The names follow no common prefix, and short ones such as "index" or "table" are easily confused
// with the hidden menus "indexmenu" and "mnuTable". Of these rows, only mnuCreateProcedure has an
// entry in the launcher table.
constexpr ItemEntry createItems[] = {
    {"mnuCreateCluster", "Cluster"},
    {"constraint", "Constraint"},
    {"mnuCreateConsumerGroup", "Consumer Group"},
    {"mnudblink", "Database Link"},
    {"mnuDirectory", "Directory"},
    {"index", "Index"},
    {"mnuCreateJob", "Job"},
    {"mnuCreateLibrary", "Library"},
    {"muCreateOperator", "Operator"},
    {"mnuCreateProcedure", "Procedure"},
    {"muCreateQueues", "Queues"},
    {"menuCreateRollbackSegment", "Rollback Segment"},
    {"sequence", "Sequence"},
    {"alias", "Synonym"},
    {"table", "Table"},
    {"mucreateTablespace", "Tablespace"},
};

constexpr ItemEntry debugItems[] = {
    {"mnuSetBreakpoint", "Set Breakpoint"},
    {"mnuDeleteBreakpoint", "Delete Breakpoint"},
    {"dbg2", "-", "", Sep},
    {"mnuContinue", "Continue", "Ctrl+F8"},
    {"mnuStepInto", "Step Into", "F8"},
    {"mnuStepOver", "Step Over", "Shift+F8"},
    {"mnuStepOut", "Step Out", "Ctrl+Shift+F8"},
    {"mnuRunTillException", "Run Till Exception"},
    {"mnuAbortExecution", "Abort Execution"},
    {"dbg3", "-", "", Sep},
    {"mnuGetValue", "Get Value"},
    {"mnuSetValue", "Set Value"},
};

// This table and the next stand before toolItems because its submenu rows take spans of them.
constexpr ItemEntry advisorItems[] = {{"mnuSQLAdvisor", "SQL Access"}};
constexpr ItemEntry networkItems[] = {{"mnyNetworkToolFTP", "FTP..."}};

// Rows that open a tool window carry the exact menuItem text that findLauncher compares, so a
// rename has to be made in both tables. Others, such as mnureport and mnuSciCalc, have no launcher
// row, and findLauncher returns nullptr for them.
constexpr ItemEntry toolItems[] = {
    {"SchemaBrowser", "Schema Browser"},
    {"quillet", "SQL Window"},
    {"mnuprocedureeditor", "Procedure Editor"},
    {"mnuplsqldebugger", "PL/SQL Debugger"},
    {"mnuplsqlprofiler", "PL/SQL Profiler"},
    {"mnuplsqltrace", "PL/SQL Trace"},
    {"mnuExecStoredProc", "Stored Procedure Helper"},
    {.name = "mnuAdvisor", .caption = "Advisors", .kind = Kind::Submenu, .children = advisorItems},
    {"mnureport", "Reports"},
    {"ReverseEngineer", "Reverse Engineer"},
    {"mnuCompareSchema", "Compare Schemas"},
    {"srchObject", "Search Objects"},
    {"mnuSetRecords", "Set Records"},
    {"mnystatistics", "Statistical Analysis"},
    {"mnuInvalidObjects", "Invalid Objects Manager"},
    {"mnuLinkedData", "View Linked Data"},
    {"mnuViewImages", "Download Binary Data"},
    {"mnuUploadBinaryData", "Upload Binary Data"},
    {.name = "mnuNetworkTool", .caption = "Network Tools", .kind = Kind::Submenu, .children = networkItems},
    {"mnuSciCalc", "Scientific Calculator"},
    {"mnusqlplus", "SQL*Plus"},
    {"mnuTavikSQLEditor", "Tavik SQL Editor Application"},
};

// Sixteen of the eighteen names are also launcher keys; mnuoraregvalue and mnuChangePassword are
// not.
constexpr ItemEntry dbaItems[] = {
    {"mnuAnalyzeManager", "Analyze Manager"},
    {"mnuBackup", "Backup Statistics..."},
    {"mnuCacheControl", "Cache, Control Files..."},
    {"mnuDBOverview", "Database Objects Overview"},
    {"mnuIO", "Input / Output Stats"},
    {"mnuLatchesLocksWaits", "Latches, Locks, Waits and Stats"},
    {"mnuLatchMonitor", "Latch Monitor"},
    {"mnuLockManager", "Lock Manager"},
    {"mnuoraregvalue", "Oracle Client Side Registry Values"},
    {"mnuOracleParameters", "Oracle Parameters"},
    {"mnuRBSManager", "Rollback Segment Manager"},
    {"mnuservermonitor", "Server Monitor"},
    {"mnuSession", "Sessions Manager"},
    {"mnuSqlStats", "SQL Stats Manager"},
    {"mnuFreeSpace", "Storage Manager"},
    {"mnuTempObjects", "Temporary Objects"},
    {"mnuUserSchemaManager", "User/Schema Role Manager"},
    {"mnuChangePassword", "Change Password"},
};

constexpr ItemEntry windowItems[] = {
    {"mnuWindowArrangeIcons", "Arrange"},
    {"mnuSeparator", "-", "", Sep},
    {"mnuWindowTileVertical", "Tile Vertical"},
    {"mnuWindowTileHorizontal", "Tile Horizontal"},
    {"mnuWindowCascade", "Window Cascade"},
};

constexpr ItemEntry helpItems[] = {
    {"mnuContent", "User Guide"},
    {"About", "About TAVIK"},
};

constexpr ItemEntry tableItems[] = {
    {"mnuTableConstraint", "Add Constraint"},
    {"mnuTableIndex", "Add Index"},
    {"mnuTableAlter", "Alter Table"},
    {"mnuTableCreate", "Create Table"},
    {"mnuTableDrop", "Drop Table"},
    {"mnuTableRename", "Rename Table"},
    {"mnuTableTruncate", "Truncate Table"},
    {"mnuTableMenuSep", "-", "", Sep},
    {"mnuTableRecordCount", "Record Count"},
};

constexpr ItemEntry buttonItems[] = {
    {"mnuReconnect", "Reconnect"},
    {"sepmnubutton1", "-", "", Sep},
    {"mnuOpenSchemaBrowser", "Open Schema Browser"},
    {"mnuButtonQuillet", "Open SQL Window"},
};

// The indexes of the object menus from here on start at 0, unlike fileop and editop, which start
// at 1. The same index means different commands from menu to menu: 0 drops a view here, but
// creates a synonym in the next table.
constexpr ItemEntry viewObjectItems[] = {
    {"viewm(0)", "Drop View"},
    {"viewm(1)", "Load View in Editor"},
    {"viewm(2)", "Compile Selected View"},
    {"viewm(3)", "Compile All Views"},
    {"viewm(4)", "Filter View List"},
};

constexpr ItemEntry synonymItems[] = {
    {"synm(0)", "Create Synonym"},
    {"synm(1)", "Drop Synonym"},
    {"synm(2)", "Filter Synonym List"},
};

constexpr ItemEntry functionItems[] = {
    {"funcm(0)", "Create Function"},
    {"funcm(1)", "Drop Function"},
    {"funcm(2)", "Load Function in PL/SQL Editor"},
    {"funcm(3)", "Recompile Function"},
    {"funcm(4)", "Add Debug Information"},
    {"funcm(5)", "Filter Function List"},
};

constexpr ItemEntry indexItems[] = {
    {"indexm(0)", "Create Index"},
    {"indexm(1)", "Drop Index"},
    {"indexm(2)", "Rebuild Index"},
    {"indexm(3)", "Filter Index List"},
};

// There is no create row, so index 0 drops a trigger, where funcm and indexm have their create
// command.
constexpr ItemEntry triggerItems[] = {
    {"trigm(0)", "Drop Trigger"},
    {"trigm(1)", "Load Trigger into PL/SQL Editor"},
    {"trigm(2)", "Enable Trigger"},
    {"trigm(3)", "Disable Trigger"},
    {"trigm(4)", "Enable All Triggers"},
    {"trigm(5)", "Disable All Triggers"},
    {"trigm(6)", "Filter Trigger List"},
};

constexpr ItemEntry sequenceItems[] = {
    {"seqm(0)", "Create Sequence"},
    {"seqm(1)", "Drop Sequence"},
    {"seqm(2)", "Filter Sequence List"},
};

// Drop is 0 and Create is 1, the reverse of the sequence and procedure menus. A handler shared
// between menus by index would therefore drop where it meant to create.
constexpr ItemEntry tablespaceItems[] = {
    {"tblspm(0)", "Drop Tablespace"},
    {"tblspm(1)", "Create Tablespace"},
    {"tblspm(2)", "Rename Tablespace"},
    {"tblspm(3)", "Coalesce Tablespace"},
    {"tblspm(4)", "List Objects Owned by Tablespace"},
    {"tblspm(5)", "Filter Tablespace List"},
};

constexpr ItemEntry procedureItems[] = {
    {"prcmenu(0)", "Create Procedure"},
    {"prcmenu(1)", "Drop Procedure"},
    {"prcmenu(2)", "Execute Procedure"},
    {"prcmenu(3)", "Load Procedure in Editor"},
    {"prcmenu(4)", "Compile Procedure"},
    {"prcmenu(5)", "Compile All Procedures"},
    {"prcmenu(6)", "Add Debug Information"},
    {"prcmenu(7)", "Filter Procedure List"},
};

// Matches procedureItems index for index, from create at 0 to filter at 7. The type menu that
// follows is shorter, so its filter is at 4.
constexpr ItemEntry packageItems[] = {
    {"pkgmenu(0)", "Create Package"},
    {"pkgmenu(1)", "Drop Package"},
    {"pkgmenu(2)", "Execute Package"},
    {"pkgmenu(3)", "Load Package in Editor"},
    {"pkgmenu(4)", "Compile Package"},
    {"pkgmenu(5)", "Compile All Packages"},
    {"pkgmenu(6)", "Add Debug Information"},
    {"pkgmenu(7)", "Filter Package List"},
};

constexpr ItemEntry typeItems[] = {
    {"typemenu(0)", "Create Type"},
    {"typemenu(1)", "Drop Type"},
    {"typemenu(2)", "Load Type"},
    {"typemenu(3)", "Compile Type"},
    {"typemenu(4)", "Filter Type List"},
};

constexpr ItemEntry databaseLinkItems[] = {
    {"dblinkmenu(0)", "Create Database Link"},
    {"dblinkmenu(1)", "Drop Database Link"},
    {"dblinkmenu(2)", "Filter Database Link List"},
};

constexpr ItemEntry rollbackSegmentItems[] = {
    {"rbsmenu(0)", "Create Rollback Segment"},
    {"rbsmenu(1)", "Drop Rollback Segment"},
    {"rbsmenu(2)", "Bring Rollback Segment Online"},
    {"rbsmenu(3)", "Bring Rollback Segment Offline"},
    {"rbsmenu(4)", "Filter Rollback Segment List"},
};

constexpr ItemEntry newTabItems[] = {{"mnuaddproctab", "Add New Tab"}};

// The order of the rows is the order on the bar and in mainMenuNames. Both walks loop over this
// table, so a new menu needs only its item table and a row here.
constexpr MenuDefinition menus[] = {
    {"file", "File", false, fileItems},
    {"edit", "Edit", false, editItems},
    {"mnuView", "View", false, viewItems},
    {"mnufavorite", "Favorites", false, favoriteItems},
    {"sqlwin", "SQL and PL/SQL", false, sqlItems},
    {"Create", "Create Object", false, createItems},
    {"mnudebug", "Debug", false, debugItems},
    {"Tools", "Tools", false, toolItems},
    {"DBA", "Database and DBA", false, dbaItems},
    {"window", "Window", false, windowItems},
    {"Help", "Help", false, helpItems},
    {"mnuTable", "Table Menu", true, tableItems},
    {"mnubutton", "Button Menu", true, buttonItems},
    {"viewmenu", "View Menu", true, viewObjectItems},
    {"synonymmenu", "View Synonym", true, synonymItems},
    {"functionmenu", "View Function", true, functionItems},
    {"indexmenu", "View Index", true, indexItems},
    {"triggerMenu", "View Trigger", true, triggerItems},
    {"sequencemenu", "View Sequence", true, sequenceItems},
    {"tablespacemenu", "ViewTablespace", true, tablespaceItems},
    {"proceduremenu", "View Procedure", true, procedureItems},
    {"packagemenu", "View Package", true, packageItems},
    {"typetypemenu", "View Type", true, typeItems},
    {"databaselinkmenu", "View Databaselink", true, databaseLinkItems},
    {"rollbacksegmentmenu", "View Rollback Segment", true, rollbackSegmentItems},
    {"newtab", "Newtab", true, newTabItems},
};

// Gives the same form as the names typed out in the tables: "mnufavsql" and 3 become
// "mnufavsql(3)". The creating and the listing walk both use it, which keeps their names
// identical.
QString arrayItemName(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// Visits every menu and item name with its caption, in build order.
void forEachEntry(const std::function<void(const QString& name, const QString& caption)>& visit)
{
    // A std::function rather than auto, because the lambda calls itself by name through the
    // captured reference. The reference stays valid since the calls all happen before this
    // function returns.
    const std::function<void(std::span<const ItemEntry>)> visitItems = [&](std::span<const ItemEntry> items) {
        for (const ItemEntry& item : items) {
            visit(QLatin1String(item.name), QLatin1String(item.caption));
            // The submenu's own name has already been reported, so a parent comes before its
            // children: mnuAdvisor, then mnuSQLAdvisor, then mnureport.
            if (item.kind == Kind::Submenu)
                visitItems(item.children);
            // The entries have no fixed text and are reported with a null caption, which makes
            // fixedMenuCaption answer for them as it does for an unknown name.
            if (item.kind == Kind::FavoriteSubmenu)
                for (int i = 1; i <= favoriteMenuSize; ++i)
                    visit(arrayItemName(item.array, i), QString());
        }
    };
    for (const MenuDefinition& menu : menus) {
        visit(QLatin1String(menu.name), QLatin1String(menu.caption));
        visitItems(menu.items);
    }
}

// Declared ahead because addItem and addItems call each other to build nested submenus.
void addItems(QMenu* menu, std::span<const ItemEntry> items);

// Creates all 25 actions at once, so code that fills the list can find each by name and has only
// to set its text and visibility. The submenu owns them.
void addFavoriteArray(QMenu* submenu, const char* array)
{
    // Entry 1 stands visible with an empty caption until the favourites list fills it.
    for (int i = 1; i <= favoriteMenuSize; ++i) {
        auto* action = submenu->addAction(QString());
        action->setObjectName(arrayItemName(array, i));
        action->setVisible(i == 1);
    }
}

// Builds one row and, for a submenu, everything below it. The objects are created through the menu
// and belong to it, so nothing here has to be deleted by the caller.
void addItem(QMenu* menu, const ItemEntry& item)
{
    const QString name = QLatin1String(item.name);
    const QString caption = QLatin1String(item.caption);
    switch (item.kind) {
    case Kind::Submenu:
    case Kind::FavoriteSubmenu: {
        QMenu* submenu = menu->addMenu(caption);
        // The name goes on the QMenu and not on the action that opens it, so a search for a
        // submenu by name has to look for a QMenu.
        submenu->setObjectName(name);
        if (item.kind == Kind::Submenu)
            addItems(submenu, item.children);
        else
            addFavoriteArray(submenu, item.array);
        return;
    }
    case Kind::Separator:
        menu->addSeparator()->setObjectName(name);
        return;
    case Kind::Item:
    case Kind::Checked: {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        // Tests the first character, so the empty default leaves the action without a key
        // sequence. The pointer itself must not be null.
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
        // The action was created a few lines above, so no handler of the caller can be connected
        // yet and this first tick goes unnoticed by them.
        if (item.kind == Kind::Checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        return;
    }
    }
}

void addItems(QMenu* menu, std::span<const ItemEntry> items)
{
    for (const ItemEntry& item : items)
        addItem(menu, item);
}

} // namespace

// Appends to the bar without clearing it, so a second call on the same bar would add the whole
// tree again under the same names. The bar must not be null; it owns the menus created.
void buildMainMenus(QMenuBar* bar)
{
    for (const MenuDefinition& definition : menus) {
        QMenu* menu = bar->addMenu(QLatin1String(definition.caption));
        menu->setObjectName(QLatin1String(definition.name));
        addItems(menu, definition.items);
        // Hiding the menu's action takes the title off the bar but leaves the QMenu usable, so it
        // can still be found by name and popped up. Hiding the QMenu itself would not remove the
        // title.
        if (definition.hidden)
            menu->menuAction()->setVisible(false);
    }
}

// Derived from the tables and not from a live menu bar, so it works before buildMainMenus has run
// and does not reflect later changes to the menus.
QStringList mainMenuNames()
{
    QStringList names;
    forEachEntry([&](const QString& name, const QString&) { names.append(name); });
    return names;
}

// Walks the whole tree on each call, as the visitor has no way to stop early. "fileop(5)" gives
// "Open File", even after the action on the bar has been given another caption.
QString fixedMenuCaption(const QString& name)
{
    QString found;
    forEachEntry([&](const QString& entry, const QString& caption) {
        // A null string marks "not found yet", so the first matching name wins. This works because
        // the captions in the tables are not empty and convert to non-null strings.
        if (found.isNull() && entry == name)
            found = caption;
    });
    return found.isNull() ? QString() : found;
}

} // namespace shell
