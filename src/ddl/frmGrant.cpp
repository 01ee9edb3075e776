// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmGrant.h"

#include "DialogSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Every user, as grantee.
const QString usersSql = QStringLiteral("SELECT username from sys.all_users order by username asc");

// The caption is passed through tr for the check box while the word goes into the statement, so a
// translated caption cannot change the SQL.
struct Privilege {
    const char* caption;
    const char* word;
};

// The position ties an entry to its check box in m_privileges, to its object name and to its place
// in the grid. The length must match that array, because the loops here index both with the same
// i.
const std::array<Privilege, 8> privileges = {{
    {"Alter", "Alter"},
    {"Control", "Control"},
    {"Delete", "Delete"},
    {"Index", "Index"},
    {"Insert", "Insert"},
    {"References", "References"},
    {"Select", "Select"},
    {"Update", "Update"},
}};

} // namespace

frmGrant::frmGrant(QWidget* parent)
    : CreateDialog(QStringLiteral("frmGrant"), tr("Tavik - Grant"), parent)
    , txtTableName(named(new QLineEdit(this), QStringLiteral("txtTableName")))
    , cmbUserGrant(named(new QComboBox(this), QStringLiteral("cmbUserGrant")))
    , Check1(named(new QCheckBox(tr("All Privileges"), this), QStringLiteral("Check1")))
    , Check13(named(new QCheckBox(tr("With Grant Option"), this), QStringLiteral("Check13")))
{
    // Editable, so that a grantee outside the user list, such as PUBLIC, can be typed.
    cmbUserGrant->setEditable(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Table"), txtTableName);
    form->addRow(tr("User"), cmbUserGrant);

    auto* checks = new QGridLayout;
    checks->addWidget(Check1, 0, 0);
    for (std::size_t i = 0; i < privileges.size(); ++i) {
        // Numbering starts at Check2 because Check1 is "All Privileges": index 0 is Check2 and
        // index 7 is Check9.
        m_privileges[i] = named(new QCheckBox(tr(privileges[i].caption), this),
                                QStringLiteral("Check%1").arg(i + 2));
        // Four boxes to a column, below Check1 in row 0: index 5, References, lands in row 2,
        // column 1.
        checks->addWidget(m_privileges[i], int(i % 4) + 1, int(i / 4));
    }
    checks->addWidget(Check13, 5, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(okCancelRow());
    connect(Check1, &QCheckBox::toggled, this, &frmGrant::on_Check1_toggled);
}

void frmGrant::load()
{
    fillCombo(*cmbUserGrant, usersSql);
}

void frmGrant::on_Check1_toggled(bool allPrivileges)
{
    // Disabled boxes keep their ticks, so clearing "All Privileges" brings the earlier choice
    // back. buildStatement does not read them while Check1 is ticked.
    for (QCheckBox* box : m_privileges)
        box->setEnabled(!allPrivileges);
}

// PUBLIC is a keyword here, not a user's name.
QString frmGrant::granteeName() const
{
    if (cmbUserGrant->currentText().trimmed().compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PUBLIC");
    return pickedName(*cmbUserGrant, tr("grantee"));
}

std::optional<QString> frmGrant::buildStatement()
{
    const QString grantee = cmbUserGrant->currentText();
    const QString object = sqlQualifiedName(txtTableName->text(), tr("table"));
    if (Check1->isChecked())
        return QStringLiteral("Grant All on ") + object + QStringLiteral(" to ") + granteeName();

    QString list;
    for (std::size_t i = 0; i < privileges.size(); ++i) {
        if (m_privileges[i]->isChecked())
            list += QStringLiteral(", ") + QLatin1String(privileges[i].word) + u' ';
    }
    // Each word was added with a comma in front, so only the first character is surplus: ", Alter
    // , Select " becomes " Alter , Select ".
    list.remove(0, 1);
    // A blank grantee is caught here with a message, before granteeName is asked for a name.
    if (grantee.trimmed().isEmpty()) {
        showMessage(tr("Please specify the grantee"));
        return std::nullopt;
    }
    QString sql =
        QStringLiteral("Grant ") + u' ' + list + QStringLiteral(" ON ") + object + QStringLiteral(" To ") + granteeName();
    if (Check13->isChecked())
        sql += QStringLiteral(" With Grant Option ");
    return sql;
}

} // namespace ddl
