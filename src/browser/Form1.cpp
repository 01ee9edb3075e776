// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "browser/BrowserFill.h"
#include "browser/DetailLoader.h"
#include "browser/DetailPanes.h"
#include "browser/PaneLoader.h"
#include "browser/ResizeEngine.h"
#include "browser/TableDataViewer.h"
#include "core/FillRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/ToolTipClass.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using widgets::named;

namespace browser {

// The signal goes out before the list opens, so whatever is connected runs first.
void SchemaCombo::showPopup()
{
    emit droppedDown();
    QComboBox::showPopup();
}

} // namespace browser

namespace {

// Changes only the Base role, the background of item and text areas, on a copy of the widget's
// palette; its other colours stay as they were.
void setBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, colour);
    widget.setPalette(palette);
}

} // namespace

// The loader is created in the initialiser list because buildUi() hands its raw pointer to the
// detail panes. The data viewer is made after buildUi(), when the controls it may reach through
// the window exist.
Form1::Form1(QWidget* parent, const WindowRegistry* registry)
    : ToolWindow(parent)
    , m_registry(registry)
    , m_loader(std::make_unique<browser::PaneLoader>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    setMouseTracking(true);
    buildUi();
    m_dataViewer = browser::makeTableDataViewer(*this);
    m_toolTip = new ToolTipClass(this);
    // Opens maximised inside the main window (the frame that shows it reads this state). Set
    // after the window has its size: resizing a window takes the state back.
    setWindowState(Qt::WindowMaximized);
}

// Child widgets are deleted by the base class destructor, after this class's members are gone, so
// the links have to be cut here. Lambdas connected with the window as context object are cut as
// well.
Form1::~Form1()
{
    // Closing the window moves the focus, and the schema combo's edit reports that as a
    // choice: nothing the controls send may reach the half-destroyed window.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void Form1::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolbar();
    layout->addWidget(tbrMain);

    m_splitter = named(new QSplitter(Qt::Horizontal, this), "splitPanes");
    m_splitter->setChildrenCollapsible(false);
    m_leftPane = named(new QWidget(m_splitter), "leftPane");
    auto* left = new QVBoxLayout(m_leftPane);
    left->setContentsMargins(2, 2, 2, 2);
    cmbUser = named(new browser::SchemaCombo(m_leftPane), "cmbUser");
    cmbUser->setEditable(true);
    cmbUser->setInsertPolicy(QComboBox::InsertAlphabetically);
    // Picking an entry changes the schema; typing alone does not.
    connect(cmbUser, &QComboBox::activated, this, [this] { cmbUser_Click(); });
    connect(cmbUser, &browser::SchemaCombo::droppedDown, this, &Form1::showSchemaTip);
    left->addWidget(cmbUser);
    buildObjectStrips();
    left->addWidget(tbMain, 1);
    left->addWidget(tbMain2, 1);
    buildTree();
    left->addWidget(tvMain, 1);
    // The two strips and the tree occupy the same column; loadWindow() chooses later between the
    // first strip and the tree.
    tbMain2->hide();

    m_panes = named(new browser::DetailPanes(m_splitter), "detailPanes");
    // The panes keep a plain pointer and the window owns the loader, so a replacement must go
    // through setDetailLoader(), which updates both.
    m_panes->setLoader(m_loader.get());
    // Row clicks get the schema held in m_schema, not the text standing in the editable combo.
    m_panes->setSchemaSource([this] { return schemaText(); });
    connect(m_panes, &browser::DetailPanes::detailTabClicked, this, &Form1::detailTabClicked);
    // The list belongs to the panes; this member is only a shortcut to it.
    lstProcedurePackage = m_panes->packageMemberList();
    connect(lstProcedurePackage, &QTreeWidget::itemClicked, this, [this] { on_lstProcedurePackage_itemClicked(); });
    connect(m_panes->strip(QStringLiteral("tbPkgSpecDetail")), &QTabWidget::currentChanged, this,
            [this] { on_tbPkgSpecDetail_currentChanged(); });
    buildTypeToolbars();
    // Fixes the order in the splitter. The stretch factors below address the panes by position: 0
    // is the left pane, 1 the details.
    m_splitter->addWidget(m_leftPane);
    m_splitter->addWidget(m_panes);
    // The left pane keeps its width when the window is resized; the detail strips take the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    buildStatusBar();
    layout->addWidget(StatusBar1);

    // No minimum of its own: tiled beside other windows it may be narrower than the layout
    // rules cover, which then stop applying (resize::layoutApplies).
    resize(widgets::twipsToPixels(int(browser::resize::designWidth)),
           widgets::twipsToPixels(int(browser::resize::designHeight)));
}

