// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/frmObjDetail.h"

#include "browser/BrowserFill.h"
#include "browser/ImageList4.h"
#include "core/DescribeOpener.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/MainWindowServices.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/TabRows.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

namespace describe {

namespace {

// Holds the looked-up comment text on an item of lstTab. An invalid value under this role means
// that the item has not been looked up yet.
constexpr int commentRole = Qt::UserRole + 1;

const QString unidentified = QStringLiteral("Unable to identify the object");
const QString unidentifiedTitle = QStringLiteral("Tavik: Sql Windown Message");

} // namespace

// --- opening protocol

frmObjDetail* frmObjDetail::open(const QString& owner, const QString& name, const QString& typeWord,
                                 bool viaPublicSynonym, const QString& user, const QString& alias,
                                 const db::ConnectionPtr& connection,
                                 std::shared_ptr<const browser::DdlGenerator> ddl, QWidget* parent)
{
    Q_UNUSED(user); // the caption names the owner
    // An unknown type word ends here with a message and a null result, before a window exists.
    const std::optional<OpenTarget> target = openTargetOf(typeWord);
    if (!target) {
        platform::ui::msgBox(parent, unidentified, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             unidentifiedTitle);
        return nullptr;
    }
    // Its own window, not the editor's: closing the editor leaves it, and its typed row, alone.
    auto* window = new frmObjDetail(std::move(ddl), Module1::describeOwner(parent));
    try {
        // Owner, alias and connection have to be set before ensureLoaded, because loadWindow
        // builds the caption from the first two and runs its queries on the connection.
        window->setUserPwd(owner, alias);
        window->setDbc(connection);
        window->ensureLoaded();
        {
            // One refresh below fills the type's list.
            const QSignalBlocker block(window->tbMain);
            window->tbMain->setCurrentIndex(target->tab);
        }
        window->show();
        if (viaPublicSynonym)
            window->setWindowTitle(window->windowTitle() + QStringLiteral("  Public Synonym - "));
        // The refresh reads the tab chosen above and fills its list, so it must come before the
        // search for the name.
        window->RefreshObjects();

        // The comparison is exact against the upper-cased name: emp finds EMP. The loops stop at
        // the first match.
        const QString wanted = name.toUpper();
        bool found = false;
        // Object lists come as two widget kinds, a ListView whose name is in column 0 and a plain
        // QListWidget, so each needs its own search.
        if (auto* view = qobject_cast<widgets::ListView*>(window->list(target->list))) {
            for (int i = 0; i < view->itemCount() && !found; ++i) {
                if (view->item(i)->text(0) == wanted) {
                    view->setCurrentItem(view->item(i));
                    found = true;
                }
            }
        } else if (auto* box = qobject_cast<QListWidget*>(window->list(target->list))) {
            for (int i = 0; i < box->count() && !found; ++i) {
                if (box->item(i)->text() == wanted) {
                    box->setCurrentRow(i);
                    found = true;
                }
            }
        }
        if (found) {
            // Setting the current item in code does not emit itemClicked, so the selection handler
            // is run by hand to load the details.
            window->runSelection(QLatin1String(target->list));
            // A found object gets the whole layout and loses the main toolbar, leaving a window
            // for that single object. If the name is not found, the list and the toolbar stay
            // visible.
            window->setWindowSize(1);
            QCoreApplication::processEvents();
            window->setWindowTitle(window->windowTitle() + QStringLiteral("  ") + typeWord + QStringLiteral(": ")
                                   + wanted + QStringLiteral("  OWNER : ") + owner.toUpper());
            window->tbrMain->hide();
            window->show();
            window->raise();
            window->activateWindow();
        } else {
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& error) {
        // The window is returned even after an error, so a null result means only that the type
        // word was unknown.
        Module1::showError(window, error);
    }
    return window;
}

// --- protocol

void frmObjDetail::setUserPwd(const QString& usr, const QString& tnsname)
{
    m_userName = usr;
    m_alias = tnsname;
}

void frmObjDetail::setDbc(const db::ConnectionPtr& dbd)
{
    m_connection = dbd;
}

// The connection is handed back through the parameter, as setExtUnameTns does with the user name
// and alias.
void frmObjDetail::setExtDbC(db::ConnectionPtr& dBdext) const
{
    dBdext = m_connection;
}

void frmObjDetail::setExtUnameTns(QString& extUname, QString& extTns) const
{
    extUname = m_userName;
    extTns = m_alias;
}

// The limit lives in Module1 and not in the window, so it applies to every grid load that starts
// after the change, in other windows too.
void frmObjDetail::setMaxRec(qint32 maxRec)
{
    Module1::rowLimit = maxRec;
}

void frmObjDetail::ensureLoaded()
{
    if (m_loaded)
        return;
    // The flag is set before the work, so a nested call returns at once. A load that throws is not
    // repeated by a later call.
    m_loaded = true;
    loadWindow();
}

// The steps build on each other: the user list is filled before the owner is looked up in it,
// m_schema is taken from the combo, the catalogue is built for that schema, and only then are the
// directory and table lists filled from its statements.
void frmObjDetail::loadWindow()
{
    specFindPos = specFindFrom = bodyFindPos = bodyFindFrom = 1;
    setWindowTitle(m_userName.toUpper() + u'@' + m_alias.toUpper() + QStringLiteral(" - Browser"));
    loadUserList(*cmbUser);
    // The listed entry itself, so the combo's own check on leaving it finds nothing to change.
    if (const int listed = cmbUser->findText(m_userName.toUpper(), Qt::MatchExactly); listed >= 0)
        cmbUser->setCurrentIndex(listed);
    else
        cmbUser->setEditText(m_userName.toUpper());
    m_schema = cmbUser->currentText();
    buildSqlCatalogue();
    setupDBObjectView(*qobject_cast<QListWidget*>(list("lstDir")), m_catalogue.directoryListSql);
    setupDBObjectLstViewTable(*lstTab, m_catalogue.tableListSql);
    // Without the blocker, a change of tab would run tbMain_Click and fill a list a second time.
    const QSignalBlocker block(tbMain);
    tbMain->setCurrentIndex(0);
    detailSet("tbTable")->setCurrentIndex(0);
}

// A failed query is reported and ends the filling, but the window goes on loading.
void frmObjDetail::loadUserList(QComboBox& combo)
{
    try {
        const auto rs = Module1::openQuery(QStringLiteral("SELECT  username FROM sys.all_users order by username ASC"),
                                           m_connection);
        const int column = rs->fieldIndex(QStringLiteral("username"));
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            combo.addItem(Module1::valueText(rs->value(row, column)).trimmed());
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// --- toolbar and layouts

void frmObjDetail::tbrMain_ButtonClick(int index)
{
    widgets::WaitCursor wait;
    switch (index) {
    case RefreshButton: RefreshObjects(); break;
    case MoreObjectsButton:
        // Switches between the two strips: 1 becomes 2, and anything else becomes 1.
        m_activeStrip = m_activeStrip == 1 ? 2 : 1;
        // In the whole layout only the choice is remembered; showSplitLayout applies it when the
        // left pane comes back.
        if (!m_whole) {
            tbMain->setVisible(m_activeStrip == 1);
            tbMain2->setVisible(m_activeStrip == 2);
        }
        // The other strip has its own current tab, so the list and the details have to follow it.
        RefreshObjects();
        break;
    case CloseButton:
        if (platform::ui::msgBox(this, QStringLiteral("Are you sure you want to close the browser?"),
                                 platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                                 QStringLiteral("Close browser"))
            == platform::ui::Answer::Yes)
            close();
        break;
    case WholeButton: setWindowSize(1); break;
    case SplitButton: showSplitLayout(); break;
    default: break;
    }
}

// The size is ignored: each call selects the whole layout. m_activeStrip is left alone, so
// refreshes keep working for the type that was showing.
void frmObjDetail::setWindowSize(int size)
{
    Q_UNUSED(size);
    m_whole = true;
    m_leftPane->hide();
    updateLayoutButtons(true);
}

// The strips are set from m_activeStrip before the pane is shown, because the choice may have
// changed while the pane was hidden.
void frmObjDetail::showSplitLayout()
{
    m_whole = false;
    tbMain->setVisible(m_activeStrip == 1);
    tbMain2->setVisible(m_activeStrip == 2);
    m_leftPane->show();
    updateLayoutButtons(false);
}

// The button of the current layout is checked and disabled, so only the other layout can be
// chosen.
void frmObjDetail::updateLayoutButtons(bool whole)
{
    m_buttons.at(WholeButton)->setChecked(whole);
    m_buttons.at(WholeButton)->setEnabled(!whole);
    m_buttons.at(SplitButton)->setChecked(!whole);
    m_buttons.at(SplitButton)->setEnabled(whole);
}

// Any value other than 2 gives the first strip.
widgets::TabRows* frmObjDetail::stripOf(int strip) const
{
    return strip == 2 ? tbMain2 : tbMain;
}

// --- lists

void frmObjDetail::RefreshObjects()
{
    // A window that went while its handler asked something is not filled again.
    if (platform::ui::windowGoing(this))
        return;
    // The lists are filled for the owner box's text, which the window then acts on.
    m_schema = cmbUser->currentText();
    // The statements are built for m_schema, so this has to follow its update and precede the
    // fill, which reads them.
    buildSqlCatalogue();
    // All detail sets are disabled first, and then only the one belonging to the shown tab is
    // enabled again. A type without details keeps the empty page.
    hideObjects();
    // In the whole layout the strips are hidden, yet the type they show stays the window's.
    const int tab = stripOf(m_activeStrip)->currentIndex();
    // The index is -1 when a strip has no current tab. The check keeps the lookup below within
    // entries 0 to 15.
    if (tab < 0 || tab > 15)
        return;
    const StripEntry& entry = stripEntries(m_activeStrip).at(std::size_t(tab));
    if (entry.detailSet) {
        QTabWidget* set = detailSet(entry.detailSet);
        set->setEnabled(true);
        m_details->setCurrentWidget(set);
    }
    // A type without a list is finished once its details are showing; the status bar keeps its
    // text.
    if (!entry.list)
        return;
    clearStatusBar();
    fillStripList(entry);
}

// The filler also fixes the widget kind: Table, Status and Owner need a ListView, Counted a
// QListWidget, and the cast results are used directly. listSql is a pointer to a catalogue member,
// so the same entry picks up the newest statement after each rebuild.
void frmObjDetail::fillStripList(const StripEntry& entry)
{
    QWidget* target = list(entry.list);
    switch (entry.filler) {
    case Filler::Table:
        setupDBObjectLstViewTable(*qobject_cast<widgets::ListView*>(target), m_catalogue.*entry.listSql);
        break;
    case Filler::Status:
        setupDBObjectLstView(*qobject_cast<widgets::ListView*>(target), m_catalogue.*entry.listSql);
        break;
    case Filler::Owner:
        browser::fillObjectListView(*qobject_cast<widgets::ListView*>(target), m_catalogue.*entry.listSql, m_connection,
                                    m_panels.at(0), QStringLiteral("status"), browser::ownerImage);
        break;
    case Filler::Counted: setupDBObjectView(*qobject_cast<QListWidget*>(target), m_catalogue.*entry.listSql); break;
    // The Java statement depends on the chosen kind, so the fill goes through the combo's handler,
    // which picks it.
    case Filler::Java: cmbJavaType_Click(); break;
    case Filler::None: break;
    }
}

// Disabling alone would leave the last set in view, so the empty page is also brought to the
// front.
void frmObjDetail::hideObjects()
{
    for (QTabWidget* set : std::as_const(m_detailSets))
        set->setEnabled(false);
    m_details->setCurrentWidget(m_noDetails);
}

void frmObjDetail::clearStatusBar()
{
    m_panels.at(0)->setText(QStringLiteral(" "));
}

void frmObjDetail::setupDBObjectView(QListWidget& list, const QString& sql)
{
    browser::setupDBObjectView(list, sql, m_connection, m_panels.at(0));
}

// Differs from setupDBObjectLstViewTable only in the column it names, status against partitioned,
// and in the function that picks the image.
void frmObjDetail::setupDBObjectLstView(widgets::ListView& list, const QString& sql)
{
    browser::fillObjectListView(list, sql, m_connection, m_panels.at(0), QStringLiteral("status"),
                                describeStatusImage);
}

void frmObjDetail::setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql)
{
    browser::fillObjectListView(list, sql, m_connection, m_panels.at(0), QStringLiteral("partitioned"),
                                describePartitionedImage);
}

// Collects the schema, the Java kind, the server version and the selection of each list, then
// replaces the catalogue with one made from these and the old one. It must run again after any of
// them changes, or later queries use outdated statements.
void frmObjDetail::buildSqlCatalogue()
{
    CatalogueInputs inputs;
    inputs.owner = m_schema;
    inputs.javaKind = cmbJavaType->currentText();
    // With no connection the version keeps its default, so a catalogue can still be built.
    if (m_connection)
        inputs.dbmsVersion = m_connection->property(QStringLiteral("DBMS VERSION")).toString();
    // The two widget kinds report an empty selection differently: a ListView passes nullopt, a
    // QListWidget an empty string.
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        if (const auto* view = qobject_cast<const widgets::ListView*>(it.value()))
            inputs.selections.insert(it.key(), listViewSelection(*view));
        else if (const auto* box = qobject_cast<const QListWidget*>(it.value()))
            inputs.selections.insert(it.key(), box->currentItem() ? box->currentItem()->text() : QString());
    }
    m_catalogue = describe::buildSqlCatalogue(m_catalogue, inputs);
}

// The current item counts only if it is also selected, since Qt can keep a current item without
// selecting it. Otherwise the first selected item is used, and nullopt means that there is none.
std::optional<QString> frmObjDetail::listViewSelection(const widgets::ListView& view) const
{
    if (const QTreeWidgetItem* item = view.currentItem(); item && item->isSelected())
        return item->text(0);
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first()->text(0);
}

// An empty string stands for both no selection and an unknown list name. In the second case list()
// gives null, and both casts of null fail.
QString frmObjDetail::selectedName(const char* listName) const
{
    const QWidget* target = list(listName);
    if (const auto* view = qobject_cast<const widgets::ListView*>(target))
        return listViewSelection(*view).value_or(QString());
    if (const auto* box = qobject_cast<const QListWidget*>(target))
        return box->currentItem() ? box->currentItem()->text() : QString();
    return {};
}

QWidget* frmObjDetail::list(const char* name) const
{
    return m_lists.value(QLatin1String(name));
}

void frmObjDetail::cmbUser_Click()
{
    buildSqlCatalogue();
    widgets::WaitCursor wait;
    // RefreshObjects fills only the list of the showing tab, so the package list is emptied here
    // to keep the former owner's packages from staying in it.
    qobject_cast<widgets::ListView*>(list("lstPackage"))->clearItems();
    RefreshObjects();
}

// The catalogue takes the Java kind from the combo, so it is rebuilt before the statement is
// picked. If javaListSql returns null for the text, the list stays as it was.
void frmObjDetail::cmbJavaType_Click()
{
    buildSqlCatalogue();
    widgets::WaitCursor wait;
    if (const QString* sql = javaListSql(m_catalogue, cmbJavaType->currentText())) {
        clearStatusBar();
        auto* box = qobject_cast<QListWidget*>(list("lstJavaClass"));
        box->clear();
        setupDBObjectView(*box, *sql);
    }
}

// Both strips are connected here. RefreshObjects reads the current tab of the active strip itself,
// so the index sent with the signal is not needed.
void frmObjDetail::tbMain_Click()
{
    widgets::WaitCursor wait;
    RefreshObjects();
}

// --- status bar

QString frmObjDetail::schemaText() const
{
    return m_schema;
}

QString frmObjDetail::selectedTableName() const
{
    return selectedName("lstTab");
}

// The groups are tried in turn, objects, units and then data, and the first that knows the toolbar
// name ends the search. An unknown name has no effect.
void frmObjDetail::pressTypeToolbarButton(const QString& toolbarName, int buttonIndex)
{
    if (!pressObjectToolbarButton(toolbarName, buttonIndex) && !pressUnitToolbarButton(toolbarName, buttonIndex))
        pressDataToolbarButton(toolbarName, buttonIndex);
}

// Panels are numbered from 1 to 6 while the container counts from 0, so panel 2 is element 1.
// Other numbers are ignored.
void frmObjDetail::setStatusPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 6)
        m_panels.at(std::size_t(panel - 1))->setText(text);
}

