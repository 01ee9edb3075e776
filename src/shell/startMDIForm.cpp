// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startMDIForm.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "core/TextFile.h"
#include "core/ToolWindow.h"
#include "core/UserFiles.h"
#include "core/WindowBar.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "core/frmLogin.h"
#include "platform/Ui.h"
#include "shell/CreateObjectMenu.h"
#include "shell/DebuggerCommandRelay.h"
#include "shell/EditorCommandRelay.h"
#include "shell/FavoritesMenus.h"
#include "shell/Launchers.h"
#include "shell/MainMenus.h"
#include "shell/MenuCaptions.h"
#include "shell/ObjectPopupMenus.h"
#include "shell/OutsidePrograms.h"
#include "shell/frmSplash.h"
#include "shell/frmTip.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

// Runs the main window: it builds the menus, the area for child windows and the toolbars, connects
// menu items found by object name, and opens, shows and closes the child windows. The constructor
// only prepares the controls; start() then loads the user's files and settings and brings up
// splash, tip and login. A child enters through addChildWindow and appears through
// showChildWindow, and its activation comes back to MDIForm_Activate, which switches the menus
// that depend on it. Connections, settings, favourites and the window bar are state shared through
// Module1.
const QString loginWindowName = QStringLiteral("frmLogin");

// The menu icons of the start-up, in call order: image key and menu item.
constexpr std::pair<const char*, const char*> menuIcons[] = {
    {"CONNECT", "fileop(1)"},
    {"OPEN", "fileop(5)"},
    {"SAVE", "fileop(7)"},
    {"PRINT", "fileop(10)"},
    {"EXIT", "fileop(12)"},
    {"CUT", "editop(1)"},
    {"COPY", "editop(2)"},
    {"PASTE", "editop(3)"},
    {"FIND", "editop(6)"},
    {"BROWSER", "SchemaBrowser"},
    {"SQLEDITOR", "quillet"},
    {"PLSQL", "mnuprocedureeditor"},
    {"REPORT", "mnureport"},
    {"REVENG", "ReverseEngineer"},
    {"STATISTIC", "mnystatistics"},
    {"SQLPLUS", "mnusqlplus"},
    {"UNDO", "mnuUndo"},
    {"REDO", "mnuRedo"},
    {"LCASE", "mnulowercase"},
    {"UCASE", "mnuuppercase"},
    {"INITCAP", "mnuinitcap"},
    {"RUN", "mnuRunSQLPLSQL"},
    {"COMMENT", "swop(2)"},
    {"UNCOMMENT", "swop(3)"},
    {"GUIDE", "mnuContent"},
    {"EMAIL", "mnuContactFeedback"},
    {"REFRESH", "mnurefresh"},
    {"USERROLE", "mnuUserSchemaManager"},
    {"ANALYZE", "mnuAnalyzeManager"},
    {"SQL", "mnuSqlStats"},
    {"RBS", "mnuRBSManager"},
    {"INVALIDOBJECTS", "mnuInvalidObjects"},
    {"SESSION", "mnuSession"},
    {"VIEWLINKEDDATA", "mnuLinkedData"},
    {"LATCH", "mnuLatchesLocksWaits"},
    {"FINDOBJECT", "srchObject"},
    {"CONNECTCLOSE", "fileop(2)"},
    {"FREESPACE", "mnuFreeSpace"},
    {"VIEWIMAGE", "mnuViewImages"},
    {"UPLOADBLOB", "mnuUploadBinaryData"},
    {"BACKUP", "mnuBackup"},
    {"INPOUT", "mnuIO"},
    {"TAVIKSQL", "mnuTavikSQLEditor"},
    {"RUNCURRSQL", "mnuCurrentSQL"},
    {"RUNSCRIPT", "murunscript"},
    {"profiler", "mnuplsqlprofiler"},
    {"tempobj", "mnuTempObjects"},
    {"lockmanager", "mnuLockManager"},
    {"plsqltrace", "mnuplsqltrace"},
    {"debugger", "mnuplsqldebugger"},
    {"continuedebug", "mnuContinue"},
    {"stepinto", "mnuStepInto"},
    {"stepover", "mnuStepOver"},
    {"stepout", "mnuStepOut"},
    {"runtillexception", "mnuRunTillException"},
    {"abortexecution", "mnuAbortExecution"},
    {"deletebreakpoint", "mnuDeleteBreakpoint"},
    {"setbreakpoint", "mnuSetBreakpoint"},
    {"getvalue", "mnuGetValue"},
    {"setvalue", "mnuSetValue"},
    {"COMPARESCHEMA", "mnuCompareSchema"},
};