void Form1::buildStatusBar()
{
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < kStatusPanels; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(60);
        // Index 4 is panel 5, where getDDLDate() writes two timestamps, so it gets three times the
        // stretch of the others.
        StatusBar1->addPermanentWidget(panel, i == 4 ? 3 : 1);
        m_panels[std::size_t(i)] = panel;
    }
}

// Panels are numbered from 1 while the array starts at 0: panel 6 is entry 5, and 0 or 7 gives
// nullptr. The text getter then returns an empty string and the setter does nothing.
QLabel* Form1::statusPanel(int panel) const
{
    if (panel < 1 || panel > kStatusPanels)
        return nullptr;
    return m_panels[std::size_t(panel - 1)];
}

QString Form1::statusPanelText(int panel) const
{
    const QLabel* label = statusPanel(panel);
    return label ? label->text() : QString();
}

void Form1::setStatusPanelText(int panel, const QString& text)
{
    if (QLabel* label = statusPanel(panel))
        label->setText(text);
}

void Form1::setDdlGenerator(std::shared_ptr<const browser::DdlGenerator> generator)
{
    m_ddl = std::move(generator);
}

// Null is ignored because detailLoader() dereferences the pointer without a check.
void Form1::setDetailLoader(std::unique_ptr<browser::DetailLoader> loader)
{
    if (!loader)
        return;
    // The panes are redirected before the move below destroys the old loader, so they do not hold
    // a dangling pointer in between.
    m_panes->setLoader(loader.get());
    m_loader = std::move(loader);
}

// A null viewer is ignored: the forwarding methods and closeEvent() use m_dataViewer unchecked.
void Form1::setTableDataViewer(std::unique_ptr<browser::TableDataViewer> viewer)
{
    if (viewer)
        m_dataViewer = std::move(viewer);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The viewer can veto the close. The event is then ignored and the base class does not see it,
    // so the window stays open.
    if (!m_dataViewer->mayClose()) {
        event->ignore();
        return;
    }
    ToolWindow::closeEvent(event);
}

bool Form1::settleTypedRowBefore(SessionEnd end)
{
    return m_dataViewer->mayEndSession(end);
}

void Form1::letGoOfTypedRow()
{
    m_dataViewer->letGoOfTypedRow();
}

// This and the next two take the statement by non-const reference, so a change the viewer makes to
// it reaches the caller.
void Form1::lmsfgdata(QString& sql) { m_dataViewer->lmsfgdata(sql); }
void Form1::lviewdata(QString& sql) { m_dataViewer->lviewdata(sql); }
void Form1::lmvdata(QString& sql) { m_dataViewer->lmvdata(sql); }
void Form1::lsyndata(const QString& sql) { m_dataViewer->lsyndata(sql); }
void Form1::lmsfgSelectData(const QString& columns) { m_dataViewer->lmsfgSelectData(columns); }
void Form1::saveTableFilter() { m_dataViewer->saveTableFilter(); }
void Form1::saveViewFilter() { m_dataViewer->saveViewFilter(); }
void Form1::restoreTableFilter() { m_dataViewer->restoreTableFilter(); }
void Form1::restoreViewFilter() { m_dataViewer->restoreViewFilter(); }
void Form1::tbrTableData_ButtonClick(int index) { m_dataViewer->tbrTableData_ButtonClick(index); }
void Form1::tbrViewData_ButtonClick(int index) { m_dataViewer->tbrViewData_ButtonClick(index); }
void Form1::showRecordCount() { m_dataViewer->showRecordCount(); }

// --- protocol

