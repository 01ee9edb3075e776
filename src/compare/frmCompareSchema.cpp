// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCompareSchema.h"

#include "compare/SchemaComparison.h"
#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/StoppedAction.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Lets the user pick two connections and one owner under each, runs the ticked comparisons between
// them and shows their joined text. Picking an entry in a connection list stores that slot's
// connection and refills the tree on the same side. Start then reads the stored connections, the
// owner selected in each tree and the check boxes, so a connection has to be picked before an
// owner can be. Comparisons run one after another in a fixed order, and their text reaches the
// Results tab in one piece at the end. A stop by the user keeps what was gathered up to then.
const char* const ownerQuery =
    "SELECT distinct owner from sys.all_objects where owner not in ('SYS','SYSTEM') order by 1 asc";
const QString messageTitle = QStringLiteral("Tavik Compare Schema");

template <typename T>
T* named(T* widget, const char* name)
{
    // The object name is what findChild and style sheets look up, so callers pass the member's own
    // name.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = named(new QCheckBox(caption, parent), name);
    // Ticked at the start, so a run without any changes to the options makes every comparison.
    box->setChecked(true);
    return box;
}

// The slot an item text names: the digits before its first colon.
int slotOf(const QString& itemText)
{
    // "3:ORCL" gives 3, and "2:host:1521" gives 2 because only the first colon counts. Text that
    // is empty or does not start with a number gives 0, which is no valid slot.
    return itemText.section(QLatin1Char(':'), 0, 0).toInt();
}

// The owner chosen in a tree; empty when none is, or when it is the root "All".
QString chosenSchema(const QTreeWidget* tree)
{
    // An item can stay current after it has been deselected, so both states are tested; otherwise
    // an owner no longer highlighted would still be compared.
    const QTreeWidgetItem* item = tree->currentItem();
    if (!item || !item->isSelected() || item->text(0) == QLatin1String("All"))
        return {};
    return item->text(0);
}

} // namespace

frmCompareSchema::frmCompareSchema(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmCompareSchema"));
    setWindowTitle(QStringLiteral("Compare Schema"));
    buildControls();
}

