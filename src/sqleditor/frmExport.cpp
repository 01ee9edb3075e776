// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmExport.h"

#include "core/ExcelExport.h"
#include "core/UserFiles.h"
#include "platform/Ui.h"
#include "sqleditor/ExportJob.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using sqleditor::ExportFormat;
using widgets::named;

namespace {

// Lets the user pick a format and drives one ExportJob through it. startExport creates the job,
// its ready signal leads to onRowsReady, which settles table name and path and starts the writing,
// and the finished, cancelled or failed signal removes the job and closes the dialog. A set m_job
// means that an export is under way, and closing the dialog then cancels the job first. Questions
// and messages turn an event loop, so the handlers check afterwards that the dialog, and where
// needed the job, still exist.
struct FileKind {
    const char* caption;       // of the option button
    const char* saveTitle;     // of the save dialog
    const char* fileName;      // offered in the save dialog
    const char* filter;
    const char* suffix;        // added when the chosen name has none
    const char* doneTitle;     // of the end message
    const char* cancelTitle;   // of the cancel message
    // When true, a successful export ends with a beep and a message giving path and row count.
    // onFinished does not read it for the workbook, which is opened instead.
    bool endMessage;
};

// In the order of the option buttons, which is the order of ExportFormat.
const std::array<FileKind, 5> fileKinds{{
    {"ASCII (csv)", "Save Comma Delimited Export File", "Export.csv", "Export Files (*.CSV *.csv)", "csv",
     "Comma Delimited Export File", "Comma Delimited Export File", false},
    {"Excel (XLS)", nullptr, nullptr, nullptr, nullptr, nullptr, "Excel Export", false},
    {"Tab delimited", "Save Tab Delimited Export File", "Export.txt", "Export Files (*.TXT *.txt)", "txt",
     "Tab Delimited Export File", "Tab Delimited Export File", true},
    {"Insert statements", "Save SQL Export File", "Export.sql", "Export Files (*.SQL *.sql)", "sql", "SQL file",
     "SQL Export File", true},
    {"Other delimiter", "Save Delimited Export File", "Export.txt", "Export Files (*.TXT *.txt)", "txt",
     "Delimited Export File", "Delimited Export File", true},
}};

// The cast relies on the values of ExportFormat counting from 0 in table order; at() throws for a
// value past the last row instead of reading beyond the table.
const FileKind& kindOf(ExportFormat format)
{
    return fileKinds.at(std::size_t(format));
}

} // namespace

frmExport::frmExport(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Save/Export Data"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    fraExport = named(new QGroupBox(this), "fraExport");
    auto* options = new QGridLayout(fraExport);
    for (std::size_t i = 0; i < optExport.size(); ++i) {
        optExport[i] = new QRadioButton(QString::fromLatin1(fileKinds[i].caption), fraExport);
        optExport[i]->setObjectName(QStringLiteral("optExport(%1)").arg(i));
        options->addWidget(optExport[i], int(i), 0);
        // The index is captured by value, as the loop variable is gone by the time a button is
        // clicked.
        connect(optExport[i], &QRadioButton::clicked, this, [this, i] { on_optExport_clicked(int(i)); });
    }
    txtDelimiter = named(new QLineEdit(fraExport), "txtDelimiter");
    // No option is checked at first, so the delimiter field starts disabled; on_optExport_clicked
    // enables it for the delimited format alone.
    txtDelimiter->setEnabled(false);
    options->addWidget(txtDelimiter, 4, 1);

    cmdExpOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdExpOK");
    cmdExpCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdExpCancel");
    // Neither is the default button, so Return presses the focused one and Esc leaves the dialog be.
    cmdExpOK->setAutoDefault(false);
    cmdExpCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExpOK);
    buttons->addWidget(cmdExpCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraExport);
    layout->addLayout(buttons);
    const std::array<QWidget*, 8> tabOrder{cmdExpOK,     cmdExpCancel, optExport[0], optExport[1],
                                           optExport[2], optExport[3], optExport[4], txtDelimiter};
    // Links neighbours in pairs: i = 1 puts Cancel after OK, and i = 7 puts the delimiter field
    // after the last option.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    cmdExpOK->setFocus();

    connect(cmdExpOK, &QPushButton::clicked, this, &frmExport::on_cmdExpOK_clicked);
    connect(cmdExpCancel, &QPushButton::clicked, this, &frmExport::on_cmdExpCancel_clicked);
}

