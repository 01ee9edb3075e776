// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/frmUserSchemaManager.h"

#include "admin/UserManagerSupport.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace admin::detail;
using widgets::pixelsToTwips;
using widgets::twipsToPixels;

namespace {

// Shows one database user or role at a time and turns the edits into ALTER, GRANT and REVOKE work.
// Loading fills the combos and check lists, shows the user list and picks the connection's own
// user. A click on a name reads its details into the controls and into m_loadedUser, the snapshot
// that Apply later compares with. Apply first builds the whole list of statements, then asks about
// pending work, then runs them one by one and reads the name again. The lists must be filled
// before a name is read, because reading ticks and selects entries that are already there.
const QString tablespaceQuery = QStringLiteral("Select tablespace_name from SYS.dba_tablespaces order by tablespace_name ASC");
const QString profileQuery = QStringLiteral("Select distinct profile from SYS.DBA_PROFILES order by profile ASC");
const QString privilegeQuery = QStringLiteral("SELECT name from SYS.SYSTEM_PRIVILEGE_MAP ORDER by name asc");
const QString roleQuery = QStringLiteral("SELECT role from SYS.DBA_ROLES order by role ASC");
const QString userQuery = QStringLiteral("SELECT username from SYS.ALL_USERS order by username ASC");
// All columns are selected because loadUserDetail looks each one up by name and takes a column the
// view does not have as an empty string.
const QString userDetailQuery = QStringLiteral("SELECT  * FROM SYS.DBA_USERS where username = :username");
// This text is both the combo entry and the value listKind() and on_optUsr_Click() compare with,
// so the entry and the tests must keep using the same constant.
const QString kindRole = QStringLiteral("ROLE");
const QString kindUser = QStringLiteral("USER / SCHEMA");
// One space rather than an empty string; showEntry maps every blank value to it.
const QString blankEntry = QStringLiteral(" ");

// Design places, in twips.
constexpr int listLeft = 195;
constexpr int listTop = 1230;
// Used for the kind combo alone; the list below it gets its width from m_splitRatio in
// layoutUserManager.
constexpr int listWidth = 3990;
constexpr int tabLeft = 4320;

// Callers do their sums in twips and convert here as the last step, each of the four values on its
// own.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The blank entry a sorted combo of the dictionary's names shows first.
void addBlankEntry(QComboBox& combo)
{
    combo.addItem(blankEntry);
    // A space sorts ahead of letters and digits, so the ascending sort moves the entry just
    // appended to the top.
    combo.model()->sort(0);
}

// Shows `text` as the server gave it: a blank one as the blank entry, and a name the list does
// not offer (a profile created since the lists were read, a temporary tablespace group) as an
// entry of its own, so the box never goes on showing what it showed before.
void showEntry(QComboBox& combo, const QString& text)
{
    // Trimming serves the test alone: a name that is not blank is searched and added exactly as
    // the server spelled it.
    const QString shown = text.trimmed().isEmpty() ? blankEntry : text;
    // Case counts, since quoted Oracle names may differ in nothing else.
    int index = combo.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo.addItem(shown);
        combo.model()->sort(0);
        // The sort moves the appended entry, so its index must be looked up again. With " ",
        // SYSTEM and USERS in the box, TEMP_GRP is added at index 3 and ends at index 2.
        index = combo.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    combo.setCurrentIndex(index);
}

} // namespace

// Builds the controls without touching the database; the lists are read from loadWindow.
frmUserSchemaManager::frmUserSchemaManager(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmUserSchemaManager"));
    setWindowTitle(QStringLiteral("User / Schema Manager"));
    // Without tracking, move events arrive only while a button is held, and the split cursor would
    // not appear on hovering.
    setMouseTracking(true);
    buildControls();
}

