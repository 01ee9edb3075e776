// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/RegisterAdmin.h"
#include "admin/frmUserSchemaManager.h"
#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/PendingCheck.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives frmUserSchemaManager against a scripted server and checks what it reads, what it shows
// and which statements Apply sends. The base fixture registers the answers and connects an
// unloaded window; load() sets the tag, which starts the reading, and a test then edits controls,
// clears the recorded events and applies. Most checks rest on the difference between the state
// read from the server and the state on the window, so an untouched user must send nothing.
// Derived fixtures register their own answers before the base ones, since the earlier matching
// rule answers first until its times() count is used up. The last test looks the window up in the
// registry by name.
const QString tablespaceQuery = QStringLiteral("Select tablespace_name from SYS.dba_tablespaces order by tablespace_name ASC");
// Two quota queries begin with the same words. This pattern picks the one that fills the grid and
// the next picks the one Apply compares with, so the two can be answered differently.
const QString quotaGridPattern = QStringLiteral("^SELECT  t\\.tablespace_name, .*to_char\\(max_bytes/1024\\)\\) quota");
const QString quotaComparePattern = QStringLiteral("^SELECT  t\\.tablespace_name, .*NVL\\(decode");

QStringList col(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// One window on a fake server that knows the user SCOTT, the role APP_ROLE, three
// tablespaces and a handful of privileges and roles.
class UserManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers are in place before the window exists. This one has no use limit because load
        // runs the query twice, once for each tablespace box.
        server.on(tablespaceQuery).columns(col({"TABLESPACE_NAME"})).rows({{"SYSTEM"}, {"TEMP"}, {"USERS"}});
        server.on(QStringLiteral("Select distinct profile from SYS.DBA_PROFILES order by profile ASC"))
            .columns(col({"PROFILE"}))
            .rows({{"APP"}, {"DEFAULT"}});
        server.on(QStringLiteral("SELECT username from SYS.ALL_USERS order by username ASC"))
            .columns(col({"USERNAME"}))
            .rows({{"HR"}, {"SCOTT"}});
        server.on(QStringLiteral("SELECT role from SYS.DBA_ROLES order by role ASC"))
            .columns(col({"ROLE"}))
            .rows({{"APP_ROLE"}, {"CONNECT"}, {"DBA"}, {"RESOURCE"}});
        server.on(QStringLiteral("SELECT name from SYS.SYSTEM_PRIVILEGE_MAP ORDER by name asc"))
            .columns(col({"NAME"}))
            .rows({{"ALTER SESSION"}, {"CREATE SESSION"}, {"CREATE TABLE"}});
        // The answer does not look at the grantee, so any user or role appears to hold these
        // privileges. Tests that care whose rights were read check the binds instead.
        server.onRegex(QStringLiteral("^SELECT privilege, admin_option from SYS\\.DBA_SYS_PRIVS where grantee = \\?$"))
            .columns(col({"PRIVILEGE", "ADMIN_OPTION"}))
            .rows({{"CREATE TABLE", "NO"}, {"CREATE SESSION", "NO"}});
        server.onRegex(QStringLiteral("^SELECT granted_role, admin_option, default_role from SYS\\.DBA_ROLE_PRIVS"))
            .columns(col({"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"}))
            .rows({{"CONNECT", "NO", "YES"}, {"RESOURCE", "YES", "NO"}});
        server.onRegex(QStringLiteral("^SELECT  \\* FROM SYS\\.DBA_USERS where username = \\?$"))
            .columns(col({"USERNAME", "ACCOUNT_STATUS", "EXPIRY_DATE", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                          "PROFILE"}))
            .row({"SCOTT", "EXPIRED", "2027-01-01", "USERS", "TEMP", "APP"});
        // The count is of tablespaces; with the header it makes the four grid rows that the load
        // test expects.
        server.onRegex(QStringLiteral("^select count\\(\\*\\) cnt from \\( SELECT  t\\.tablespace_name"))
            .columns(col({"CNT"}))
            .row({3});
        // A tablespace without a quota comes back null here, while the comparing query gives the
        // text "NULL". The grid shows the null as NULL too, so an untouched row compares equal and
        // yields no quota clause.
        const QList<QVariantList> quotas{{"SYSTEM", QVariant(), QVariant()},
                                         {"TEMP", QVariant(), QVariant()},
                                         {"USERS", 10, "1024"}};
        server.onRegex(quotaGridPattern).columns(col({"TABLESPACE_NAME", "USED_SPACE", "QUOTA"})).rows(quotas);
        server.onRegex(quotaComparePattern)
            .columns(col({"TABLESPACE_NAME", "USED_SPACE", "QUOTA"}))
            .rows({{"SYSTEM", QVariant(), "NULL"}, {"TEMP", QVariant(), "NULL"}, {"USERS", 10, "1024"}});

        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger"));
        window = std::make_unique<frmUserSchemaManager>();
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
    }

    // Setting the tag is what makes the window read its data. The events are cleared first, so
    // statements() starts with the first query of the load.
    void load()
    {
        server.clearEvents();
        window->setTag(QStringLiteral("1"));
    }

    // Looks up by object name and by type together, so a name that belongs to another kind of
    // widget counts as missing and is reported.
    template <typename T>
    T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QListWidgetItem* item(const char* list, const char* text) const
    {
        const auto found = child<QListWidget>(QLatin1String(list))->findItems(QLatin1String(text), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << list << " " << text;
        // value(0) gives null when nothing matched, where indexing an empty list would assert.
        return found.value(0);
    }

    bool checked(const char* list, const char* text) const { return item(list, text)->checkState() == Qt::Checked; }
    void setChecked(const char* list, const char* text, bool on) const
    {
        item(list, text)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    void pickKind(const QString& kind)
    {
        auto* combo = child<QComboBox>(QStringLiteral("cmbSchemaRole"));
        combo->setCurrentIndex(combo->findText(kind));
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it is emitted by
        // hand to make the window react.
        emit combo->activated(combo->currentIndex());
    }

    void pickName(const char* name)
    {
        auto* list = child<QListWidget>(QStringLiteral("lstUserRole"));
        QListWidgetItem* entry = item("lstUserRole", name);
        list->setCurrentItem(entry);
        // Selecting an entry in code does not emit itemClicked, so the click is announced by hand.
        emit list->itemClicked(entry);
    }

    void type(const char* box, const QString& text)
    {
        auto* edit = child<QLineEdit>(QLatin1String(box));
        edit->setText(text);
        // setText does not emit textEdited, which Qt keeps for typing, so it is sent here.
        emit edit->textEdited(text);
    }

    // Clicks the real Apply button, the toolbar's first action, where ButtonClick(1) calls the
    // window directly.
    void clickApply()
    {
        auto* toolbar = child<QToolBar>(QStringLiteral("tbrUserRole"));
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    }

    // The statements the window ran that change something on the server.
    QStringList changes() const
    {
        QStringList out;
        for (const QString& sql : server.statements()) {
            // The comparison ignores case because the window writes SELECT, Select and select. A
            // change with a leading blank, such as " REVOKE CREATE TABLE FROM SCOTT", still counts
            // as a change.
            if (!sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                out << sql;
        }
        return out;
    }

    // Members are destroyed in reverse order: the window goes first, while the connection, the
    // message harness and the server it may still use are alive.
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    std::unique_ptr<frmUserSchemaManager> window;
};

TEST_F(UserManager, LoadFillsListsAndSelectsTheConnectedUser)
{
    load();
    const QStringList sent = server.statements();
    ASSERT_GE(sent.size(), 8);
    // The lists are filled in this fixed order, before any query about the selected user.
    EXPECT_EQ(sent.mid(0, 6), (QStringList{tablespaceQuery, tablespaceQuery,
                                            QStringLiteral("Select distinct profile from SYS.DBA_PROFILES order by profile ASC"),
                                            QStringLiteral("SELECT username from SYS.ALL_USERS order by username ASC"),
                                            QStringLiteral("SELECT name from SYS.SYSTEM_PRIVILEGE_MAP ORDER by name asc"),
                                            QStringLiteral("SELECT role from SYS.DBA_ROLES order by role ASC")}));
    for (const char* pattern : {"DBA_SYS_PRIVS", "DBA_ROLE_PRIVS", "DBA_USERS", "DBA_TS_QUOTAS"}) {
        const test::FakeEvent* event = server.lastMatching(QLatin1String(pattern));
        ASSERT_NE(event, nullptr) << pattern;
        // The login was "scott"; the four detail queries must bind the name in upper case, as the
        // list holds it.
        EXPECT_EQ(event->binds, QVariantList{QStringLiteral("SCOTT")}) << pattern;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(child<QListWidget>(QStringLiteral("lstUserRole"))->currentItem()->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtUsrname"))->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("User Name"));
    auto* tablespaces = child<QComboBox>(QStringLiteral("cmbDefaultTbsp"));
    // The first entry is a blank, which the box shows when there is no tablespace to name, as it
    // does for a role.
    EXPECT_EQ(tablespaces->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(tablespaces->currentText(), QStringLiteral("USERS"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbTempTbsp"))->currentText(), QStringLiteral("TEMP"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbProfile"))->currentText(), QStringLiteral("APP"));
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkAccountLocked"))->isChecked()); // EXPIRED is not locked
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkPwdExpire"))->isChecked());

    EXPECT_TRUE(checked("lstSystem", "CREATE SESSION"));
    EXPECT_TRUE(checked("lstSystem", "CREATE TABLE"));
    EXPECT_FALSE(checked("lstSystem", "ALTER SESSION"));
    EXPECT_TRUE(checked("lstRoleDefault", "CONNECT"));
    EXPECT_TRUE(checked("lstRoleDefault", "RESOURCE")); // granted, though not as a default role
    EXPECT_TRUE(checked("lstRoleAdmin", "RESOURCE"));
    EXPECT_FALSE(checked("lstRoleAdmin", "CONNECT"));

    auto* grid = child<widgets::FlexGrid>(QStringLiteral("msfgQuota"));
    // Three tablespaces and the header row. An ASSERT, because the cells below are read by row
    // number.
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral("Quota"));
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("NULL"));
    EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("USERS"));
    EXPECT_EQ(grid->textMatrix(3, 2), QStringLiteral("1024"));
}

TEST_F(UserManager, ApplyOnAnUnchangedUserSendsNothing)
{
    load();
    server.clearEvents();
    // This is Apply. The user read has an expired password, a null quota and a role granted
    // without being a default, and none of these may be taken for an edit.
    window->ButtonClick(1);
    EXPECT_TRUE(changes().isEmpty()) << changes().join('|').toStdString();
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(UserManager, ApplyRunsEditedSettingsQuotasAndGrants)
{
    load();
    child<QCheckBox>(QStringLiteral("chkAccountLocked"))->setChecked(false);
    child<QCheckBox>(QStringLiteral("chkPwdExpire"))->setChecked(false);
    // Blanks around a password are dropped before the two boxes are compared, so " n3w " and "n3w"
    // agree and the statement carries "n3w".
    type("txtPwd(0)", QStringLiteral(" n3w "));
    type("txtPwd(1)", QStringLiteral("n3w"));
    setChecked("lstRoleDefault", "DBA", true);
    // Already ticked after the load, so setting it again is no edit and must give no GRANT.
    setChecked("lstRoleDefault", "RESOURCE", true);
    setChecked("lstRoleDefault", "CONNECT", false);
    setChecked("lstSystem", "CREATE TABLE", false);
    setChecked("lstSystem", "ALTER SESSION", true);

    auto* grid = child<widgets::FlexGrid>(QStringLiteral("msfgQuota"));
    grid->setRow(3); // USERS: typed keystroke by keystroke
    for (const char* text : {"2", "20", "204", "2048"}) {
        // The box writes through to the quota cell of the current row on each edit, so the row has
        // to be set before typing.
        type("txtQuota", QLatin1String(text));
        EXPECT_EQ(grid->textMatrix(3, 2), QLatin1String(text));
    }
    grid->setRow(1); // SYSTEM: unlimited
    // Unlimited is written into the cell as a word, and the box is disabled because there is no
    // number left to type.
    child<QRadioButton>(QStringLiteral("optQuota(1)"))->click();
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("UNLIMITED"));
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtQuota"))->isEnabled());

    server.clearEvents();
    // The password and both quotas go into one ALTER USER, the quotas in grid order, SYSTEM before
    // USERS; TEMP was not touched and has no clause. Role changes follow, then system privileges.
    window->ButtonClick(1);
    // Lock and expiry are as they were (an expired password cannot be un-expired); RESOURCE was
    // granted already.
    EXPECT_EQ(changes(),
              (QStringList{QStringLiteral("ALTER USER SCOTT IDENTIFIED BY  \"n3w\" QUOTA UNLIMITED ON SYSTEM  "
                                          "QUOTA 2048 K  ON USERS"),
                           QStringLiteral("REVOKE \"CONNECT\" FROM SCOTT"), QStringLiteral("GRANT DBA TO SCOTT"),
                           QStringLiteral("GRANT ALTER SESSION TO SCOTT"),
                           QStringLiteral(" REVOKE CREATE TABLE FROM SCOTT")}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(UserManager, QuotaBoxRefusesWhatIsNotAWholeNumber)
{
    load();
    auto* grid = child<widgets::FlexGrid>(QStringLiteral("msfgQuota"));
    grid->setRow(3);
    type("txtQuota", QStringLiteral("40000")); // beyond 16 bits, still a quota
    EXPECT_EQ(grid->textMatrix(3, 2), QStringLiteral("40000"));
    // Trailing letters, an empty box and a negative number each give the message once and leave
    // the last good value, 40000, in the cell.
    for (const char* bad : {"40000x", "", "-5"}) {
        ui.clear();
        type("txtQuota", QLatin1String(bad));
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Quota should be an integer value")}) << bad;
        EXPECT_EQ(grid->textMatrix(3, 2), QStringLiteral("40000"));
    }
}

TEST_F(UserManager, NoneRemovesTheQuota)
{
    load();
    child<widgets::FlexGrid>(QStringLiteral("msfgQuota"))->setRow(3);
    // The third option stands for no quota. The statement says QUOTA 0 ON USERS and leaves the
    // other two tablespaces out, since they had none before.
    child<QRadioButton>(QStringLiteral("optQuota(2)"))->click();
    server.clearEvents();
    window->ButtonClick(1);
    EXPECT_EQ(changes(), QStringList{QStringLiteral("ALTER USER SCOTT QUOTA 0 ON USERS")});
}

TEST_F(UserManager, MismatchedPasswordsRunNothing)
{
    load();
    // A valid role edit waits beside the bad passwords; the empty list of changes shows that it
    // was held back as well.
    setChecked("lstRoleDefault", "DBA", true);
    type("txtPwd(0)", QStringLiteral("one"));
    type("txtPwd(1)", QStringLiteral("two"));
    server.clearEvents();
    window->ButtonClick(1);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Passwords do not match"));
    EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
    EXPECT_TRUE(changes().isEmpty());
}

// A refused step ends the apply and says which step it was, without the password the step
// holds; the window then shows what the server holds, not the edits it did not take.
TEST_F(UserManager, ARefusedStepIsNamedAndTheWindowShowsTheServersGrants)
{
    load();
    // The ALTER USER is the first of three steps here; the two grants ticked below are the others,
    // which gives "step 1 of 3" in the message.
    server.onRegex(QStringLiteral("^ALTER USER")).error(QStringLiteral("ORA-28003: password verification failed"));
    type("txtPwd(0)", QStringLiteral("s3cret"));
    type("txtPwd(1)", QStringLiteral("s3cret"));
    setChecked("lstRoleDefault", "DBA", true);
    setChecked("lstSystem", "ALTER SESSION", true);
    server.clearEvents();
    clickApply();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Apply failed at step 1 of 3 (ALTER USER SCOTT):\n"
                                                        "ORA-28003: password verification failed")});
    // The first refused statement stops every later one.
    ASSERT_EQ(changes().size(), 1) << changes().join('|').toStdString();
    // The statement itself holds the password, while the message above stops after the user name.
    EXPECT_TRUE(changes().first().startsWith(QStringLiteral("ALTER USER SCOTT IDENTIFIED BY  \"s3cret\""))) << changes().first().toStdString();
    // Neither grant was sent, and reading the server again removes both ticks. The password box is
    // emptied too, so a new attempt needs the password typed again.
    EXPECT_FALSE(checked("lstRoleDefault", "DBA"));
    EXPECT_FALSE(checked("lstSystem", "ALTER SESSION"));
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("txtPwd(0)"))->text().isEmpty());
}

