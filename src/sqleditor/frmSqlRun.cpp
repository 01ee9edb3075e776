// SPDX-License-Identifier: GPL-3.0-or-later
// The statement run of the SQL window: from the toolbar to the statement on the server.
#include "sqleditor/frmSql.h"

#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/SqlHistory.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/ResultText.h"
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

namespace {

qsizetype blockSize()
{
    return Module1::settings.sqlrecords > 0 ? Module1::settings.sqlrecords : 100;
}

// Statements after which Oracle has committed the transaction on its own.
bool isDdl(const QString& sql)
{
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|TRUNCATE|GRANT|REVOKE|RENAME|COMMENT|ANALYZE|AUDIT|NOAUDIT|PURGE|"
                       "FLASHBACK|ASSOCIATE|DISASSOCIATE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

} // namespace

void frmSql::runStatement(int buttonIndex)
{
    refreshCaption();
    Statement statement;
    if (buttonIndex == 1) {
        statement.source = txtSql->hasSelectedText() ? txtSql->selectedText() : txtSql->text();
    } else {
        statement.source = GetCurrentParagraph().trimmed();
        if (statement.source.isEmpty())
            return;
    }
    recordHistory(statement.source);
    Module1::appendSqlHistory(Module1::sqlHistoryFile(), statement.source, QDateTime::currentDateTime());
    statement.run = Module1::stripLineComments(statement.source).trimmed();
    if (!resolveSubstitutions(statement)) {
        setPanel(2, QStringLiteral("Cancelled."));
        return;
    }
    runOnResultTab(std::move(statement), tbSql->currentIndex(), buttonIndex);
}

void frmSql::recordHistory(const QString& source)
{
    m_history.append(source);
    while (m_history.size() > m_historySize)
        m_history.removeFirst();
    m_historyPos = int(m_history.size());
}

bool frmSql::resolveSubstitutions(Statement& statement)
{
    const QStringList names = sqleditor::scanVariables(statement.run, QLatin1Char('&'));
    if (names.isEmpty())
        return true;
    sqleditor::reconcileVariables(m_substVars, names);
    frmSetVar dialog(this);
    dialog.setRs(m_substVars);
    if (platform::ui::showModal(dialog) != QDialog::Accepted)
        return false;
    for (const sqleditor::VarRow& row : std::as_const(m_substVars)) {
        if (row.value.isEmpty())
            continue;
        statement.run = sqleditor::replaceVariable(statement.run, QLatin1Char('&'), row.name, row.value);
        statement.source = sqleditor::replaceVariable(statement.source, QLatin1Char('&'), row.name, row.value);
    }
    return true;
}

bool frmSql::resolveBinds(Statement& statement)
{
    const QStringList names = sqleditor::scanVariables(statement.run, QLatin1Char(':'));
    if (names.isEmpty())
        return true;
    sqleditor::reconcileVariables(m_bindVars, names);
    frmSetBind dialog(this);
    dialog.setRs(m_bindVars);
    if (platform::ui::showModal(dialog) != QDialog::Accepted)
        return false;
    for (const sqleditor::VarRow& row : std::as_const(m_bindVars)) {
        if (row.datatype == sqleditor::ignoreBindType)
            continue;
        const QString expression = sqleditor::bindExpression(row.name, row.datatype);
        if (expression != QLatin1Char(':') + row.name) {
            statement.run = sqleditor::replaceVariable(statement.run, QLatin1Char(':'), row.name, expression);
            statement.source = sqleditor::replaceVariable(statement.source, QLatin1Char(':'), row.name, expression);
        }
        // Oracle reads an empty text as NULL; "null" in any case is NULL as well.
        const bool isNull = row.value.isEmpty() || row.value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
        statement.binds.push_back(
            db::Parameter{row.name, db::DataType::VarChar, db::Direction::Input, 0, isNull ? QVariant() : row.value});
    }
    return true;
}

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
    statement.run = Module1::stripTrailingSemicolon(statement.run);
    statement.source = Module1::stripTrailingSemicolon(statement.source.trimmed());
    const bool dml = !sqleditor::dmlVerb(statement.run).isEmpty();
    if (dml && Module1::settings.bkgDML == 1) {
        openBackgroundWindow(statement.source);
        return;
    }
    if (!confirmImplicitCommit(statement.run))
        return;
    if (dml || sqleditor::isChangeStatement(statement.run))
        runChange(statement, tab, dml);
    else
        runQuery(statement, tab, buttonIndex);
}

