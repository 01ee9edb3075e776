// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCrSyn.h"

#include "DialogSql.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Every user, for both the source and the synonym's schema.
const QString usersSql = QStringLiteral("select username object_name from sys.all_users");
// The objects of the chosen source schema.
const QString objectsSql = QStringLiteral("select object_name from sys.all_objects where owner = :owner");

// Returns the combo it was given, so it can wrap the creation in an initializer list. The insert
// policy places only text the user enters; items added by code stay where they are put, which is
// why sortUnselected() exists.
QComboBox* sortedEditable(QComboBox* combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    return combo;
}

// The server's order is not the list's: sort, with nothing chosen.
void sortUnselected(QComboBox& combo)
{
    combo.model()->sort(0);
    // An editable combo has both a current index and a text, so both are cleared; a leftover entry
    // would otherwise look like the user's choice.
    combo.setCurrentIndex(-1);
    combo.clearEditText();
}

} // namespace

frmCrSyn::frmCrSyn(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCrSyn"), tr("Create Synonym"), parent)
    , cmbSourceSchema(sortedEditable(named(new QComboBox(this), QStringLiteral("cmbSourceSchema"))))
    , cmbSourceObject(sortedEditable(named(new QComboBox(this), QStringLiteral("cmbSourceObject"))))
    , cmbSynSchema(sortedEditable(named(new QComboBox(this), QStringLiteral("cmbSynSchema"))))
    , txtSyn(named(new QLineEdit(this), QStringLiteral("txtSyn")))
{
    // Changing window flags hides a window that is already visible, so this belongs in the
    // constructor, before the dialog is shown.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Source"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Synonym"), this), 0, 3);
    grid->addWidget(new QLabel(tr("Schema"), this), 1, 0);
    grid->addWidget(cmbSourceSchema, 1, 1);
    grid->addWidget(new QLabel(tr("Schema"), this), 1, 2);
    grid->addWidget(cmbSynSchema, 1, 3);
    grid->addWidget(new QLabel(tr("Object Name"), this), 2, 0);
    grid->addWidget(cmbSourceObject, 2, 1);
    grid->addWidget(new QLabel(tr("Synonym"), this), 2, 2);
    grid->addWidget(txtSyn, 2, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(okCancelRow());
    connect(cmbSourceSchema, &QComboBox::activated, this, &frmCrSyn::on_cmbSourceSchema_activated);
}

// One query serves both schema lists: the second is copied from the first. The object list stays
// unfilled until a source schema is chosen.
void frmCrSyn::load()
{
    fillCombo(*cmbSourceSchema, usersSql);
    // addItem() appends, so without this a second load would list each schema twice.
    cmbSynSchema->clear();
    for (int i = 0; i < cmbSourceSchema->count(); ++i)
        cmbSynSchema->addItem(cmbSourceSchema->itemText(i));
    sortUnselected(*cmbSourceSchema);
    sortUnselected(*cmbSynSchema);
}

// The old objects belong to another schema, so the list is filled for the new owner, then sorted
// and left without a choice. The user has to pick or type the object.
void frmCrSyn::on_cmbSourceSchema_activated(int)
{
    fillCombo(*cmbSourceObject, objectsSql, {{QStringLiteral("owner"), cmbSourceSchema->currentText()}});
    sortUnselected(*cmbSourceObject);
}

// The synonym comes first and its target after FOR: schema APP, synonym STAFF, source HR and
// object EMP give "CREATE SYNONYM APP.STAFF FOR HR.EMP".
std::optional<QString> frmCrSyn::buildStatement()
{
    return QStringLiteral("CREATE SYNONYM ") + pickedName(*cmbSynSchema, tr("synonym schema")) + u'.'
           + sqlName(txtSyn->text(), tr("synonym")) + QStringLiteral(" FOR ")
           + pickedName(*cmbSourceSchema, tr("source schema")) + u'.' + pickedName(*cmbSourceObject, tr("object name"));
}

} // namespace ddl