frmExport::~frmExport() = default;

void frmExport::keyPressEvent(QKeyEvent* event)
{
    // Esc is no way out of this dialog; Cancel and the close box are.
    if (event->key() == Qt::Key_Escape)
        return;
    // The base class gets every other key; QDialog would answer Escape with reject, which cancels
    // a running export.
    ToolDialog::keyPressEvent(event);
}

void frmExport::reject()
{
    // The close box while rows are written stops the export, which then closes the dialog.
    if (m_job) {
        // The dialog stays open for now. Once the job reports its cancellation, onCancelled clears
        // m_job and calls reject again, which then gets past this test.
        m_job->cancel();
        return;
    }
    ToolDialog::reject();
}

void frmExport::setQuery(const db::ConnectionPtr& conn, const QString& sql, const std::vector<db::BoundValue>& binds)
{
    // Query and recordset are alternative sources, so setting one clears the other. Both setters
    // also drop the field choice, which means setFields has to be called after them; the table
    // name is kept.
    m_exportConn = conn;
    m_exportSql = sql;
    m_exportBinds = binds;
    m_exportRs = nullptr;
    m_fields.clear();
    m_tableColumns.reset();
}

void frmExport::setRs(db::Recordset& rs)
{
    // Only the address is kept, so the caller's recordset has to outlive its use by the export.
    m_exportRs = &rs;
    m_exportConn.reset();
    m_exportSql.clear();
    m_exportBinds.clear();
    m_fields.clear();
    m_tableColumns.reset();
}

void frmExport::setFields(const QList<int>& fields, const QList<InsertColumn>& tableColumns)
{
    m_fields = fields;
    // The optional holds a value from here on, even for an empty list. startExport tells the two
    // apart: an empty list means that nothing can be inserted, no list means that m_fields
    // applies.
    m_tableColumns = tableColumns;
}

void frmExport::setTable(const QString& tableName)
{
    m_tableName = tableName;
}

void frmExport::on_optExport_clicked(int index)
{
    txtDelimiter->setEnabled(index == int(ExportFormat::Delimited));
}

int frmExport::chosenFormat() const
{
    for (std::size_t i = 0; i < optExport.size(); ++i) {
        if (optExport[i]->isChecked())
            return int(i);
    }
    return -1;
}

void frmExport::on_cmdExpOK_clicked()
{
    // A second start would overwrite m_job while the first job is still at work.
    if (m_job)
        return;
    const int chosen = chosenFormat();
    // With no option checked, OK simply closes the dialog and exports nothing.
    if (chosen < 0) {
        accept();
        return;
    }
    startExport(ExportFormat(chosen));
}

void frmExport::on_cmdExpCancel_clicked()
{
    reject();
}

void frmExport::startExport(ExportFormat format)
{
    // The options are replaced as a whole, so insert columns from an earlier start do not carry
    // over.
    m_options = {format, txtDelimiter->text(), m_tableName.trimmed(), {}};
    if (!m_exportRs && !m_exportConn) {
        onFailed(QStringLiteral("Operation is not allowed when the object is closed."));
        return;
    }
    QList<int> fields = m_fields;
    if (format == ExportFormat::InsertStatements && m_tableColumns) {
        // Statements without a column could not be run.
        if (m_tableColumns->isEmpty()) {
            platform::ui::msgBox(this, QStringLiteral("No column of the table is shown: there is nothing to insert."),
                                 platform::ui::Buttons::Ok, platform::ui::Icon::Warning, windowTitle());
            return;
        }
        m_options.insertColumns = *m_tableColumns;
        // The field list is rebuilt from the table columns, so both lists have the same length and
        // order: columns with fields 0, 2 and 3 give the list 0, 2, 3, whatever m_fields held.
        fields.clear();
        for (const InsertColumn& column : *m_tableColumns)
            fields.append(column.field);
    }
    // A recordset takes precedence over the connection. The dialog is the job's parent, so the job
    // is deleted with it at the latest.
    m_job = m_exportRs ? new sqleditor::ExportJob(*m_exportRs, this)
                       : new sqleditor::ExportJob(m_exportConn, m_exportSql, m_exportBinds, this);
    // Fields and connections are in place before start, so a signal sent during start already
    // finds its handler.
    m_job->setFields(fields);
    connect(m_job, &sqleditor::ExportJob::ready, this, &frmExport::onRowsReady);
    connect(m_job, &sqleditor::ExportJob::finished, this, &frmExport::onFinished);
    connect(m_job, &sqleditor::ExportJob::cancelled, this, &frmExport::onCancelled);
    connect(m_job, &sqleditor::ExportJob::failed, this, &frmExport::onFailed);
    // The options stay locked while the job runs, so the checked button still matches the format
    // being exported.
    fraExport->setEnabled(false);
    cmdExpOK->setEnabled(false);
    showProgress(QStringLiteral("Reading the rows..."));
    m_job->start();
}