// Object names of the child windows that turn the "sqlwin" menu on when they become active. The
// comparison is exact, so an editor window under a new name has to be added here.
const char* const editorWindowNames[] = {"frmSql", "frmProcedure", "frmProcedureBC", "frmProcedureBC2"};

bool isEditorWindowName(const QString& name)
{
    return std::ranges::any_of(editorWindowNames, [&](const char* editor) { return name == QLatin1String(editor); });
}

} // namespace

// `windows` and `programs` are kept as references and must outlive this window. The controls come
// first, because connectMenus looks its items up in the finished menu bar.
startMDIForm::startMDIForm(const WindowRegistry& windows, shell::ProgramStarter& programs, QWidget* parent)
    : QMainWindow(parent)
    , m_windows(windows)
    , m_programs(programs)
    , m_outside(std::make_unique<shell::OutsidePrograms>(programs, this))
    , m_images(std::make_unique<ImageList2>())
{
    setObjectName(QStringLiteral("startMDIForm"));
    setWindowTitle(QStringLiteral("Tavik for Oracle"));
    createControls();
    connectMenus();
    // The relays connect their own menu items.
    new shell::EditorCommandRelay(*this, this);
    new shell::DebuggerCommandRelay(*this, this);
    new shell::FavoritesMenus(*this, this);
    new shell::CreateObjectMenu(*this, this);
    // This one is kept in a member because popupObjectMenu and popupTableMenu forward to it.
    m_objectMenus = new shell::ObjectPopupMenus(*this, this);
    Module1::setMainWindow(this);
}

startMDIForm::~startMDIForm()
{
    // The global pointer is cleared only while it still names this window, so another main window
    // set since then stays registered.
    if (Module1::mainWindow() == this)
        Module1::setMainWindow(nullptr);
    // Slots in the table count from 1, so connCount itself is the last one in use. A connection
    // can be held elsewhere too; emptying its handler keeps a later break from calling into a
    // window that is gone.
    for (int slot = 1; slot <= Module1::connCount; ++slot) {
        if (const db::ConnectionPtr& connection = Module1::connTable[std::size_t(slot)].conn)
            connection->setBrokenHandler({});
    }
    // The child windows go before the members they may still reach while closing. The area's
    // viewport stops reaching the filter first: the area's destruction sends events through it
    // while the area is only partly there.
    m_mdiArea->viewport()->removeEventFilter(this);
    delete m_mdiArea;
}

void startMDIForm::createControls()
{
    // The menus must exist before connectMenus runs: its lookups skip a missing item silently,
    // which would leave the whole menu bar dead.
    shell::buildMainMenus(menuBar());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child window larger than the area (tiled below its minimum, or dragged out) scrolls;
    // without scroll bars the area's minimum would take in every child's and push the main
    // window past the screen.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Catches presses on the empty background. eventFilter reads m_mdiArea for whatever it
    // watches, so no filter may be installed before the area exists.
    m_mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(m_mdiArea);
    // The frame that comes with the signal is dropped; MDIForm_Activate asks for the active child
    // itself, because it also runs without this signal.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { MDIForm_Activate(); });
    createToolbar();
    createWindowBar();
    createConnectionToolbar();
    resize(1024, 700);
}

void startMDIForm::createWindowBar()
{
    // Puts the window bar on a row of its own below the toolbar created before it.
    addToolBarBreak(Qt::TopToolBarArea);
    tbrwin = new QToolBar(QStringLiteral("Windows"), this);
    tbrwin->setObjectName(QStringLiteral("tbrwin"));
    tbrwin->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrwin->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tbrwin);
    // The bar's contents belong to Module1::windowBar(); this toolbar follows its events instead
    // of keeping a list of its own.
    connect(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded, this,
            &startMDIForm::mirrorWindowButtonAdded);
    connect(&Module1::windowBar(), &Module1::WindowBarEvents::buttonRemoved, this,
            &startMDIForm::mirrorWindowButtonRemoved);
    connect(&Module1::windowBar(), &Module1::WindowBarEvents::buttonTooltipChanged, this,
            [this](int index, const QString& tooltip) {
                const QList<QAction*> buttons = tbrwin->actions();
                // The index counts from 1 and the actions from 0, so index 1 changes buttons[0].
                // An index outside the toolbar is ignored.
                if (index >= 1 && index <= buttons.size())
                    buttons[index - 1]->setToolTip(tooltip);
            });
}

