// SPDX-License-Identifier: GPL-3.0-or-later
// The "Privileges", "Roles" and "Quota" tabs of the user and role manager.
#include "admin/UserManagerSupport.h"
#include "admin/frmUserSchemaManager.h"

#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace admin::detail;

namespace {

// Fills the privilege, role and quota tabs for one user or role and works out what the user
// changed there. selectGrantedPrivileges ticks the lists and keeps the server's grants as
// snapshots, and grantChangesStatements later compares the ticks with them. Quotas go another way:
// the option buttons and the box write into column 2 of the grid, and buildQuotaClause compares
// the grid with a fresh read of the dictionary. Nothing here changes the server; the statements
// and clauses are handed to Apply.
const QString sysPrivsQuery =
    QStringLiteral("SELECT privilege, admin_option from SYS.DBA_SYS_PRIVS where grantee = :grantee");
const QString rolePrivsQuery =
    QStringLiteral("SELECT granted_role, admin_option, default_role from SYS.DBA_ROLE_PRIVS where grantee = :grantee");
// The quota column is in kilobytes, the unit the quota box takes, so that a typed value and
// the dictionary's value compare.
const QString quotaGridQuery = QStringLiteral(
    "SELECT  t.tablespace_name, q.bytes/(1024) used_space, decode(max_bytes,-1,'UNLIMITED',to_char(max_bytes/1024)) "
    "quota  FROM (select * from SYS.DBA_TS_QUOTAS where username = :username) q, sys.dba_tablespaces t "
    "where q.tablespace_name(+) = t.tablespace_name order by t.tablespace_name asc");
// Gives the same rows as the grid query, but a tablespace without a quota reads 'NULL' here and is
// empty in the grid. The outer join keeps tablespaces the user has no quota row for. A max_bytes
// of 10485760 becomes 10240 and -1 becomes UNLIMITED.
const QString quotaCompareQuery = QStringLiteral(
    "SELECT  t.tablespace_name, q.bytes/(1024) used_space, "
    "NVL(decode(max_bytes,-1,'UNLIMITED',to_char(max_bytes/1024)),'NULL') quota  FROM (select * from "
    "SYS.DBA_TS_QUOTAS where username = :username) q, sys.dba_tablespaces t "
    "where q.tablespace_name(+) = t.tablespace_name order by t.tablespace_name asc");
const QString quotaMessage = QStringLiteral("Quota should be an integer value");

// Lets each granted name be found by one lookup instead of a search through the list. The items
// still belong to the list, so the hash must not outlive a refill.
QHash<QString, QListWidgetItem*> itemsByText(const QListWidget& list)
{
    QHash<QString, QListWidgetItem*> items;
    items.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        items.insert(list.item(i)->text(), list.item(i));
    return items;
}

void check(const QHash<QString, QListWidgetItem*>& items, const QString& text)
{
    // A name the list does not hold gives a null pointer and is passed over.
    if (QListWidgetItem* item = items.value(text))
        item->setCheckState(Qt::Checked);
}

QStringList columnValues(const db::Recordset& rs, const QString& field)
{
    QStringList values;
    values.reserve(rs.rowCount());
    for (qsizetype r = 0; r < rs.rowCount(); ++r)
        values << rs.value(r, field).toString();
    return values;
}

// Makes an empty sorted list; loadLists adds the check boxes with makeCheckList to the lists it
// fills.
QListWidget* checkList(const char* name, QWidget* parent)
{
    auto* list = named(new QListWidget(parent), name);
    list->setSortingEnabled(true);
    return list;
}

} // namespace

// Creates tbPrivs, whose width layoutUserManager sets, so this must run before the first layout.
QWidget* frmUserSchemaManager::buildPrivilegesTab()
{
    auto* tab = new QWidget(tbUserRole);
    tbPrivs = named(new QTabWidget(tab), "tbPrivs");
    lstSystem = checkList("lstSystem", tbPrivs);
    lstObject = checkList("lstObject", tbPrivs);
    tbPrivs->addTab(lstSystem, QStringLiteral("System"));
    tbPrivs->addTab(lstObject, QStringLiteral("Object"));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(tbPrivs);
    return tab;
}