void frmCompareSchema::buildControls()
{
    tbrCompareSchema = named(new QToolBar(this), "tbrCompareSchema");
    QAction* start = tbrCompareSchema->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QString());
    start->setToolTip(QStringLiteral("Start Schema Compare"));
    QAction* close = tbrCompareSchema->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    close->setToolTip(QStringLiteral("Close"));
    // The indexes must match the branches in ButtonClick, which is public and takes the same
    // numbers from other callers.
    connect(start, &QAction::triggered, this, [this] { ButtonClick(1); });
    connect(close, &QAction::triggered, this, [this] { ButtonClick(2); });

    tbCompareSchema = named(new QTabWidget(this), "tbCompareSchema");
    auto* schemaTab = new QWidget(tbCompareSchema);
    auto* resultsTab = new QWidget(tbCompareSchema);
    tbCompareSchema->addTab(schemaTab, QStringLiteral("Schema"));
    tbCompareSchema->addTab(resultsTab, QStringLiteral("Results"));

    Frame1 = named(new QGroupBox(schemaTab), "Frame1");
    Frame3 = named(new QGroupBox(QStringLiteral("Options"), Frame1), "Frame3");
    Frame4 = named(new QGroupBox(QStringLiteral("Default Option"), Frame3), "Frame4");
    chkDO = checkBox(QStringLiteral("Execute Default Comparisons"), "chkDO", Frame4);
    Label3 = named(new QLabel(QStringLiteral("Get Object Count"), Frame4), "Label3");
    Label4 = named(new QLabel(QStringLiteral("Get Object Count by Object Type"), Frame4), "Label4");
    auto* defaults = new QVBoxLayout(Frame4);
    defaults->addWidget(chkDO);
    for (QLabel* label : {Label3, Label4}) {
        label->setIndent(20);
        defaults->addWidget(label);
    }

    Frame5 = named(new QGroupBox(QStringLiteral("Table Options"), Frame3), "Frame5");
    chkTableAll = checkBox(QStringLiteral("Select All"), "chkTableAll", Frame5);
    chkTabCol = checkBox(QStringLiteral("Compare Tables and Columns"), "chkTabCol", Frame5);
    chkTabColDtl = checkBox(QStringLiteral("Compare Tables and Columns with Details"), "chkTabColDtl", Frame5);
    chkTabCons = checkBox(QStringLiteral("Compare Tables and Constraints"), "chkTabCons", Frame5);
    chkTabIdx = checkBox(QStringLiteral("Compare Tables and Indexes"), "chkTabIdx", Frame5);
    chkTabTrig = checkBox(QStringLiteral("Compare Tables and Triggers"), "chkTabTrig", Frame5);
    chkTabGrant = checkBox(QStringLiteral("Compare Tables and Grants"), "chkTabGrant", Frame5);
    auto* tableOptions = new QVBoxLayout(Frame5);
    tableOptions->addWidget(chkTableAll);
    for (QCheckBox* box : {chkTabCol, chkTabColDtl, chkTabCons, chkTabIdx, chkTabTrig, chkTabGrant}) {
        box->setContentsMargins(20, 0, 0, 0);
        tableOptions->addWidget(box);
    }

    Frame6 = named(new QGroupBox(QStringLiteral("Compare PL/SQL Code"), Frame3), "Frame6");
    chkPLSQLAll = checkBox(QStringLiteral("Select All"), "chkPLSQLAll", Frame6);
    chkCompProcedures = checkBox(QStringLiteral("Compare Procedures"), "chkCompProcedures", Frame6);
    chkCompFunctions = checkBox(QStringLiteral("Compare Functions"), "chkCompFunctions", Frame6);
    chkCompPackages = checkBox(QStringLiteral("Compare Packages"), "chkCompPackages", Frame6);
    auto* codeOptions = new QVBoxLayout(Frame6);
    codeOptions->addWidget(chkPLSQLAll);
    for (QCheckBox* box : {chkCompProcedures, chkCompFunctions, chkCompPackages}) {
        box->setContentsMargins(20, 0, 0, 0);
        codeOptions->addWidget(box);
    }

    auto* options = new QVBoxLayout(Frame3);
    options->addWidget(Frame4);
    options->addWidget(Frame5);
    options->addWidget(Frame6);
    options->addStretch();

    Label1 = named(new QLabel(QStringLiteral("Source Connection"), Frame1), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Destination Connection"), Frame1), "Label2");
    cmbSource = named(new QComboBox(Frame1), "cmbSource");
    cmbDest = named(new QComboBox(Frame1), "cmbDest");
    tvSource = named(new QTreeWidget(Frame1), "tvSource");
    tvDestination = named(new QTreeWidget(Frame1), "tvDestination");
    // Each tree is one root with owners below it; a double click on the root must not fold the
    // list away.
    for (QTreeWidget* tree : {tvSource, tvDestination}) {
        tree->setHeaderHidden(true);
        tree->setExpandsOnDoubleClick(false);
    }

    auto* sides = new QGridLayout;
    sides->addWidget(Label1, 0, 0);
    sides->addWidget(Label2, 0, 1);
    sides->addWidget(cmbSource, 1, 0);
    sides->addWidget(cmbDest, 1, 1);
    sides->addWidget(tvSource, 2, 0);
    sides->addWidget(tvDestination, 2, 1);
    auto* frame1Layout = new QHBoxLayout(Frame1);
    frame1Layout->addWidget(Frame3);
    // The stretch of 1 gives extra width to the two connection columns, while the options keep
    // their natural width.
    frame1Layout->addLayout(sides, 1);
    (new QVBoxLayout(schemaTab))->addWidget(Frame1);

    Frame2 = named(new QGroupBox(resultsTab), "Frame2");
    // The report is read, not edited, and is no SQL to colour.
    txtResult = named(new QPlainTextEdit(Frame2), "txtResult");
    txtResult->setReadOnly(true);
    txtResult->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(Frame2))->addWidget(txtResult);
    (new QVBoxLayout(resultsTab))->addWidget(Frame2);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(tbrCompareSchema);
    window->addWidget(tbCompareSchema, 1);

    // activated fires for a choice by the user, not for setCurrentIndex, so filling the lists
    // starts no query. It also fires when the same entry is picked again, which reloads that tree.
    connect(cmbSource, &QComboBox::activated, this, &frmCompareSchema::on_cmbSource_Click);
    connect(cmbDest, &QComboBox::activated, this, &frmCompareSchema::on_cmbDest_Click);
    // clicked is likewise not emitted by setChecked, so only a real click on a "Select All" box
    // changes its group.
    connect(chkTableAll, &QCheckBox::clicked, this, &frmCompareSchema::on_chkTableAll_clicked);
    connect(chkPLSQLAll, &QCheckBox::clicked, this, &frmCompareSchema::on_chkPLSQLAll_clicked);
}

