// SPDX-License-Identifier: GPL-3.0-or-later
#include "Db2TablespaceDialogs.h"

#include "DialogSql.h"
#include "core/ErrorText.h"
#include "db/Recordset.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Builds the dialogs that create and alter a DB2 tablespace, each turning its boxes into one SQL
// statement. A shared base constructor makes the widgets and the layout; the two subclasses adjust
// them and supply load() and buildStatement(). Both fill the buffer pool list through popCmb(),
// and the alter dialog then reads the tablespace named by str() into the boxes, so that name has
// to be set before load() runs. buildStatement() reads the boxes afresh, sending names, integers
// and strings through the sql helpers and the two decimal rates through decimal().
const QString bufferPoolsSql = QStringLiteral("SELECT BPNAME FROM SYSCAT.BUFFERPOOLS");
// SYSCAT.TABLESPACES holds just the id of the buffer pool, so the join brings in the name that the
// dialog shows and writes back.
const QString tablespaceSql = QStringLiteral(
    "SELECT a.*, b.BPNAME from SYSCAT.TABLESPACES a, SYSCAT.BUFFERPOOLS b where a.BUFFERPOOLID = b.BUFFERPOOLID and "
    "a.TBSPACE = :tbspace");

// A value box with its unit after it.
QHBoxLayout* withUnit(QLineEdit* box, const QString& unit)
{
    // The row has no parent yet: the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(new QLabel(unit));
    return row;
}

// Reads row 0 without a check, so the caller must have tested rowCount() first.
QString fieldText(const db::Recordset& rs, const QString& field)
{
    return Module1::valueText(rs.value(0, field));
}

} // namespace

// The order of optTbspType is a contract: index 1 is Regular to the other methods, and
// frmTableSpace::buildStatement() picks the SQL keyword by index. The name of the System option is
// a parameter because frmAlterTbsp gives optTbspMngSpace1 to a button of its own.
Db2TablespaceDialog::Db2TablespaceDialog(const QString& name, const QString& title, const QString& okName,
                                         const QString& cancelName, const QString& systemOptionName, QWidget* parent)
    : CreateDialog(name, title, parent)
    , txtTbspName(named(new QLineEdit(this), QStringLiteral("txtTbspName")))
    , optTbspType{named(new QRadioButton(tr("Long")), QStringLiteral("optTbspType0")),
                  named(new QRadioButton(tr("Regular")), QStringLiteral("optTbspType1")),
                  named(new QRadioButton(tr("Temp - System")), QStringLiteral("optTbspType2")),
                  named(new QRadioButton(tr("Temp - User")), QStringLiteral("optTbspType3"))}
    , optDatabase(named(new QRadioButton(tr("Database")), QStringLiteral("optTbspMngSpace0")))
    , optSystem(named(new QRadioButton(tr("System")), systemOptionName))
    , txtPage(named(new QLineEdit, QStringLiteral("txtPage")))
    , txtExtent(named(new QLineEdit, QStringLiteral("txtExtent")))
    , txtPrefetch(named(new QLineEdit, QStringLiteral("txtPrefetch")))
    , txtTransfer(named(new QLineEdit, QStringLiteral("txtTransfer")))
    , txtOverhead(named(new QLineEdit, QStringLiteral("txtOverhead")))
    , cmbTbspBPool(named(new QComboBox(this), QStringLiteral("cmbTbspBPool")))
    , txtContainer(named(new QLineEdit(this), QStringLiteral("txtContainer")))
    , txtFileSize(named(new QLineEdit(this), QStringLiteral("txtFileSize")))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* head = new QFormLayout;
    head->addRow(tr("Tablespace Name"), txtTbspName);

    // Radio buttons exclude each other within one parent widget, so type and management each need
    // their own group box. In a shared parent, picking a type would clear the management choice.
    auto* type = new QGroupBox(tr("Tablespace Type"), this);
    auto* typeLayout = new QVBoxLayout(type);
    for (QRadioButton* option : optTbspType)
        typeLayout->addWidget(option);
    auto* manage = new QGroupBox(tr("Manage Space"), this);
    auto* manageLayout = new QVBoxLayout(manage);
    manageLayout->addWidget(optDatabase);
    manageLayout->addWidget(optSystem);

    auto* sizes = new QGroupBox(tr("Sizes"), this);
    auto* sizesForm = new QFormLayout(sizes);
    sizesForm->addRow(tr("Page"), withUnit(txtPage, tr("KB")));
    sizesForm->addRow(tr("Extent"), withUnit(txtExtent, tr("4KB Pg")));
    sizesForm->addRow(tr("Prefetch"), withUnit(txtPrefetch, tr("4KB Pg")));
    auto* other = new QGroupBox(tr("Other"), this);
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(tr("Transfer"), withUnit(txtTransfer, tr("ms")));
    otherForm->addRow(tr("Overhead"), withUnit(txtOverhead, tr("ms")));

    auto* frames = new QGridLayout;
    frames->addWidget(type, 0, 0);
    frames->addWidget(manage, 0, 1);
    frames->addWidget(sizes, 1, 0);
    frames->addWidget(other, 1, 1);

    auto* tail = new QFormLayout;
    tail->addRow(tr("Buffer Pool"), cmbTbspBPool);
    tail->addRow(tr("Container (File)"), txtContainer);
    // The empty label keeps the size box aligned under the container file it belongs to.
    tail->addRow(QString(), withUnit(txtFileSize, tr("KByte")));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(frames);
    layout->addLayout(tail);
    // The button row has to stay last: frmAlterTbsp inserts its extra option at count() - 1 to
    // land just above it.
    layout->addLayout(okCancelRow(okName, cancelName));
}