bool frmSql::confirmImplicitCommit(const QString& sql)
{
    return !isDdl(sql) || Module1::confirmPendingWork(connection(), QStringLiteral("this statement"), this);
}

std::unique_ptr<db::Command> frmSql::makeCommand(const QString& sql, const std::vector<db::Parameter>& binds) const
{
    auto command = std::make_unique<db::Command>(connection());
    command->setCommandText(sql);
    for (const db::Parameter& bind : binds)
        command->addParameter(bind.name, bind.type, bind.direction, bind.size, bind.value);
    return command;
}

// --- running off the window thread

void frmSql::startRun(std::function<void()> work, std::function<void()> onSuccess)
{
    m_run->start(connection(), std::move(work), [this, onSuccess = std::move(onSuccess)](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
            onSuccess();
        } catch (const std::exception& failure) {
            failRun(failure);
        }
        endRun();
    });
}

void frmSql::endRun()
{
    button(stopButton)->setEnabled(isBusy());
    if (m_closePending && !isBusy())
        close();
}

void frmSql::failRun(const std::exception& error)
{
    setPanel(2, QStringLiteral("Error..."));
    Module1::showError(this, error);
    txtSql->setFocus();
}

void frmSql::startClock()
{
    m_clock.start();
}

QString frmSql::stopClock()
{
    return sqleditor::elapsedText(m_clock.elapsed());
}

// --- the ways of a run

