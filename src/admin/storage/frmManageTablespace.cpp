// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmManageTablespace.h"

#include "admin/storage/StorageSupport.h"
#include "core/ExcelExport.h"
#include "core/Sorting.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace admin::storage;

namespace {

// Shows how space is used, on four tabs: free space by file and tablespace, objects by schema,
// objects by tablespace, and segment types. loadWindow fills the combo boxes and the free-space
// lists; the other tabs stay empty until the user picks an entry or presses Refresh. Each of these
// three tabs has one function that builds its query from the controls, and both the list and the
// Excel export use it. Refresh and export act on the current tab, and fillBusy gives the fills
// started by the user a wait pointer and an error box.
const QString allSchemasCaption = QStringLiteral("Show objects for all schemas (click Refresh)");

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The user may type a name as well as pick one. NoInsert keeps typed text out of the list, and the
// queries read currentText, so Refresh also works for a name that is not listed.
QComboBox* editableCombo(const QString& name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The list is both sender and context of the connection, so the captured pointer cannot be used
// after the list is destroyed.
widgets::ListView* listView(const QString& name, QWidget* parent)
{
    auto* list = new widgets::ListView(parent);
    list->setObjectName(name);
    QObject::connect(list, &widgets::ListView::columnClicked, list,
                     [list](int column) { Module1::sortListViewOnColumnClick(*list, column); });
    return list;
}

} // namespace

frmManageTablespace::frmManageTablespace(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmManageTablespace"));
    setWindowTitle(QStringLiteral("Tablespace Details"));
    buildControls();
}

void frmManageTablespace::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrLatchLockWait = new QToolBar(this);
    tbrLatchLockWait->setObjectName(QStringLiteral("tbrLatchLockWait"));
    // The position in this list decides the number that ButtonClick receives: Refresh is 1, Export
    // is 2 and Close is 4. The empty entry draws a separator and uses up number 3. Removing it
    // would turn Close into 3, which ButtonClick ignores.
    const QStringList tips{QStringLiteral("Refresh"), QStringLiteral("Export to Excel"), QString(),
                           QStringLiteral("Close")};
    for (int i = 0; i < tips.size(); ++i) {
        if (tips[i].isEmpty()) {
            tbrLatchLockWait->addSeparator();
            continue;
        }
        QAction* action = tbrLatchLockWait->addAction(tips[i]);
        action->setToolTip(tips[i]);
        // The index is captured by value because the loop variable is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, i] { ButtonClick(i + 1); });
    }
    layout->addWidget(tbrLatchLockWait);

    tbManageTablespace = new QTabWidget(this);
    tbManageTablespace->setObjectName(QStringLiteral("tbManageTablespace"));
    layout->addWidget(tbManageTablespace);

    auto* freeSpace = new QWidget;
    auto* freeLayout = new QVBoxLayout(freeSpace);
    lvTablespaceDataFile = listView(QStringLiteral("lvTablespaceDataFile"), freeSpace);
    lvTablespaceSummary = listView(QStringLiteral("lvTablespaceSummary"), freeSpace);
    freeLayout->addWidget(boldLabel(QStringLiteral("Detail: Free space by Data File"), freeSpace));
    freeLayout->addWidget(lvTablespaceDataFile);
    freeLayout->addWidget(boldLabel(QStringLiteral("Summary:  Free space by Tablespace"), freeSpace));
    freeLayout->addWidget(lvTablespaceSummary);
    // Tabs are numbered in the order they are added, and refreshTab and exportTab choose their
    // work by that number. A page that is moved or inserted needs the tab constants changed to
    // match.
    tbManageTablespace->addTab(freeSpace, QStringLiteral("Free Space"));