void frmCompareSchema::loadWindow()
{
    loadConnectionCombos();
}

void frmCompareSchema::loadConnectionCombos()
{
    // The cap keeps the loop inside the table: with 3 connections it lists slots 1 to 3, and it
    // never goes past slot 9. Slot 0 is left out because it is never handed out.
    const int count = std::min(int(Module1::connCount), Module1::maxConnections);
    for (int slot = 1; slot <= count; ++slot) {
        // The number before the colon is the only link from the entry back to its slot. slotOf
        // reads it again when the entry is picked, so the two formats must change together.
        const QString item = QString::number(slot) + QLatin1Char(':') + Module1::connTable[std::size_t(slot)].database;
        cmbSource->addItem(item);
        cmbDest->addItem(item);
    }
    // Adding the first item to an empty combo box selects it. Resetting to -1 keeps the box from
    // showing a connection while sourceConn and destConn are still unset.
    cmbSource->setCurrentIndex(-1);
    cmbDest->setCurrentIndex(-1);
}

void frmCompareSchema::on_cmbSource_Click(int index)
{
    const int slot = slotOf(cmbSource->itemText(index));
    // Rejects the 0 that slotOf returns for unreadable text and anything past the table, before
    // the number is used as an array index.
    if (slot < 1 || slot > Module1::maxConnections)
        return;
    // Must be set before the load, which reads the member, and it is kept because startCompare
    // uses the same connection later.
    sourceConn = Module1::connTable[std::size_t(slot)].conn;
    loadSourceSchemas();
}

void frmCompareSchema::on_cmbDest_Click(int index)
{
    const int slot = slotOf(cmbDest->itemText(index));
    // Same bounds as on the source side; on a bad slot the earlier connection and its tree both
    // stay as they were.
    if (slot < 1 || slot > Module1::maxConnections)
        return;
    destConn = Module1::connTable[std::size_t(slot)].conn;
    loadDestSchemas();
}

void frmCompareSchema::loadSourceSchemas()
{
    loadSchemas(tvSource, sourceConn, true);
}

void frmCompareSchema::loadDestSchemas()
{
    loadSchemas(tvDestination, destConn, false);
}

// A failed load leaves the tree empty and says why, so an empty tree is never a mystery.
void frmCompareSchema::loadSchemas(QTreeWidget* tree, const db::ConnectionPtr& connection, bool source)
{
    const widgets::WaitCursor busy;
    // Cleared before anything can fail, so owners of the previously chosen connection never stand
    // under the new one.
    tree->clear();
    try {
        // Thrown inside the try so that a slot without a connection is reported through the same
        // message box as a failed query.
        if (!connection)
            throw db::Error(QStringLiteral("No connection is chosen."));
        const auto owners = connection->openRecordset(QString::fromLatin1(ownerQuery));
        // All rows are fetched first, because the count and the loop below work on the whole
        // result.
        owners->fetchAll();
        if (owners->rowCount() == 0)
            return;
        const int column = owners->fieldIndex(QStringLiteral("owner"));
        // The text "All" is what chosenSchema tests for; renaming the root here alone would let it
        // pass as an owner.
        auto* root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("All")});
        const QIcon icon = style()->standardIcon(source ? QStyle::SP_DirIcon : QStyle::SP_DirLinkIcon);
        for (qsizetype row = 0; row < owners->rowCount(); ++row)
            (new QTreeWidgetItem(root, QStringList{owners->value(row, column).toString()}))->setIcon(0, icon);
        root->setExpanded(true);
    } catch (const std::exception& error) {
        // An error halfway through the rows would otherwise leave a partial list that looks
        // complete.
        tree->clear();
        platform::ui::msgBox(this, Module1::errorText(error), platform::ui::Buttons::Ok, platform::ui::Icon::Critical,
                             windowTitle());
    }
}

void frmCompareSchema::on_chkTableAll_clicked(bool checked)
{
    // Unticking clears the whole group as well. The link runs one way: changing a single box
    // leaves "Select All" as it is, and startCompare reads the single boxes, not this one.
    for (QCheckBox* box : {chkTabCol, chkTabColDtl, chkTabTrig, chkTabIdx, chkTabCons, chkTabGrant})
        box->setChecked(checked);
}