// Both lists are filled with the same role names. The left one says whether a role is granted, the
// right one whether it comes with ADMIN OPTION.
QWidget* frmUserSchemaManager::buildRolesTab()
{
    auto* tab = new QWidget(tbUserRole);
    // Ticked: granted, as a default role or not.
    Label7 = named(new QLabel(QStringLiteral("ROLE GRANTED"), tab), "Label7");
    lstRoleDefault = checkList("lstRoleDefault", tab);
    Label9 = named(new QLabel(QStringLiteral("ROLE ADMIN"), tab), "Label9");
    lstRoleAdmin = checkList("lstRoleAdmin", tab);
    auto* layout = new QGridLayout(tab);
    layout->addWidget(Label7, 0, 0);
    layout->addWidget(Label9, 0, 1);
    layout->addWidget(lstRoleDefault, 1, 0);
    layout->addWidget(lstRoleAdmin, 1, 1);
    return tab;
}

QWidget* frmUserSchemaManager::buildQuotaTab()
{
    auto* tab = new QWidget(tbUserRole);
    msfgQuota = named(new widgets::FlexGrid(tab), "msfgQuota");
    Frame1 = named(new QGroupBox(tab), "Frame1");
    const QStringList captions{QStringLiteral("Enter Quota (KB) for the selected tablespace"),
                               QStringLiteral("UNLIMITED space"), QStringLiteral("None")};
    // The position gives the meaning in on_optQuota_Click: 0 is a typed amount, 1 unlimited and 2
    // no quota.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], Frame1);
        button->setObjectName(QStringLiteral("optQuota(%1)").arg(i));
        connect(button, &QRadioButton::clicked, this, &frmUserSchemaManager::on_optQuota_Click);
        optQuota[std::size_t(i)] = button;
    }
    optQuota[0]->setChecked(true);
    txtQuota = named(new QLineEdit(Frame1), "txtQuota");
    Label11 = named(new QLabel(QStringLiteral("KB"), Frame1), "Label11");
    // textEdited reports typing and not text set by code, so only a user's edit reaches the grid.
    connect(txtQuota, &QLineEdit::textEdited, this, &frmUserSchemaManager::on_txtQuota_Change);

    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(optQuota[0], 0, 0, 1, 2);
    frameLayout->addWidget(txtQuota, 1, 0);
    frameLayout->addWidget(Label11, 1, 1);
    frameLayout->addWidget(optQuota[1], 2, 0, 1, 2);
    frameLayout->addWidget(optQuota[2], 3, 0, 1, 2);
    frameLayout->setRowStretch(4, 1);
    auto* layout = new QGridLayout(tab);
    layout->addWidget(msfgQuota, 0, 0);
    layout->addWidget(Frame1, 0, 1, Qt::AlignTop);
    layout->setColumnStretch(0, 1);
    return tab;
}

// Catches its own errors, so the caller goes on to read the account details even when the grants
// cannot be read.
void frmUserSchemaManager::selectGrantedPrivileges(const QString& name)
{
    try {
        for (QListWidget* list : {lstRoleDefault, lstRoleAdmin, lstSystem})
            uncheckAll(*list);
        // Emptied before the queries, so a failed read cannot leave the previous name's grants to
        // be compared with this one's ticks.
        m_loadedRoles.clear();
        m_loadedPrivileges.clear();
        const Module1::BindValues binds{{QStringLiteral("grantee"), name}};

        const auto system = itemsByText(*lstSystem);
        const auto privileges = Module1::openQuery(sysPrivsQuery, connection(), binds);
        for (qsizetype r = 0; r < privileges->rowCount(); ++r)
            check(system, privileges->value(r, QStringLiteral("privilege")).toString());

        // Keeps what the server returned, not what was ticked, as the base for the comparison in
        // Apply.
        m_loadedPrivileges = columnValues(*privileges, QStringLiteral("privilege"));

        // Every granted role is ticked, default role or not; ADMIN OPTION has its own list.
        const auto granted = itemsByText(*lstRoleDefault);
        const auto admins = itemsByText(*lstRoleAdmin);
        const auto roles = Module1::openQuery(rolePrivsQuery, connection(), binds);
        for (qsizetype r = 0; r < roles->rowCount(); ++r) {
            const QString role = roles->value(r, QStringLiteral("granted_role")).toString();
            const bool admin = roles->value(r, QStringLiteral("admin_option")).toString() == QLatin1String("YES");
            // Stored as granted and admin, in that order, for each role the server lists, whether
            // or not the list on screen has it.
            m_loadedRoles.insert(role, {true, admin});
            check(granted, role);
            if (admin)
                check(admins, role);
        }
    } catch (const std::exception& e) {
        errorBox(this, e);
    }
}