// SCOTT holds RESOURCE with ADMIN OPTION until a REVOKE goes through; after it the server
// holds no RESOURCE.
class AdminOptionTakenAway : public UserManager {
protected:
    void SetUp() override
    {
        // Both rules match the fixture's role query and are registered before it, so they win. The
        // load uses up the first, with RESOURCE held WITH ADMIN OPTION; a later read gets the
        // second, with CONNECT alone.
        const QString roles = QStringLiteral("^SELECT granted_role, admin_option, default_role from SYS\\.DBA_ROLE_PRIVS");
        server.onRegex(roles)
            .columns(col({"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"}))
            .rows({{"CONNECT", "NO", "YES"}, {"RESOURCE", "YES", "NO"}})
            .times(1);
        server.onRegex(roles).columns(col({"GRANTED_ROLE", "ADMIN_OPTION", "DEFAULT_ROLE"})).row({"CONNECT", "NO", "YES"});
        UserManager::SetUp();
    }

    // Unticks a role's ADMIN OPTION with the space key, as a person does.
    void untickAdmin(const char* role)
    {
        auto* list = child<QListWidget>(QStringLiteral("lstRoleAdmin"));
        // The list's tab is brought to the front first, because a widget on a hidden page cannot
        // take the focus the key press needs.
        child<QTabWidget>(QStringLiteral("tbUserRole"))->setCurrentIndex(2);
        list->setFocus();
        list->setCurrentItem(item("lstRoleAdmin", role));
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_FALSE(checked("lstRoleAdmin", role));
        // The role itself stays granted when its ADMIN OPTION is unticked. That is the state which
        // makes Apply send a REVOKE followed by a plain GRANT.
        ASSERT_TRUE(checked("lstRoleDefault", role));
    }

