// SPDX-License-Identifier: GPL-3.0-or-later
#include "Db2TableDialogs.h"

#include "DialogSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ddl {

namespace {

// Holds two DB2 dialogs: one describes a new column, the other switches a table's constraint
// checking. The column dialog runs no statement; its handlers enable the inputs that suit the
// chosen type, and OK packs the inputs into a bar-separated descriptor that the opener reads back
// through the dialog's string. The integrity dialog receives its table name through that same
// string, keeps its controls in step with the chosen mode, and leaves running the statement to
// CreateDialog. Both fill their lists from the DB2 catalog when first shown.
const QString dataTypesSql = QStringLiteral("SELECT typename from syscat.datatypes");
const QString schemasSql = QStringLiteral("SELECT name username FROM sysibm.sysschemata order by name ASC");
// The creator placeholder is bound to the schema the user picks, so the name never becomes part of
// the SQL text.
const QString tablesSql =
    QStringLiteral("Select name object_name from sysibm.systables  where type = 'T' and creator = :creator");

// These lists are compared with the combo's text exactly, including case, so an entry has to be
// spelled as the catalog returns it.
const QStringList unsupportedTypes = {"BOOLEAN", "REFERENCE", "DATALINK"};
const QStringList fixedSizeTypes = {"TIMESTAMP", "TIME", "SMALLINT", "REAL", "DATE", "INTEGER", "DOUBLE", "BIGINT"};
const QStringList lobTypes = {"CLOB", "BLOB"};
const QStringList characterTypes = {"LONG VARCHAR", "CHARACTER", "VARCHAR"};
// These types may be generated either as an identity or from a formula; those in formulaOnlyTypes
// only from a formula.
const QStringList identityTypes = {"DECIMAL", "SMALLINT", "REAL", "DATE", "INTEGER", "DOUBLE", "BIGINT"};
const QStringList formulaOnlyTypes = {"VARCHAR", "TIMESTAMP", "TIME", "CHARACTER"};

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Gives one of three results: 1 when ticked, 0 when not, and the caller's text when the box does
// not apply. A disabled Nullable box, for example, puts NOT NULL in the descriptor rather than 0.
QString flag(const QCheckBox& box, const QString& whenDisabled)
{
    if (!box.isEnabled())
        return whenDisabled;
    return box.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void enable(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

} // namespace

frmAddTabCol::frmAddTabCol(QWidget* parent)
    : DdlDialog(QStringLiteral("frmAddTabCol"), tr("Add Column"), parent)
    , txtColColName(named(new QLineEdit(this), QStringLiteral("txtColColName")))
    , cmbColDatatype(named(new QComboBox(this), QStringLiteral("cmbColDatatype")))
    , txtColLength(named(new QLineEdit, QStringLiteral("txtColLength")))
    , cmbColLobunit(named(new QComboBox, QStringLiteral("cmbColLobunit")))
    , txtColPrecision(named(new QLineEdit, QStringLiteral("txtColPrecision")))
    , txtColScale(named(new QLineEdit, QStringLiteral("txtColScale")))
    , chkColLog(named(new QCheckBox(tr("Logged")), QStringLiteral("chkColLog")))
    , chkColCompact(named(new QCheckBox(tr("Compact")), QStringLiteral("chkColCompact")))
    , chkColBitData(named(new QCheckBox(tr("Bit Data")), QStringLiteral("chkColBitData")))
    , chkColNullable(named(new QCheckBox(tr("Nullable"), this), QStringLiteral("chkColNullable")))
    , chkColDefault(named(new QCheckBox(tr("Default"), this), QStringLiteral("chkColDefault")))
    , txtColDefault(named(new QLineEdit(this), QStringLiteral("txtColDefault")))
    , txtColComment(named(new QLineEdit(this), QStringLiteral("txtColComment")))
    , chkColGenerate(named(new QCheckBox(tr("Generate Column Contents"), this), QStringLiteral("chkColGenerate")))
    , optColIdentity(named(new QRadioButton(tr("Identity")), QStringLiteral("optColIdentity")))
    , txtColInitialValue(named(new QLineEdit, QStringLiteral("txtColInitialValue")))
    , txtColIncrement(named(new QLineEdit, QStringLiteral("txtColIncrement")))
    , chkColCacheValue(named(new QCheckBox(tr("Cache Value")), QStringLiteral("chkColCacheValue")))
    , txtColCacheValue(named(new QLineEdit, QStringLiteral("txtColCacheValue")))
    , optColFormula(named(new QRadioButton(tr("Formula")), QStringLiteral("optColFormula")))
    , txtColFormula(named(new QLineEdit, QStringLiteral("txtColFormula")))
{
    auto* form = new QFormLayout;
    form->addRow(tr("Column Name"), txtColColName);
    form->addRow(tr("Data Type"), cmbColDatatype);

    auto* characteristics = new QGroupBox(tr("Datatype characteristics"), this);
    // The layout belongs to the group box, so controls created without a parent become its
    // children when added. For the generation group below this also makes the two radio buttons
    // exclude each other, which Qt does among siblings.
    auto* charForm = new QFormLayout(characteristics);
    charForm->addRow(tr("Length"), txtColLength);
    charForm->addRow(tr("LOB Unit"), cmbColLobunit);
    charForm->addRow(tr("Precision"), txtColPrecision);
    charForm->addRow(tr("Scale"), txtColScale);
    charForm->addRow(chkColLog);
    charForm->addRow(chkColCompact);
    charForm->addRow(chkColBitData);

    auto* rest = new QFormLayout;
    rest->addRow(chkColNullable);
    rest->addRow(chkColDefault, txtColDefault);
    rest->addRow(tr("Comment"), txtColComment);
    rest->addRow(chkColGenerate);

    auto* generation = new QGroupBox(this);
    auto* genForm = new QFormLayout(generation);
    genForm->addRow(optColIdentity);
    genForm->addRow(tr("Initial value"), txtColInitialValue);
    genForm->addRow(tr("Increment"), txtColIncrement);
    genForm->addRow(chkColCacheValue, txtColCacheValue);
    genForm->addRow(optColFormula, txtColFormula);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named(new QPushButton(tr("OK"), this), QStringLiteral("cmdColOK"));
    auto* cancel = named(new QPushButton(tr("Cancel"), this), QStringLiteral("cmdColCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(characteristics);
    layout->addLayout(rest);
    layout->addWidget(generation);
    layout->addLayout(buttons);

    // Matches the unticked Generate box; without this the identity and formula inputs would be
    // open from the start.
    setIdentityEnabled(false);
    setFormulaEnabled(false);
    // activated and clicked fire only for the user's own action, not for setCurrentIndex or
    // setChecked. Filling the list in load therefore runs no handler, and code that changes a box
    // has to update the dependent controls itself.
    connect(cmbColDatatype, &QComboBox::activated, this, &frmAddTabCol::on_cmbColDatatype_activated);
    connect(chkColGenerate, &QCheckBox::clicked, this, &frmAddTabCol::on_chkColGenerate_clicked);
    connect(optColFormula, &QRadioButton::clicked, this, &frmAddTabCol::on_optColFormula_clicked);
    connect(ok, &QPushButton::clicked, this, &frmAddTabCol::on_cmdColOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddTabCol::load()
{
    cmbColLobunit->addItems({QStringLiteral("Bytes"), QStringLiteral("KBytes"), QStringLiteral("MBytes"),
                             QStringLiteral("GBytes")});
    // Adding entries to an empty combo selects the first one. Without the reset, Bytes would go
    // into the descriptor for columns that have no LOB unit.
    cmbColLobunit->setCurrentIndex(-1);
    fillCombo(*cmbColDatatype, dataTypesSql);
    // Runs from the end because removing an entry shifts those after it; counting upwards would
    // skip the next one.
    for (int i = cmbColDatatype->count() - 1; i >= 0; --i) {
        if (unsupportedTypes.contains(cmbColDatatype->itemText(i)))
            cmbColDatatype->removeItem(i);
    }
    // The query has no ORDER BY, so the names are sorted here.
    cmbColDatatype->model()->sort(0);
    cmbColDatatype->setCurrentIndex(-1);
}

void frmAddTabCol::setIdentityEnabled(bool enabled)
{
    enable({optColIdentity, txtColInitialValue, txtColIncrement, chkColCacheValue, txtColCacheValue}, enabled);
}

void frmAddTabCol::setFormulaEnabled(bool enabled)
{
    enable({optColFormula, txtColFormula}, enabled);
}

// A new type starts with generation switched off, since the choice made for the previous type may
// not be open to this one.
void frmAddTabCol::on_cmbColDatatype_activated()
{
    const QString type = cmbColDatatype->currentText();
    // Unticking in code does not run the clicked handler, hence the two calls that follow.
    chkColGenerate->setChecked(false);
    setIdentityEnabled(false);
    setFormulaEnabled(false);
    if (fixedSizeTypes.contains(type)) {
        // The type alone fixes the size, so there is nothing to enter; the disabled check boxes
        // are then reported as " N ".
        enable({txtColLength, cmbColLobunit, txtColPrecision, txtColScale, chkColLog, chkColCompact, chkColBitData},
               false);
        chkColGenerate->setEnabled(true);
    } else if (lobTypes.contains(type)) {
        enable({txtColLength, cmbColLobunit, chkColLog, chkColCompact, chkColNullable, chkColDefault}, true);
        chkColGenerate->setEnabled(false);
    } else if (characterTypes.contains(type)) {
        enable({txtColLength, chkColBitData}, true);
        // LONG VARCHAR is in neither identityTypes nor formulaOnlyTypes, so Generate would have
        // nothing to offer for it.
        chkColGenerate->setEnabled(type != QLatin1String("LONG VARCHAR"));
    }
}

void frmAddTabCol::on_chkColGenerate_clicked()
{
    const QString type = cmbColDatatype->currentText();
    if (!chkColGenerate->isChecked()) {
        enable({chkColNullable, chkColDefault}, true);
        setIdentityEnabled(false);
        setFormulaEnabled(false);
        return;
    }
    // A generated column takes neither a default nor nulls. Both ticks are cleared, and disabling
    // the boxes makes the descriptor say NOT NULL and leave the default as a dash.
    chkColNullable->setChecked(false);
    chkColDefault->setChecked(false);
    enable({chkColNullable, chkColDefault}, false);
    // INTEGER opens both the identity and the formula inputs, VARCHAR only the formula.
    if (identityTypes.contains(type)) {
        setIdentityEnabled(true);
        setFormulaEnabled(true);
    } else if (formulaOnlyTypes.contains(type)) {
        setIdentityEnabled(false);
        setFormulaEnabled(true);
    }
}

void frmAddTabCol::on_optColFormula_clicked()
{
    enable({txtColInitialValue, txtColIncrement, txtColCacheValue}, false);
}

// Builds the descriptor by position. The first twelve fields describe the column, with a dash or a
// marker where nothing applies, so that later fields keep their places. An INTEGER column named ID
// with nothing else entered gives "ID|INTEGER|-|-|-|-| N | N | N |0|-|-|-|-|-|-|-|-|".
void frmAddTabCol::on_cmdColOK_clicked()
{
    QStringList fields = {txtColColName->text(),
                          cmbColDatatype->currentText(),
                          orDash(txtColLength->text()),
                          orDash(cmbColLobunit->currentText()),
                          orDash(txtColPrecision->text()),
                          orDash(txtColScale->text()),
                          flag(*chkColLog, QStringLiteral(" N ")),
                          flag(*chkColCompact, QStringLiteral(" N ")),
                          flag(*chkColBitData, QStringLiteral(" N ")),
                          flag(*chkColNullable, QStringLiteral(" NOT NULL ")),
                          chkColDefault->isEnabled() && chkColDefault->isChecked() ? txtColDefault->text()
                                                                                    : QStringLiteral("-"),
                          txtColComment->text().trimmed().isEmpty() ? QStringLiteral("-") : txtColComment->text()};
    const QString dash = QStringLiteral("-");
    if (!chkColGenerate->isEnabled() || !chkColGenerate->isChecked())
        fields << dash << dash << dash << dash << dash << dash;
    else if (optColIdentity->isChecked())
        fields << txtColInitialValue->text() << txtColIncrement->text()
               << (chkColCacheValue->isChecked() ? txtColCacheValue->text() : QStringLiteral(" NOCACHE ")) << dash
               << dash << QStringLiteral("I");
    else if (optColFormula->isChecked())
        fields << dash << dash << dash << dash << txtColFormula->text() << QStringLiteral("F");
    QString descriptor;
    // Every field is followed by a bar, the last one included.
    for (const QString& field : fields)
        descriptor += field + u'|';
    // Stored before accept, so the descriptor is in place as soon as the opener learns that the
    // dialog closed.
    setStr(descriptor);
    accept();
}

frmSetIntegrity::frmSetIntegrity(QWidget* parent)
    : CreateDialog(QStringLiteral("frmSetIntegrity"), tr("Set Integrity"), parent)
    , lblSourceTable(named(new QLabel(this), QStringLiteral("lblSourceTable")))
    , optSetInt{named(new QRadioButton(tr("Off")), QStringLiteral("optSetInt0")),
                named(new QRadioButton(tr("On without checking ")), QStringLiteral("optSetInt1")),
                named(new QRadioButton(tr("On with checking")), QStringLiteral("optSetInt2"))}
    , chkOn{named(new QCheckBox(tr("Referential constraints")), QStringLiteral("chkOn0")),
            named(new QCheckBox(tr("Check constraint")), QStringLiteral("chkOn1")),
            named(new QCheckBox(tr("Summary")), QStringLiteral("chkOn2")),
            named(new QCheckBox(tr("Generated column")), QStringLiteral("chkOn3"))}
    , chkForce(named(new QCheckBox(tr("Force generated"), this), QStringLiteral("chkForce")))
    , cmbExcepSchema(named(new QComboBox(this), QStringLiteral("cmbExcepSchema")))
    , cmbExcepTable(named(new QComboBox(this), QStringLiteral("cmbExcepTable")))
{
    auto* modes = new QGroupBox(this);
    auto* modesLayout = new QVBoxLayout(modes);
    for (QRadioButton* option : optSetInt) {
        modesLayout->addWidget(option);
        connect(option, &QRadioButton::clicked, this, &frmSetIntegrity::updateStates);
    }
    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    for (QCheckBox* box : chkOn) {
        kindsLayout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &frmSetIntegrity::updateStates);
    }
    auto* form = new QFormLayout;
    form->addRow(chkForce);
    form->addRow(tr("Exception table schema"), cmbExcepSchema);
    form->addRow(tr("Exception table name"), cmbExcepTable);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSourceTable);
    layout->addWidget(modes);
    layout->addWidget(kinds);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(QStringLiteral("cmdIntOK"), QStringLiteral("cmdIntCancel")));
    // okCancelRow returns only the row, so the OK button is looked up by the name just given to
    // it. This has to come before updateStates, which uses the pointer.
    cmdIntOK = findChild<QPushButton*>(QStringLiteral("cmdIntOK"));
    // Setting the option in code emits no clicked signal, so updateStates is called by hand to
    // bring the controls in line with Off.
    optSetInt[0]->setChecked(true);
    updateStates();
    connect(cmbExcepSchema, &QComboBox::activated, this, &frmSetIntegrity::on_cmbExcepSchema_activated);
}

// Keeps the base behaviour, because buildStatement reads the table back through str, and shows the
// name as well. The label has no table name until the opener calls this.
void frmSetIntegrity::setStr(const QString& table)
{
    CreateDialog::setStr(table);
    lblSourceTable->setText(tr("Source Table: ") + table);
}

void frmSetIntegrity::load()
{
    fillCombo(*cmbExcepSchema, schemasSql);
    // Catalog names can come padded with blanks. The trimmed text is what later goes into the
    // table query and into the statement.
    for (int i = 0; i < cmbExcepSchema->count(); ++i)
        cmbExcepSchema->setItemText(i, cmbExcepSchema->itemText(i).trimmed());
}

void frmSetIntegrity::on_cmbExcepSchema_activated(int index)
{
    // Replaces the tables of the previously chosen schema and leaves none selected, so a table
    // cannot stay paired with the wrong schema.
    fillCombo(*cmbExcepTable, tablesSql, {{QStringLiteral("creator"), cmbExcepSchema->itemText(index)}});
}

// The kinds of constraint belong to the mode without checking, the force and exception inputs to
// the mode with checking, and Off uses neither. Ticks survive a change of mode, but buildStatement
// reads each group only in its own mode.
void frmSetIntegrity::updateStates()
{
    const bool unchecked = optSetInt[1]->isChecked();
    const bool checked = optSetInt[2]->isChecked();
    for (QCheckBox* box : chkOn)
        box->setEnabled(unchecked);
    enable({chkForce, cmbExcepSchema, cmbExcepTable}, checked);
    const bool anyKind = std::any_of(chkOn.begin(), chkOn.end(), [](const QCheckBox* box) { return box->isChecked(); });
    // Without checking, the statement must name at least one kind, so OK waits for a tick; the
    // other two modes need none.
    cmdIntOK->setEnabled(!unchecked || anyKind);
}

std::optional<QString> frmSetIntegrity::buildStatement()
{
    // The name counts as stored, not typed, so its case is taken as the opener gave it.
    const QString table = sqlQualifiedName(str(), tr("table"), NameCase::Stored);
    const QString head = QStringLiteral("SET CONSTRAINTS FOR ") + table;
    if (optSetInt[1]->isChecked()) {
        // In the order of chkOn, which is read with the same index. The last entry has no comma
        // because nothing can follow it.
        static const std::array<const char*, 4> kinds = {" FOREIGN KEY, ", " CHECK, ", " SUMMARY, ",
                                                         " GENERATED COLUMN "};
        QString list;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (chkOn[i]->isChecked())
                list += QLatin1String(kinds[i]);
        }
        // Ticking the first two kinds gives " FOREIGN KEY,  CHECK, ", and dropping the last two
        // characters removes the dangling comma. With GENERATED COLUMN ticked the list ends
        // without a comma and stays as it is.
        if (list.endsWith(QLatin1String(", ")))
            list = list.chopped(2) + u' ';
        return head + list + QStringLiteral(" IMMEDIATE UNCHECKED ");
    }
    if (optSetInt[2]->isChecked()) {
        QString sql = head + QStringLiteral(" IMMEDIATE CHECKED");
        if (chkForce->isChecked())
            sql += QStringLiteral(" FORCE GENERATED ");
        // The exception table needs both names; with only a schema chosen the clause is left out
        // and the check runs without it. Neither combo is editable, so pickedName finds the text
        // in the list and treats it as stored.
        if (!cmbExcepSchema->currentText().isEmpty() && !cmbExcepTable->currentText().isEmpty())
            sql += QStringLiteral(" FOR EXCEPTION IN ") + table + QStringLiteral(" USE ")
                   + pickedName(*cmbExcepSchema, tr("exception table schema")) + u'.'
                   + pickedName(*cmbExcepTable, tr("exception table name"));
        return sql;
    }
    // Reached when neither of the other modes is chosen, which is also how the dialog opens.
    return head + QStringLiteral(" OFF ");
}

} // namespace ddl