// Creates every control before the first layout. The control pointers have no initial value, and
// layoutUserManager uses lstUserRole, tbUserRole and tbPrivs, so it has to come after the tabs are
// built.
void frmUserSchemaManager::buildControls()
{
    tbrUserRole = named(new QToolBar(this), "tbrUserRole");
    QAction* applyAction = tbrUserRole->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QString());
    applyAction->setToolTip(QStringLiteral("Alter User or Role"));
    tbrUserRole->addSeparator();
    QAction* closeAction = tbrUserRole->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    closeAction->setToolTip(QStringLiteral("Close User / Role Manager"));
    // The indexes count the separator as button 2, which is why Close is 3.
    connect(applyAction, &QAction::triggered, this, [this] { ButtonClick(1); });
    connect(closeAction, &QAction::triggered, this, [this] { ButtonClick(3); });

    cmbSchemaRole = named(new QComboBox(this), "cmbSchemaRole");
    cmbSchemaRole->addItems({kindRole, kindUser});
    cmbSchemaRole->setGeometry(twipsRect(listLeft, 750, listWidth, 315));
    connect(cmbSchemaRole, &QComboBox::activated, this, &frmUserSchemaManager::on_cmbSchemaRole_Click);

    lstUserRole = named(new QListWidget(this), "lstUserRole");
    lstUserRole->setSortingEnabled(true);
    lstUserRole->setToolTip(QStringLiteral("List of database users or roles"));
    // mouseMoveEvent sets the split cursor on the window, and children without a cursor of their
    // own inherit it; this keeps the arrow over the list.
    lstUserRole->setCursor(Qt::ArrowCursor);
    connect(lstUserRole, &QListWidget::itemClicked, this, &frmUserSchemaManager::on_lstUserRole_Click);

    tbUserRole = named(new QTabWidget(this), "tbUserRole");
    tbUserRole->addTab(buildGeneralTab(), QStringLiteral("General"));
    tbUserRole->addTab(buildPrivilegesTab(), QStringLiteral("Privileges"));
    tbUserRole->addTab(buildRolesTab(), QStringLiteral("Roles"));
    // Must stay the fourth tab: setUserControlsVisible hides it for roles by index 3.
    tbUserRole->addTab(buildQuotaTab(), QStringLiteral("Quota"));

    resize(twipsToPixels(12000), twipsToPixels(9600));
    layoutUserManager();
}

QWidget* frmUserSchemaManager::buildGeneralTab()
{
    auto* tab = new QWidget(tbUserRole);
    Label1 = named(new QLabel(QStringLiteral("User / Role Name"), tab), "Label1");
    txtUsrname = named(new QLineEdit(tab), "txtUsrname");
    // The name comes from the list through showGeneral, and userChangesStatement puts this text
    // into the ALTER statement, so it must not be typed over.
    txtUsrname->setReadOnly(true);
    Label2 = named(new QLabel(QStringLiteral("Profile"), tab), "Label2");
    cmbProfile = named(new QComboBox(tab), "cmbProfile");
    Label3 = named(new QLabel(QStringLiteral("Password"), tab), "Label3");
    Label10 = named(new QLabel(QStringLiteral("Reconfirm Password"), tab), "Label10");
    // Box 0 takes the password or, for a global user, the global identifier; box 1 is the repeated
    // password.
    for (int i = 0; i < 2; ++i) {
        txtPwd[std::size_t(i)] = new QLineEdit(tab);
        txtPwd[std::size_t(i)]->setObjectName(QStringLiteral("txtPwd(%1)").arg(i));
        txtPwd[std::size_t(i)]->setEchoMode(QLineEdit::Password);
    }
    chkPwdExpire = named(new QCheckBox(QStringLiteral("Password can expire"), tab), "chkPwdExpire");
    chkAccountLocked = named(new QCheckBox(QStringLiteral("This account is locked"), tab), "chkAccountLocked");
    Label4 = named(new QLabel(QStringLiteral("Default Tablespace"), tab), "Label4");
    cmbDefaultTbsp = named(new QComboBox(tab), "cmbDefaultTbsp");
    Label5 = named(new QLabel(QStringLiteral("Temporary Tablespace"), tab), "Label5");
    cmbTempTbsp = named(new QComboBox(tab), "cmbTempTbsp");

    Frame2 = named(new QGroupBox(tab), "Frame2");
    auto* options = new QVBoxLayout(Frame2);
    const QStringList captions{QStringLiteral("Database password authentication"), QStringLiteral("External user"),
                               QStringLiteral("Global user")};
    // The button order must follow the values of admin::Identification: showGeneral uses the enum
    // value as the index, and identification() reads button 1 as External and 2 as Global.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], Frame2);
        button->setObjectName(QStringLiteral("optUsr(%1)").arg(i));
        options->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &frmUserSchemaManager::on_optUsr_Click);
        optUsr[std::size_t(i)] = button;
    }
    optUsr[0]->setChecked(true);

    auto* grid = new QGridLayout(tab);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtUsrname, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbProfile, 1, 1);
    grid->addWidget(Frame2, 2, 0, 1, 2);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(txtPwd[0], 3, 1);
    grid->addWidget(Label10, 4, 0);
    grid->addWidget(txtPwd[1], 4, 1);
    grid->addWidget(chkPwdExpire, 5, 1);
    grid->addWidget(chkAccountLocked, 6, 1);
    grid->addWidget(Label4, 7, 0);
    grid->addWidget(cmbDefaultTbsp, 7, 1);
    grid->addWidget(Label5, 8, 0);
    grid->addWidget(cmbTempTbsp, 8, 1);
    grid->setRowStretch(9, 1);
    return tab;
}