    // Counts reads of the granted roles since the last clearEvents, which tells whether the window
    // has gone back to the server.
    int roleReads() const
    {
        int reads = 0;
        for (const QString& sql : server.statements())
            reads += sql.contains(QLatin1String("DBA_ROLE_PRIVS")) ? 1 : 0;
        return reads;
    }

    // Takes RESOURCE's ADMIN OPTION away and applies while the GRANT that follows the REVOKE
    // ends as `end` says; then checks what the window shows and what a second Apply sends.
    void takeAdminAwayWhenTheGrant(test::CheckEnd end)
    {
        // Oracle has no statement that takes away just the ADMIN OPTION of a role, so it is
        // revoked and granted again. If the second step does not go through, the user is left
        // without the role.
        const QString revoke = QStringLiteral("REVOKE \"RESOURCE\" FROM SCOTT");
        const QString grant = QStringLiteral("GRANT \"RESOURCE\" TO SCOTT");
        const QString step = QStringLiteral("step 2 of 2 (GRANT \"RESOURCE\" TO SCOTT)");
        // Either way the GRANT fails once: it waits until it is cancelled, or it returns an error.
        // times(1) lets the same statement go through when it is applied again further down.
        if (end == test::CheckEnd::Stopped)
            server.on(grant).times(1).waitForCancel();
        else
            server.on(grant).times(1).error(QStringLiteral("ORA-01031: insufficient privileges"));
        // Key presses and focus need a window that is really shown and laid out.
        window->resize(1000, 760);
        window->show();
        load();
        ASSERT_TRUE(checked("lstRoleAdmin", "RESOURCE"));
        untickAdmin("RESOURCE");
        ui.answerInNestedLoop();
        server.clearEvents();

        if (end == test::CheckEnd::Stopped) {
            // The probe is set up before the click, because clickApply does not return while the
            // GRANT is waiting; it is asked afterwards whether Stop was pressed.
            test::ServerWaitProbe probe;
            clickApply();
            EXPECT_TRUE(probe.stopPressed());
        } else {
            clickApply();
        }
        // The window reads the server again, after the stopped action has ended.
        ASSERT_TRUE(test::waitFor([this] { return roleReads() == 1; }));
        EXPECT_EQ(changes(), (QStringList{revoke, grant}));
        EXPECT_EQ(ui.messages(),
                  QStringList{end == test::CheckEnd::Stopped
                                  ? QStringLiteral("Stopped at %1: nothing after it was sent.").arg(step)
                                  : QStringLiteral("Apply failed at %1:\nORA-01031: insufficient privileges").arg(step)});
        // The REVOKE did go through, so RESOURCE has to be gone from both lists. A window that
        // kept its own edits would still show it as granted.
        EXPECT_FALSE(checked("lstRoleDefault", "RESOURCE"));
        EXPECT_FALSE(checked("lstRoleAdmin", "RESOURCE"));
        EXPECT_TRUE(checked("lstRoleDefault", "CONNECT"));

        ui.answerInNestedLoop(false);
        server.clearEvents();
        // The newly read grants are also what Apply now compares with, so nothing differs and
        // nothing is sent.
        clickApply();
        EXPECT_TRUE(changes().isEmpty()) << changes().join('|').toStdString();
        setChecked("lstRoleDefault", "RESOURCE", true);
        clickApply();
        // Ticking the role again gives a plain GRANT and no REVOKE. The events need no clearing in
        // between, because the Apply before it made no change.
        EXPECT_EQ(changes(), QStringList{grant});
        EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join('|').toStdString();
    }
};