void frmSql::runQuery(const Statement& statement, int tab, int buttonIndex)
{
    clearResult();
    if (statement.run.isEmpty()) {
        setPanel(2, QStringLiteral("Query Complete."));
        showRowCount();
        return;
    }
    setPanel(5, QStringLiteral("Query executed at ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    setPanel(2, buttonIndex == 1 && tab == DataTab ? QStringLiteral("Executing ...") : QStringLiteral("Executing..."));
    if (tab == TextTab) {
        tbrTextOut->actions().at(0)->setEnabled(true);
        tbrTextOut->actions().at(1)->setEnabled(true);
    }
    auto command = std::shared_ptr<db::Command>(makeCommand(statement.run, statement.binds));
    auto result = std::make_shared<std::unique_ptr<db::Recordset>>();
    const db::OpenOptions options{Module1::rowLimit, blockSize()};
    startClock();
    startRun([command, result, options] { *result = command->execute(options); },
             [this, command, result, tab, caption = QStringLiteral("SQL> ") + statement.source]() mutable {
                 setPanel(3, stopClock());
                 setPanel(2, QStringLiteral("Query Complete."));
                 showResult(command, std::move(*result));
                 if (tab == TextTab)
                     writeTextPage(caption);
                 showRowCount();
             });
}

void frmSql::runChange(const Statement& statement, int tab, bool dml)
{
    clearResult();
    setPanel(5, QStringLiteral("Query executed at ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    setPanel(2, QStringLiteral("Executing..."));
    auto command = std::shared_ptr<db::Command>(makeCommand(statement.source, statement.binds));
    startClock();
    startRun([command] { command->execute(); },
             [this, command, tab, dml, verb = sqleditor::dmlVerb(statement.run)] {
                 setPanel(2, QStringLiteral("Query Complete."));
                 if (dml && tab == DataTab) {
                     setPanel(4, QStringLiteral("Records %1: %2").arg(verb).arg(command->rowsAffected()));
                 } else if (!dml) {
                     setPanel(3, stopClock());
                     showRowCount();
                 }
             });
}

void frmSql::openBackgroundWindow(const QString& sql)
{
    auto* window = new frmBkgSQL;
    window->setStr(sql);
    window->setDbc(connection());
    window->show();
}

void frmSql::runExplain(const QString& sql)
{
    const sqleditor::ExplainStatements statements =
        sqleditor::explainStatements(sqleditor::explainStatementId(QDateTime::currentDateTime()),
                                     Module1::stripTrailingSemicolon(sql));
    setPanel(5, QStringLiteral("Query executed at ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    tvwColumns->clear();
    auto plan = std::make_shared<std::unique_ptr<db::Recordset>>();
    startRun(
        [conn = connection(), statements, plan] {
            db::Command remove(conn);
            remove.setCommandText(statements.deletePlan);
            remove.addParameter(QStringLiteral("id"), db::DataType::VarChar, db::Direction::Input, 0,
                                statements.statementId);
            remove.execute();
            conn->execute(statements.explain);
            db::Command query(conn);
            query.setCommandText(statements.planQuery);
            query.addParameter(QStringLiteral("id"), db::DataType::VarChar, db::Direction::Input, 0,
                               statements.statementId);
            *plan = query.execute();
            (*plan)->fetchAll();
        },
        [this, plan] {
            m_planRs = std::move(*plan);
            try {
                tvwColumns->showPlan(*m_planRs);
            } catch (const std::exception& error) {
                Module1::showError(this, error);
            }
            tvwColumns->expandAll();
        });
}

void frmSql::runServerOutput(const QString& sql, int buttonIndex)
{
    bool ok = false;
    const int bufferSize = txtBufferSize->text().trimmed().toInt(&ok);
    if (!ok || bufferSize < 0)
        throw std::runtime_error("The buffer size must be a whole number.");
    rtbdbms->clear();
    setPanel(5, QStringLiteral("Query executed at ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    setPanel(2, QStringLiteral("Executing..."));
    auto lines = std::make_shared<QStringList>();
    auto elapsed = std::make_shared<qint64>(0);
    startRun(
        [conn = connection(), sql, bufferSize, lines, elapsed] {
            conn->execute(QStringLiteral("BEGIN dbms_output.disable; END;"));
            conn->execute(QStringLiteral("BEGIN dbms_output.enable(%1); END;").arg(bufferSize));
            QElapsedTimer clock;
            clock.start();
            conn->execute(sql);
            *elapsed = clock.elapsed();
            db::Command getLine(conn);
            getLine.setCommandText(QStringLiteral("BEGIN dbms_output.get_line(:lines, :status); END;"));
            db::Parameter& line = getLine.addParameter(QStringLiteral("lines"), db::DataType::VarChar,
                                                       db::Direction::Output, 32767);
            db::Parameter& status = getLine.addParameter(QStringLiteral("status"), db::DataType::Integer,
                                                         db::Direction::Output);
            for (;;) {
                getLine.execute();
                if (status.value.toInt() != 0 || !status.value.isValid())
                    break;
                lines->append(line.value.toString());
            }
            conn->execute(QStringLiteral("BEGIN dbms_output.disable; END;"));
        },
        [this, lines, elapsed, buttonIndex] {
            if (buttonIndex == 1)
                setPanel(3, sqleditor::elapsedText(*elapsed));
            setPanel(2, QStringLiteral("Query Complete."));
            QString text;
            for (const QString& line : std::as_const(*lines))
                text += QStringLiteral("  ") + line + QLatin1Char('\n');
            rtbdbms->setPlainText(text);
        });
}

// --- scripts

void frmSql::execScript(QString& errorText)
{
    if (isBusy())
        return;
    const std::vector<sqleditor::ScriptStatement> statements = sqleditor::splitScript(txtSql->text());
    if (statements.empty())
        return;
    const bool hasDdl = std::any_of(statements.begin(), statements.end(),
                                    [](const sqleditor::ScriptStatement& s) { return isDdl(s.text); });
    if (hasDdl && !Module1::confirmPendingWork(connection(), QStringLiteral("this script"), this))
        return;
    auto errors = std::make_shared<QString>();
    QEventLoop wait;
    setPanel(2, QStringLiteral("Executing..."));
    startRun(
        [conn = connection(), statements, errors, this] {
            for (const sqleditor::ScriptStatement& statement : statements) {
                try {
                    conn->execute(statement.text);
                } catch (const std::exception& error) {
                    *errors += QStringLiteral("Sql Statement # %1: %2\n\n%3\n")
                                   .arg(statement.number)
                                   .arg(statement.text, Module1::errorText(error));
                    // A stopped script ends here; the statements after it never ran.
                    if (m_run->stopRequested())
                        break;
                }
            }
        },
        [this] { setPanel(2, QStringLiteral("Script Complete.")); });
    // The window stays live while the script runs; Stop ends it.
    connect(m_run, &sqleditor::RunTask::runningChanged, &wait, [&wait](bool running) {
        if (!running)
            wait.quit();
    });
    wait.exec();
    errorText += *errors;
}
