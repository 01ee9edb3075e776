// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/frmObjDetail.h"

#include "browser/DdlGenerator.h"
#include "browser/ImageList4.h"
#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "widgets/ButtonBar.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"
#include "widgets/TabRows.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QListWidget>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

namespace describe {

using widgets::named;

namespace {

// Tells buildDetailSets what to put on a detail page. Both NameValue kinds give a two-column grid
// with a fixed header row, and only the plain one also fixes the first column. CodeCopy is a Code
// pane whose events also pass through the window's eventFilter. Special gets nothing from the
// switch and is put together further down, chosen by its pane name.
enum class Kind { Grid, NameValue, NameValueNoFixedCol, Code, CodeCopy, Data, Special };

// One page of a detail set, in the order the tabs appear.
struct TabLayout {
    const char* caption;
    // Object name of the page's widget and its key in m_grids, m_codePanes or m_dataGrids. For a
    // Special page it names no widget and only selects the branch that builds the page.
    const char* pane;
    Kind kind;
};

// One tab widget of the details stack. Its name is also the key under which detailSet() finds it.
struct SetLayout {
    const char* name;
    std::vector<TabLayout> tabs;
};

// The detail tab sets in the order of the object types that show them, with their pages.
const std::vector<SetLayout>& detailSetLayouts()
{
    // Built on the first call and kept for the life of the program. Pane names must differ across
    // all sets, not just within one, because the lookup hashes are shared and a second insert
    // under the same name would replace the first widget. A tab's place in its list is its index
    // in the tab widget, so moving a row changes that index.
    static const std::vector<SetLayout> layouts = {
        {"tbTable",
         {{"Columns", "msfgTabCol", Kind::Grid},
          {"Indexes", "msfgIndex", Kind::Grid},
          {"Constraint", "msfgCons", Kind::Grid},
          {"Data", "TableDataGrid", Kind::Data},
          {"DDL", "txtTabScript", Kind::CodeCopy},
          {"Partitions", "msfgTablePart", Kind::Grid},
          {"Sub - part", "msfgTableSubPart", Kind::Grid},
          {"Ref. Integ", "msfgTabRef", Kind::Grid},
          {"Triggers", "msfgTTrig", Kind::Grid},
          {"Grants", "msfgGrant", Kind::Grid},
          {"Details", "msfgTableStat", Kind::NameValue},
          {"Objects Depend On", "msfgTuseby", Kind::Grid}}},
        {"tbView",
         {{"Columns", "msfgViewCol", Kind::Grid},
          {"DDL", "txtViewScript", Kind::CodeCopy},
          {"Data", "ViewDataGrid", Kind::Data},
          {"Grants", "msfgVGrant", Kind::Grid},
          {"Objects Used", "msfgVUses", Kind::Grid},
          {"Objects Depend On", "msfgVUseBy", Kind::Grid}}},
        {"tbSyn",
         {{"Detail", "msfgSynDtl", Kind::NameValue},
          {"Data", "SynDataDataGrid", Kind::Data},
          {"Code", "rtbSynCode", Kind::Code}}},
        {"tbProc",
         {{"PL/SQL Code", "txtProc", Kind::CodeCopy},
          {"Objects Used", "msfgFuncDep", Kind::Grid},
          {"Grants", "msfgFuncGrant", Kind::Grid}}},
        {"tbInd",
         {{"Details", "msfgIdxCol", Kind::NameValue},
          {"Stats", "msfgIdxStat", Kind::NameValue},
          {"Partitions", "msfgIndexPart", Kind::Grid},
          {"DDL", "rtbIdxText", Kind::Code}}},
        {"tbTrig",
         {{"PL/SQL Code", "txtTrig", Kind::CodeCopy},
          {"Detail", "msfgTrigDtl", Kind::NameValue},
          {"Grant", "msfgTrigGrant", Kind::Grid}}},
        {"tbSeq", {{"Details", "msfgSeqDtl", Kind::NameValue}, {"Granted To", "msfgSeqGrant", Kind::Grid}}},
        {"tbUser",
         {{"Detail", "msfgUserDtl", Kind::NameValue},
          {"Grants", "msfgUserGrant", Kind::Grid},
          {"Object Count", "userObjectCount", Kind::Special}}},
        {"tbTblspace", {{"Detail", "msfgTblspaceDtl", Kind::NameValue}, {"Space", "msfgTblspSpace", Kind::Grid}}},
        {"tbProcedure",
         {{"PL/SQL Code", "txtProcedureCode", Kind::CodeCopy},
          {"Objects Depend On", "msfgProcedureUses", Kind::Grid},
          {"Objects Used", "msfgProcedureUsedBy", Kind::Grid},
          {"Grant", "msfgProcedureGrant", Kind::Grid}}},
        {"tbPackage",
         {{"PL/SQL Code", "packageCode", Kind::Special},
          {"Objects Depend On", "msfgPackageUsedBy", Kind::Grid},
          {"Objects Used", "msfgPackageUses", Kind::Grid},
          {"Grant", "msfgPackageGrant", Kind::Grid}}},
        {"tbJavaClass", {{"Details", "msfgNGDtl", Kind::NameValue}}},
        {"tbMV",
         {{"Columns", "msfgMVCols", Kind::Grid},
          {"Definition", "txtMVDefn", Kind::Code},
          {"Data", "DataGridMVData", Kind::Data},
          {"Grant", "msfgMVGrant", Kind::Grid},
          {"Objects Used", "msfgMVUses", Kind::Grid},
          {"Objects Depend On", "msfgMVUseby", Kind::Grid}}},
        {"tbDblnk", {{"Detail", "msfgDblnkDtl", Kind::NameValueNoFixedCol}}},
        {"tbType", {{"PL/SQL Code", "typeCode", Kind::Special}, {"Grant", "msfgTypeGrant", Kind::Grid}}},
        {"tbRollBS", {{"Detail", "msfgRBSDtl", Kind::NameValueNoFixedCol}}},
        {"tbDirectory", {{"Detail", "msfgDirectoryDetail", Kind::NameValue}}},
        {"tbOperator", {{"Detail", "operatorDetail", Kind::Special}}},
        {"tbLibrary", {{"Detail", "msfgLibraryDetail", Kind::NameValue}}},
        {"tbQueue",
         {{"Detail", "queueDetail", Kind::Special},
          {"Stats", "msfgQueueStats", Kind::NameValue},
          {"Schedules", "msfgQueSchedule", Kind::Grid}}},
        {"tbCluster", {{"Detail", "msfgClusterDetail", Kind::NameValue}}},
        {"tbConstraint",
         {{"Detail", "msfgConstraintDetail", Kind::NameValue}, {"Columns", "msfgConstraintColumns", Kind::Grid}}},
        {"tbPolicy", {{"Detail", "msfgPolicyDetail", Kind::Grid}}},
        {"tbContext", {{"Detail", "msfgContextDetail", Kind::Grid}}},
        {"tbConsumerGroup", {{"Detail", "msfgCGDetail", Kind::Grid}, {"Grants", "msfgCGGrant", Kind::Grid}}},
        {"tbIndexType",
         {{"Detail", "msfgIndexTypeDetail", Kind::NameValue}, {"Operator", "msfgIndexTypeOperator", Kind::Grid}}},
        {"tbProfile", {{"Detail", "msfgProfileDetail", Kind::Grid}}},
        {"tbDimension",
         {{"Detail", "msfgDimensionDetail", Kind::NameValue},
          {"Level", "msfgDimensionLevel", Kind::Grid},
          {"Hierarchy", "msfgDimensionHier", Kind::Grid}}},
        {"tbSummary",
         {{"Detail", "msfgSummaryDetail", Kind::NameValue},
          {"Aggregates", "msfgSummaryAggregate", Kind::Grid},
          {"Detail Tables", "msfgSummaryDetailTable", Kind::Grid}}},
    };
    return layouts;
}

// Adds an empty page to the set and returns it; addTab gives the page to the tab widget, so the
// caller must not delete it.
QWidget* page(QTabWidget* set, const char* caption)
{
    auto* widget = new QWidget;
    set->addTab(widget, QString::fromLatin1(caption));
    return widget;
}

// Gives a widget its vertical layout, with a margin of 2 pixels. The widget must not have a layout
// yet, since Qt refuses a second one.
QVBoxLayout* fill(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    return layout;
}

} // namespace

// Builds the window from the outside in, without reading from any database. The picture list is
// made in the initialiser list because the left pane already installs it into its list views. The
// details stack must exist before buildDetailSets adds to it.
frmObjDetail::frmObjDetail(std::shared_ptr<const browser::DdlGenerator> ddl, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ddl(std::move(ddl))
    , m_pictures(std::make_unique<browser::ImageList4>())
{
    setObjectName(QStringLiteral("frmObjDetail"));
    // An accepted close also deletes the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_format.setKeyWords();
    buildToolbar();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildLeftPane());
    m_details = named(new QStackedWidget(central), "detailSets");
    // The blank page goes in first because a stacked widget shows its first page on its own.
    // Without it the window would start on the empty tabs of tbTable.
    m_noDetails = new QWidget(m_details);
    m_details->addWidget(m_noDetails);
    buildDetailSets();
    buildObjectToolbars();
    buildUnitToolbars();
    row->addWidget(m_details, 1);
    setCentralWidget(central);
    buildStatusBar();
    // Walks the lists and grids registered so far, so it has to follow the builders. A grid added
    // later would keep the default colours and font.
    applyGridColours();
    connectHandlers();
    hideObjects();
    // The inner area is fixed; the user cannot resize the window.
    setFixedSize(widgets::twipsToPixels(10290), widgets::twipsToPixels(10215));
}

// The base class deletes the child widgets after this class's own members are gone, so a handler
// still connected at that point would run on destroyed members.
frmObjDetail::~frmObjDetail()
{
    // The owner combo reports a choice when it loses the focus, also while the window goes.
    cmbUser->disconnect(this);
}

// Closes in two steps: the pending row may veto, and only then is the owner box cut off.
void frmObjDetail::closeEvent(QCloseEvent* event)
{
    // A row typed into the table data and not yet written is asked about first.
    if (!m_dataToolbar.mayClose()) {
        // A refused close leaves the window open and undeleted, with its owner box still
        // connected, which is why the disconnect comes after this check.
        event->ignore();
        return;
    }
    // Hiding the window takes the focus from the owner box, and its report of a choice would
    // otherwise start work in a window that is going away.
    cmbUser->disconnect(this);
    QMainWindow::closeEvent(event);
}

// Creates the main toolbar and files each action in m_buttons under its 1-based index. Slots 0 and
// 3 stay null, since 0 is unused and 3 is the separator, so check before using a slot by number.
void frmObjDetail::buildToolbar()
{
    tbrMain = named(new QToolBar(this), "tbrMain");
    tbrMain->setMovable(false);
    addToolBar(Qt::TopToolBarArea, tbrMain);
    const std::pair<int, const char*> buttons[] = {
        {RefreshButton, "Refresh objects"}, {MoreObjectsButton, "View more objects"}, {CloseButton, "Close browse window"},
        {WholeButton, "Whole"},             {SplitButton, "Spit screen"},
    };
    for (const auto& [index, tooltip] : buttons) {
        // The separator goes in just ahead of Close and so takes position 3: Refresh 1, View more
        // 2, separator 3, Close 4.
        if (index == CloseButton)
            tbrMain->addSeparator();
        QAction* action = tbrMain->addAction(QString::fromLatin1(tooltip));
        action->setObjectName(QStringLiteral("tbrMainButton%1").arg(index));
        action->setToolTip(QString::fromLatin1(tooltip));
        // These two stay pressed to show a layout. Qt flips a checkable action by itself on every
        // click, before the handler runs.
        if (index == WholeButton || index == SplitButton)
            action->setCheckable(true);
        // The index is copied into the lambda under its own name, because the loop variable is a
        // structured binding and is gone by the time a button is pressed.
        connect(action, &QAction::triggered, this, [this, index = index] { tbrMain_ButtonClick(index); });
        m_buttons.at(std::size_t(index)) = action;
    }
    widgets::showPictures(*tbrMain);
}

// Stacks the owner box and both strips in a pane of fixed width; at 15 twips to the pixel, 4125
// twips make 275 pixels.
QWidget* frmObjDetail::buildLeftPane()
{
    m_leftPane = named(new QWidget, "leftPane");
    m_leftPane->setFixedWidth(widgets::twipsToPixels(4125));
    auto* column = new QVBoxLayout(m_leftPane);
    column->setContentsMargins(0, 0, 0, 0);
    cmbUser = named(new QComboBox(m_leftPane), "cmbUser");
    cmbUser->setEditable(true);
    // The user may type an owner, but pressing Enter does not add the text to the list, which
    // keeps only the entries the program put there.
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    column->addWidget(cmbUser);
    tbMain = buildStrip("tbMain", false);
    tbMain2 = buildStrip("tbMain2", true);
    column->addWidget(tbMain, 1);
    column->addWidget(tbMain2, 1);
    // Both strips have the same stretch and would share the height equally if shown together.
    // Hiding the second matches m_activeStrip, which starts at 1.
    tbMain2->hide();
    return m_leftPane;
}

// Makes one page per strip entry and, where the entry names a list, the widget its filler calls
// for. The widget is filed in m_lists under that name, so fillers and handlers can reach it
// without a member of its own.
widgets::TabRows* frmObjDetail::buildStrip(const char* name, bool second)
{
    // Sixteen object types stand in four rows of four, all in sight in the narrow pane.
    auto* strip = named(new widgets::TabRows(4, m_leftPane), name);
    const auto& entries = stripEntries(second ? 2 : 1);
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(9.75);
    // A page is added even for an entry without a list, so that the tab number and the index into
    // stripEntries stay the same.
    for (int tab = 0; tab < 16; ++tab) {
        const StripEntry& entry = entries.at(std::size_t(tab));
        auto* tabPage = new QWidget;
        strip->addTab(tabPage, QString::fromLatin1(entry.caption));
        QVBoxLayout* layout = fill(tabPage);
        if (!entry.list)
            continue;
        // The Java tab needs a kind before it can list anything, so its page gets a combo box
        // above the list box.
        if (entry.filler == Filler::Java) {
            cmbJavaType = named(new QComboBox(tabPage), "cmbJavaType");
            cmbJavaType->addItems({QStringLiteral("JAVA CLASS"), QStringLiteral("JAVA DATA"),
                                   QStringLiteral("JAVA RESOURCE"), QStringLiteral("JAVA SOURCE")});
            // Adding items to an empty combo box selects the first one. Going back to -1 leaves no
            // kind chosen until the user picks one.
            cmbJavaType->setCurrentIndex(-1);
            layout->addWidget(cmbJavaType);
        }
        QWidget* list = nullptr;
        // These three fillers give rows a picture, which needs a list view. Counted and Java lists
        // hold bare names and use a plain list box.
        if (entry.filler == Filler::Table || entry.filler == Filler::Status || entry.filler == Filler::Owner) {
            auto* view = new widgets::ListView(tabPage);
            view->setHeaderHidden(true);
            view->setRootIsDecorated(false);
            // The header is hidden, yet the column is still needed to hold the names, and
            // stretching it gives them the full width of the pane.
            view->addColumnHeader(QString::fromLatin1(entry.caption));
            view->header()->setStretchLastSection(true);
            m_pictures->installInto(*view);
            list = view;
        } else {
            auto* box = new QListWidget(tabPage);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // Only the boxes of strip 1 use Courier and sort themselves. Those of strip 2 show
            // their rows in the order in which they are added.
            if (!second) {
                box->setFont(courier);
                box->setSortingEnabled(true);
            }
            list = box;
        }
        list->setObjectName(QLatin1String(entry.list));
        layout->addWidget(list);
        // Both strips share this hash, so list names must be unique across all 32 tabs.
        m_lists.insert(QLatin1String(entry.list), list);
    }
    return strip;
}

// Turns the layout table into one tab widget per set, each a page of the details stack. The switch
// handles the pages that hold a single widget, and the name checks after it build the composite
// ones. All panes are registered by name on the way, through addGrid, addCodePane and addDataPane.
void frmObjDetail::buildDetailSets()
{
    for (const SetLayout& detail : detailSetLayouts()) {
        auto* set = named(new QTabWidget(m_details), detail.name);
        m_detailSets.insert(QLatin1String(detail.name), set);
        m_details->addWidget(set);
        for (const TabLayout& tab : detail.tabs) {
            QWidget* tabPage = page(set, tab.caption);
            QVBoxLayout* layout = fill(tabPage);
            switch (tab.kind) {
            case Kind::Grid: layout->addWidget(addGrid(tabPage, tab.pane, false)); break;
            case Kind::NameValue: layout->addWidget(addGrid(tabPage, tab.pane, true)); break;
            case Kind::NameValueNoFixedCol: layout->addWidget(addGrid(tabPage, tab.pane, true, false)); break;
            case Kind::Code: layout->addWidget(addCodePane(tabPage, tab.pane, false)); break;
            case Kind::CodeCopy: layout->addWidget(addCodePane(tabPage, tab.pane, true)); break;
            // Only the table and view sets get a data toolbar; the synonym and materialized view
            // pages pass nullptr and show the bare grid.
            case Kind::Data:
                layout->addWidget(addDataPane(tabPage, tab.pane,
                                              QLatin1String(detail.name) == QLatin1String("tbTable") ? "tbrTableData"
                                              : QLatin1String(detail.name) == QLatin1String("tbView") ? "tbrViewData"
                                                                                                    : nullptr));
                break;
            case Kind::Special: break;
            }
            // Wrapped so that the comparisons below look at the characters. Comparing the raw
            // const char pointers would compare addresses.
            const QLatin1String pane(tab.pane);
            if (pane == QLatin1String("packageCode")) {
                // The member list stands above the package specification and body tabs.
                lstProcedurePackage = named(new QListWidget(tabPage), "lstProcedurePackage");
                // The box keeps the members in alphabetical order whatever order they are added
                // in, so a row number says nothing about a member's place in the source.
                lstProcedurePackage->setSortingEnabled(true);
                lstProcedurePackage->setFixedHeight(widgets::twipsToPixels(1590));
                layout->addWidget(lstProcedurePackage);
                tbPkgSpecDetail = named(new QTabWidget(tabPage), "tbPkgSpecDetail");
                // The call to page() is evaluated before the arguments of addWidget, so the new
                // tab already exists when widget(0) asks for it. The same holds for widget(1)
                // below and for the type panes.
                fill(page(tbPkgSpecDetail, "Package Specification"))
                    ->addWidget(addCodePane(tbPkgSpecDetail->widget(0), "txtPackage", true));
                fill(page(tbPkgSpecDetail, "Package Body"))
                    ->addWidget(addCodePane(tbPkgSpecDetail->widget(1), "txtPackageBody", false));
                layout->addWidget(tbPkgSpecDetail, 1);
            } else if (pane == QLatin1String("typeCode")) {
                SSTab1 = named(new QTabWidget(tabPage), "SSTab1");
                fill(page(SSTab1, "Type Specification"))->addWidget(addCodePane(SSTab1->widget(0), "txtTypeSpec", false));
                fill(page(SSTab1, "Type Body"))->addWidget(addCodePane(SSTab1->widget(1), "txtTypeBody", false));
                layout->addWidget(SSTab1);
            } else if (pane == QLatin1String("userObjectCount") || pane == QLatin1String("queueDetail")) {
                // Two panes side by side, each half of the page.
                auto* halves = new QHBoxLayout;
                halves->setSpacing(0);
                // The user page pairs a grid with a chart, the queue page two name and value
                // grids. Equal stretch factors of 1 give each half the width.
                if (pane == QLatin1String("userObjectCount")) {
                    halves->addWidget(addGrid(tabPage, "msfgObject", false), 1);
                    cht = named(new widgets::RecordsetChart(tabPage), "cht");
                    cht->setLegend(false);
                    halves->addWidget(cht, 1);
                } else {
                    halves->addWidget(addGrid(tabPage, "msfgQueueDetail", true), 1);
                    halves->addWidget(addGrid(tabPage, "msfgQTDetail", true), 1);
                }
                layout->addLayout(halves);
            } else if (pane == QLatin1String("operatorDetail")) {
                // Each grid gets a titled frame of its own, so both are visible at once, one above
                // the other.
                for (const auto& [caption, grid] : {std::pair{"Binding", "msfgOperBind"}, {"Arguments", "msfgOperArg"}}) {
                    auto* frame = new QGroupBox(QString::fromLatin1(caption), tabPage);
                    fill(frame)->addWidget(addGrid(frame, grid, false));
                    layout->addWidget(frame);
                }
            }
        }
    }
}

// Gives nullptr for a name that is not in the layout table, so a mistyped name shows up only when
// the result is used.
QTabWidget* frmObjDetail::detailSet(const char* name)
{
    return m_detailSets.value(QLatin1String(name));
}

// Creates a grid, makes its header sort on a click and registers it by name. The fixedCol argument
// counts only together with nameValue; an ordinary grid ignores it.
widgets::FlexGrid* frmObjDetail::addGrid(QWidget* parent, const char* name, bool nameValue, bool fixedCol)
{
    auto* grid = named(new widgets::FlexGrid(parent), name);
    if (nameValue) {
        // Starts at two by two: the fixed header row and one empty row for the time before
        // anything is loaded.
        grid->setCols(2);
        grid->setRows(2);
        grid->setFixedRows(1);
        grid->setFixedCols(fixedCol ? 1 : 0);
    }
    // The grid is its own context object, so the connection ends with it. The sort order is one
    // Module1 value handed over for every grid, not a state kept per grid.
    connect(grid, &widgets::FlexGrid::mouseDown, grid, [grid](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        Module1::sortGridOnHeaderClick(*grid, Module1::gridSortOrder, x, y);
    });
    m_grids.insert(QLatin1String(name), grid);
    return grid;
}

// Creates a read-only pane for source text and registers it by name. Long lines are not wrapped,
// so the line breaks on screen are those of the source.
QTextEdit* frmObjDetail::addCodePane(QWidget* parent, const char* name, bool copyKey)
{
    auto* pane = named(new QTextEdit(parent), name);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QTextEdit::NoWrap);
    pane->setAcceptRichText(false);
    pane->setFont(QFont(QStringLiteral("Courier New"), 10));
    // Sends the pane's events through the window's eventFilter first. Panes made without copyKey
    // never reach that filter.
    if (copyKey)
        pane->installEventFilter(this);
    m_codePanes.insert(QLatin1String(name), pane);
    return pane;
}

