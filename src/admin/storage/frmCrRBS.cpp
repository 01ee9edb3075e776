// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmCrRBS.h"

#include "admin/storage/StorageSupport.h"
#include "core/FillRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Collects the parts of a CREATE ROLLBACK SEGMENT statement and runs it on the dialog's
// connection. buildControls sets the default sizes and load reads the tablespace names; setDbc and
// showEvent share m_loaded, so the list is read once per change of connection, and not while the
// dialog is hidden. On OK, buildStatement turns the controls into text, a note about undo
// management appears, pending work is confirmed and the statement is executed. Bad input and
// failures end in one error box with the dialog still open.
const QString dialogTitle = QStringLiteral("Create Rollback Segment");
const QString unlimited = QStringLiteral("UNLIMITED");
const QString aumNote = QStringLiteral(
    "Note:  If you running your database in AUM mode, you would need to suppress error generation by setting "
    "UNDO_SUPPRESS_ERROR = TRUE parameter; OR undo management may need to be set to manual");

QLineEdit* lineEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// Each entry must begin with the letter that the size clause takes, because unitLetter cuts the
// chosen text to its first character. The list is not editable, so setCurrentText picks a matching
// entry and changes nothing for a text that is not listed.
QComboBox* unitList(const QString& name, const QString& unit, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({QStringLiteral("KB"), QStringLiteral("MB")});
    combo->setCurrentText(unit);
    return combo;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// A box that is switched off shows the button face behind its text.
void setBoxEnabled(QLineEdit& box, bool enabled)
{
    box.setEnabled(enabled);
    box.setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
}

// Returns the trimmed text rather than a number, so a long value cannot overflow an integer type
// on its way into the statement. The caption passed as what starts the message, which tells the
// user which box to correct.
QString wholeNumber(const QLineEdit& box, const QString& what)
{
    const QString text = box.text().trimmed();
    if (!admin::isWholeNumber(text))
        throw std::invalid_argument((what + QStringLiteral(" must be a whole number.")).toStdString());
    return text;
}

// "K" or "M" from "KB" or "MB".
QString unitLetter(const QComboBox& combo)
{
    return combo.currentText().left(1);
}

} // namespace

frmCrRBS::frmCrRBS(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmCrRBS"));
    setWindowTitle(dialogTitle);
    buildControls();
}