// Swallowing the failure works because both subclasses make the combo box editable; a subclass
// that did not would leave the user without a way to name a pool.
void Db2TablespaceDialog::popCmb()
{
    try {
        if (!connection())
            return;
        Module1::popCombo(bufferPoolsSql, *cmbTbspBPool, connection());
        cmbTbspBPool->setCurrentIndex(cmbTbspBPool->count() > 0 ? 0 : -1);
    } catch (const std::exception&) {
        // The list is only a convenience: the pool can be typed.
    }
}

frmTableSpace::frmTableSpace(QWidget* parent)
    : Db2TablespaceDialog(QStringLiteral("frmTableSpace"), tr("Tablespace"), QStringLiteral("OKButton"),
                          QStringLiteral("CancelButton"), QStringLiteral("optTbspMngSpace1"), parent)
{
    cmbTbspBPool->setEditable(true);
    // clicked comes from the user and not from setChecked(), so code that checks a type itself
    // would have to call the handler too.
    for (QRadioButton* option : optTbspType)
        connect(option, &QRadioButton::clicked, this, &frmTableSpace::on_optTbspType_clicked);
}

void frmTableSpace::load()
{
    popCmb();
}

void frmTableSpace::on_optTbspType_clicked()
{
    optDatabase->setEnabled(true);
    optSystem->setEnabled(!optTbspType[1]->isChecked());
}

namespace {

// Overhead and transfer rate are milliseconds with decimals.
QString decimal(const QLineEdit& box, const QString& what)
{
    // Takes 24 or 12.67, but not an empty box, a sign, ".5", "5.", an exponent or a decimal comma.
    // The result goes into the statement unquoted, so this pattern decides what can get there.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = box.text().trimmed();
    if (!number.match(trimmed).hasMatch())
        throw Refusal(QCoreApplication::translate("ddl::Db2TablespaceDialog", "%1 must be a number.").arg(what));
    // The text is returned rather than a converted double, so the digits reach the statement as
    // typed.
    return trimmed;
}

} // namespace

std::optional<QString> frmTableSpace::buildStatement()
{
    // Matched to optTbspType by index, so the two lists must be reordered together.
    static const std::array<const char*, 4> types = {"Long", "Regular", "SYSTEM TEMPORARY", "USER TEMPORARY"};
    QString type;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (optTbspType[i]->isChecked())
            type = QLatin1String(types[i]);
    }
    QString management;
    if (optDatabase->isChecked())
        management = QStringLiteral(" DATABASE ");
    else if (optSystem->isChecked())
        management = QStringLiteral(" SYSTEM ");
    // Page and file size are in kilobytes: 4 and 1000 give "PAGESIZE 4 K" and "1000K". Extent and
    // prefetch carry no unit and so count pages. The fragments bring their own blanks, and doubled
    // ones make no difference to SQL.
    return QStringLiteral("CREATE ") + type + QStringLiteral(" TABLESPACE ")
           + sqlName(txtTbspName->text(), tr("tablespace name")) + QStringLiteral(" PAGESIZE ")
           + sqlInteger(txtPage->text(), tr("Page")) + QStringLiteral(" K ") + QStringLiteral(" MANAGED BY ") + management
           + QStringLiteral(" USING (FILE ") + sqlString(txtContainer->text()) + u' '
           + sqlInteger(txtFileSize->text(), tr("File size")) + QStringLiteral("K ) EXTENTSIZE ")
           + sqlInteger(txtExtent->text(), tr("Extent")) + QStringLiteral(" OVERHEAD ")
           + decimal(*txtOverhead, tr("Overhead")) + QStringLiteral(" PREFETCHSIZE ")
           + sqlInteger(txtPrefetch->text(), tr("Prefetch")) + QStringLiteral(" TRANSFERRATE ")
           + decimal(*txtTransfer, tr("Transfer")) + QStringLiteral(" BUFFERPOOL ")
           + pickedName(*cmbTbspBPool, tr("buffer pool"));
}