// Wraps a data grid and, when toolbarPlace is given, the toolbar above it in one holder widget, so
// the caller adds a single widget either way.
QWidget* frmObjDetail::addDataPane(QWidget* parent, const char* gridName, const char* toolbarPlace)
{
    auto* holder = new QWidget(parent);
    QVBoxLayout* layout = fill(holder);
    // The page around the holder already has a margin of 2 pixels; keeping the one from fill()
    // would indent the grid by 4.
    layout->setContentsMargins(0, 0, 0, 0);
    if (toolbarPlace)
        layout->addWidget(buildDataToolbar(holder, toolbarPlace));
    auto* grid = named(new QTableView(holder), gridName);
    // Only the table grid takes edits; its toolbar writes and commits them.
    if (QLatin1String(gridName) != QLatin1String("TableDataGrid"))
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);
    m_dataGrids.insert(QLatin1String(gridName), grid);
    return holder;
}

// Builds six panels and starts the clock. Object names and callers count panels from 1 while
// m_panels counts from 0, so panel 5 with the object's dates is m_panels.at(4).
void frmObjDetail::buildStatusBar()
{
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Used as stretch factors, not pixels. They add up to 18440, so the fifth panel gets about 48
    // percent of the spare width (8820 of 18440).
    const int widths[] = {2540, 2540, 1000, 1000, 8820, 2540};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        // The window cannot be resized: every panel is at least as wide as its text, and the
        // design widths share out what is left.
        StatusBar1->addPermanentWidget(panel, widths[i]);
        m_panels.at(std::size_t(i)) = panel;
    }
    setStatusBar(StatusBar1);
    // Panels 3 and 4 keep the current time and date.
    const auto showNow = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_panels.at(2)->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
        m_panels.at(3)->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    };
    // Fills both panels at once, as the first timer tick comes only a second later.
    showNow();
    // The window is the timer's parent, so the clock stops and is deleted with it.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, showNow);
    clock->start(1000);
}