TEST_F(AdminOptionTakenAway, ARefusedGrantLeavesTheWindowShowingTheServersGrants)
{
    takeAdminAwayWhenTheGrant(test::CheckEnd::Failed);
}

TEST_F(AdminOptionTakenAway, AStoppedGrantLeavesTheWindowShowingTheServersGrants)
{
    takeAdminAwayWhenTheGrant(test::CheckEnd::Stopped);
}

TEST_F(UserManager, RolesChangeOnlyWhereTheUserChangedThem)
{
    load();
    // Taking ADMIN OPTION away needs a REVOKE and a new GRANT, while adding it to CONNECT takes
    // one GRANT WITH ADMIN OPTION. CREATE SESSION, CREATE TABLE and the other roles must not
    // appear.
    setChecked("lstRoleAdmin", "RESOURCE", false);
    setChecked("lstRoleAdmin", "CONNECT", true);
    server.clearEvents();
    window->ButtonClick(1);
    // CONNECT and RESOURCE are words Oracle reserves: they go in quotes.
    EXPECT_EQ(changes(), (QStringList{QStringLiteral("GRANT \"CONNECT\" TO SCOTT WITH ADMIN OPTION"),
                                      QStringLiteral("REVOKE \"RESOURCE\" FROM SCOTT"),
                                      QStringLiteral("GRANT \"RESOURCE\" TO SCOTT")}));
}

