// SPDX-License-Identifier: GPL-3.0-or-later
// The statement run of the SQL window: from the toolbar to the statement on the server.
#include "sqleditor/frmSql.h"

#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/SqlHistory.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "core/WindowBar.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/ResultText.h"
#include "sqleditor/RunSteps.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/ScriptSplitter.h"
#include "sqleditor/frmBkgSQL.h"
#include "sqleditor/frmSetVar.h"
#include "widgets/PlanTree.h"
#include "widgets/RecordsetModel.h"

#include <QDateTime>
#include <QEventLoop>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>


// Turns editor text into a Statement, fills in its variables and hands it to the server in the way
// the current result tab asks for. The Statement carries two texts, run (line comments stripped)
// and source (as written), and variable values go into both so that they stay in step. Apart from
// the background window, a run becomes a queue of steps passed to startRun, whose end handler
// calls the success callback or failRun and then endRun. Callbacks outlive the method that queued
// them, so what they share is captured by value or through shared pointers. execScript differs: it
// waits for its run in a nested event loop.
void frmSql::runStatement(int buttonIndex)
{
    refreshCaption();
    Module1::setWindowButtonTooltip(this, windowTitle());
    Statement statement;
    // Button 1 runs the selection or else the whole text, and lets an empty text through to the
    // run. With another button an empty paragraph ends here, before the history is touched.
    if (buttonIndex == 1) {
        statement.source = txtSql->hasSelectedText() ? txtSql->selectedText() : txtSql->text();
    } else {
        statement.source = GetCurrentParagraph().trimmed();
        if (statement.source.isEmpty())
            return;
    }
    // Recorded before the variables are resolved, so the history holds the markers and not the
    // values, and a run cancelled in a dialog is recorded too.
    recordHistory(statement.source);
    Module1::appendSqlHistory(Module1::sqlHistoryFile(), statement.source, QDateTime::currentDateTime());
    statement.run = Module1::stripLineComments(statement.source).trimmed();
    if (!resolveSubstitutions(statement)) {
        setPanel(2, QStringLiteral("Cancelled."));
        return;
    }
    runOnResultTab(std::move(statement), tbSql->currentIndex(), buttonIndex);
}

// Appends the text and drops the oldest entries above m_historySize. The position ends one past
// the newest entry: with a size of 3 and 3 entries, a fourth pushes out the first and the position
// becomes 3.
void frmSql::recordHistory(const QString& source)
{
    m_history.append(source);
    while (m_history.size() > m_historySize)
        m_history.removeFirst();
    m_historyPos = int(m_history.size());
}

// Returns false just when the dialog is not accepted; a text without & markers passes without a
// question. The names are collected from the run text, and the values are read back from
// m_substVars after the dialog closes.
bool frmSql::resolveSubstitutions(Statement& statement)
{
    const QStringList names = sqleditor::scanVariables(statement.run, QLatin1Char('&'));
    if (names.isEmpty())
        return true;
    sqleditor::reconcileVariables(m_substVars, names, Qt::CaseSensitive);
    frmSetVar dialog(this);
    dialog.setRs(m_substVars);
    if (platform::ui::showModal(dialog) != QDialog::Accepted)
        return false;
    // A variable left empty keeps its marker.
    const auto valueOf = [this](const QString& name) -> std::optional<QString> {
        const sqleditor::VarRow* row = sqleditor::findVariable(m_substVars, name, Qt::CaseSensitive);
        if (!row || row->value.isEmpty())
            return std::nullopt;
        return row->value;
    };
    // Both texts need the values, since runQuery sends the run text while runChange and the
    // background window use the source text.
    statement.run = sqleditor::substituteVariables(statement.run, QLatin1Char('&'), valueOf);
    statement.source = sqleditor::substituteVariables(statement.source, QLatin1Char('&'), valueOf);
    return true;
}