void frmExport::showProgress(const QString& label)
{
    // Replaces a box that may still stand. m_job must be set by now, because the progress signal
    // is connected to it below.
    hideProgress();
    // Minimum and maximum of 0 make a busy indicator, as the number of rows is not known.
    m_progress = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, this);
    m_progress->setObjectName(QStringLiteral("prgExport"));
    m_progress->setWindowTitle(windowTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    // The box appears only after 400 ms, so a short export does not flash it.
    m_progress->setMinimumDuration(400);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        if (m_job)
            m_job->cancel();
    });
    // The box is the context object of this connection, so the connection ends with the box and
    // the captured pointer is not used after its deletion.
    connect(m_job, &sqleditor::ExportJob::progress, m_progress, [progress = m_progress](qint64 rows) {
        progress->setLabelText(QStringLiteral("%L1 rows written").arg(rows));
    });
}

void frmExport::hideProgress()
{
    if (!m_progress)
        return;
    // Its show timer runs from its creation: cancelled, it never shows again, and it goes from the
    // event loop, as its own Cancel may be what led here.
    m_progress->disconnect(this);
    m_progress->cancel();
    m_progress->deleteLater();
    // Cleared by hand, as the deletion is deferred: progressDialog() returns null at once, and a
    // second call does nothing.
    m_progress = nullptr;
}

bool frmExport::goOnAfterQuestion(const QPointer<sqleditor::ExportJob>& job)
{
    // endExport clears m_job, so an export that ended during the question no longer matches, even
    // if its job object has not been deleted yet.
    const bool ours = job && m_job == job;
    if (ours && job->isRunning() && !platform::ui::windowGoing(this))
        return true;
    // Stopped or failed meanwhile, the export has said so already; its window gone, it ends
    // without a word.
    if (ours) {
        // Disconnecting comes before the cancel, so the job's cancelled signal cannot reach
        // onCancelled and raise a message.
        m_job->disconnect(this);
        m_job->cancel();
        endExport();
        ToolDialog::reject();
    }
    return false;
}