    // A tab of one combo (with an optional all-schemas box) over one list.
    const auto comboTab = [this](const QString& caption, const QString& label, QComboBox* combo, QCheckBox* check,
                                 widgets::ListView* list) {
        // The page starts without a parent; addTab below hands it to the tab widget, which then
        // owns it with its combo box and list.
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, page));
        row->addWidget(combo, 1);
        if (check)
            row->addWidget(check);
        pageLayout->addLayout(row);
        pageLayout->addWidget(list);
        combo->setParent(page);
        list->setParent(page);
        tbManageTablespace->addTab(page, caption);
    };
    const auto allSchemasBox = [this](const QString& name) {
        auto* box = new QCheckBox(allSchemasCaption, this);
        box->setObjectName(name);
        return box;
    };
    // These controls start as children of the window, because their pages do not exist until
    // comboTab creates them and takes the controls over.
    cmbSchema = editableCombo(QStringLiteral("cmbSchema"), this);
    chkObjectSpace = allSchemasBox(QStringLiteral("chkObjectSpace"));
    lvObjectSpace = listView(QStringLiteral("lvObjectSpace"), this);
    comboTab(QStringLiteral("Space by Schema / Object"), QStringLiteral("Schema"), cmbSchema, chkObjectSpace,
             lvObjectSpace);
    cmbTablespace = editableCombo(QStringLiteral("cmbTablespace"), this);
    lvTablespaceObject = listView(QStringLiteral("lvTablespaceObject"), this);
    comboTab(QStringLiteral("Space by Tablespace / Object"), QStringLiteral("Tablespace"), cmbTablespace, nullptr,
             lvTablespaceObject);
    cmbObjectTypeSchema = editableCombo(QStringLiteral("cmbObjectTypeSchema"), this);
    chkObjectTypeSpace = allSchemasBox(QStringLiteral("chkObjectTypeSpace"));
    lvObjectType = listView(QStringLiteral("lvObjectType"), this);
    comboTab(QStringLiteral("Space by Object Type"), QStringLiteral("Schema"), cmbObjectTypeSchema,
             chkObjectTypeSpace, lvObjectType);

    // Picking an entry loads that tab; the all-schemas boxes only count at the next load.
    connect(cmbSchema, &QComboBox::activated, this, [this] { fillBusy(&frmManageTablespace::loadObjectsBySchema); });
    connect(cmbTablespace, &QComboBox::activated, this,
            [this] { fillBusy(&frmManageTablespace::loadObjectsByTablespace); });
    connect(cmbObjectTypeSchema, &QComboBox::activated, this,
            [this] { fillBusy(&frmManageTablespace::loadSegmentTypes); });
}