// Sets the split back to a quarter and lays the window out before the lists are read.
void frmUserSchemaManager::loadWindow()
{
    m_splitRatio = 0.25F;
    layoutUserManager();
    RefreshUser();
}

void frmUserSchemaManager::RefreshUser()
{
    try {
        // Declared inside the try block, so it is destroyed before the handler opens the error
        // box.
        BusyCursor busy;
        loadLists();
    } catch (const std::exception& e) {
        errorBox(this, e);
    }
}

// The order matters. The combos come first because showEntry searches them, and the privilege and
// role lists must have their items and check boxes before the own user is read at the end. An
// exception from any query leaves the rest undone and is shown by RefreshUser.
void frmUserSchemaManager::loadLists()
{
    Module1::popCombo(tablespaceQuery, *cmbDefaultTbsp, connection());
    Module1::popCombo(tablespaceQuery, *cmbTempTbsp, connection());
    Module1::popCombo(profileQuery, *cmbProfile, connection());
    for (QComboBox* combo : {cmbDefaultTbsp, cmbTempTbsp, cmbProfile})
        addBlankEntry(*combo);

    // Setting the index in code does not emit activated, so chooseListKind is called by hand. A
    // refresh therefore always goes back to the user list.
    cmbSchemaRole->setCurrentIndex(cmbSchemaRole->findText(kindUser));
    chooseListKind();

    Module1::popList(privilegeQuery, *lstSystem, connection());
    Module1::popList(roleQuery, *lstRoleDefault, connection());
    Module1::popList(roleQuery, *lstRoleAdmin, connection());
    for (QListWidget* list : {lstSystem, lstRoleDefault, lstRoleAdmin})
        makeCheckList(*list);

    // Oracle keeps user names in upper case; the login may have been typed in any case.
    const QList<QListWidgetItem*> own = lstUserRole->findItems(userName(), Qt::MatchFixedString);
    // When the login matches no listed user, no name is chosen here and the details wait for a
    // click.
    if (!own.isEmpty()) {
        lstUserRole->setCurrentItem(own.first());
        // setCurrentItem does not emit itemClicked, so the handler that reads the details is
        // called directly.
        on_lstUserRole_Click();
    }
}

frmUserSchemaManager::ListKind frmUserSchemaManager::listKind() const
{
    return cmbSchemaRole->currentText() == kindRole ? ListKind::Role : ListKind::User;
}