// Column 0 gets the tablespace, 1 the used space and 2 the quota; the other quota methods rely on
// these positions. Errors pass to on_lstUserRole_Click.
void frmUserSchemaManager::loadQuotaGrid(const QString& name)
{
    Module1::popGridFromSql(*msfgQuota, quotaGridQuery, connection(), {{QStringLiteral("username"), name}});
}

QString frmUserSchemaManager::buildQuotaClause(const QString& name)
{
    // Matched by tablespace name, so a tablespace added or dropped since the grid was
    // filled cannot shift one row's edit onto another tablespace.
    const auto rs = Module1::openQuery(quotaCompareQuery, connection(), {{QStringLiteral("username"), name}});
    QHash<QString, QString> dictionary;
    dictionary.reserve(rs->rowCount());
    for (qsizetype r = 0; r < rs->rowCount(); ++r)
        dictionary.insert(rs->value(r, QStringLiteral("tablespace_name")).toString(),
                          rs->value(r, QStringLiteral("quota")).toString());

    QList<admin::QuotaCell> cells;
    // Row 0 holds the headings, so the data starts at 1.
    for (int row = 1; row < msfgQuota->rows(); ++row) {
        const QString tablespace = msfgQuota->textMatrix(row, 0);
        // A tablespace dropped since the grid was filled is missing from the dictionary and gets
        // no cell, so no clause is asked for it.
        if (!tablespace.isEmpty() && dictionary.contains(tablespace))
            cells.append({tablespace, msfgQuota->textMatrix(row, 2)});
    }
    return admin::quotaClauses(cells, dictionary);
}

QStringList frmUserSchemaManager::grantChangesStatements(const QString& grantee) const
{
    QStringList roles;
    QHash<QString, admin::RoleGrant> wanted;
    // Each listed role gets an entry, ticked or not, so that a tick taken away shows up as granted
    // = false against the snapshot.
    for (int i = 0; i < lstRoleDefault->count(); ++i) {
        const QString role = lstRoleDefault->item(i)->text();
        roles << role;
        wanted[role].granted = lstRoleDefault->item(i)->checkState() == Qt::Checked;
    }
    // Adds to the entry made above and leaves its granted flag alone: a role ticked only in the
    // right list goes on as granted false, admin true.
    for (const QString& role : checkedTexts(*lstRoleAdmin))
        wanted[role].admin = true;
    return admin::roleStatements(roles, m_loadedRoles, wanted, grantee)
        + admin::grantStatements(admin::GrantKind::SystemPrivilege, checkedTexts(*lstSystem), m_loadedPrivileges,
                                 grantee);
}

void frmUserSchemaManager::on_optQuota_Click()
{
    // The box accepts text only while the typed amount is the chosen option.
    txtQuota->setEnabled(optQuota[0]->isChecked());
    const int row = msfgQuota->row();
    // Without a chosen data row, or on the headings, there is no cell to write to.
    if (row < msfgQuota->fixedRows() || row >= msfgQuota->rows())
        return;
    // The first option writes nothing here, since its amount arrives through on_txtQuota_Change.
    // "NULL" is the same text quotaCompareQuery gives for a missing quota.
    if (optQuota[1]->isChecked())
        msfgQuota->setTextMatrix(row, 2, QStringLiteral("UNLIMITED"));
    else if (optQuota[2]->isChecked())
        msfgQuota->setTextMatrix(row, 2, QStringLiteral("NULL"));
}

// Runs on every edit, so typing 1024 writes 1, 10, 102 and 1024 into the cell in turn.
void frmUserSchemaManager::on_txtQuota_Change()
{
    const std::optional<qint64> kb = admin::parseQuotaKb(txtQuota->text());
    // Text that does not parse leaves the cell with the last accepted number.
    if (!kb) {
        platform::ui::msgBox(this, quotaMessage);
        return;
    }
    const int row = msfgQuota->row();
    // Writes the parsed number and not the typed text, in the kilobytes the dictionary queries
    // also use.
    if (row >= msfgQuota->fixedRows() && row < msfgQuota->rows())
        msfgQuota->setTextMatrix(row, 2, QString::number(*kb));
}