void Form1::setDbc(const db::ConnectionPtr& dbd)
{
    // Compared before the base class takes the new connection; afterwards both sides would be the
    // same. A first binding, before the window is loaded, does not count as a switch, because
    // loadWindow() fills the schema list itself.
    const bool switched = isLoaded() && dbd != connection();
    ToolWindow::setDbc(dbd);
    // Done on both paths, ahead of the early return, so the panes and the window work on the same
    // connection.
    m_panes->setConnection(dbd);
    dropStoredPassword();
    if (!switched)
        return;
    // Another connection may reach other users: read them from it, and start on its user.
    cmbUser->clear();
    // loadUserList() only appends, which is why the combo is cleared first.
    loadUserList(*cmbUser);
    // Sets the schema without refilling any list; refreshAfterSwitch() does that.
    setSchemaComboText(userName().toUpper());
}

void Form1::dropStoredPassword()
{
    // Openers hand the password over with the user name; the browser never reads it, so it
    // keeps no copy (a window that needs it reads its slot in the connection table).
    ToolWindow::setUserPwd(userName(), QString(), alias());
}

QString Form1::schemaText() const
{
    return m_schema;
}

QString Form1::selectedTableName() const
{
    // The two modes keep separate selections, so the name is taken from the one in use.
    if (m_treeMode)
        return treeObjectName(browser::ObjectType::Table);
    return selectedObjectName(browser::ObjectType::Table);
}

void Form1::refreshAfterSwitch()
{
    // The tree lists the old connection's objects until it is rebuilt as well.
    if (m_treeMode)
        poptvMain();
    RefreshObjects();
}

// --- catalogue

browser::CatalogueInputs Form1::catalogueInputs() const
{
    // Takes a snapshot of the window's state. The catalogue does not follow later changes, so it
    // has to be rebuilt when the schema, the Java kind or a selection changes.
    browser::CatalogueInputs inputs;
    // Without an open connection the version keeps its default value.
    if (connection() && connection()->isOpen())
        inputs.dbmsVersion = connection()->property(QStringLiteral("DBMS VERSION")).toString();
    inputs.dba = Module1::settings.dba;
    inputs.schema = schemaText();
    inputs.javaKind = cmbJavaType->currentText();
    for (const auto& info : browser::kObjectTypes) {
        // List boxes always write their entry, even when the name is empty. List views write one
        // only if the current item is also selected, since an item can be current without being
        // selected.
        if (info.kind == browser::ListKind::ListBox) {
            inputs.selections[info.selection] = selectedObjectName(info.type);
        } else if (const auto* view = objectListView(info.type); view && view->currentItem()
                   && view->currentItem()->isSelected()) {
            inputs.selections[info.selection] = view->currentItem()->text(0);
        }
    }
    return inputs;
}

void Form1::buildSqlCatalogue()
{
    browser::buildSqlCatalogue(m_catalogue, catalogueInputs());
}

void Form1::buildSqlCatalogueFor(const QString& objectName)
{
    browser::buildSqlCatalogueFor(m_catalogue, catalogueInputs(), objectName);
}

// --- load

void Form1::loadWindow()
{
    // The width has to be known before applySplitSizes() lays out the two panes.
    computeLeftPaneWidth();
    m_splitScreen = true;
    applySplitSizes();
    applyColoursAndFonts();
    setWindowTitle(captionFor(QStringLiteral(" - Browser")));
    // The users are listed before the initial schema is set, so that setSchemaComboText() can find
    // the schema among the entries.
    loadUserList(*cmbUser);
    setInitialSchema();

    // Must follow setInitialSchema(), because the statements are built from m_schema. The two
    // fills below then read their SQL from the catalogue.
    buildSqlCatalogue();
    auto* directories = objectListBox(browser::ObjectType::Directory);
    setupDBObjectView(*directories, m_catalogue.directoryList);
    setupDBObjectLstViewTable(*lstTab, m_catalogue.tableList);

    // The setting is read at load and kept in m_treeMode, which the other methods consult;
    // changing the setting later does not switch an open window.
    m_treeMode = Module1::settings.tv != 0;
    if (m_treeMode) {
        tvMain->show();
        tbMain->hide();
        tbMain2->hide();
        poptvMain();
        toolbarButton(MoreObjectsButton)->setEnabled(false);
        toolbarButton(MoreObjectsButton)->setVisible(false);
    } else {
        tbMain->show();
        tbMain2->hide();
        tbMain->setCurrentIndex(0);
        hideObjects();
        // The first object tab and the Table detail strip are brought up together, so both sides
        // start on the same type.
        m_panes->showStripFor(browser::ObjectType::Table);
        tvMain->hide();
    }
}