// Uses the same numbering; a number out of range gives an empty string.
QString frmObjDetail::statusPanelText(int panel) const
{
    return panel >= 1 && panel <= 6 ? m_panels.at(std::size_t(panel - 1))->text() : QString();
}

// --- events

bool frmObjDetail::event(QEvent* event)
{
    // The row limit can be changed elsewhere while the window is in the background, so the panel
    // is renewed on each activation.
    if (event->type() == QEvent::WindowActivate) {
        if (MainWindowServices* main = Module1::mainWindow())
            main->setSqlMenuEnabled(false);
        const qint32 limit = Module1::rowLimit;
        // A limit of 500 shows "Records: 500", while 0 and 20000 both show "All records".
        setStatusPanelText(6, limit != 0 && limit <= 10000 ? QStringLiteral("Records: %1").arg(limit)
                                                           : QStringLiteral("All records"));
    }
    return QMainWindow::event(event);
}

bool frmObjDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* pane = qobject_cast<QTextEdit*>(watched);
        // The modifiers must be Ctrl alone, so Ctrl+Shift+C still goes to the pane.
        if (pane && key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            // The selection is copied as plain text. Returning true keeps QTextEdit from handling
            // the key as well and copying its formatting.
            clipboard->setText(pane->textCursor().selection().toPlainText());
            return true;
        }
    }
    // lstTab is assigned in connectHandlers, so it is tested before use. The list's mouse events
    // arrive at its viewport, and their positions are therefore already in the coordinates that
    // itemAt expects.
    if (lstTab && watched == lstTab->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                lstTab_MouseDown(mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            lstTab_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The menu belongs to the main window; without one, a right click does nothing.
void frmObjDetail::lstTab_MouseDown(const QPoint& globalPos)
{
    if (MainWindowServices* main = Module1::mainWindow())
        main->popupTableMenu(*this, globalPos);
}

// Runs for every mouse move over the list, so the comment is kept on the item after the query.
// Over empty space there is no item and the tooltip is left alone.
void frmObjDetail::lstTab_MouseMove(const QPoint& pos)
{
    QTreeWidgetItem* item = lstTab->itemAt(pos);
    if (!item)
        return;
    // One lookup per item and fill: the items of the next fill are new.
    if (!item->data(0, commentRole).isValid()) {
        try {
            const auto rs = Module1::openQuery(
                QStringLiteral("SELECT comments FROM sys.all_tab_comments WHERE owner = :owner AND table_name = :name"),
                m_connection, {{QStringLiteral("owner"), owner()}, {QStringLiteral("name"), item->text(0)}});
            if (rs->rowCount() == 0)
                return;
            const QVariant comment = rs->value(0, 0);
            // A NULL comment is stored as a fixed text, which makes the value valid, so the item
            // is not queried again.
            item->setData(0, commentRole,
                          comment.isNull() ? QStringLiteral("No comments available") : Module1::valueText(comment));
        } catch (const std::exception&) {
            return; // the tooltip stays as it was
        }
    }
    lstTab->setToolTip(item->data(0, commentRole).toString());
}

// Needs m_lists, the strips and the detail sets to exist already. It also assigns lstTab, which
// loadWindow and the event filter rely on.
void frmObjDetail::connectHandlers()
{
    connect(cmbUser, &QComboBox::activated, this, [this] { cmbUser_Click(); });
    connect(cmbJavaType, &QComboBox::activated, this, [this] { cmbJavaType_Click(); });
    for (widgets::TabRows* strip : {tbMain, tbMain2})
        connect(strip, &widgets::TabRows::currentChanged, this, [this] { tbMain_Click(); });
    lstTab = qobject_cast<widgets::ListView*>(list("lstTab"));
    // Without tracking, Qt reports moves only while a button is held, and the comment tooltips
    // would not follow the pointer.
    lstTab->viewport()->setMouseTracking(true);
    lstTab->viewport()->installEventFilter(this);
    // The handlers listen for clicks and not for changes of the current item, so code that selects
    // an item, as open does, has to call runSelection itself.
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        const QString name = it.key();
        if (auto* view = qobject_cast<widgets::ListView*>(it.value()))
            connect(view, &QTreeWidget::itemClicked, this, [this, name] { runSelection(name); });
        else if (auto* box = qobject_cast<QListWidget*>(it.value()))
            connect(box, &QListWidget::itemClicked, this, [this, name] { runSelection(name); });
    }
    connect(lstProcedurePackage, &QListWidget::itemClicked, this, [this] { lstProcedurePackage_Click(); });
    // A tab click reloads the shown tab the way the type's table says.
    const std::pair<const char*, void (frmObjDetail::*)()> tabClicks[] = {
        {"tbTable", &frmObjDetail::loadTableDetail},       {"tbView", &frmObjDetail::loadViewDetail},
        {"tbMV", &frmObjDetail::loadMViewDetail},          {"tbInd", &frmObjDetail::loadIndexDetail},
        {"tbSyn", &frmObjDetail::lstSyn_Click},            {"tbProc", &frmObjDetail::lstFunction_Click},
        {"tbUser", &frmObjDetail::loadUserDetail},         {"tbProcedure", &frmObjDetail::loadProcedureDetail},
        {"tbPackage", &frmObjDetail::lstPackage_Click},    {"tbType", &frmObjDetail::lstType_Click},
        {"tbQueue", &frmObjDetail::lstQue_Click},
    };
    // The handler is copied under its own name because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [set, handler] : tabClicks)
        connect(detailSet(set), &QTabWidget::currentChanged, this, [this, handler = handler] { (this->*handler)(); });
    // These sets have no loader in the table above. A tab change runs the selection handler of
    // their list again, with the name copied into a QString that the lambda owns.
    for (const auto& [set, listName] : {std::pair{"tbConstraint", "lstConstraint"}, {"tbPolicy", "lstPolicy"},
                                        {"tbConsumerGroup", "lstConsumerGroup"}, {"tbIndexType", "lstIndexType"},
                                        {"tbProfile", "lstProfile"}, {"tbDimension", "lstDimension"},
                                        {"tbSummary", "lstSummary"}})
        connect(detailSet(set), &QTabWidget::currentChanged, this,
                [this, name = QString::fromLatin1(listName)] { runSelection(name); });
}

// Finds the handler by the exact list name. Names missing from the table go to lstOtherType_Click,
// which receives the name to tell them apart; lstJobs is the exception and does nothing. Tab
// changes also lead here, so a handler can run while nothing is selected. A new list needs an
// entry only if it has a handler of its own.
void frmObjDetail::runSelection(const QString& listName)
{
    static const std::pair<const char*, void (frmObjDetail::*)()> handlers[] = {
        {"lstTab", &frmObjDetail::lstTab_Click},           {"lstView", &frmObjDetail::lstView_Click},
        {"lstSyn", &frmObjDetail::lstSyn_Click},           {"lstFunction", &frmObjDetail::lstFunction_Click},
        {"lstIdx", &frmObjDetail::lstIdx_Click},           {"lstTrig", &frmObjDetail::lstTrig_Click},
        {"lstSeq", &frmObjDetail::lstSeq_Click},           {"lstUser", &frmObjDetail::lstUser_Click},
        {"lstTblspace", &frmObjDetail::lstTblspace_Click}, {"lstProcedure", &frmObjDetail::lstProcedure_Click},
        {"lstPackage", &frmObjDetail::lstPackage_Click},   {"lstMV", &frmObjDetail::lstMV_Click},
        {"lstDbLink", &frmObjDetail::lstDbLink_Click},     {"lstType", &frmObjDetail::lstType_Click},
        {"lstDir", &frmObjDetail::lstDir_Click},           {"lstDimension", &frmObjDetail::lstDimension_Click},
        {"lstJavaClass", &frmObjDetail::lstJavaClass_Click}, {"lstRBS", &frmObjDetail::lstRBS_Click},
        {"lstQue", &frmObjDetail::lstQue_Click},
    };
    for (const auto& [name, handler] : handlers) {
        if (listName == QLatin1String(name)) {
            (this->*handler)();
            return;
        }
    }
    if (listName != QLatin1String("lstJobs"))
        lstOtherType_Click(listName);
}

} // namespace describe
