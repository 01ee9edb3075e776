// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmReport.h"

#include "BandedReport.h"

#include "browser/SqlCatalogue.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

using widgets::named;
namespace report = datatools::report;

// Runs one of six schema reports over the Oracle data dictionary and shows the result in a
// preview. Handing in a connection fills the schema list; OK then calls the method of the checked
// option. Each of these methods supplies its SQL, layout and empty-result message to runReport,
// which binds the schema, executes and opens the preview. The option's index ties its caption, its
// button and its report method together, so their orders must stay in step.
frmReport::frmReport(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));

    cmbSchema = named(new QComboBox(this), "cmbSchema");
    // A schema name can also be typed. NoInsert keeps typed text out of the list, while runReport
    // still reads it through currentText().
    cmbSchema->setEditable(true);
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    auto* frameReport = named(new QGroupBox(QStringLiteral("Select Report"), this), "frameReport");
    const char* const captions[] = {"List of Tables",      "Tables and Columns",     "List of Views",
                                    "List of All Objects", "Tables and Constraints", "List of Sequences"};
    for (int i = 0; i < 6; ++i) {
        optReport[i] = new QRadioButton(QString::fromLatin1(captions[i]), frameReport);
        optReport[i]->setObjectName(QStringLiteral("optReport%1").arg(i));
        connect(optReport[i], &QRadioButton::clicked, this, &frmReport::on_optReport_clicked);
    }
    chkInvalidObjects = named(new QCheckBox(QStringLiteral("Display Invalid Objects Only"), frameReport),
                              "chkInvalidObjects");
    chkInvalidObjects->setVisible(false);
    auto* frameLayout = new QGridLayout(frameReport);
    int row = 0;
    // The order on screen differs from the index order: constraints (4) come third, after tables
    // and columns (1). All Objects (3) thus lands in grid row 4, and the check box is put beside
    // it in that row.
    for (int index : {0, 1, 4, 2, 3, 5})
        frameLayout->addWidget(optReport[index], row++, 0);
    frameLayout->addWidget(chkInvalidObjects, 4, 1);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Schema for the report"), this));
    layout->addWidget(cmbSchema);
    layout->addWidget(frameReport);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmReport::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The base class takes the connection first, because loadSchemas works through connection().
void frmReport::setDbc(const db::ConnectionPtr& dbd)
{
    ToolDialog::setDbc(dbd);
    loadSchemas();
}