// Layout sizes are kept in twips: the pixel width is converted on the way in, and
// leftPaneWidthPixels() converts the result back for the widgets.
void Form1::computeLeftPaneWidth()
{
    const int innerWidth = widgets::pixelsToTwips(width());
    m_leftPaneExtra = browser::resize::leftPaneExtra(Module1::settings.lefttbwidth, innerWidth);
}

int Form1::leftPaneWidthPixels() const
{
    return widgets::twipsToPixels(browser::resize::leftPaneGeometry(m_leftPaneExtra).leftPaneWidth);
}

void Form1::applyColoursAndFonts()
{
    const auto& settings = Module1::settings;
    // Each colour is optional, and one that is not set leaves the widget's palette alone.
    if (const auto colour = Module1::settingsColour(settings.schlvboxbkgcolor)) {
        for (QWidget* list : m_lists)
            setBackground(*list, *colour);
        setBackground(*lstProcedurePackage, *colour);
    }
    // Two separate colours for a grid: Window for the area around the cells, Base for the cells
    // themselves.
    const auto outside = Module1::settingsColour(settings.schgridbkgcolor);
    const auto cells = Module1::settingsColour(settings.schgridbkcolor);
    for (auto* grid : m_panes->grids()) {
        QPalette palette = grid->palette();
        if (outside)
            palette.setColor(QPalette::Window, *outside);
        if (cells)
            palette.setColor(QPalette::Base, *cells);
        grid->setPalette(palette);
        // The font needs both a name and a positive size; a name with size 0 leaves the grid's
        // font unchanged.
        if (!settings.schgridfontname.isEmpty() && settings.schgridfontsize > 0)
            grid->setFont(QFont(settings.schgridfontname, settings.schgridfontsize));
    }
}

// Appends the user names in the order the query returns them. On an error a message is shown and
// the combo keeps the names added so far. Adding items does not emit activated(), so filling the
// combo does not run cmbUser_Click().
void Form1::loadUserList(QComboBox& combo)
{
    const QString sql = Module1::settings.dba != 0
        ? QStringLiteral("SELECT  username FROM sys.dba_users order by username ASC")
        : QStringLiteral("SELECT  username FROM sys.all_users order by username ASC");
    try {
        const auto rs = Module1::openQuery(sql, connection());
        const int column = rs->fieldIndex(QStringLiteral("username"));
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            combo.addItem(Module1::valueText(rs->value(row, column)).trimmed());
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QString::fromUtf8(error.what()), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Critical, windowTitle());
    }
}

void Form1::setInitialSchema()
{
    // The login name in upper case is the fallback. The database's own answer replaces it when the
    // query returns a row; after an error the message is shown and the fallback is still set.
    QString schema = userName().toUpper();
    try {
        const auto rs = Module1::openQuery(QStringLiteral("SELECT user from dual"), connection());
        if (rs->rowCount() > 0)
            schema = Module1::valueText(rs->value(0, 0)).toUpper();
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QString::fromUtf8(error.what()), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Critical, windowTitle());
    }
    setSchemaComboText(schema);
}

// Neither setCurrentIndex() nor setEditText() emits activated(), so this does not reload the
// lists; a caller that needs them refilled must do it afterwards.
void Form1::setSchemaComboText(const QString& schema)
{
    m_schema = schema;
    // On a listed schema the combo's entry itself is chosen, so leaving the field later
    // does not count as a new choice.
    const int index = cmbUser->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cmbUser->setCurrentIndex(index);
    else
        cmbUser->setEditText(schema);
}

// --- activation, schema tip, schema change, Java kind