// Works like resolveSubstitutions, but names match without regard to case, and a marker is
// replaced by an expression while its value travels apart in statement.binds. False means the
// dialog was not accepted.
bool frmSql::resolveBinds(Statement& statement)
{
    const QStringList names = sqleditor::scanVariables(statement.run, QLatin1Char(':'));
    if (names.isEmpty())
        return true;
    sqleditor::reconcileVariables(m_bindVars, names, Qt::CaseInsensitive);
    frmSetBind dialog(this);
    dialog.setRs(m_bindVars);
    if (platform::ui::showModal(dialog) != QDialog::Accepted)
        return false;
    // A variable left empty or marked as no bind keeps its marker as written and is not bound.
    const auto bound = [this](const QString& name) -> const sqleditor::VarRow* {
        const sqleditor::VarRow* row = sqleditor::findVariable(m_bindVars, name, Qt::CaseInsensitive);
        return row && !row->value.isEmpty() && row->datatype != sqleditor::ignoreBindType ? row : nullptr;
    };
    const auto expressionOf = [&bound](const QString& name) -> std::optional<QString> {
        const sqleditor::VarRow* row = bound(name);
        if (!row)
            return std::nullopt;
        return sqleditor::bindExpression(row->name, row->datatype);
    };
    statement.run = sqleditor::substituteVariables(statement.run, QLatin1Char(':'), expressionOf);
    statement.source = sqleditor::substituteVariables(statement.source, QLatin1Char(':'), expressionOf);
    // The list uses the same test as the text replacement above, so a variable whose marker stayed
    // as written gets no parameter.
    for (const sqleditor::VarRow& row : std::as_const(m_bindVars)) {
        if (!bound(row.name))
            continue;
        // "null" in any case is NULL.
        const bool isNull = row.value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
        // The value goes as VarChar input whatever the row's datatype, which shapes just the
        // expression put into the text. A value of 42 is bound as the string "42", and "Null" as
        // an empty QVariant.
        statement.binds.push_back(
            db::Parameter{row.name, db::DataType::VarChar, db::Direction::Input, 0, isNull ? QVariant() : row.value});
    }
    return true;
}

// Picks the way of the run. The plan and output tabs leave before resolveBinds, so their text
// keeps its colon markers and opens no bind dialog. For the rest the order is binds, background
// window, commit question, run; a refusal at the questions leaves the old result in place, because
// the run methods are what clear it.
void frmSql::runOnResultTab(Statement statement, int tab, int buttonIndex)
{
    if (tab == PlanTab) {
        runExplain(statement.run);
        return;
    }
    if (tab == OutputTab) {
        // An anonymous block keeps its final ";" here.
        runServerOutput(statement.run, buttonIndex);
        return;
    }
    if (!resolveBinds(statement)) {
        setPanel(2, QStringLiteral("Cancelled."));
        return;
    }
    // runStatement trimmed the run text but not the source, so the source is trimmed here first;
    // otherwise blanks after the semicolon would leave it not last.
    statement.run = Module1::stripTrailingSemicolon(statement.run);
    statement.source = Module1::stripTrailingSemicolon(statement.source.trimmed());
    const bool dml = !sqleditor::dmlVerb(statement.run).isEmpty();
    if (dml && Module1::settings.bkgDML == 1) {
        openBackgroundWindow(statement);
        return;
    }
    if (!confirmImplicitCommit(statement.run))
        return;
    // Whatever is neither DML nor another change goes to runQuery, an empty text included.
    if (dml || sqleditor::isChangeStatement(statement.run))
        runChange(statement, tab, dml);
    else
        runQuery(statement, tab, buttonIndex);
}

// True means go on. The question is asked just for DDL, because the server commits open work
// implicitly when it runs such a statement.
bool frmSql::confirmImplicitCommit(const QString& sql)
{
    return !sqleditor::isDdlStatement(sql)
        || Module1::confirmPendingWork(connection(), QStringLiteral("this statement"), this);
}

// Unbound markers are kept because resolveBinds leaves a variable without a value in the text and
// adds no parameter for it. The caller owns the command; runChange turns it into a shared pointer
// for its step.
std::unique_ptr<db::Command> frmSql::makeCommand(const QString& sql, const std::vector<db::Parameter>& binds) const
{
    auto command = std::make_unique<db::Command>(connection());
    command->setCommandText(sql);
    command->setKeepUnboundMarkers(true);
    for (const db::Parameter& bind : binds)
        command->addParameter(bind.name, bind.type, bind.direction, bind.size, bind.value);
    return command;
}

// --- running off the window thread