void frmReport::loadSchemas()
{
    try {
        const auto rs = connection()->openRecordset(QStringLiteral("SELECT username FROM SYS.ALL_USERS order by username ASC"));
        // Fetches the complete result before the loop takes its bound from rowCount().
        rs->fetchAll();
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            cmbSchema->addItem(Module1::valueText(rs->value(row, 0)).trimmed());
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Connected to all six buttons, so choosing another report hides the box again. Hiding does not
// uncheck it, but only reportObjects reads its state.
void frmReport::on_optReport_clicked()
{
    chkInvalidObjects->setVisible(optReport[3]->isChecked());
}

// Radio buttons in one group box exclude each other, so at most one report runs. With none checked
// nothing happens, and the dialog stays open in either case.
void frmReport::on_cmdOK_clicked()
{
    // Indexed like optReport: entry 3 must be reportObjects, since the check box for invalid
    // objects is tied to button 3.
    const std::array<void (frmReport::*)(), 6> reports = {
        &frmReport::reportTables,  &frmReport::reportTableColumns, &frmReport::reportViews,
        &frmReport::reportObjects, &frmReport::reportConstraints,  &frmReport::reportSequences};
    for (int i = 0; i < 6; ++i)
        if (optReport[i]->isChecked())
            (this->*reports[i])();
}

// schemaBinds must equal the number of '?' in sql, as each of them receives the same schema name.
// The layout is taken by value because its schema label is filled in here. An empty `empty` means
// that a result without rows ends silently.
void frmReport::runReport(const QString& sql, int schemaBinds, report::Layout layout, const QString& empty)
{
    try {
        const QString schema = cmbSchema->currentText();
        db::Command command(connection());
        command.setCommandText(sql);
        // Parameters are unnamed and matched by position; reportTableColumns passes 2 and so binds
        // the schema twice.
        for (int i = 0; i < schemaBinds; ++i)
            command.addParameter({}, db::DataType::VarChar, db::Direction::Input, 0, schema);
        const auto rs = command.execute();
        if (rs->rowCount() == 0) {
            if (!empty.isEmpty())
                platform::ui::msgBox(this, empty);
            return;
        }
        rs->fetchAll();
        layout.setLabel(QStringLiteral("lblSchema"), schema);
        report::showPreview(layout, *rs, this);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Passes no message, so a schema without tables shows neither a preview nor a notice.
void frmReport::reportTables()
{
    runReport(QStringLiteral("SELECT owner, table_name FROM SYS.ALL_TABLES WHERE owner = ? ORDER BY 1 ASC"), 1,
              report::drTable(), {});
}

// The schema is bound once for the columns and once for the table subquery. Sorting by column_id
// within a table keeps the columns in the order of the table's definition.
void frmReport::reportTableColumns()
{
    // Columns of tables only: ALL_TAB_COLUMNS also describes views.
    runReport(QStringLiteral("SELECT c.table_name, c.column_name, c.data_type, c.data_length, c.data_precision,"
                             " c.data_scale FROM SYS.ALL_TAB_COLUMNS c WHERE c.owner = ? AND c.table_name IN"
                             " (SELECT t.table_name FROM SYS.ALL_TABLES t WHERE t.owner = ?)"
                             " ORDER BY c.table_name ASC, c.column_id ASC"),
              2, report::drTableColumn(), {});
}

void frmReport::reportViews()
{
    // The alias gives this result the same column names, owner and table_name, as the one in
    // reportTables.
    runReport(QStringLiteral("SELECT owner, view_name table_name FROM SYS.ALL_VIEWS WHERE owner = ? ORDER BY 1 ASC"), 1,
              report::drViews(), QStringLiteral("There are no views for schema ") + cmbSchema->currentText());
}

// The check box changes both the title and the query, so the heading matches the rows listed.
void frmReport::reportObjects()
{
    const bool invalidOnly = chkInvalidObjects->isChecked();
    report::Layout layout = report::drSchemaObjects();
    layout.setLabel(QStringLiteral("lblTitle"),
                    invalidOnly ? QStringLiteral("List of Invalid Objects") : QStringLiteral("List of All Objects"));
    // The marker %1 becomes either the status condition or nothing; the schema remains the only
    // bind. The sort goes by owner, then type (3), then name (2), which keeps objects of one type
    // together.
    runReport(QStringLiteral("SELECT owner, object_name, object_type, created FROM SYS.ALL_OBJECTS WHERE owner = ?%1"
                             " ORDER BY 1 ASC, 3 ASC, 2 ASC")
                  .arg(invalidOnly ? QStringLiteral(" AND status = 'INVALID'") : QString()),
              1, std::move(layout), QStringLiteral("There are no objects to list"));
}

// DECODE spells out four constraint types and passes any other code through unchanged, so a 'V' is
// listed as 'V'.
void frmReport::reportConstraints()
{
    runReport(QStringLiteral("SELECT table_name, constraint_name, DECODE(constraint_type, 'P', 'PRIMARY KEY',"
                             " 'R', 'FOREIGN KEY', 'U', 'UNIQUE KEY', 'C', 'CHECK', constraint_type) constraint_type"
                             " FROM SYS.ALL_CONSTRAINTS WHERE owner = ? ORDER BY 1 ASC, 2 ASC"),
              1, report::drTableConstraints(), QStringLiteral("There are no constraints to list"));
}

// The number that stands for "no maximum" depends on the server version, so it is looked up first;
// without a connection the version counts as 0. A sequence whose max_value equals that number
// shows NONE, while one with 1000 shows 1000. The flags turn 'N' into 'NO' and leave other values
// as they are.
void frmReport::reportSequences()
{
    const auto conn = connection();
    const int majorVersion =
        conn ? browser::serverMajorVersion(conn->property(QStringLiteral("DBMS VERSION")).toString()) : 0;
    runReport(QStringLiteral("SELECT sequence_name, min_value,"
                             " DECODE(max_value, %1, 'NONE', TO_CHAR(max_value)) Maximum_Value,"
                             " increment_by, DECODE(cycle_flag, 'N', 'NO', cycle_flag) cycle,"
                             " DECODE(order_flag, 'N', 'NO', order_flag) order_yn, cache_size, last_number"
                             " FROM SYS.ALL_SEQUENCES WHERE sequence_owner = ?")
                  .arg(Module1::sequenceNoMaximum(majorVersion)),
              1, report::drSequence(),
              QStringLiteral("There are no sequences for schema ") + cmbSchema->currentText());
}