void frmManageTablespace::loadWindow()
{
    try {
        admin::WaitCursor wait;
        Module1::popCombo(schemaListSql, *cmbSchema, connection());
        // Both schema combos list the same users: one query serves them.
        cmbObjectTypeSchema->clear();
        // The copy needs only the entries that popCombo has just put in the first combo box, so it
        // must come after that call.
        for (int i = 0; i < cmbSchema->count(); ++i)
            cmbObjectTypeSchema->addItem(cmbSchema->itemText(i));
        // Adding to an empty combo box selects its first entry. Resetting to -1 shows that no
        // schema has been chosen, and it starts no query, because activated is sent for the user's
        // choices only.
        cmbObjectTypeSchema->setCurrentIndex(-1);
        cmbSchema->setCurrentIndex(-1);
        // Both reads share one try block, so if the schema list fails this one is skipped and the
        // user gets a single message.
        Module1::popCombo(tablespaceListSql, *cmbTablespace, connection());
        cmbTablespace->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
    // The launcher opens the window through its Tag alone, so the load shows the free space.
    fillFreeSpace();
}

// The first call only triggers the load, since loadWindow ends by filling the same lists. Without
// the return the two free-space queries would run twice.
void frmManageTablespace::displaySpace()
{
    if (!isLoaded()) {
        ensureLoaded();
        return;
    }
    fillFreeSpace();
}

// The file list comes first; an exception there leaves the summary as it was. There is no catch
// here, so Refresh calls it through fillBusy.
void frmManageTablespace::fillFreeSpace()
{
    admin::WaitCursor wait;
    Module1::popListViewFromSql(*lvTablespaceDataFile, dataFileSpaceSql(), connection());
    Module1::popListViewFromSql(*lvTablespaceSummary, tablespaceSummarySql(), connection());
}

// Reads the controls at the moment of the call. An export therefore follows the present schema and
// tick box, even if the list still shows an earlier choice. With the box ticked the schema name is
// ignored and nothing is bound.
BoundQuery frmManageTablespace::schemaQuery() const
{
    return objectsBySchemaQuery(chkObjectSpace->isChecked(), cmbSchema->currentText());
}

BoundQuery frmManageTablespace::tablespaceQuery() const
{
    return objectsByTablespaceQuery(cmbTablespace->currentText());
}

BoundQuery frmManageTablespace::segmentTypeQuery() const
{
    return segmentTypesQuery(chkObjectTypeSpace->isChecked(), cmbObjectTypeSchema->currentText());
}

// The binds must travel with their own statement, as the placeholder differs: owner for schemas,
// tablespace for tablespaces, and none for all schemas.
void frmManageTablespace::fillList(widgets::ListView& list, const BoundQuery& query)
{
    Module1::popListViewFromSql(list, query.sql, connection(), query.binds);
}

void frmManageTablespace::loadObjectsBySchema()
{
    fillList(*lvObjectSpace, schemaQuery());
}

void frmManageTablespace::loadObjectsByTablespace()
{
    fillList(*lvTablespaceObject, tablespaceQuery());
}

void frmManageTablespace::loadSegmentTypes()
{
    fillList(*lvObjectType, segmentTypeQuery());
}

// Takes a member function without arguments, so one wrapper serves the combo boxes and Refresh
// alike. A new fill must have the same signature to be passed here.
void frmManageTablespace::fillBusy(void (frmManageTablespace::*fill)())
{
    try {
        // Declared inside the try block, so an exception destroys it and restores the pointer
        // before the error box opens.
        admin::WaitCursor wait;
        (this->*fill)();
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}

// Runs the same loaders as the combo boxes, which is how a changed all-schemas box or a typed name
// takes effect. An index without a case does nothing.
void frmManageTablespace::refreshTab(int tab)
{
    switch (tab) {
    case FreeSpaceTab:
        fillBusy(&frmManageTablespace::fillFreeSpace);
        break;
    case SchemaTab:
        fillBusy(&frmManageTablespace::loadObjectsBySchema);
        break;
    case TablespaceTab:
        fillBusy(&frmManageTablespace::loadObjectsByTablespace);
        break;
    case ObjectTypeTab:
        fillBusy(&frmManageTablespace::loadSegmentTypes);
        break;
    default:
        break;
    }
}

void frmManageTablespace::exportTab(int tab)
{
    // Stays empty for an unknown tab, in which case the loop below exports nothing.
    QList<BoundQuery> queries;
    switch (tab) {
    case FreeSpaceTab:
        // This tab shows two lists, so it makes two separate exports: first the files, then the
        // summary. The other tabs make one.
        queries = {{dataFileSpaceSql(), {}}, {tablespaceSummarySql(), {}}};
        break;
    case SchemaTab:
        queries = {schemaQuery()};
        break;
    case TablespaceTab:
        queries = {tablespaceQuery()};
        break;
    case ObjectTypeTab:
        queries = {segmentTypeQuery()};
        break;
    default:
        break;
    }
    // Each export reports its own failure; the next one still runs.
    for (const BoundQuery& query : queries)
        Module1::exportSqlToExcel(query.sql, connection(), query.binds, this);
}

// The numbers are toolbar positions counted from 1, with 3 taken by the separator. The current tab
// is read at the click, so one pair of buttons serves all the tabs.
void frmManageTablespace::ButtonClick(int index)
{
    switch (index) {
    case 1:
        refreshTab(tbManageTablespace->currentIndex());
        break;
    case 2:
        exportTab(tbManageTablespace->currentIndex());
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}