// Applies the user's colours and font to the lists and grids. Each setting stands alone, and one
// that is not set leaves the widget's default in place.
void frmObjDetail::applyGridColours()
{
    const auto& settings = Module1::settings;
    if (const auto colour = Module1::settingsColour(settings.schlvboxbkgcolor)) {
        // Going over a const view keeps the range loop from detaching, and so copying, the hash.
        for (QWidget* list : std::as_const(m_lists)) {
            // Starts from the widget's own palette so that only the one role changes and text and
            // selection colours survive.
            QPalette palette = list->palette();
            palette.setColor(QPalette::Base, *colour);
            list->setPalette(palette);
        }
    }
    // Two separate settings: the first colours the area around the cells (Window), the second the
    // cells themselves (Base).
    const auto outside = Module1::settingsColour(settings.schgridbkgcolor);
    const auto cells = Module1::settingsColour(settings.schgridbkcolor);
    for (widgets::FlexGrid* grid : std::as_const(m_grids)) {
        QPalette palette = grid->palette();
        if (outside)
            palette.setColor(QPalette::Window, *outside);
        if (cells)
            palette.setColor(QPalette::Base, *cells);
        grid->setPalette(palette);
        // The font needs both a name and a positive size; with either one missing the grid keeps
        // its font.
        if (!settings.schgridfontname.isEmpty() && settings.schgridfontsize > 0)
            grid->setFont(QFont(settings.schgridfontname, settings.schgridfontsize));
    }
}

} // namespace describe