TEST_F(UserManager, ApplyAsksBeforeCommittingPendingWork)
{
    // A transaction id in the answer means that uncommitted work exists. The DDL would commit it,
    // so the window has to ask first.
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns(col({"ID"}))
        .row({"1.2.3"});
    load();
    setChecked("lstRoleDefault", "DBA", true);
    server.clearEvents();
    ui.answerNext(platform::ui::Answer::No);
    window->ButtonClick(1);
    // The check is a SELECT, which changes() leaves out, so an empty list means that no GRANT was
    // sent.
    EXPECT_TRUE(changes().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("applying the changes to SCOTT")));
}

// Apply's DDL commits every window's work: a check that is stopped or fails sends none of it.
TEST_F(UserManager, ApplySendsNothingWhenThePendingCheckIsStoppedOrFails)
{
    load();
    window->show();
    // Gives Apply something to send; without an edit, an empty list of changes would prove nothing
    // about the check.
    child<QCheckBox>(QStringLiteral("chkAccountLocked"))->setChecked(true);
    for (const auto end : {test::CheckEnd::Stopped, test::CheckEnd::Failed}) {
        test::expectNothingDoneWhenTheCheck(end, server, ui, [this] { clickApply(); });
        EXPECT_TRUE(changes().isEmpty()) << changes().join('|').toStdString();
        // No step was sent, so the edit stays on the window and the user can apply again. The
        // second round of the loop relies on that tick still being there.
        EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkAccountLocked"))->isChecked());
    }
}

// The user SCOTT as DBA_USERS gives it, then what is changed on the window, then what Apply sends.
struct AccountCase {
    const char* name;
    // Goes into ACCOUNT_STATUS as Oracle words it; one text can carry two states, as in "EXPIRED &
    // LOCKED".
    const char* status;
    const char* authentication;
    // Takes the base fixture because AccountStates is declared further down and itself needs this
    // struct. The cases cast back to AccountStates, which holds since the edit is called with that
    // object.
    std::function<void(UserManager&)> edit;
    QStringList expected;
};

