// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerObjectDialogs.h"

#include "DialogSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Three dialogs each turn their fields into one Oracle CREATE statement, for a database link, a
// directory or a library. In each, buildStatement reads the widgets afresh and passes names,
// string literals and passwords through the shared quoting helpers before joining them to the SQL.
// The link dialog also keeps its mode boxes consistent on every click, and buildStatement relies
// on that when it picks the form of the statement. The directory dialog runs its optional grants
// after the CREATE, and the library dialog fills its schema list in load().
const QString librarySchemasSql = QStringLiteral("SELECT username from SYS.ALL_USERS order by username asc");

// A link's name is name[.domain...][@qualifier], as Oracle takes it (SALES.EXAMPLE.COM@HR): each
// part is one name.
QString linkName(const QString& text, const QString& what)
{
    // The qualifier is split off first, then the domain parts. SALES.EXAMPLE.COM@HR gives two
    // halves; the first becomes three names joined again with dots, and HR is added after "@".
    // Each part is checked alone, so the dots and the "@" stay separators instead of ending up
    // inside one quoted name. A second "@" gives three halves and is refused.
    const QStringList qualified = nameParts(text, u'@');
    if (qualified.size() > 2)
        throw Refusal(frmDBLink::tr("%1 cannot be the %2: give name[.domain...][@qualifier].").arg(text, what));
    QStringList parts;
    for (const QString& part : nameParts(qualified.first()))
        parts.append(sqlName(part, what));
    QString name = parts.join(u'.');
    if (qualified.size() == 2)
        name += u'@' + sqlName(qualified.last(), what);
    return name;
}

} // namespace

frmDBLink::frmDBLink(QWidget* parent)
    : CreateDialog(QStringLiteral("frmDBLink"), tr("Create Database Link"), parent)
    , chkPublic(named(new QCheckBox(tr("Public DB Link"), this), QStringLiteral("chkPublic")))
    , chkConnUser(named(new QCheckBox(tr("Connected User"), this), QStringLiteral("chkConnUser")))
    , chkCurrentUser(named(new QCheckBox(tr("Current User"), this), QStringLiteral("chkCurrentUser")))
    , chkShared(named(new QCheckBox(tr("Shared"), this), QStringLiteral("chkShared")))
    , txtDBLink(named(new QLineEdit, QStringLiteral("txtDBLink")))
    , txtTNS(named(new QLineEdit, QStringLiteral("txtTNS")))
    , txtUsr(named(new QLineEdit, QStringLiteral("txtUsr")))
    , txtPwd(named(new QLineEdit, QStringLiteral("txtPwd")))
{
    txtPwd->setEchoMode(QLineEdit::Password);
    auto* frame = named(new QGroupBox(this), QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    form->addRow(tr("DB Link Name"), txtDBLink);
    form->addRow(tr("Source TNS"), txtTNS);
    form->addRow(tr("User"), txtUsr);
    form->addRow(tr("Password"), txtPwd);

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {chkPublic, chkConnUser, chkCurrentUser, chkShared})
        layout->addWidget(box);
    layout->addWidget(frame);
    layout->addLayout(okCancelRow());
    // Public is left out because clicking it changes no other box. The signal is clicked and not
    // toggled: setChecked in the handler emits toggled alone, so clearing the other boxes does not
    // call the handler again.
    for (QCheckBox* box : {chkConnUser, chkCurrentUser, chkShared})
        connect(box, &QCheckBox::clicked, this, [this, box] { onModeClicked(box); });
}

void frmDBLink::onModeClicked(QCheckBox* clicked)
{
    const bool checked = clicked->isChecked();
    QList<QCheckBox*> others;
    // Shared also rules out Public, as its statement has no PUBLIC form here. Current User and
    // Connected User can each be combined with Public, so their lists leave it out.
    if (clicked == chkShared)
        others = {chkPublic, chkConnUser, chkCurrentUser};
    else if (clicked == chkCurrentUser)
        others = {chkShared, chkConnUser};
    else
        others = {chkShared, chkCurrentUser};
    // Checking a box clears and locks the others; unchecking it unlocks them but does not bring
    // back their earlier marks.
    for (QCheckBox* other : others) {
        if (checked)
            other->setChecked(false);
        other->setEnabled(!checked);
    }
    // A shared link still needs a user and password for its "authenticated by" part, so Shared
    // leaves both fields enabled. Checking Current User or Connected User disables them, and
    // unchecking enables them again.
    const bool fixedUser = clicked == chkShared || !checked;
    txtUsr->setEnabled(fixedUser);
    txtPwd->setEnabled(fixedUser);
}