QString frmUserSchemaManager::selectedName() const
{
    // A list can have a current item that is not selected, so both are checked. An empty result
    // means no name is chosen, and the callers then do nothing.
    const QListWidgetItem* item = lstUserRole->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

admin::Identification frmUserSchemaManager::identification() const
{
    if (optUsr[1]->isChecked())
        return admin::Identification::External;
    if (optUsr[2]->isChecked())
        return admin::Identification::Global;
    // Also the answer when no button is checked, so the result is a valid kind in every case.
    return admin::Identification::Password;
}

// Adds the busy cursor and the error box for a choice made by hand; loadLists calls chooseListKind
// directly, so that its errors reach the one box in RefreshUser.
void frmUserSchemaManager::on_cmbSchemaRole_Click()
{
    try {
        BusyCursor busy;
        chooseListKind();
    } catch (const std::exception& e) {
        errorBox(this, e);
    }
}

// Refills the name list for the chosen kind and empties the name and password boxes. The snapshots
// of the last name read stay as they are until the next name is read.
void frmUserSchemaManager::chooseListKind()
{
    for (QListWidget* list : {lstSystem, lstObject, lstRoleDefault, lstRoleAdmin})
        uncheckAll(*list);
    if (listKind() == ListKind::Role) {
        Label1->setText(QStringLiteral("Role Name"));
        Module1::popList(roleQuery, *lstUserRole, connection());
        showRoleLayout();
    } else {
        Label1->setText(QStringLiteral("User Name"));
        Module1::popList(userQuery, *lstUserRole, connection());
        showUserLayout();
    }
    txtUsrname->clear();
    txtPwd[0]->clear();
    txtPwd[1]->clear();
}

void frmUserSchemaManager::showUserLayout()
{
    setUserControlsVisible(true);
}

void frmUserSchemaManager::showRoleLayout()
{
    setUserControlsVisible(false);
}

void frmUserSchemaManager::setUserControlsVisible(bool visible)
{
    // A role has no profile, tablespaces or account status. The password row is left out here
    // because its visibility also depends on the identification, which on_optUsr_Click works out.
    for (QWidget* widget : std::initializer_list<QWidget*>{cmbDefaultTbsp, cmbTempTbsp, chkAccountLocked, chkPwdExpire,
                                                           cmbProfile, Label2, Label4, Label5})
        widget->setVisible(visible);
    tbUserRole->setTabVisible(3, visible);
}

// Reads grants first, then account details and, for a user, the quotas. selectGrantedPrivileges
// reports its own errors and returns, so the later steps still run after it fails. Clicks,
// loadLists and rereadAfterApply all come through here.
void frmUserSchemaManager::on_lstUserRole_Click()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    BusyCursor busy;
    try {
        selectGrantedPrivileges(name);
        if (listKind() == ListKind::User) {
            loadUserDetail(name);
            loadQuotaGrid(name);
        } else {
            loadRoleDetail(name);
        }
    } catch (const std::exception&) {
        // The detail loaders stop quietly; what they set so far stays.
    }
}

void frmUserSchemaManager::loadUserDetail(const QString& name)
{
    // Apply compares the controls with m_loadedUser: both start from nothing, so a user whose
    // row cannot be read shows nothing of the one shown before.
    m_loadedUser = {};
    showGeneral(name, m_loadedUser, QString());
    try {
        const auto rs = Module1::openQuery(userDetailQuery, connection(), {{QStringLiteral("username"), name}});
        if (rs->rowCount() == 0)
            return;
        // A column missing from the result gives an empty string instead of a failing lookup.
        const auto text = [&rs](const char* field) {
            return rs->fieldIndex(QLatin1String(field)) < 0 ? QString() : rs->value(0, QLatin1String(field)).toString();
        };
        // Filled as a local and copied to m_loadedUser when complete, so an exception halfway
        // leaves the neutral state and not a half-read one.
        admin::UserState loaded;
        loaded.identification = admin::identificationOf(text("authentication_type"), text("password"));
        loaded.defaultTablespace = text("default_tablespace");
        loaded.temporaryTablespace = text("temporary_tablespace");
        // Oracle reports locking and expiry in one text, such as EXPIRED & LOCKED, so this column
        // serves two check boxes.
        admin::readAccountStatus(text("account_status"), loaded);
        m_loadedUser = loaded;
        showGeneral(name, loaded, text("profile"));
    } catch (const std::exception&) {
        // Quietly, as the other detail steps: the controls show the neutral state.
    }
}

// Nothing is queried here: the controls show a default UserState, so the checked identification is
// that default and not something read from the server.
void frmUserSchemaManager::loadRoleDetail(const QString& name)
{
    m_loadedUser = {};
    showGeneral(name, m_loadedUser, QString());
}

void frmUserSchemaManager::showGeneral(const QString& name, const admin::UserState& state, const QString& profile)
{
    txtUsrname->setText(name);
    txtPwd[0]->clear();
    txtPwd[1]->clear();
    showEntry(*cmbProfile, profile);
    optUsr[std::size_t(state.identification)]->setChecked(true);
    // setChecked does not emit clicked, so the labels and boxes that depend on the identification
    // are updated by hand.
    on_optUsr_Click();
    chkAccountLocked->setChecked(state.accountLocked);
    chkPwdExpire->setChecked(state.passwordExpired);
    showEntry(*cmbDefaultTbsp, state.defaultTablespace);
    showEntry(*cmbTempTbsp, state.temporaryTablespace);
}