void Form1::Form_activate()
{
    // Read again at each activation, so a limit changed elsewhere shows when the user returns. A
    // limit of 500 gives "Records: 500"; 0 and 20000 both give "All records".
    const qint32 limit = Module1::rowLimit;
    setStatusPanelText(6, limit != 0 && limit <= 10000 ? QStringLiteral("Records: %1").arg(limit)
                                                       : QStringLiteral("All records"));
}

void Form1::changeEvent(QEvent* event)
{
    ToolWindow::changeEvent(event);
    // The event is sent on losing activation as well as on gaining it, and only gaining it
    // refreshes the panel.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_activate();
}

void Form1::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    // A window can be shown without becoming active, so the panel is also filled here.
    Form_activate();
}

void Form1::showSchemaTip()
{
    // The flag suppresses the tip on repeated drop-downs until mouseMoveEvent() clears it. The
    // constructor turns on mouse tracking, so moves over the window arrive without a button
    // pressed.
    if (m_schemaTipShown)
        return;
    m_schemaTipShown = true;
    m_toolTip->setDelayTime(10);
    m_toolTip->setIconSize(16);
    m_toolTip->ShowToolTip(cmbUser, QStringLiteral("Select a schema."),
                           QStringLiteral("The objects will be displayed below."), ToolTipClass::standardIcon(1), 100);
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    m_schemaTipShown = false;
    ToolWindow::mouseMoveEvent(event);
}

void Form1::cmbUser_Click()
{
    buildSqlCatalogue();
    clearListFilters();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    objectListView(browser::ObjectType::Package)->clearItems();
    if (m_treeMode)
        poptvMain();
    else
        RefreshObjects();
    QApplication::restoreOverrideCursor();
}

void Form1::cmbJavaType_Click()
{
    // The chosen Java kind is one of the catalogue's inputs, so the catalogue is rebuilt before
    // the list query is looked up.
    buildSqlCatalogue();
    const auto query = browser::javaKindListQuery(m_catalogue, cmbJavaType->currentText());
    // Without a query for this kind the method leaves early, and the list and status bar keep
    // their contents.
    if (!query)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearStatusBar();
    auto* list = objectListBox(browser::ObjectType::Java);
    list->clear();
    setupDBObjectView(*list, *query);
    QApplication::restoreOverrideCursor();
}

void Form1::getDDLDate(const QString& objectName)
{
    if (objectName.isEmpty())
        return;
    try {
        // Owner and name are bound, so quotes in a name need no escaping. One name can have
        // several rows, as a package and its body do; the first row returned is the one shown.
        const auto rs = Module1::openQuery(
            QStringLiteral("SELECT created, last_ddl_time FROM SYS.ALL_OBJECTS "
                           "WHERE owner = :owner AND object_name = :name"),
            connection(),
            {{QStringLiteral("owner"), schemaText()}, {QStringLiteral("name"), objectName}});
        if (rs->rowCount() == 0)
            return;
        setStatusPanelText(5, QStringLiteral("Created: ") + Module1::valueText(rs->value(0, 0))
                                  + QStringLiteral("    Last DDL: ") + Module1::valueText(rs->value(0, 1)));
    } catch (const std::exception&) {
        // The times are a courtesy: the panel keeps what it showed.
    }
}

// --- fills

void Form1::setupDBObjectView(QListWidget& list, const QString& sql)
{
    // The browser:: prefix is required here and in the fills below: the member function of the
    // same name hides the free one. The list fills also pass status panel 1, while the grid fills
    // at the end take only the connection.
    browser::setupDBObjectView(list, sql, connection(), statusPanel(1));
}

void Form1::setupDBObjectLstView(widgets::ListView& list, const QString& sql)
{
    browser::setupDBObjectLstView(list, sql, connection(), statusPanel(1));
}

void Form1::setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql)
{
    browser::setupDBObjectLstViewTable(list, sql, connection(), statusPanel(1));
}

void Form1::loadMsFlexGridPortrait(widgets::FlexGrid& grid, const QString& sql)
{
    browser::loadMsFlexGridPortrait(grid, sql, connection());
}

void Form1::loadMSFlexGrid(widgets::FlexGrid& grid, const QString& sql)
{
    browser::loadMSFlexGrid(grid, sql, connection());
}