std::optional<QString> frmDBLink::buildStatement()
{
    const QString prefix = chkPublic->isChecked() ? QStringLiteral(" CREATE PUBLIC DATABASE LINK ")
                                                  : QStringLiteral(" CREATE DATABASE LINK ");
    const QString name = linkName(txtDBLink->text(), tr("link name"));
    const QString tns = sqlString(txtTNS->text());
    // A lambda, so that the user field is read and checked only in the forms that name a user; in
    // the other two modes the field is disabled and may be empty.
    const auto user = [this] { return sqlName(txtUsr->text(), tr("user")); };
    if (chkCurrentUser->isChecked())
        return prefix + name + QStringLiteral(" connect to CURRENT_USER using  ") + tns;
    // The prefix is not used here: SHARED takes the place of PUBLIC, which onModeClicked has
    // cleared.
    if (chkShared->isChecked())
        return QStringLiteral(" CREATE SHARED DATABASE LINK ") + name + QStringLiteral(" authenticated by ")
               + user() + QStringLiteral(" identified by ") + quotedPassword(txtPwd->text())
               + QStringLiteral(" using ") + tns;
    // With no "connect to" clause, Oracle opens the link as whichever user is connected.
    if (chkConnUser->isChecked())
        return prefix + name + QStringLiteral(" using ") + tns;
    return prefix + name + QStringLiteral(" connect to ") + user() + QStringLiteral(" identified by ")
           + quotedPassword(txtPwd->text()) + QStringLiteral(" using ") + tns;
}

frmDirectory::frmDirectory(QWidget* parent)
    : CreateDialog(QStringLiteral("frmDirectory"), tr("Create Directory"), parent)
    , txtDirName(named(new QLineEdit(this), QStringLiteral("txtDirName")))
    , txtDirPath(named(new QLineEdit(this), QStringLiteral("txtDirPath")))
    , chkRead(named(new QCheckBox(tr("Grant Read to PUBLIC"), this), QStringLiteral("chkRead")))
    , chkWrite(named(new QCheckBox(tr("Grant Write to PUBLIC"), this), QStringLiteral("chkWrite")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Directory Name"), txtDirName);
    form->addRow(tr("Directory Path"), txtDirPath);
    form->addRow(chkRead);
    form->addRow(chkWrite);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
}

// A directory belongs to no schema, so its name stands without an owner. OR REPLACE overwrites a
// directory of the same name, and Oracle does not check here that the path exists. There is no
// closing ";" because the text goes to the server as a single statement, not as a script.
std::optional<QString> frmDirectory::buildStatement()
{
    return QStringLiteral("CREATE OR REPLACE DIRECTORY ") + sqlName(txtDirName->text(), tr("directory name"))
           + QStringLiteral(" AS ")
           + sqlString(txtDirPath->text());
}

void frmDirectory::execute(db::Connection& connection, const QString& statement)
{
    connection.execute(statement);
    // Built by the same call as in buildStatement, so the grants name the directory just created.
    // Oracle commits each DDL statement on its own, so a grant that fails leaves the directory and
    // any earlier grant in place.
    const QString name = sqlName(txtDirName->text(), tr("directory name"));
    // Read grants read alone; write has its own box.
    if (chkRead->isChecked())
        connection.execute(QStringLiteral("Grant read on directory ") + name + QStringLiteral(" to PUBLIC"));
    if (chkWrite->isChecked())
        connection.execute(QStringLiteral("Grant write on directory ") + name + QStringLiteral(" to PUBLIC"));
}

frmCreateLibrary::frmCreateLibrary(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCreateLibrary"), tr("Create Library"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , txtDirName(named(new QLineEdit(this), QStringLiteral("txtDirName")))
    , txtDirPath(named(new QLineEdit(this), QStringLiteral("txtDirPath")))
{
    // txtDirName and txtDirPath hold the library's name and its file here, not a directory. The
    // schema box is empty until load() has run.
    auto* form = new QFormLayout;
    form->addRow(tr("Library Schema"), cmbSchema);
    form->addRow(tr("Library Name"), txtDirName);
    form->addRow(tr("External Library File(s)"), txtDirPath);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
}

void frmCreateLibrary::load()
{
    fillCombo(*cmbSchema, librarySchemasSql);
}

// Unlike a directory, a library lives in a schema, so the picked schema and the typed name are
// quoted apart and joined with a dot. The file is given as a string literal, and an existing
// library of that name is replaced.
std::optional<QString> frmCreateLibrary::buildStatement()
{
    return QStringLiteral("CREATE OR REPLACE LIBRARY ") + pickedName(*cmbSchema, tr("library schema")) + u'.'
           + sqlName(txtDirName->text(), tr("library name"))
           + QStringLiteral(" AS ") + sqlString(txtDirPath->text());
}

} // namespace ddl