// Fits the password row to the identification. Password shows both boxes, Global shows the first
// one as the identifier for a user and none for a role, and External shows none.
void frmUserSchemaManager::on_optUsr_Click()
{
    const bool role = cmbSchemaRole->currentText() == kindRole;
    if (!role && cmbSchemaRole->currentText() != kindUser)
        return;
    const admin::Identification kind = identification();
    const bool password = kind == admin::Identification::Password;
    const bool global = kind == admin::Identification::Global;
    const bool firstBox = password || (global && !role);
    Label3->setVisible(firstBox);
    Label3->setText(password ? QStringLiteral("Password") : QStringLiteral("Global Identifier"));
    txtPwd[0]->setVisible(firstBox);
    Label10->setVisible(password);
    txtPwd[1]->setVisible(password);
    chkPwdExpire->setVisible(password && !role);
}

void frmUserSchemaManager::ButtonClick(int index)
{
    if (index == 1)
        apply();
    else if (index == 3)
        close();
}

// All statements are built before the first is sent, so an error while building them changes
// nothing on the server.
void frmUserSchemaManager::apply()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    QList<ApplyStep> steps;
    try {
        BusyCursor busy;
        const std::optional<QString> userStatement = userChangesStatement();
        // No value means the passwords differ and the user has been told, which ends the apply. An
        // empty string means no account change, and the grants below are still looked at.
        if (!userStatement)
            return;
        if (!userStatement->isEmpty()) {
            // The step is named without its clauses: they may hold a password.
            const QString kind =
                listKind() == ListKind::Role ? QStringLiteral("ALTER ROLE ") : QStringLiteral("ALTER USER ");
            steps.append({kind + Module1::quoteIdentifier(txtUsrname->text()), *userStatement});
        }
        for (const QString& sql : grantChangesStatements(name))
            steps.append({sql, sql});
        if (steps.isEmpty())
            return;
        // Oracle commits the open transaction with each DDL statement, so the user is asked before
        // the first step is sent.
        if (!Module1::confirmPendingWork(connection(), QStringLiteral("applying the changes to ") + name, this))
            return;
    } catch (const std::exception& e) {
        // No change was sent: the edits stay on screen to be corrected.
        errorBox(this, e);
        return;
    }
    // Outside the try block above, whose handler is for the case where no change was sent;
    // runApplySteps reports its own failures.
    runApplySteps(name, steps);
}

void frmUserSchemaManager::runApplySteps(const QString& name, const QList<ApplyStep>& steps)
{
    // Lives outside the try block so the handler can name the failing step. If the second of three
    // statements throws, done is 1 and the message says step 2 of 3.
    qsizetype done = 0;
    try {
        BusyCursor busy;
        for (; done < steps.size(); ++done)
            connection()->execute(steps[done].sql);
    } catch (const std::exception& e) {
        // The steps before the failing one stay done (DDL commits), so the window reads what the
        // server now holds instead of keeping marks the server no longer matches.
        const QString step =
            QStringLiteral("step %1 of %2 (%3)").arg(done + 1).arg(steps.size()).arg(steps[done].label);
        // A stop is shown as information and not as a failure, and its reread is queued until this
        // handler has returned.
        if (Module1::isStopped(e)) {
            platform::ui::msgBox(this, Module1::stoppedText(step), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information);
            // Every call of this handler ends stopped: the read is a request of its own.
            QTimer::singleShot(0, this, [this, name] { rereadAfterApply(name); });
            return;
        }
        // Read before the message opens, so the window behind it already shows what the server
        // holds.
        rereadAfterApply(name);
        // Both texts go in with one arg call, so a %1 or %2 inside the label or the server's
        // message is not taken for a placeholder.
        platform::ui::msgBox(this, QStringLiteral("Apply failed at %1:\n%2").arg(step, Module1::errorText(e)));
        return;
    }
    rereadAfterApply(name);
}

// Using the click handler also empties the password boxes and renews the snapshots, so the next
// Apply compares with the state after this one.
void frmUserSchemaManager::rereadAfterApply(const QString& name)
{
    // Another name chosen meanwhile has been read already.
    if (selectedName() == name)
        on_lstUserRole_Click();
}

