// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCrSeq.h"

#include "DialogSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Every user, as owner of the new sequence.
const QString schemasSql = QStringLiteral("select username object_name from SYS.ALL_USERS order by username");

} // namespace

// Lays out the owner, name and numbers, with the optional settings in their own group. The schema
// combo is editable, so an owner can be typed as well as picked.
frmCrSeq::frmCrSeq(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCrSeq"), tr("Create Sequence"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , txtSequence(named(new QLineEdit(this), QStringLiteral("txtSequence")))
    , txtStart(named(new QLineEdit(this), QStringLiteral("txtStart")))
    , txtIncrement(named(new QLineEdit(this), QStringLiteral("txtIncrement")))
    , Check1(named(new QCheckBox(tr("Cycle")), QStringLiteral("Check1")))
    , Check2(named(new QCheckBox(tr("Cache")), QStringLiteral("Check2")))
    , txtCache(named(new QLineEdit, QStringLiteral("txtCache")))
    , txtMaxVal(named(new QLineEdit, QStringLiteral("txtMaxVal")))
{
    cmbSchema->setEditable(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Schema"), cmbSchema);
    form->addRow(tr("Sequence Name"), txtSequence);
    form->addRow(tr("Start"), txtStart);
    form->addRow(tr("Increment"), txtIncrement);

    auto* options = new QGroupBox(tr("Options"), this);
    auto* optionsForm = new QFormLayout(options);
    optionsForm->addRow(Check1);
    optionsForm->addRow(Check2, txtCache);
    optionsForm->addRow(tr("Maximum Value"), txtMaxVal);
    // Check2 starts unchecked and toggled reports changes only, so the starting state of the field
    // is set by hand to match.
    txtCache->setVisible(false);
    txtCache->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(options);
    layout->addLayout(okCancelRow());
    connect(Check2, &QCheckBox::toggled, this, &frmCrSeq::on_Check2_toggled);
}

void frmCrSeq::load()
{
    fillCombo(*cmbSchema, schemasSql);
}

// Hiding the field keeps its text, so checking the box again brings the number back. While the box
// is clear, buildStatement() ignores that text.
void frmCrSeq::on_Check2_toggled(bool cache)
{
    txtCache->setVisible(cache);
    txtCache->setEnabled(cache);
}

// Start and increment are required parts of the statement; the maximum and cycling are added on
// demand. HR, S1, 1, 1, maximum 100, Cycle and cache 20 give "CREATE SEQUENCE HR.S1 start with 1
// increment by 1 MAXVALUE 100 Cycle  Cache 20".
std::optional<QString> frmCrSeq::buildStatement()
{
    QString sql = QStringLiteral("CREATE SEQUENCE ") + pickedName(*cmbSchema, tr("schema")) + u'.'
                  + sqlName(txtSequence->text(), tr("sequence name")) + QStringLiteral(" start with ")
                  + sqlInteger(txtStart->text(), tr("Start"), true) + QStringLiteral(" increment by ")
                  + sqlInteger(txtIncrement->text(), tr("Increment"), true);
    // A field holding only blanks counts as empty and leaves the clause out, so Oracle's own limit
    // applies.
    if (!txtMaxVal->text().trimmed().isEmpty())
        sql += QStringLiteral(" MAXVALUE ") + sqlInteger(txtMaxVal->text(), tr("Maximum Value"), true);
    if (Check1->isChecked())
        sql += QStringLiteral(" Cycle ");
    // Oracle caches 20 values when neither clause is given, so a clear box has to say NOCACHE
    // explicitly.
    sql += Check2->isChecked() ? QStringLiteral(" Cache ") + sqlInteger(txtCache->text(), tr("Cache"))
                               : QStringLiteral(" NOCACHE ");
    return sql;
}

} // namespace ddl