void startMDIForm::createConnectionToolbar()
{
    tbrMain = new QToolBar(QStringLiteral("Connections"), this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrMain->setIconSize(QSize(16, 16));
    // Presses on the toolbar's own surface reach tbrMain_MouseDown through eventFilter.
    tbrMain->installEventFilter(this);
    addToolBar(Qt::BottomToolBarArea, tbrMain);
}

QAction* startMDIForm::menuItem(const QString& name) const
{
    // Searches submenus as well and gives null for an unknown name, unlike the relays' lookup,
    // which throws. Callers have to test the result.
    return menuBar()->findChild<QAction*>(name);
}

QMenu* startMDIForm::topMenu(const QString& name) const
{
    return menuBar()->findChild<QMenu*>(name);
}

void startMDIForm::setMenuEnabled(const QString& name, bool enabled)
{
    // Works on the menu's action, which is what greys its title in the menu bar. An unknown name
    // does nothing.
    if (QMenu* menu = topMenu(name))
        menu->menuAction()->setEnabled(enabled);
}

void startMDIForm::connectMenuItem(const QString& name, void (startMDIForm::*handler)())
{
    if (QAction* action = menuItem(name))
        connect(action, &QAction::triggered, this, handler);
}

void startMDIForm::connectMenus()
{
    // These are the indices handled by fileop_Click. The index is copied into the handler, so a
    // single method serves them all.
    for (int index : {1, 2, 3, 5, 7, 10, 12}) {
        if (QAction* action = menuItem(QStringLiteral("fileop(%1)").arg(index)))
            connect(action, &QAction::triggered, this, [this, index] { fileop_Click(index); });
    }
    // aboutToShow fires just before the menu appears, so the handler can still change the items
    // the user is going to see.
    if (QMenu* file = topMenu(QStringLiteral("file")))
        connect(file, &QMenu::aboutToShow, this, &startMDIForm::file_AboutToShow);

    connectMenuItem(QStringLiteral("mnutoolbar"), &startMDIForm::mnutoolbar_Click);
    connectMenuItem(QStringLiteral("mnuAppOptions"), &startMDIForm::mnuAppOptions_Click);
    for (const shell::LauncherEntry& definition : shell::launchers()) {
        // A copy of the name goes into the handler, which passes it to launch() to say which entry
        // was chosen.
        const QString name = QLatin1String(definition.menuItem);
        // The Create Object menu wires its own items.
        if (name == QLatin1String("mnuCreateProcedure"))
            continue;
        if (QAction* action = menuItem(name))
            connect(action, &QAction::triggered, this, [this, name] { launch(name); });
    }
    if (QAction* action = menuItem(QStringLiteral("mnureport")))
        connect(action, &QAction::triggered, this, [this] { openDialogTool(QStringLiteral("frmReport"), true); });
    if (QAction* action = menuItem(QStringLiteral("mnystatistics")))
        connect(action, &QAction::triggered, this, [this] { openDialogTool(QStringLiteral("frmStatistics"), true); });
    if (QAction* action = menuItem(QStringLiteral("srchObject")))
        connect(action, &QAction::triggered, this, [this] { openDialogTool(QStringLiteral("frmSrchObject"), true); });
    connectMenuItem(QStringLiteral("mnuSciCalc"), &startMDIForm::openCalculator);

    connectMenuItem(QStringLiteral("mnuTavikSQLEditor"), &startMDIForm::mnuTavikSQLEditor_Click);
    connectMenuItem(QStringLiteral("mnusqlplus"), &startMDIForm::mnusqlplus_Click);
    if (QAction* action = menuItem(QStringLiteral("mnuoraregvalue")))
        connect(action, &QAction::triggered, this, [this] { shell::showClientSettingsReport(this); });
    if (QAction* action = menuItem(QStringLiteral("mnuContent")))
        connect(action, &QAction::triggered, this, [this] { m_outside->openUserGuide(); });

    connectMenuItem(QStringLiteral("About"), &startMDIForm::About_Click);

    connectMenuItem(QStringLiteral("mnuReconnect"), &startMDIForm::mnuReconnect_Click);
    connectMenuItem(QStringLiteral("mnuOpenSchemaBrowser"), &startMDIForm::mnuOpenSchemaBrowser_Click);
    connectMenuItem(QStringLiteral("mnuButtonQuillet"), &startMDIForm::mnuButtonQuillet_Click);

    if (QAction* action = menuItem(QStringLiteral("mnuWindowArrangeIcons")))
        connect(action, &QAction::triggered, this, [this] {
            // Qt has no icon arrangement of its own: line the minimised windows up along the bottom.
            const QList<QMdiSubWindow*> minimised = [this] {
                QList<QMdiSubWindow*> list;
                for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
                    if (sub->isMinimized())
                        list << sub;
                return list;
            }();
            int x = 0;
            for (QMdiSubWindow* sub : minimised) {
                // The frame's bottom edge meets the bottom of the area, and x grows by the widths
                // already placed: two frames of 160 pixels land at 0 and 160. The row does not
                // wrap.
                sub->move(x, m_mdiArea->viewport()->height() - sub->height());
                x += sub->width();
            }
        });
    if (QAction* action = menuItem(QStringLiteral("mnuWindowTileVertical")))
        connect(action, &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);
    if (QAction* action = menuItem(QStringLiteral("mnuWindowTileHorizontal")))
        connect(action, &QAction::triggered, this, [this] {
            const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
            const QRect area = m_mdiArea->viewport()->rect();
            // Hidden frames take no share of the height, so the visible ones are counted first.
            // The count is also the divisor below, hence the return at zero.
            int visible = 0;
            for (QMdiSubWindow* sub : windows)
                visible += sub->isVisible() ? 1 : 0;
            if (visible == 0)
                return;
            // Whole pixels only: 700 pixels for 3 windows gives 233 each, at 0, 233 and 466, and
            // one pixel stays free at the bottom.
            const int height = area.height() / visible;
            int y = 0;
            for (QMdiSubWindow* sub : windows) {
                if (!sub->isVisible())
                    continue;
                // A minimised or maximised frame has to return to its normal state before it can
                // take the geometry set next.
                sub->showNormal();
                sub->setGeometry(0, y, area.width(), height);
                y += height;
            }
        });
    if (QAction* action = menuItem(QStringLiteral("mnuWindowCascade")))
        connect(action, &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    if (QMenu* window = topMenu(QStringLiteral("window")))
        connect(window, &QMenu::aboutToShow, this, [this, window] {
            // The menu ends with the open child windows, an entry of which activates its window.
            for (QAction* action : window->actions())
                if (action->property("childWindowEntry").toBool())
                    delete action;
            // The entries are made afresh each time the menu opens, so closed windows disappear
            // from it and changed titles show.
            for (QWidget* child : loadedWindows()) {
                QAction* entry = window->addAction(child->windowTitle());
                // The mark by which the next opening finds and deletes this entry, leaving the
                // fixed items alone.
                entry->setProperty("childWindowEntry", true);
                // The guarded pointer turns null if the window is destroyed while its entry still
                // exists.
                connect(entry, &QAction::triggered, this, [this, target = QPointer<QWidget>(child)] {
                    if (target)
                        activateWindow(target);
                });
            }
        });
}

// The order matters: the settings are loaded first because the captions, the row limit and the tip
// below read them. Splash, tip and login come last, over a window that is already shown.
void startMDIForm::start(const StartupOptions& options)
{
    runStartupFiles();
    Languages::applyMenuCaptions(menuBar(), Module1::settings.language);
    Module1::loadFavorites();
    try {
        const QString history = Module1::sqlHistoryFile();
        // The shipped file is copied only when the user has none, so an existing history is kept.
        // A failure is shown and the start goes on without it.
        if (!QFile::exists(history)) {
            core::textfile::copyFile(QDir(Module1::programFolder()).filePath(QStringLiteral("TavikSqlHistory.txt")),
                                     history);
            // It holds what the user ran: the owner's only.
            core::textfile::restrictToOwner(history);
        }
    } catch (const std::exception& error) {
        showError(error);
    }
    // Handles and count are reset together, before start() opens any child window.
    Module1::windowBarHandles = {};
    Module1::windowBarCount = 0;
    Module1::rowLimit = Module1::settings.maxnorecords;
    Module1::gridSortOrder = 1;
    assignMenuIcons();
    showMaximized();
    // These two items begin disabled; no child window has been opened at this point.
    for (int index : {5, 7})
        if (QAction* action = menuItem(QStringLiteral("fileop(%1)").arg(index)))
            action->setEnabled(false);
    captionFavorites();
    Module1::connCount = 0;
    if (options.splash) {
        frmSplash splash(this);
        platform::ui::showModal(splash);
    }
    // Both the option and a setting of exactly 1 are needed. frmTip itself turns away only 0, so a
    // setting of 2 is stopped here.
    if (options.tip && Module1::settings.tipofday == 1) {
        frmTip tip(this);
        platform::ui::showModal(tip);
    }
    if (options.login)
        showLoginDialog();
}

void startMDIForm::runStartupFiles()
{
    // start() runs these steps before anything else, because what follows reads Module1::settings.
    // An exception here is not caught in start().
    Module1::getWindowsUserName();
    Module1::loadUserDirectory();
    Module1::checkUserDirectory();
    Module1::ensureUserFiles();
    Module1::normalizeStartupSettings();
    Module1::loadStartupSettings();
}

void startMDIForm::assignMenuIcons()
{
    try {
        // The try block surrounds the whole loop, so the first exception ends it: one message
        // appears and the remaining items keep no icon.
        for (const auto& [key, item] : menuIcons)
            setMenuIcon(QLatin1String(key), QLatin1String(item));
    } catch (const std::exception& error) {
        showError(error);
    }
}

int startMDIForm::imageIndexByKey(const QString& key) const
{
    return m_images->imageIndexByKey(key);
}

int startMDIForm::setMenuIcon(const QString& key, const QString& menuItemName)
{
    // picture() is asked for one more than this index, so index 4 fetches picture 5. The index is
    // returned even when the menu item does not exist.
    const int index = imageIndexByKey(key);
    // Items that are not on the menu bar (a feedback item the menus do not carry) get no icon.
    if (QAction* action = menuItem(menuItemName))
        action->setIcon(m_images->picture(index + 1));
    return index;
}

void startMDIForm::captionFavorites()
{
    // Stops at the smaller of the two limits, so favourites beyond the menu's size get no entry. A
    // third favourite named Users is captioned "3. Users" in both item arrays.
    for (int i = 1; i <= Module1::favCount && i <= shell::favoriteMenuSize; ++i) {
        const QString caption = QString::number(i) + QStringLiteral(". ") + Module1::favTable[std::size_t(i)].name;
        for (const char* array : {"mnufavsql", "mnudelfavsql"}) {
            if (QAction* action = menuItem(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i))) {
                action->setText(caption);
                // Slots past the last favourite are not touched here and keep the visibility they
                // had.
                action->setVisible(true);
            }
        }
    }
}

void startMDIForm::showLoginDialog()
{
    // A login window that is already open comes to the front instead of getting a twin.
    if (m_login) {
        activateWindow(m_login);
        return;
    }
    auto* login = new frmLogin(m_windows);
    m_login = login;
    addChildWindow(login);
    showChildWindow(login);
}

void startMDIForm::MDIForm_Activate()
{
    // Without a visible child the method returns early, and both menus keep the state of the last
    // activation.
    const QWidget* child = activeChild();
    if (!child)
        return;
    const QString name = child->objectName();
    // Both menus are set on every activation, so moving from an editor to another kind of window
    // also turns the editor menu off again.
    setMenuEnabled(QStringLiteral("sqlwin"), isEditorWindowName(name));
    setMenuEnabled(QStringLiteral("mnudebug"), name == QLatin1String("frmPLSQLDebugger"));
}

void startMDIForm::MDIForm_Click()
{
    hideConnectionCombo();
}

bool startMDIForm::event(QEvent* event)
{
    // Coming back from another top-level window need not change the active child, so the menus are
    // brought up to date here as well.
    if (event->type() == QEvent::WindowActivate)
        MDIForm_Activate();
    return QMainWindow::event(event);
}

bool startMDIForm::eventFilter(QObject* watched, QEvent* event)
{
    // The press is noticed but not consumed; it carries on to the base class at the end, as does
    // one on the toolbar below.
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::MouseButtonPress)
        MDIForm_Click();
    if (watched == tbrMain && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        tbrMain_MouseDown(mouse->button(), mouse->position().toPoint());
    }
    // A connection button's own right press shows its menu: a grey button (a closed connection)
    // keeps the mouse to itself, as Qt's disabled buttons do, and must still offer Reconnect.
    // The context menu that follows the press does not bring the toolbars' own menu over it.
    if (const auto* button = qobject_cast<QToolButton*>(watched); button && button->parentWidget() == tbrMain) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons pass through untouched, so a left click still works the connection
            // button as usual.
            if (mouse->button() != Qt::RightButton)
                return QMainWindow::eventFilter(watched, event);
            // The press is given in the button's coordinates, while tbrMain_MouseDown expects the
            // toolbar's, as in the call above.
            tbrMain_MouseDown(Qt::RightButton, button->mapTo(tbrMain, mouse->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::ContextMenu)
            return true;
    }
    // Opening the drop-down list also takes the focus from the combo box. While the list is
    // visible the box has to stay, or it would vanish before a choice is made.
    if (watched == cmbConnection && event->type() == QEvent::FocusOut && !cmbConnection->view()->isVisible())
        hideConnectionCombo();
    return QMainWindow::eventFilter(watched, event);
}