void frmSql::startRun(std::deque<sqleditor::RunTask::Step> steps, std::function<void()> onSuccess,
                      std::function<QString()> stoppedText)
{
    // The handler runs once the steps have ended, with a null error on success. An exception
    // thrown by onSuccess is caught as well, so a callback that fails is reported like a failed
    // statement.
    m_run->start(connection(), std::move(steps),
                 [this, onSuccess = std::move(onSuccess), stoppedText = std::move(stoppedText)](std::exception_ptr error) {
                     // Held until the handler returns, so it also covers the message box that
                     // failRun may open.
                     const widgets::DeferredClose::Busy busy = m_closing.busy();
                     // Rows shown while the run read them stay, however it ended.
                     if (m_rowsFromRun)
                         keepRunRows();
                     // What was asked for while a run that failed or was stopped went on is not done.
                     if (error)
                         m_heldClicks.drop();
                     try {
                         if (error)
                             std::rethrow_exception(error);
                         onSuccess();
                     } catch (const std::exception& failure) {
                         // The stoppedText callback is evaluated for any failure, not just a Stop,
                         // so its side effects, such as runQuery showing the rows read, happen
                         // after a server error too. failRun uses the returned text just for a
                         // Stop.
                         failRun(failure, stoppedText ? stoppedText() : QString());
                     }
                     endRun();
                 });
}

// While isBusy still holds, the Stop button stays enabled and neither the pending close nor the
// held clicks are acted on. A pending close wins over the held clicks, which are then not
// released.
void frmSql::endRun()
{
    button(stopButton)->setEnabled(isBusy());
    if (isBusy())
        return;
    if (m_closePending)
        close();
    else
        m_heldClicks.release();
}

// A Stop writes to the panel and opens no message box; an empty stoppedText gives the plain
// "Stopped.". Other errors are shown in a box, after which the focus returns to the editor.
void frmSql::failRun(const std::exception& error, const QString& stoppedText)
{
    // A Stop ends the user's run; the statement did not fail.
    if (Module1::isStopped(error)) {
        setPanel(2, stoppedText.isEmpty() ? QStringLiteral("Stopped.") : stoppedText);
        return;
    }
    setPanel(2, QStringLiteral("Error..."));
    Module1::showError(this, error);
    txtSql->setFocus();
}

void frmSql::startClock()
{
    m_clock.start();
}

// Reads the time since the last startClock and does not halt m_clock, so a later call gives a
// larger value until the clock is started again.
QString frmSql::stopClock()
{
    return sqleditor::elapsedText(m_clock.elapsed());
}

