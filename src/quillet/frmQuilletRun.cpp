// SPDX-License-Identifier: GPL-3.0-or-later
// The statement runs of Quillet's editor window: from the toolbar to the server and back.
#include "quillet/frmQuillet.h"

#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/SqlHistory.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "quillet/HistoryFile.h"
#include "quillet/QuilletGlobals.h"
#include "sqleditor/ResultText.h"
#include "sqleditor/RunSteps.h"
#include "sqleditor/ScriptSplitter.h"
#include "sqleditor/StatementPrep.h"
#include "widgets/PlanTree.h"
#include "widgets/RecordsetModel.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace {

using Step = sqleditor::RunTask::Step;

// Surrounding spaces removed; tabs and line breaks stay.
QString trimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

bool frmQuillet::isChangeStatement(const QString& statement)
{
    QString packed = statement;
    packed.remove(QLatin1Char('\r'));
    packed.remove(QLatin1Char('\n'));
    packed.remove(QLatin1Char(' '));
    const QString word = packed.left(6).toUpper();
    return word == QLatin1String("CREATE") || word == QLatin1String("INSERT") || word == QLatin1String("UPDATE")
        || word == QLatin1String("DELETE");
}

QString frmQuillet::executedAt() const
{
    const QDateTime now = m_now();
    return QStringLiteral("Query executed at ") + QLocale().toString(now.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
}

void frmQuillet::runStatement()
{
    if (m_run->isRunning())
        return;   // one statement at a time on the one connection
    stopRetrieval();
    refreshCaption();
    const QString raw = txtSQL->hasSelectedText() ? txtSQL->selectedText() : txtSQL->text();
    Module1::appendSqlHistory(Module1::quilletHistoryPath(), raw, m_now());
    const QString statement = Module1::stripTrailingSemicolon(trimSpaces(Module1::stripLineComments(raw)));
    // A statement that would commit the session's work goes only as the user says; one that
    // does not go leaves the panels with the last run's time and count.
    if (tbSql->currentIndex() == DataTab && sqleditor::isDdlStatement(statement)
        && !Module1::confirmPendingWork(Module1::editorConn, QStringLiteral("this statement"), this))
        return;
    // The time and the count are this run's from now on.
    setPanel(3, QString());
    setPanel(4, QString());
    switch (tbSql->currentIndex()) {
    case DataTab:
        runData(raw, statement);
        break;
    case PlanTab:
        runExplain(statement);
        break;
    case OutputTab:
        runServerOutput(statement);
        break;
    default:
        break;
    }
}

void frmQuillet::startRun(std::deque<Step> steps, std::function<void()> onSuccess, std::function<QString()> onStopped)
{
    if (!Module1::editorConn)
        throw std::runtime_error("There is no connection: choose Connection > Change Connection to log in.");
    setPanel(2, QString());
    m_run->start(Module1::editorConn, std::move(steps),
                 [this, onSuccess = std::move(onSuccess), onStopped = std::move(onStopped)](std::exception_ptr error) {
                     const widgets::DeferredClose::Busy busy = m_closing.busy();
                     try {
                         if (error)
                             std::rethrow_exception(error);
                         onSuccess();
                         m_heldClicks.release();
                     } catch (const std::exception& failure) {
                         // What was asked for while the run went on is not done after it failed or stopped.
                         m_heldClicks.drop();
                         // A Stop ends the user's run; the statement did not fail.
                         if (!Module1::isStopped(failure) && !m_run->stopRequested()) {
                             Module1::showError(this, failure);
                             return;
                         }
                         const QString text = onStopped ? onStopped() : QString();
                         setPanel(2, text.isEmpty() ? QStringLiteral("Stopped.") : text);
                     }
                 });
}

// --- the "Data" tab

void frmQuillet::runData(const QString& raw, const QString& statement)
{
    m_runStart = m_elapsedMs();
    setPanel(5, executedAt());
    if (isChangeStatement(statement))
        runChange(raw, statement);
    else
        fetchIntoLocalRs(statement);
}

void frmQuillet::runChange(const QString& raw, const QString& statement)
{
    // Every run offers its rows' buttons, whatever ended the one before.
    setFetchButtonsEnabled(true);
    // The statement runs as written, comments included; only its final ";" goes.
    const QString sql = Module1::stripTrailingSemicolon(trimSpaces(raw));
    std::deque<Step> steps{sqleditor::executeStep(sql)};
    // A unit that compiles with errors is still created: the run reads them and says so.
    const auto compiled = sqleditor::appendCompileErrorsStep(steps, Module1::editorConn, statement);
    startRun(
        std::move(steps),
        [this, compiled] {
            endRunWithoutRows();
            if (const QString errors = sqleditor::compileErrorsMessage(*compiled); !errors.isEmpty())
                platform::ui::msgBox(this, errors);
        },
        [this] {
            endRunWithoutRows();
            return QString();
        });
}

void frmQuillet::fetchIntoLocalRs(const QString& statement)
{
    if (statement.trimmed().isEmpty()) {
        dropCursor();
        finishDataRun();
        return;
    }
    dropCursor();
    m_rowsRetrieved = 0;
    // Every run offers its rows' buttons, whatever ended the one before: a click while its
    // first rows come is carried out once they are in.
    setFetchButtonsEnabled(true);
    Step open{[sql = statement](db::AsyncQuery& query) { query.open(sql, db::OpenOptions{0, blockRows}); }, {}, {},
              [this](db::AsyncQuery& query) { showOpeningRows(query); }};
    open.bringsRows = true;
    // The server's messages are shown one by one and the run ends as a run without rows.
    open.failed = [this](const db::Error& error) {
        const widgets::DeferredClose::Busy busy = m_closing.busy();
        m_heldClicks.drop();
        const QList<db::ErrorRecord>& records = error.records();
        if (records.isEmpty())
            platform::ui::msgBox(this, error.description());
        for (const db::ErrorRecord& record : records)
            platform::ui::msgBox(this, record.message);
        return true;
    };
    startRun({std::move(open)}, [this] {
        keepRunRows();
        finishDataRun();
    }, [this] {
        // Stopped while the first rows came: those read stay, and the rest needs a new run.
        keepRunRows();
        if (!rsCursor) {
            endRunWithoutRows();
            return QString();
        }
        finishDataRun();
        if (!rsCursor->fetchError())
            return QString();
        setFetchButtonsEnabled(false);
        return Module1::rowsCutText();
    });
}

void frmQuillet::showOpeningRows(db::AsyncQuery& query)
{
    rsCursor = query.recordset();
    m_rowsFromRun = true;
    m_rowsWanted = blockRows;
    // No columns until a row has come; then the rows show as they come.
    m_gridModel->setRecordset(nullptr);
    rsResult = std::make_unique<db::Recordset>();
    m_gridModel->setRecordset(rsResult.get());
    connect(&query, &db::AsyncQuery::arrived, this, [this] { m_rowsShown.rowsArrived(); });
}

void frmQuillet::keepRunRows()
{
    const bool shownWhileTheyCame = std::exchange(m_rowsFromRun, false);
    m_cursorQuery = m_run->takeQuery();
    db::Recordset* cursor = m_cursorQuery ? m_cursorQuery->recordset() : nullptr;
    // A statement without rows (DDL, a block) has no fields: it is done.
    if (!cursor || cursor->fieldCount() == 0) {
        rsCursor = nullptr;
        return;
    }
    rsCursor = cursor;
    connect(m_cursorQuery.get(), &db::AsyncQuery::fetched, this, [this] { pumpRows(); });
    if (!shownWhileTheyCame)
        connect(m_cursorQuery.get(), &db::AsyncQuery::arrived, this, [this] { m_rowsShown.rowsArrived(); });
    connect(m_cursorQuery.get(), &db::AsyncQuery::failed, this, &frmQuillet::rowsEnded);
}

db::AsyncQuery* frmQuillet::cursorQuery() const
{
    if (m_cursorQuery)
        return m_cursorQuery.get();
    return m_rowsFromRun ? m_run->query() : nullptr;
}

void frmQuillet::endRunWithoutRows()
{
    dropCursor();
    m_rowsRetrieved = 0;
    finishDataRun();
}

void frmQuillet::finishDataRun()
{
    setFetchButtonsEnabled(true);
    setPanel(3, sqleditor::elapsedText(std::max<qint64>(0, m_elapsedMs() - m_runStart)));
    if (rsCursor) {
        // The first block, whose rows showed in the result as they came.
        m_rowsWanted = blockRows;
        pumpRows();
    } else {
        m_gridModel->setRecordset(nullptr);
        rsResult = std::make_unique<db::Recordset>();
        m_gridModel->setRecordset(rsResult.get());
    }
    showRowCount();
}

// --- the "Explain Plan" tab

void frmQuillet::runExplain(const QString& statement)
{
    const QDateTime now = m_now();
    const QString statementId = Module1::editorUser.left(9) + QLocale().toString(now.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
    std::deque<Step> steps =
        sqleditor::explainSteps(Module1::editorConn, statementId, statement);
    setPanel(5, executedAt());
    startRun(std::move(steps), [this] {
        std::unique_ptr<db::AsyncQuery> query = m_run->takeQuery();
        if (!query || query->results().empty())
            return;
        m_planQuery = std::move(query);
        try {
            tvwColumns->showPlan(*m_planQuery->results().front());
        } catch (const std::exception& error) {
            Module1::showError(this, error);
        }
    });
}

// --- the "DBMS Output" tab

void frmQuillet::runServerOutput(const QString& statement)
{
    bool whole = false;
    const int bufferSize = txtBufferSize->text().trimmed().toInt(&whole);
    if (!whole || bufferSize < 0)
        throw std::runtime_error("The buffer size must be a whole number.");
    rtbdbms->clear();
    const db::ConnectionPtr& conn = Module1::editorConn;
    std::deque<Step> steps;
    steps.push_back(sqleditor::executeStep(QStringLiteral("BEGIN dbms_output.disable; END;")));
    auto enable = std::make_shared<db::Command>(conn);
    enable->setCommandText(QStringLiteral("BEGIN dbms_output.enable(:buffer_size); END;"));
    enable->addParameter(QStringLiteral("buffer_size"), db::DataType::Integer, db::Direction::Input, 0, bufferSize);
    steps.push_back(sqleditor::commandStep(enable));
    steps.push_back(sqleditor::executeStep(statement));
    steps.push_back(sqleditor::serverOutputStep(*m_run, conn, [this](const QVariant& line) {
        // An empty line comes back NULL and adds nothing.
        if (line.isNull())
            return;
        rtbdbms->moveCursor(QTextCursor::End);
        rtbdbms->insertPlainText(QStringLiteral("  ") + line.toString() + QLatin1Char('\n'));
    }));
    steps.push_back(sqleditor::executeStep(QStringLiteral("BEGIN dbms_output.disable; END;")));
    setPanel(5, executedAt());
    startRun(std::move(steps), [] {});
}

// --- scripts

void frmQuillet::execScript(QString& errstr)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    if (m_run->isRunning())
        return;
    const std::vector<sqleditor::ScriptStatement> statements = sqleditor::splitScript(txtSQL->text());
    if (statements.empty())
        return;
    const bool hasDdl = std::any_of(statements.begin(), statements.end(), [](const sqleditor::ScriptStatement& s) {
        return sqleditor::isDdlStatement(s.text);
    });
    if (hasDdl && !Module1::confirmPendingWork(Module1::editorConn, QStringLiteral("this script"), this))
        return;
    std::deque<Step> steps;
    const auto running = std::make_shared<int>(0);
    for (const sqleditor::ScriptStatement& statement : statements) {
        Step step = sqleditor::scriptStep(statement, running);
        // A failed statement is noted and the script goes on with the next one; a Stop ends it.
        step.failed = [&errstr](const db::Error& error) {
            errstr += QLatin1Char(' ') + error.description() + QLatin1Char('\n');
            return true;
        };
        sqleditor::readCompileErrorsAfter(step, *m_run, Module1::editorConn, statement.text,
                                          [&errstr](const QString& message) {
                                              errstr += QLatin1Char(' ') + message + QLatin1Char('\n');
                                          });
        steps.push_back(std::move(step));
    }
    // The window stays live while the script runs; closing it stops the script.
    QEventLoop wait;
    connect(m_run, &sqleditor::RunTask::runningChanged, &wait, [&wait](bool running) {
        if (!running)
            wait.quit();
    });
    startRun(std::move(steps), [] {}, [running] { return sqleditor::scriptStoppedText(*running); });
    if (m_run->isRunning())
        wait.exec();
}