void startMDIForm::closeEvent(QCloseEvent* event)
{
    // Exit concerns the whole table, so every slot from 1 to connCount is handed to closeSlots.
    QList<int> targets;
    for (int slot = 1; slot <= Module1::connCount; ++slot)
        targets << slot;
    if (!closeSlots(targets, QStringLiteral("Do you want to commit transactions on active connections?"),
                    ClosePurpose::Exit)) {
        // Refusing at this point keeps the child windows open, because none of them has been asked
        // to close yet.
        event->ignore();
        return;
    }
    // loadedWindows() returns a list of its own, so frames leaving the area during the loop do not
    // disturb it.
    const auto children = loadedWindows();
    for (QWidget* child : children)
        child->close();
    // The windows of their own on the sessions (describe windows, tool dialogs) go through their
    // close too.
    for (const auto& [window, ties] : ownSessionWindows()) {
        // An entry can be null by its turn, so it is tested first.
        if (window)
            window->close();
    }
    // The results of the close() calls above are not consulted: once closeSlots has agreed, the
    // exit goes through.
    event->accept();
}

namespace {
// Set on a child window's frame when the window asked to open maximised.
constexpr const char* opensMaximisedProperty = "opensMaximised";

// A frame's window menu gives its Close the platform's close keys, Ctrl+W among them, and
// File > Close Connection has Ctrl+W too: a key claimed twice fires neither. The main
// menus keep their keys; the frame keeps the others.
void leaveMenuKeys(QMdiSubWindow& frame, const QMenuBar& menus)
{
    QMenu* windowMenu = frame.systemMenu();
    if (!windowMenu)
        return;
    // The search takes in submenus too. The keys are gathered when the frame is added, so a menu
    // shortcut changed later is not taken into account for frames that already exist.
    QList<QKeySequence> taken;
    for (const QAction* action : menus.findChildren<QAction*>())
        taken += action->shortcuts();
    for (QAction* action : windowMenu->actions()) {
        // With Ctrl+W taken by a menu, a Close that has Ctrl+F4 and Ctrl+W keeps Ctrl+F4. The
        // action is rewritten only if a key was actually removed.
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeIf([&taken](const QKeySequence& key) { return taken.contains(key); }) > 0)
            action->setShortcuts(keys);
    }
}
} // namespace