std::optional<QString> frmUserSchemaManager::userChangesStatement()
{
    const admin::Identification kind = identification();
    // A blank first box skips the comparison, so other settings can be changed without typing a
    // password. The texts themselves are compared untrimmed.
    if (kind == admin::Identification::Password && !txtPwd[0]->text().trimmed().isEmpty() &&
        !admin::passwordsMatch(txtPwd[0]->text(), txtPwd[1]->text())) {
        platform::ui::msgBox(this, QStringLiteral("Passwords do not match"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information);
        return std::nullopt;
    }
    if (listKind() == ListKind::Role)
        return admin::alterRoleStatement(txtUsrname->text(), kind, txtPwd[0]->text());
    admin::UserChanges changes;
    changes.name = txtUsrname->text();
    changes.loaded = m_loadedUser;
    changes.wanted.identification = kind;
    // A combo on its blank entry hands over one space, not an empty string.
    changes.wanted.defaultTablespace = cmbDefaultTbsp->currentText();
    changes.wanted.temporaryTablespace = cmbTempTbsp->currentText();
    changes.wanted.accountLocked = chkAccountLocked->isChecked();
    changes.wanted.passwordExpired = chkPwdExpire->isChecked();
    // For a global user this box holds the global identifier, not a password.
    changes.password = txtPwd[0]->text();
    // Queries the dictionary again and may throw; apply() catches that before anything has been
    // sent.
    changes.quotaClauses = buildQuotaClause(selectedName());
    return admin::alterUserStatement(changes);
}

// The interface demands this method, but there is no box to write to, so a call throws instead of
// passing unnoticed.
void frmUserSchemaManager::setSchemaComboText(const QString& schema)
{
    throw std::runtime_error(("The user manager has no schema list for " + schema).toStdString());
}

void frmUserSchemaManager::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    // The split is kept as a ratio, so the list and the tabs both follow the new width.
    layoutUserManager();
}

void frmUserSchemaManager::layoutUserManager()
{
    const int width = pixelsToTwips(this->width());
    // The 1600 twips cover the 1230 above the list and leave 370 below it. A window too low for
    // that keeps its last layout.
    const int listHeight = pixelsToTwips(this->height()) - 1600;
    if (listHeight < 1)
        return;
    const int listW = int(float(width) * m_splitRatio);
    // At a width of 12000 and a ratio of 0.25 the list gets 3000 and the tabs 8400. The tabs then
    // start at 3295, 100 after the list ends, and stop at 11695.
    const int tabW = width - listW - 100 - 500;
    // A narrow window makes the tab width negative: 700 twips give 700 - 175 - 600 = -75, which is
    // raised to 0.
    lstUserRole->setGeometry(twipsRect(listLeft, listTop, std::max(listW, 0), listHeight));
    tbUserRole->setGeometry(twipsRect(listW + listLeft + 100, listTop, std::max(tabW, 0), listHeight));
    tbPrivs->setFixedWidth(twipsToPixels(std::max(tabW - 200, 0)));
}

void frmUserSchemaManager::mousePressEvent(QMouseEvent* event)
{
    // Set for a press of any button; mouseMoveEvent decides whether the position counts for the
    // split.
    m_dragging = true;
    ToolWindow::mousePressEvent(event);
}

void frmUserSchemaManager::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    ToolWindow::mouseReleaseEvent(event);
}

void frmUserSchemaManager::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QRect list = lstUserRole->geometry();
    const QRect tabs = tbUserRole->geometry();
    const bool inZone = pos.x() >= list.left() && pos.x() <= tabs.left() + tabs.width() && pos.y() >= list.top() &&
                        pos.y() <= list.top() + list.height();
    // Leaving the zone does not end a drag: m_dragging stays set, so the split follows again when
    // the pointer comes back. The width test protects the division below.
    if (!inZone || width() <= 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    setCursor(Qt::SizeHorCursor);
    // The list may take at most 35 percent: in a window 1000 pixels wide, x = 300 gives 0.30 and x
    // = 500 gives 0.35.
    m_splitRatio = std::min(float(pos.x()) / float(width()), 0.35F);
    if (m_dragging)
        layoutUserManager();
}