// GoogleTest finds this overload by its name and prints the case's name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const AccountCase& c, std::ostream* os)
{
    *os << c.name;
}

// Loads SCOTT once per case, with the status and authentication taken from the parameter. Its
// DBA_USERS rule must be registered before the base SetUp runs, or the fixture's fixed EXPIRED row
// would answer.
class AccountStates : public UserManager, public ::testing::WithParamInterface<AccountCase> {
protected:
    void SetUp() override
    {
        server.onRegex(QStringLiteral("^SELECT  \\* FROM SYS\\.DBA_USERS where username = \\?$"))
            .columns(col({"USERNAME", "ACCOUNT_STATUS", "EXPIRY_DATE", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                          "PROFILE", "AUTHENTICATION_TYPE"}))
            .row({"SCOTT", QLatin1String(GetParam().status), "2027-01-01", "USERS", "TEMP", "APP",
                  QLatin1String(GetParam().authentication)});
        UserManager::SetUp();
    }

public:
    // These helpers are public because the edits in the case table call them from outside the
    // class.
    void tick(const char* box, bool on) { child<QCheckBox>(QLatin1String(box))->setChecked(on); }
    void choose(const char* option) { child<QRadioButton>(QLatin1String(option))->click(); }
    void pickTablespace(const char* name)
    {
        auto* combo = child<QComboBox>(QStringLiteral("cmbDefaultTbsp"));
        combo->setCurrentIndex(combo->findText(QLatin1String(name)));
    }
};