void startMDIForm::addChildWindow(QWidget* window)
{
    // Adding a window twice is harmless: it keeps the frame it has. `window` must not be null,
    // since it is used right after this test.
    if (subWindowOf(window))
        return;
    // A window that chose its size keeps it inside the frame; the frame adds its title bar.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // A child that asks for its own frame hints (a fixed dialog border) gets them.
    const Qt::WindowFlags hints = window->windowFlags() & ~Qt::WindowType_Mask;
    // Read before the frame takes the window in: reparenting drops its window state.
    const bool maximised = window->windowState().testFlag(Qt::WindowMaximized);
    // Custom hints count only together with CustomizeWindowHint, and the window type is replaced
    // by SubWindow; other windows get the frame's default flags.
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(
        window, hints.testFlag(Qt::CustomizeWindowHint) ? (hints | Qt::SubWindow) : Qt::WindowFlags());
    // The frame can grow here but not shrink: a wanted size of 400 x 300 asks for at least 412 x
    // 336.
    sub->resize(sub->size().expandedTo(wanted + QSize(12, 36)));
    // Stored on the frame so that showChildWindow and activateWindow can still act on the request
    // later.
    sub->setProperty(opensMaximisedProperty, maximised);
    leaveMenuKeys(*sub, *menuBar());
    // The frame stays out of sight until showChildWindow, and activeChild does not count it while
    // it is hidden.
    sub->hide();
    // A window that unloads itself leaves no empty frame behind.
    connect(window, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
}

void startMDIForm::showChildWindow(QWidget* window)
{
    QMdiSubWindow* sub = subWindowOf(window);
    // A window that was not added beforehand gets its frame now, so callers may come straight
    // here.
    if (!sub) {
        addChildWindow(window);
        sub = subWindowOf(window);
    }
    // The window has a visibility of its own inside the frame; if it had been hidden, showing the
    // frame alone would leave it empty.
    window->show();
    // A window that asked to open maximised fills the main window's area.
    if (sub->property(opensMaximisedProperty).toBool())
        sub->showMaximized();
    else
        sub->show();
    // Making another frame active emits subWindowActivated, which leads to MDIForm_Activate and so
    // updates the menus.
    m_mdiArea->setActiveSubWindow(sub);
}

QMdiSubWindow* startMDIForm::subWindowOf(QWidget* window) const
{
    // An added window has its frame as direct parent; null or a window with any other parent gives
    // null.
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

QList<QWidget*> startMDIForm::loadedWindows() const
{
    QList<QWidget*> windows;
    // Creation order keeps the list steady while the user switches between windows. Frames that
    // have lost their window are skipped.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (QWidget* widget = sub->widget())
            windows << widget;
    return windows;
}

// Unlike showChildWindow, this does nothing for a window without a frame. A window that asked to
// open maximised is maximised again on each call, even if the user had restored it.
void startMDIForm::activateWindow(QWidget* window)
{
    QMdiSubWindow* sub = subWindowOf(window);
    if (!sub)
        return;
    window->show();
    // A window that asked to open maximised fills the main window's area.
    if (sub->property(opensMaximisedProperty).toBool())
        sub->showMaximized();
    else
        sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    window->setFocus();
}

QWidget* startMDIForm::activeChild() const
{
    // The current frame is still reported while another top-level window is active, which
    // activeSubWindow() would not do; commands keep their target while a dialog is in front.
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    return sub && sub->isVisible() ? sub->widget() : nullptr;
}

ToolWindow* startMDIForm::activeToolWindow() const
{
    QWidget* child = activeChild();
    // The login window is turned away by name, before the cast, so commands see no active window
    // while it is in front.
    if (!child || child->objectName() == loginWindowName)
        return nullptr;
    return qobject_cast<ToolWindow*>(child);
}

QWidget* startMDIForm::dialogParent() const
{
    // The method is const, but a dialog needs a parent it can modify, hence the cast.
    return const_cast<startMDIForm*>(this);
}

QMenuBar* startMDIForm::menus() const
{
    return menuBar();
}

const WindowRegistry& startMDIForm::registry() const
{
    return m_windows;
}

void startMDIForm::popupObjectMenu(const QString& menuName, const QPoint& globalPosition)
{
    m_objectMenus->popup(menuName, globalPosition);
}

void startMDIForm::popupTableMenu(SchemaBrowserWindow& target, const QPoint& globalPosition)
{
    m_objectMenus->popupTableFor(target, globalPosition);
}

void startMDIForm::setSqlMenuEnabled(bool enabled)
{
    // The state lasts until the next activation of a child, when MDIForm_Activate sets it again
    // from the window's name.
    setMenuEnabled(QStringLiteral("sqlwin"), enabled);
}

void startMDIForm::showError(const std::exception& error)
{
    platform::ui::msgBox(this, Module1::errorText(error));
}