void frmCompareSchema::on_chkPLSQLAll_clicked(bool checked)
{
    for (QCheckBox* box : {chkCompProcedures, chkCompFunctions, chkCompPackages})
        box->setChecked(checked);
}

void frmCompareSchema::ButtonClick(int index)
{
    // Other indexes are ignored.
    if (index == 1)
        startCompare();
    else if (index == 2)
        close();
}

void frmCompareSchema::startCompare()
{
    using platform::ui::Buttons;
    using platform::ui::Icon;
    // Both owners are checked before the old report is touched, so a refused start leaves the last
    // result on screen. The source comes first, so with neither side chosen only its message
    // appears.
    const QString sourceSchema = chosenSchema(tvSource);
    if (sourceSchema.isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Select a source schema"), Buttons::Ok, Icon::Information,
                             messageTitle);
        return;
    }
    const QString destSchema = chosenSchema(tvDestination);
    if (destSchema.isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Select a destination schema"), Buttons::Ok, Icon::Information,
                             messageTitle);
        return;
    }

    using compare::Report;
    // The order here is the order of the blocks in the report. chkDO switches two comparisons at
    // once, and the row with a null box runs every time, so a run with all boxes cleared still
    // makes one comparison. With all of them ticked there are twelve.
    const std::pair<QCheckBox*, Report> runOrder[] = {
        {chkDO, Report::ObjectCount},
        {chkDO, Report::CountByType},
        {nullptr, Report::Objects},
        {chkTabCol, Report::Columns},
        {chkTabColDtl, Report::ColumnDetails},
        {chkTabCons, Report::Constraints},
        {chkTabIdx, Report::Indexes},
        {chkTabTrig, Report::Triggers},
        {chkTabGrant, Report::Grants},
        {chkCompProcedures, Report::Procedures},
        {chkCompFunctions, Report::Functions},
        {chkCompPackages, Report::Packages},
    };
    // Each side carries its connection, the chosen owner and the list entry as shown, such as
    // "2:ORCL".
    const compare::SideSource source{sourceConn, sourceSchema, cmbSource->currentText()};
    const compare::SideSource dest{destConn, destSchema, cmbDest->currentText()};

    // Collected before the first run, so the list is fixed for the whole run and its size can
    // serve as the total in the stop message.
    QList<Report> chosen;
    for (const auto& [box, kind] : runOrder) {
        if (!box || box->isChecked())
            chosen << kind;
    }
    int failures = 0;
    // Holds the position of the interrupted comparison, counted from 0; it stays empty when the
    // loop reaches its end. An optional is needed because 0 is a real position.
    std::optional<qsizetype> stoppedAt;
    {
        // The inner block ends the wait cursor before any of the message boxes below opens.
        const widgets::WaitCursor busy;
        // Emptied first, so that an earlier report is not taken for the result of this run.
        txtResult->setPlainText(QString());
        QString report;
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            compare::ReportBlock block;
            try {
                block = compare::runReport(chosen[i], source, dest);
            } catch (const db::Error& error) {
                // A Stop ends the comparison there; the blocks before it stand.
                if (!error.isCancelled())
                    throw;
                // The interrupted comparison adds nothing, since its block is appended only after
                // runReport has returned.
                stoppedAt = i;
                break;
            }
            // A failed block is appended like the others, because its text is where the report
            // names the failure.
            report += QLatin1Char('\n') + block.text;
            failures += block.failed ? 1 : 0;
        }
        // Reached after a stop as well as after a full run, so the finished blocks are shown in
        // both cases.
        txtResult->setPlainText(report);
    }
    if (stoppedAt) {
        // The position is turned into a count from 1: a stop in the third of twelve comparisons
        // has stoppedAt 2 and reads "comparison 3 of 12".
        platform::ui::msgBox(this,
                             Module1::stoppedText(QStringLiteral("comparison %1 of %2").arg(*stoppedAt + 1).arg(chosen.size())),
                             Buttons::Ok, Icon::Information, messageTitle);
        // A stopped run ends with this one message; failures counted before the stop are then
        // found only in the report text.
        return;
    }
    if (failures > 0)
        platform::ui::msgBox(this,
                             QStringLiteral("%1 of the comparisons could not read the dictionary; "
                                            "the report names each failure.")
                                 .arg(failures),
                             Buttons::Ok, Icon::Warning, messageTitle);
}