void frmCrRBS::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtSegmentName = lineEdit(QStringLiteral("txtSegmentName"), {}, this);
    chkPublic = checkBox(QStringLiteral("chkPublic"), QStringLiteral("PUBLIC"), this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(txtSegmentName, 1);
    nameRow->addWidget(chkPublic);
    form->addRow(QStringLiteral("RollbackSegment Name"), nameRow);
    cmbTbsp = new QComboBox(this);
    cmbTbsp->setObjectName(QStringLiteral("cmbTbsp"));
    form->addRow(QStringLiteral("Select Tablespace"), cmbTbsp);
    layout->addLayout(form);

    auto* storage = new QGroupBox(QStringLiteral("Storage"), this);
    auto* storageForm = new QFormLayout(storage);
    // The row is created without a parent; the form layout takes ownership when addRow receives
    // it.
    const auto sizeRow = [](QLineEdit* box, QComboBox* unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(unit);
        return row;
    };
    txtInitialSize = lineEdit(QStringLiteral("txtInitialSize"), QStringLiteral("1024"), storage);
    cmbInitial = unitList(QStringLiteral("cmbInitial"), QStringLiteral("KB"), storage);
    storageForm->addRow(QStringLiteral("Initial Size"), sizeRow(txtInitialSize, cmbInitial));
    txtNextSize = lineEdit(QStringLiteral("txtNextSize"), QStringLiteral("1024"), storage);
    cmbNext = unitList(QStringLiteral("cmbNext"), QStringLiteral("KB"), storage);
    storageForm->addRow(QStringLiteral("Next Size"), sizeRow(txtNextSize, cmbNext));
    txtInitialExtent = lineEdit(QStringLiteral("txtInitialExtent"), QStringLiteral("1"), storage);
    storageForm->addRow(QStringLiteral("Initial Extents"), txtInitialExtent);
    txtMaxExtents = lineEdit(QStringLiteral("txtMaxExtents"), QStringLiteral("1000"), storage);
    chkMaxExtents = checkBox(QStringLiteral("chkMaxExtents"), unlimited, storage);
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(txtMaxExtents, 1);
    maxRow->addWidget(chkMaxExtents);
    storageForm->addRow(QStringLiteral("Max Extents"), maxRow);
    auto* optimal = new QGroupBox(QStringLiteral("Optimal Size"), storage);
    auto* optimalRow = new QHBoxLayout(optimal);
    chkOptimalSize = checkBox(QStringLiteral("chkOptimalSize"), QStringLiteral("None"), optimal);
    txtOptimalSize = lineEdit(QStringLiteral("txtOptimalSize"), QStringLiteral("256"), optimal);
    cmbOptimalSize = unitList(QStringLiteral("cmbOptimalSize"), QStringLiteral("MB"), optimal);
    optimalRow->addWidget(chkOptimalSize);
    optimalRow->addWidget(txtOptimalSize, 1);
    optimalRow->addWidget(cmbOptimalSize);
    storageForm->addRow(optimal);
    layout->addWidget(storage);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's clicks, not from setChecked. Code that ticks one of
    // these boxes must therefore also update the text box that belongs to it.
    connect(chkMaxExtents, &QCheckBox::clicked, this, &frmCrRBS::onMaxExtentsClicked);
    connect(chkOptimalSize, &QCheckBox::clicked, this, &frmCrRBS::onOptimalSizeClicked);
    connect(cmdOK, &QPushButton::clicked, this, &frmCrRBS::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCrRBS::setDbc(const db::ConnectionPtr& dbd)
{
    // Compare before the base class takes the new connection, since afterwards there would be no
    // old one left to compare with.
    const bool another = dbd != connection();
    ToolDialog::setDbc(dbd);
    // Nothing is to be done for the same connection, nor before the first load, because showEvent
    // will then read the list from whichever connection is set by that time.
    if (!another || !m_loaded)
        return;
    // The list is the old connection's: read it now when shown, else at the next show.
    m_loaded = isVisible();
    if (m_loaded)
        load();
}

void frmCrRBS::showEvent(QShowEvent* event)
{
    ToolDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the read, so a load that fails is reported once and not repeated at each later
    // show. A change of connection makes the list due again.
    m_loaded = true;
    load();
}

void frmCrRBS::load()
{
    try {
        Module1::popCombo(QStringLiteral("SELECT tablespace_name from SYS.DBA_TABLESPACES order by 1 ASC"), *cmbTbsp,
                          connection());
        // Filling a combo box can leave its first entry selected. Clearing the choice keeps the
        // first tablespace in the alphabet from looking like the user's pick.
        cmbTbsp->setCurrentIndex(-1);
        // The units go back to the defaults of buildControls on each load, while the numbers in
        // the boxes stay as typed.
        cmbOptimalSize->setCurrentText(QStringLiteral("MB"));
        cmbInitial->setCurrentText(QStringLiteral("KB"));
        cmbNext->setCurrentText(QStringLiteral("KB"));
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}

void frmCrRBS::onMaxExtentsClicked(bool checked)
{
    // Unticking leaves "UNLIMITED" in the box until the user types a number.
    if (checked)
        txtMaxExtents->setText(unlimited);
    // A disabled box keeps its text, and that text is what buildStatement reads. The tick itself
    // is not consulted there, so the box has to hold the word while it is ticked.
    setBoxEnabled(*txtMaxExtents, !checked);
}

void frmCrRBS::onOptimalSizeClicked(bool checked)
{
    // Only the number is switched off. The unit list stays usable, but buildStatement uses neither
    // of them while None is ticked.
    setBoxEnabled(*txtOptimalSize, !checked);
}

// Checks the values from top to bottom and stops at the first bad one, so the user sees one
// message at a time. With the name RB1 and the default sizes, the storage part reads INITIAL 1024
// K, NEXT 1024 K, MINEXTENTS 1, MAXEXTENTS 1000, OPTIMAL 256 M.
QString frmCrRBS::buildStatement() const
{
    const QString name = txtSegmentName->text().trimmed();
    // The name goes into the statement exactly as typed, since DDL takes no bind values for names.
    // This check keeps it a single name: RB 1 is refused for its blank, while the same text in
    // double quotes passes with its quotes.
    if (!admin::isOracleIdentifier(name))
        throw std::invalid_argument("The rollback segment name must be a valid Oracle identifier.");
    const QString initialSize = wholeNumber(*txtInitialSize, QStringLiteral("Initial Size"));
    const QString nextSize = wholeNumber(*txtNextSize, QStringLiteral("Next Size"));
    const QString initialExtents = wholeNumber(*txtInitialExtent, QStringLiteral("Initial Extents"));
    QString maxExtents = txtMaxExtents->text().trimmed();
    // The word is accepted in any case and written in capitals. It can be in the box without a
    // tick, either typed by hand or left over after unticking.
    if (maxExtents.compare(unlimited, Qt::CaseInsensitive) == 0)
        maxExtents = unlimited;
    else if (!admin::isWholeNumber(maxExtents))
        throw std::invalid_argument("Max Extents must be a whole number or UNLIMITED.");
    // With None ticked the clause is left out and its box is not checked, so a leftover bad number
    // there cannot block the statement.
    QString optimalPart;
    if (!chkOptimalSize->isChecked())
        optimalPart = QStringLiteral(" OPTIMAL ") + wholeNumber(*txtOptimalSize, QStringLiteral("Optimal Size"))
            + QLatin1Char(' ') + unitLetter(*cmbOptimalSize);
    // The tablespace comes from the dictionary list; quoting keeps an unusual name one name.
    const QString tablespace = cmbTbsp->currentText();
    const QString tablespaceSql = tablespace.isEmpty() ? QString() : Module1::quoteIdentifier(tablespace);

    return QStringLiteral("CREATE ") + (chkPublic->isChecked() ? QStringLiteral("PUBLIC") : QString())
        + QStringLiteral(" ROLLBACK SEGMENT ") + name + QStringLiteral(" TABLESPACE ") + tablespaceSql
        + QStringLiteral(" STORAGE ( INITIAL ") + initialSize + QLatin1Char(' ') + unitLetter(*cmbInitial)
        + QStringLiteral("  NEXT  ") + nextSize + QLatin1Char(' ') + unitLetter(*cmbNext)
        + QStringLiteral("  MINEXTENTS  ") + initialExtents + QStringLiteral("  MAXEXTENTS ") + maxExtents
        + QStringLiteral("  ") + optimalPart + QLatin1Char(')');
}

void frmCrRBS::onOk()
{
    try {
        QString statement;
        {
            // This scope ends before the note is shown, so the user answers the message with the
            // normal pointer. Building the statement first also means that bad input is reported
            // without showing the note.
            admin::WaitCursor wait;
            statement = buildStatement();
        }
        platform::ui::msgBox(this, aumNote, platform::ui::Buttons::Ok, platform::ui::Icon::Information, dialogTitle);
        {
            admin::WaitCursor wait;
            // Test the pointer before confirmPendingWork and execute use it; a missing connection
            // thus becomes an ordinary message.
            if (!connection())
                throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
            // Oracle commits the open transaction when it runs DDL, so the user must agree before
            // other uncommitted work is made permanent. A refusal leaves the dialog open with
            // nothing executed.
            if (!Module1::confirmPendingWork(connection(), QStringLiteral("creating the rollback segment"), this))
                return;
            connection()->execute(statement);
        }
        // Reached only when execute has returned without throwing, so an accepted result tells the
        // caller that the statement ran.
        accept();
    } catch (const std::exception& e) {
        // The dialog stays open with what the user entered, to correct and try again.
        admin::showErrorBox(this, e);
    }
}