frmAlterTbsp::frmAlterTbsp(QWidget* parent)
    : Db2TablespaceDialog(QStringLiteral("frmAlterTbsp"), tr("Alter Tablespace"), QStringLiteral("cmdOKButton"),
                          QStringLiteral("cmdCancelButton"), QStringLiteral("optTbspMngSpace2"), parent)
{
    // The box is for display; buildStatement() takes the name from str().
    txtTbspName->setReadOnly(true);
    cmbTbspBPool->setEditable(true);
    // The management of an existing tablespace is shown, not chosen, in the frame; this one
    // stands apart below it.
    auto* systemBelow = named(new QRadioButton(tr("System"), this), QStringLiteral("optTbspMngSpace1"));
    if (auto* top = qobject_cast<QVBoxLayout*>(layout()))
        top->insertWidget(top->count() - 1, systemBelow);
}

void frmAlterTbsp::load()
{
    // Locked before the query, so the options stay locked even if it fails. setChecked() still
    // works on a disabled button, which lets loadTablespace() mark the current settings.
    for (QRadioButton* option : optTbspType)
        option->setEnabled(false);
    optDatabase->setEnabled(false);
    optSystem->setEnabled(false);
    // popCmb() must come first: it selects the first pool in the list, and loadTablespace() then
    // puts the tablespace's own pool in its place. The other way round, the box would show the
    // wrong pool and the statement would assign it.
    popCmb();
    loadTablespace();
}

// Without a connection or a matching row the boxes stay as they are and no message appears; an
// exception is shown to the user.
void frmAlterTbsp::loadTablespace()
{
    try {
        if (!connection())
            return;
        const auto rs = Module1::openQuery(tablespaceSql, connection(), {{QStringLiteral("tbspace"), str()}});
        if (rs->rowCount() == 0)
            return;
        txtTbspName->setText(fieldText(*rs, QStringLiteral("TBSPACE")));
        txtExtent->setText(fieldText(*rs, QStringLiteral("EXTENTSIZE")));
        txtOverhead->setText(fieldText(*rs, QStringLiteral("OVERHEAD")));
        txtPrefetch->setText(fieldText(*rs, QStringLiteral("PREFETCHSIZE")));
        txtTransfer->setText(fieldText(*rs, QStringLiteral("TRANSFERRATE")));
        // The catalog gives the page size in bytes and the box shows kilobytes, so 8192 becomes 8.
        txtPage->setText(QString::number(rs->value(0, QStringLiteral("PAGESIZE")).toLongLong() / 1024));
        // In an editable combo box this sets the text itself, so the pool appears even when
        // popCmb() could not list it.
        cmbTbspBPool->setCurrentText(fieldText(*rs, QStringLiteral("BPNAME")));
        if (fieldText(*rs, QStringLiteral("TBSPACETYPE")) == QLatin1String("D"))
            optDatabase->setChecked(true);
        if (fieldText(*rs, QStringLiteral("DATATYPE")) == QLatin1String("A"))
            optTbspType[1]->setChecked(true);
    } catch (const std::exception& error) {
        showMessage(Module1::errorText(error));
    }
}

std::optional<QString> frmAlterTbsp::buildStatement()
{
    // The statement is built around adding a container, so a blank one gives an empty string, not
    // std::nullopt, before the number boxes are checked.
    if (txtContainer->text().trimmed().isEmpty())
        return QString();
    // str() is the key loadTablespace() queried with, already in the catalog's spelling, hence
    // NameCase::Stored; the create dialog passes typed text without it. Prefetch, the rates and
    // the pool are written even if unchanged, while Page and Extent are left out.
    return QStringLiteral("Alter tablespace ") + sqlName(str(), tr("tablespace name"), NameCase::Stored)
           + QStringLiteral(" ADD (FILE ") + sqlString(txtContainer->text()) + u' '
           + sqlInteger(txtFileSize->text(), tr("File size")) + QStringLiteral(" K ) PREFETCHSIZE ")
           + sqlInteger(txtPrefetch->text(), tr("Prefetch")) + QStringLiteral(" OVERHEAD ")
           + decimal(*txtOverhead, tr("Overhead")) + QStringLiteral(" TRANSFERRATE ") + decimal(*txtTransfer, tr("Transfer"))
           + QStringLiteral(" BUFFERPOOL ") + pickedName(*cmbTbspBPool, tr("buffer pool"));
}

} // namespace ddl