TEST_P(AccountStates, ApplySendsOnlyWhatWasChanged)
{
    load();
    // The edit runs after the load, so there is a read state to differ from. For "EXPIRED &
    // LOCKED" both boxes start ticked; clearing the lock box must give ACCOUNT UNLOCK alone, with
    // no word about the expiry.
    GetParam().edit(*this);
    server.clearEvents();
    window->ButtonClick(1);
    EXPECT_EQ(changes(), GetParam().expected);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

// Stands for a user who opens the account and presses Apply. The cases that use it expect no
// statement, which catches a state such as EXPIRED or EXTERNAL being sent back as if it were new.
const auto unchanged = [](UserManager&) {};

// Both TEST_P bodies run for each case listed here. The last argument turns the case name into a
// part of the test name, so names must be unique and hold letters and digits alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountStates,
    ::testing::Values(
        AccountCase{"OpenWithExpiryDate", "OPEN", "PASSWORD", unchanged, {}},
        AccountCase{"Expired", "EXPIRED", "PASSWORD", unchanged, {}},
        AccountCase{"LockedTimed", "LOCKED(TIMED)", "PASSWORD", unchanged, {}},
        AccountCase{"ExternalUnchanged", "OPEN", "EXTERNAL", unchanged, {}},
        AccountCase{"GlobalUnchanged", "OPEN", "GLOBAL", unchanged, {}},
        AccountCase{"UnlockExpiredAndLocked", "EXPIRED & LOCKED", "PASSWORD",
                    [](UserManager& w) { static_cast<AccountStates&>(w).tick("chkAccountLocked", false); },
                    {"ALTER USER SCOTT ACCOUNT UNLOCK"}},
        AccountCase{"LockOpen", "OPEN", "PASSWORD",
                    [](UserManager& w) { static_cast<AccountStates&>(w).tick("chkAccountLocked", true); },
                    {"ALTER USER SCOTT ACCOUNT LOCK"}},
        AccountCase{"ExpireOpen", "OPEN", "PASSWORD",
                    [](UserManager& w) { static_cast<AccountStates&>(w).tick("chkPwdExpire", true); },
                    {"ALTER USER SCOTT PASSWORD EXPIRE"}},
        AccountCase{"PasswordToExternal", "OPEN", "PASSWORD",
                    [](UserManager& w) { static_cast<AccountStates&>(w).choose("optUsr(1)"); },
                    {"ALTER USER SCOTT IDENTIFIED EXTERNALLY"}},
        AccountCase{"OtherDefaultTablespace", "EXPIRED(GRACE)", "PASSWORD",
                    [](UserManager& w) { static_cast<AccountStates&>(w).pickTablespace("SYSTEM"); },
                    {"ALTER USER SCOTT DEFAULT TABLESPACE SYSTEM"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(AccountStates, TheLockBoxFollowsTheAccountStatus)
{
    load();
    const QString status = QLatin1String(GetParam().status);
    // A substring test, so "LOCKED(TIMED)" and "EXPIRED & LOCKED" tick the box, while
    // "EXPIRED(GRACE)" does not.
    EXPECT_EQ(child<QCheckBox>(QStringLiteral("chkAccountLocked"))->isChecked(), status.contains("LOCKED"));
    // Option 1 is external and 2 is global; password accounts fall to 0.
    const int option = QLatin1String(GetParam().authentication) == QLatin1String("EXTERNAL") ? 1
        : QLatin1String(GetParam().authentication) == QLatin1String("GLOBAL")                 ? 2
                                                                                               : 0;
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optUsr(%1)").arg(option))->isChecked());
}

// An external user read first leaves nothing behind for the password user read next.
class ExternalThenPassword : public UserManager {
protected:
    void SetUp() override
    {
        // Answers the load and is then used up, so the next user read gets the HR row below.
        server.onRegex(QStringLiteral("DBA_USERS"))
            .columns(col({"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "PROFILE",
                          "AUTHENTICATION_TYPE"}))
            .row({"SCOTT", "OPEN", "USERS", "TEMP", "APP", "EXTERNAL"})
            .times(1);
        server.onRegex(QStringLiteral("DBA_USERS"))
            .columns(col({"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "PROFILE",
                          "AUTHENTICATION_TYPE"}))
            .row({"HR", "OPEN", "USERS", "TEMP", "APP", "PASSWORD"});
        UserManager::SetUp();
    }
};

TEST_F(ExternalThenPassword, IdentificationIsReadForEachUser)
{
    load();
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optUsr(1)"))->isChecked());
    pickName("HR");
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optUsr(0)"))->isChecked());
    server.clearEvents();
    // If the external choice were kept as the state to compare with, HR would now be sent an
    // IDENTIFIED clause that nobody asked for.
    window->ButtonClick(1);
    EXPECT_TRUE(changes().isEmpty()) << changes().join('|').toStdString();
}

// A locked, externally identified user first; then one whose profile came after the lists
// were read and whose temporary tablespace is a group, which no list offers.
class LockedExternalThenUnlisted : public UserManager {
protected:
    void SetUp() override
    {
        const QStringList columns = col({"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                                         "PROFILE", "AUTHENTICATION_TYPE"});
        server.onRegex(QStringLiteral("DBA_USERS"))
            .columns(columns)
            .row({"SCOTT", "LOCKED", "USERS", "TEMP", "APP", "EXTERNAL"})
            .times(1);
        // TEMP_GROUP is not among the three tablespaces and NIGHTLY is not among the profiles, so
        // neither box has an entry for what this user holds.
        server.onRegex(QStringLiteral("DBA_USERS"))
            .columns(columns)
            .row({"HR", "OPEN", "SYSTEM", "TEMP_GROUP", "NIGHTLY", "PASSWORD"});
        UserManager::SetUp();
    }

    void clickUser(const char* name)
    {
        auto* list = child<QListWidget>(QStringLiteral("lstUserRole"));
        QListWidgetItem* entry = item("lstUserRole", name);
        // The entry is scrolled into view first, because the click goes to the centre of its
        // rectangle in the viewport.
        list->scrollToItem(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(entry).center());
    }
};

TEST_F(LockedExternalThenUnlisted, TheSecondUserShowsItsOwnStateAndAnUntouchedApplySendsNothing)
{
    // Real mouse clicks need geometry, so the window is sized and shown before the load.
    window->resize(1000, 760);
    window->show();
    load();
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optUsr(1)"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkAccountLocked"))->isChecked());

    clickUser("HR");
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtUsrname"))->text(), QStringLiteral("HR"));
    // The box has to show the value although its list lacks it. Left on blank or on SCOTT's APP,
    // it would make the next Apply look like a change of profile.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbProfile"))->currentText(), QStringLiteral("NIGHTLY"));
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optUsr(0)"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkAccountLocked"))->isChecked());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbDefaultTbsp"))->currentText(), QStringLiteral("SYSTEM"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbTempTbsp"))->currentText(), QStringLiteral("TEMP_GROUP"));

    server.clearEvents();
    clickApply();
    EXPECT_TRUE(changes().isEmpty()) << changes().join('|').toStdString();

    // What the user does touch goes, and only that.
    auto* locked = child<QCheckBox>(QStringLiteral("chkAccountLocked"));
    QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(6, locked->height() / 2)); // on its box
    ASSERT_TRUE(locked->isChecked());
    clickApply();
    // One clause and nothing else: the profile and the temporary tablespace that no list offers
    // stay out of the statement. The earlier Apply added no change to this list.
    EXPECT_EQ(changes(), QStringList{QStringLiteral("ALTER USER HR ACCOUNT LOCK")});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

TEST_F(UserManager, RolesHideUserControlsAndRunOnlyAClauseTheyGet)
{
    load();
    pickKind(QStringLiteral("ROLE"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("Role Name"));
    // The fourth tab goes away for roles.
    EXPECT_FALSE(child<QTabWidget>(QStringLiteral("tbUserRole"))->isTabVisible(3));
    // isHidden is used because the window is not shown in this test: isVisible would be false for
    // every control, hidden on purpose or not.
    EXPECT_TRUE(child<QComboBox>(QStringLiteral("cmbDefaultTbsp"))->isHidden());
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("txtUsrname"))->text().isEmpty());

    pickName("APP_ROLE");
    const test::FakeEvent* privs = server.lastMatching(QStringLiteral("DBA_ROLE_PRIVS"));
    ASSERT_NE(privs, nullptr);
    // The bind shows that the role's own grants were read, and not those of the user selected
    // before.
    EXPECT_EQ(privs->binds, QVariantList{QStringLiteral("APP_ROLE")});
    // SCOTT's USERS must not stay behind in the box when a role is selected.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbDefaultTbsp"))->currentText(), QStringLiteral(" "));

    server.clearEvents();
    window->ButtonClick(1); // password option with blank boxes: grants only
    for (const QString& sql : changes())
        EXPECT_FALSE(sql.startsWith(QStringLiteral("ALTER"))) << sql.toStdString();

    child<QRadioButton>(QStringLiteral("optUsr(1)"))->click();
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("txtPwd(0)"))->isHidden());
    server.clearEvents();
    window->ButtonClick(1);
    // An ASSERT, since first() may not be called on an empty list.
    ASSERT_FALSE(changes().isEmpty());
    EXPECT_EQ(changes().first(), QStringLiteral("ALTER ROLE APP_ROLE IDENTIFIED EXTERNALLY "));
}