namespace {

using Step = sqleditor::RunTask::Step;
using sqleditor::commandStep;
using sqleditor::executeStep;

QString executedAt()
{
    return QStringLiteral("Query executed at ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

// --- the ways of a run

void frmSql::startPanels()
{
    // The count and the time are this run's from now on, even when it is stopped before a row.
    setPanel(3, QString());
    setPanel(4, QString());
    setPanel(5, executedAt());
}

// Clears the old result, then opens the query as a single step that reads the first block. Success
// and failure both go through showRows, so the time, the count and the stored statement are set
// either way.
void frmSql::runQuery(const Statement& statement, int tab, int buttonIndex)
{
    clearResult();
    startPanels();
    showRowCount();
    // Running an empty editor with button 1 arrives here: nothing is sent, and the panels describe
    // the cleared result.
    if (statement.run.isEmpty()) {
        setPanel(2, QStringLiteral("Query Complete."));
        showRowCount();
        return;
    }
    setPanel(2, buttonIndex == 1 && tab == DataTab ? QStringLiteral("Executing ...") : QStringLiteral("Executing..."));
    if (tab == TextTab) {
        tbrTextOut->actions().at(0)->setEnabled(true);
        tbrTextOut->actions().at(1)->setEnabled(true);
    }
    // The row limit is the data grids': this window's rows come a block at a time, as many as
    // the person asks for. A query with binds goes as a command sends it, its rows as any query's.
    const db::OpenOptions options{0, blockSize()};
    using Sent = std::pair<QString, std::vector<db::BoundValue>>;
    // Without binds the text is sent as it stands; with binds a command supplies the text and the
    // bound values. The pair is copied into both the step and showRows, so what is stored with the
    // result is what was sent.
    const Sent sent = statement.binds.empty() ? Sent{statement.run, {}}
                                              : makeCommand(statement.run, statement.binds)->statementToSend();
    Step open;
    open.bringsRows = true;
    open.start = [sent, options](db::AsyncQuery& query) { query.open(sent.first, options, sent.second); };
    open.begun = [this](db::AsyncQuery& query) { showOpeningRows(query); };
    // Has to be set before startRun, since rows may be appended once the run is under way. The
    // target is one block, the size the query is opened with.
    if (tab == TextTab) {
        // The first page's rows go into the text output as they come, after its caption.
        m_textCaption = QStringLiteral("SQL> ") + statement.source;
        m_textTarget = blockSize();
    }
    startClock();
    // Stopped or not, the rows read are shown and counted; a Stop that cut them says so.
    const auto showRows = [this, sent] {
        setPanel(3, stopClock());
        keepRunRows();
        m_resultSql = sent.first;
        m_resultBinds = sent.second;
        showRowCount();
    };
    startRun({std::move(open)}, [this, showRows] {
        showRows();
        continueTextPage();
        setPanel(2, QStringLiteral("Query Complete."));
    }, [this, showRows] {
        // The text output keeps the rows read, and nothing more is fetched for them.
        showRows();
        endTextPage();
        // A fetch error on the recordset means the rows shown are not all of them, and this text
        // replaces the plain "Stopped.". The two fetch actions are left as they are on this path.
        if (m_serverRs && m_serverRs->fetchError())
            return Module1::rowsCutText();
        // Rows that are all there, or none read, leave nothing to fetch further.
        const bool more = m_serverRs && !m_serverRs->isComplete();
        tbrData->actions().at(1)->setEnabled(more);
        tbrData->actions().at(2)->setEnabled(more);
        return QString();
    });
}

// Sends the source text, so line comments written inside a created unit reach the server, while
// the verb and the check for compile errors are taken from the run text.
void frmSql::runChange(const Statement& statement, int tab, bool dml)
{
    clearResult();
    // A change brings no rows to fetch.
    tbrData->actions().at(1)->setEnabled(false);
    tbrData->actions().at(2)->setEnabled(false);
    startPanels();
    setPanel(2, QStringLiteral("Executing..."));
    auto command = std::shared_ptr<db::Command>(makeCommand(statement.source, statement.binds));
    // Shared because the step's done callback writes it and the success callback reads it after
    // this method has returned. It stays -1 until the count arrives.
    auto rows = std::make_shared<qint64>(-1);
    Step change = commandStep(command);
    change.done = [rows](db::AsyncQuery& query) { *rows = query.rowsAffected(); };
    std::deque<Step> steps{std::move(change)};
    // A unit that compiles with errors is still created: the run reads them and says so.
    const auto compiled = sqleditor::appendCompileErrorsStep(steps, connection(), statement.run);
    startClock();
    startRun(std::move(steps), [this, rows, tab, dml, verb = sqleditor::dmlVerb(statement.run), compiled] {
        const QString errors = sqleditor::compileErrorsMessage(*compiled);
        setPanel(2, errors.isEmpty() ? QStringLiteral("Query Complete.") : QStringLiteral("Compiled with errors."));
        // Three rows changed by DML with the data tab in front give "Records", the verb and "3".
        // DML on another tab shows neither a count nor a time; a change that is not DML shows the
        // time.
        if (dml && tab == DataTab) {
            setPanel(4, QStringLiteral("Records %1: %2").arg(verb).arg(*rows));
        } else if (!dml) {
            setPanel(3, stopClock());
            showRowCount();
        }
        if (!errors.isEmpty())
            platform::ui::msgBox(this, errors);
    });
}

// Passes on the source text with its variables already replaced, and hands over the text, the
// binds and the connection before the window is shown.
void frmSql::openBackgroundWindow(const Statement& statement)
{
    auto* window = new frmBkgSQL;
    window->setStr(statement.source);
    // The values given for its bind variables go with it, bound as this window binds them.
    window->setBinds(statement.binds);
    window->setDbc(connection());
    window->show();
}

void frmSql::runExplain(const QString& sql)
{
    setPanel(5, executedAt());
    tvwColumns->clear();
    startRun(sqleditor::explainSteps(connection(), sqleditor::explainStatementId(QDateTime::currentDateTime()),
                                     Module1::stripTrailingSemicolon(sql)),
             [this] {
                 // m_planRs points into the results owned by m_planQuery, so the query has to be
                 // kept as long as the recordset is used. Replacing the query ends the earlier
                 // results, hence the pointer is set anew right after.
                 m_planQuery = m_run->takeQuery();
                 m_planRs = m_planQuery->results().empty() ? nullptr : m_planQuery->results().front().get();
                 if (!m_planRs)
                     return;
                 // Caught here so that a plan that cannot be drawn shows its message without
                 // failRun marking the run as an error.
                 try {
                     tvwColumns->showPlan(*m_planRs);
                 } catch (const std::exception& error) {
                     Module1::showError(this, error);
                 }
             });
}

// Runs the statement between enabling and reading the server's output buffer. A size that is
// empty, negative, not a whole number or too large for int throws before the old output is
// cleared.
void frmSql::runServerOutput(const QString& sql, int buttonIndex)
{
    bool ok = false;
    const int bufferSize = txtBufferSize->text().trimmed().toInt(&ok);
    if (!ok || bufferSize < 0)
        throw std::runtime_error("The buffer size must be a whole number.");
    rtbdbms->clear();
    setPanel(5, executedAt());
    setPanel(2, QStringLiteral("Executing..."));

    auto elapsed = std::make_shared<qint64>(0);
    std::deque<Step> steps;
    // Disabling discards what earlier calls left in the buffer, so the lines read later come from
    // this run.
    steps.push_back(executeStep(QStringLiteral("BEGIN dbms_output.disable; END;")));
    steps.push_back(executeStep(QStringLiteral("BEGIN dbms_output.enable(%1); END;").arg(bufferSize)));
    Step statement = executeStep(sql);
    // Replaces the step's own start so that the clock begins with the statement and leaves out the
    // two setup calls.
    statement.start = [this, sql](db::AsyncQuery& query) {
        startClock();
        query.execute(sql);
    };
    // Taken as soon as the statement is done, so the time does not include reading the output
    // lines.
    statement.done = [this, elapsed](db::AsyncQuery&) {
        *elapsed = m_clock.elapsed();
        setPanel(2, QStringLiteral("Query Complete."));
    };
    steps.push_back(std::move(statement));
    // Each line is appended; the box is never rebuilt.
    steps.push_back(sqleditor::serverOutputStep(*m_run, connection(), [this](const QVariant& line) {
        rtbdbms->append(QStringLiteral("  ") + line.toString());
    }));
    steps.push_back(executeStep(QStringLiteral("BEGIN dbms_output.disable; END;")));
    startRun(std::move(steps), [this, elapsed, buttonIndex] {
        if (buttonIndex == 1)
            setPanel(3, sqleditor::elapsedText(*elapsed));
        setPanel(2, QStringLiteral("Query Complete."));
    });
}

// --- scripts

void frmSql::execScript(QString& errorText)
{
    // Held until the function returns, so it spans the nested event loop below.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    if (isBusy())
        return;
    const std::vector<sqleditor::ScriptStatement> statements = sqleditor::splitScript(txtSql->text());
    if (statements.empty())
        return;
    // One DDL statement anywhere in the script is enough to ask, and the question comes once,
    // before the first statement is sent.
    const bool hasDdl = std::any_of(statements.begin(), statements.end(), [](const sqleditor::ScriptStatement& s) {
        return sqleditor::isDdlStatement(s.text);
    });
    if (hasDdl && !Module1::confirmPendingWork(connection(), QStringLiteral("this script"), this))
        return;
    std::deque<Step> steps;
    const auto running = std::make_shared<int>(0);
    for (const sqleditor::ScriptStatement& statement : statements) {
        Step step = sqleditor::scriptStep(statement, running);
        // A failed statement is reported and the script goes on with the next one; a Stop ends it.
        step.failed = [&errorText, statement](const db::Error& error) {
            errorText += QStringLiteral("Sql Statement # %1: %2\n\n%3\n")
                             .arg(statement.number)
                             .arg(statement.text, error.description());
            return true;
        };
        sqleditor::readCompileErrorsAfter(step, *m_run, connection(), statement.text,
                                          [&errorText, number = statement.number](const QString& message) {
                                              errorText += QStringLiteral("Sql Statement # %1: %2\n").arg(number).arg(message);
                                          });
        steps.push_back(std::move(step));
    }
    QEventLoop wait;
    startPanels();
    setPanel(2, QStringLiteral("Executing..."));
    startClock();
    startRun(std::move(steps), [this] {
        setPanel(3, stopClock());
        setPanel(2, QStringLiteral("Script Complete."));
    },
             [running] { return sqleditor::scriptStoppedText(*running); });
    // The window stays live while the script runs; Stop ends it.
    connect(m_run, &sqleditor::RunTask::runningChanged, &wait, [&wait](bool running) {
        if (!running)
            wait.quit();
    });
    // The run may have ended before the connection was made; without this check the loop would
    // wait for a signal already sent.
    if (m_run->isRunning())
        wait.exec();
}