void frmExport::onRowsReady(bool hasRows)
{
    // No progress box stands over the questions below, which wait for the user.
    hideProgress();
    if (!hasRows) {
        // Nothing to write: no file, no message.
        endExport();
        accept();
        return;
    }
    // Each question turns an event loop: the export may have been stopped or failed meanwhile,
    // or the window gone.
    const QPointer<frmExport> self(this);
    // A second guarded pointer to the same job, for goOnAfterQuestion to compare with m_job, which
    // may be cleared while a question is open.
    const QPointer<sqleditor::ExportJob> job = m_job;
    const ExportFormat format = m_options.format;
    if (format == ExportFormat::InsertStatements && m_options.tableName.isEmpty()) {
        // Statements without a table could not be run; rows from the SQL window come without one.
        const std::optional<QString> typed = platform::ui::inputBox(
            this, QStringLiteral("Table name for the INSERT statements:"), QStringLiteral("SQL Export File"));
        // The self test has to come first: goOnAfterQuestion is a member and must not be called on
        // a deleted dialog.
        if (!self || !goOnAfterQuestion(job))
            return;
        if (!typed || typed->trimmed().isEmpty()) {
            // A dismissed question or a blank name counts as a cancel; the job's cancelled signal
            // then takes care of the message and the closing.
            m_job->cancel();
            return;
        }
        m_options.tableName = typed->trimmed();
    }
    if (format == ExportFormat::Workbook) {
        try {
            // A workbook gets its path without a question. An exception here ends the export
            // through onFailed, although the job itself has not failed.
            m_path = Module1::newWorkbookPath();
        } catch (const std::exception& error) {
            onFailed(QString::fromUtf8(error.what()));
            return;
        }
    } else {
        const FileKind& kind = kindOf(format);
        const std::optional<QString> chosen = platform::ui::getSaveFileName(
            this, QString::fromLatin1(kind.saveTitle),
            QDir(Module1::userDirectory).filePath(QString::fromLatin1(kind.fileName)),
            QString::fromLatin1(kind.filter));
        if (!self || !goOnAfterQuestion(job))
            return;
        if (!chosen || chosen->isEmpty()) {
            m_job->cancel();
            return;
        }
        m_path = *chosen;
        // For the csv kind "report" becomes "report.csv", while "report.dat" stays. The suffix is
        // whatever follows the last dot, so "sales.north" also counts as having one.
        if (QFileInfo(m_path).suffix().isEmpty())
            m_path += QLatin1Char('.') + QString::fromLatin1(kind.suffix);
    }
    // The new box comes before write, so it is already connected when the first progress signal
    // arrives.
    showProgress(QStringLiteral("Writing %1").arg(QDir::toNativeSeparators(m_path)));
    m_job->write(sqleditor::makeExportWriter(m_options), m_path);
}

void frmExport::onFinished(qint64 rows)
{
    const QPointer<frmExport> self(this);
    // The job is removed before any message opens, so closing the dialog from then on is not taken
    // for cancelling an export.
    endExport();
    const FileKind& kind = kindOf(m_options.format);
    if (m_options.format == ExportFormat::Workbook) {
        if (!Module1::openSpreadsheet(m_path))
            platform::ui::msgBox(this, QStringLiteral("The spreadsheet could not be opened: ")
                                           + QDir::toNativeSeparators(m_path));
    } else if (kind.endMessage) {
        QApplication::beep();
        platform::ui::msgBox(this,
                             QStringLiteral("Export File %1\nsuccessfully created.\n%2 records written to disk.\n")
                                 .arg(QDir::toNativeSeparators(m_path))
                                 .arg(rows),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QString::fromLatin1(kind.doneTitle));
    }
    if (self)
        accept();
}

void frmExport::onCancelled()
{
    const QPointer<frmExport> self(this);
    endExport();
    discardWorkbook();
    QApplication::beep();
    // chosenFormat gives -1 when no option is checked; max turns that into 0, which keeps the
    // lookup inside the table.
    platform::ui::msgBox(this, QStringLiteral("the export operation was canceled.\n"), platform::ui::Buttons::Ok,
                         platform::ui::Icon::Information,
                         QString::fromLatin1(kindOf(ExportFormat(std::max(chosenFormat(), 0))).cancelTitle));
    // m_job is null after endExport, so reject now closes the dialog instead of cancelling again.
    if (self)
        reject();
}

void frmExport::onFailed(const QString& message)
{
    const QPointer<frmExport> self(this);
    // This also runs without a job, when startExport finds no source for the rows; endExport copes
    // with both cases.
    endExport();
    discardWorkbook();
    platform::ui::msgBox(this, message);
    if (self)
        reject();
}

void frmExport::endExport()
{
    hideProgress();
    // The deletion is deferred because this is often reached from a signal of the job itself,
    // which must survive until that signal returns.
    if (m_job)
        m_job->deleteLater();
    m_job = nullptr;
}

void frmExport::discardWorkbook()
{
    // The workbook's name was taken before its rows were written; unfinished, it goes.
    if (m_options.format == ExportFormat::Workbook && !m_path.isEmpty())
        QFile::remove(m_path);
}