TEST_F(UserManager, IdentificationOptionsShowTheirBoxes)
{
    load();
    child<QRadioButton>(QStringLiteral("optUsr(2)"))->click();
    // The first password box is reused for the global identifier, so its label changes, and the
    // confirmation and expiry controls have no use and are hidden.
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("Global Identifier"));
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtPwd(0)"))->isHidden());
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("txtPwd(1)"))->isHidden());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkPwdExpire"))->isHidden());
    // Going back must undo each of those changes.
    child<QRadioButton>(QStringLiteral("optUsr(0)"))->click();
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("Password"));
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtPwd(1)"))->isHidden());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkPwdExpire"))->isHidden());
}

// The first load query is refused (the rule is in place before the fixture's answers).
class UserManagerRefused : public UserManager {
protected:
    void SetUp() override
    {
        // Registered ahead of the fixture's answer to the same query, so the error is what the
        // window gets.
        server.on(tablespaceQuery).error(QStringLiteral("ORA-00942: table or view does not exist"));
        UserManager::SetUp();
    }
};

TEST_F(UserManagerRefused, LoadStopsAtTheFailingStep)
{
    load();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    // Load would run this query a second time for the other tablespace box; the list holds it
    // once, so the first error ended the load.
    EXPECT_EQ(server.statements(), QStringList{tablespaceQuery});
}

TEST_F(UserManager, NothingSelectedAppliesNothing)
{
    load();
    // Choosing a kind fills the list again without selecting a name, so the user that load had
    // selected no longer counts.
    pickKind(QStringLiteral("USER / SCHEMA"));
    server.clearEvents();
    window->ButtonClick(1);
    window->ButtonClick(2);
    // Checks every recorded statement and not just the changes: with no name selected, even the
    // pending-work query must not be run.
    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(UserManager, SwitchReloadsOnTheNewUser)
{
    load();
    // Starts from the role view, so the test shows that a switch also returns to users.
    pickKind(QStringLiteral("ROLE"));
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("test"));
    server.clearEvents();
    window->refreshAfterSwitch();
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbSchemaRole"))->currentText(), QStringLiteral("USER / SCHEMA"));
    // The scripted DBA_USERS row says SCOTT whoever is asked for, so HR in the box shows that the
    // name comes from the selection and not from that row.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtUsrname"))->text(), QStringLiteral("HR"));
    const test::FakeEvent* detail = server.lastMatching(QStringLiteral("DBA_USERS"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->binds, QVariantList{QStringLiteral("HR")});
}

TEST_F(UserManager, SplitterStopsAtThirtyFivePercent)
{
    load();
    window->resize(widgets::twipsToPixels(12000), widgets::twipsToPixels(9000));
    auto* list = child<QListWidget>(QStringLiteral("lstUserRole"));
    const int y = list->geometry().center().y();
    // Sends mouse events straight to the window. A release carries no pressed button in its state,
    // as in a real one, while a press and a move report the left button.
    auto send = [&](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    };
    // Two pixels right of the list's edge is where the drag zone begins to matter; a press there
    // starts the drag.
    send(QEvent::MouseButtonPress, list->geometry().right() + 2);
    // The drag aims at 90 percent of the width, far past the limit, so the ratio has to stop at
    // 0.35. The list's width may be off by two pixels through rounding.
    send(QEvent::MouseMove, window->width() * 9 / 10);
    send(QEvent::MouseButtonRelease, window->width() * 9 / 10);
    EXPECT_FLOAT_EQ(window->splitRatio(), 0.35F);
    EXPECT_NEAR(list->width(), window->width() * 0.35, 2);
    const int left = list->geometry().left() - 1; // left of the list: outside the zone
    // The drag ended with the release, so a later move must not change the ratio.
    send(QEvent::MouseMove, left);
    EXPECT_FLOAT_EQ(window->splitRatio(), 0.35F);
}

TEST(UserManagerRegistration, RegisteredByName)
{
    WindowRegistry windows;
    DialogRegistry dialogs;
    registerAdminWindows(windows, dialogs);
    // No parent is passed, so the unique_ptr is the window's one owner.
    std::unique_ptr<ToolWindow> created(windows.create(QStringLiteral("frmUserSchemaManager"), nullptr));
    ASSERT_NE(created, nullptr);
    EXPECT_NE(dynamic_cast<frmUserSchemaManager*>(created.get()), nullptr);
}

} // namespace
