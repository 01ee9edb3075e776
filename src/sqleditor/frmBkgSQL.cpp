// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmBkgSQL.h"

#include "core/ErrorText.h"
#include "platform/Ui.h"
#include "widgets/Named.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>

using widgets::named;

namespace {

// Runs one statement on a connection of its own and then lets the user commit or roll back its
// work. The text, bind values and source connection are set first; Execute passes copies of them
// to a job in runBkgSQL, and statementEnded takes its Outcome. The session stays open until
// endSession finishes the transaction. The flags m_started, m_running and m_workPending decide
// which buttons act and whether the window may close.
constexpr int pollMilliseconds = 200;

// Runs `sql` on `session` with its bind values; markers no value is given for stay as written.
qint64 executeBound(const db::ConnectionPtr& session, const QString& sql, const std::vector<db::Parameter>& binds)
{
    db::Command command(session);
    command.setCommandText(sql);
    command.setKeepUnboundMarkers(true);
    for (const db::Parameter& bind : binds)
        command.addParameter(bind.name, bind.type, bind.direction, bind.size, bind.value);
    command.execute();
    return command.rowsAffected();
}

} // namespace

frmBkgSQL::frmBkgSQL(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_poll(new QTimer(this))
{
    setObjectName(QStringLiteral("frmBkgSQL"));
    setWindowTitle(QStringLiteral("Background SQL"));
    // An accepted close deletes the window, so nothing may use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    tbrBkgSQL = named(new QToolBar(this), "tbrBkgSQL");
    const std::array<std::pair<QStyle::StandardPixmap, const char*>, 5> buttons{{
        {QStyle::SP_MediaPlay, "Execute DML"},
        {QStyle::SP_MediaStop, "Cancel DML Operation"},
        {QStyle::SP_DialogResetButton, "Rollback data"},
        {QStyle::SP_DialogSaveButton, "Commit data"},
        {QStyle::SP_DialogCloseButton, "Exit"},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The number, counted from 1, is what tbrBkgSQL_ButtonClick switches on, and setButtons
        // relies on the same order, so moving a button means changing all three.
        const int index = int(i) + 1;
        QAction* action = tbrBkgSQL->addAction(style()->standardIcon(buttons[i].first), QString());
        action->setToolTip(QLatin1String(buttons[i].second));
        action->setObjectName(QStringLiteral("Button%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] { tbrBkgSQL_ButtonClick(index); });
    }
    rtbSQL = named(new QTextEdit(this), "rtbSQL");
    // Pasted text loses its formatting, as only the plain text is run.
    rtbSQL->setAcceptRichText(false);
    auto* sbBkgSql = named(new QStatusBar(this), "sbBkgSql");
    sbBkgSql->setSizeGripEnabled(false);
    panel1 = named(new QLabel(sbBkgSql), "Panel1");
    panel2 = named(new QLabel(sbBkgSql), "Panel2");
    sbBkgSql->addWidget(panel1, 1);
    sbBkgSql->addWidget(panel2, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbrBkgSQL);
    layout->addWidget(rtbSQL, 1);
    layout->addWidget(sbBkgSql);
    resize(520, 300);

    // Only Execute is of use before a run. Exit is outside setButtons and stays enabled.
    setButtons(true, false, false, false);
    connect(m_poll, &QTimer::timeout, this, &frmBkgSQL::showTime);
}

frmBkgSQL::~frmBkgSQL()
{
    // The job holds its own copy of the session pointer, so the statement is told to stop rather
    // than left to run on without a window.
    if (m_running)
        m_session->cancel();
}

void frmBkgSQL::setStr(const QString& sql)
{
    rtbSQL->setPlainText(sql);
}

void frmBkgSQL::setBinds(std::vector<db::Parameter> binds)
{
    // Copied into the job when Execute is pressed, so a later call does not affect a statement
    // already running.
    m_binds = std::move(binds);
}

void frmBkgSQL::setDbc(const db::ConnectionPtr& dbc)
{
    // Only its connection string is used; the statement never runs on this connection.
    m_dbc = dbc;
}

void frmBkgSQL::setButtons(bool execute, bool cancel, bool rollback, bool commit)
{
    const QList<QAction*> actions = tbrBkgSQL->actions();
    // The flags go to the first four actions in toolbar order.
    const std::array<bool, 4> enabled{execute, cancel, rollback, commit};
    for (std::size_t i = 0; i < enabled.size(); ++i)
        actions.at(int(i))->setEnabled(enabled[i]);
}

void frmBkgSQL::tbrBkgSQL_ButtonClick(int index)
{
    // Held until the handler returns, so it spans the message boxes and the close below;
    // closeEvent consults the same m_closing.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    try {
        switch (index) {
        case 1:
            // m_started is not cleared when a statement ends, so a window runs one statement only.
            // Without a connection the click does nothing.
            if (!m_started && m_dbc)
                runBkgSQL(rtbSQL->toPlainText());
            break;
        case 2:
            if (isRunning()) {
                // Set before the cancel, so that statementEnded reports a cancelled operation and
                // not the error the cancel may raise.
                m_keepRunning = false;
                m_session->cancel();
            }
            break;
        case 3:
        case 4:
            // Both need a statement that has ended and a session still open; the index tells
            // commit from rollback.
            if (!isRunning() && m_workPending)
                endSession(index == 4);
            break;
        case 5:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmBkgSQL::runBkgSQL(const QString& sql)
{
    setButtons(false, true, false, false);
    panel1->clear();
    panel2->clear();
    m_keepRunning = true;
    m_started = true;
    m_running = true;
    m_session = db::Connection::create();
    m_clock.start();
    // The job captures values and not the window, so it touches no widget or member while the
    // statement runs.
    m_work.start(
        [session = m_session, sql, binds = m_binds, target = m_dbc->connectionString()] {
            Outcome outcome;
            try {
                session->open(target);
                // The transaction belongs to this session alone, so the later commit or rollback
                // leaves the work on m_dbc untouched.
                session->beginTrans();
                outcome.rowsAffected = binds.empty() ? session->execute(sql) : executeBound(session, sql, binds);
            } catch (...) {
                // Kept as a pointer and thrown again in statementEnded, where it can be shown to
                // the user.
                outcome.error = std::current_exception();
            }
            return outcome;
        },
        [this](const Outcome& outcome) { statementEnded(outcome); });
    m_poll->start(pollMilliseconds);
}

void frmBkgSQL::showTime()
{
    // Rounded to whole seconds: 1499 ms shows 1 and 1500 ms shows 2.
    panel1->setText(QStringLiteral("%1 sec").arg(qRound(m_clock.elapsed() / 1000.0)));
}

void frmBkgSQL::statementEnded(const Outcome& outcome)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    m_poll->stop();
    // One last update, so the panel shows the full time and not that of the last tick.
    showTime();
    m_running = false;
    // Judged by the session and not by the outcome: after an error or a cancel, too, an open
    // session still has a transaction to finish.
    m_workPending = m_session->isOpen();
    setButtons(false, false, m_workPending, m_workPending);
    // Tested before the error, because a cancelled statement usually ends with one that needs no
    // message.
    if (!m_keepRunning) {
        panel2->setText(QStringLiteral("Operation cancelled"));
    } else if (outcome.error) {
        panel2->setText(QStringLiteral("Error..."));
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& error) {
            Module1::showError(this, error);
        }
    } else {
        panel2->setText(QStringLiteral("Records affected: %1").arg(outcome.rowsAffected));
    }
    // A close that came while the statement ran goes on now that it has ended.
    if (m_closePending)
        close();
}

void frmBkgSQL::endSession(bool commit)
{
    if (commit)
        m_session->commitTrans();
    else
        m_session->rollbackTrans();
    // Reached only if the commit or rollback did not throw. After a failure m_workPending stays
    // true and the buttons stay enabled, so the user can try again.
    m_session->close();
    m_workPending = false;
    setButtons(false, false, false, false);
}

// Returns true when the window may close: nothing is pending, or the user's choice was carried
// out.
bool frmBkgSQL::resolveSession()
{
    if (!m_workPending)
        return true;
    const auto answer = platform::ui::msgBox(
        this, QStringLiteral("Commit the changes of this statement? No rolls them back."),
        platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question);
    // Cancel keeps the work, as does a window that went away while the box was up.
    if (answer != platform::ui::Answer::Yes && answer != platform::ui::Answer::No)
        return false;
    try {
        endSession(answer == platform::ui::Answer::Yes);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        // A failed commit or rollback keeps the window open with its work still pending.
        return false;
    }
    return true;
}

void frmBkgSQL::closeEvent(QCloseEvent* event)
{
    if (isRunning()) {
        // The statement is stopped on the server; the window decides about its session once
        // it has ended.
        m_keepRunning = false;
        // Makes statementEnded call close() again, which then takes the path below.
        m_closePending = true;
        m_session->cancel();
        event->ignore();
        return;
    }
    if (m_closing.holdClose(event))
        return;
    // Cleared before the question, so a close the user calls off is not remembered.
    m_closePending = false;
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    if (!resolveSession()) {
        event->ignore();
        return;
    }
    // m_session is null if nothing was ever run.
    if (m_session && m_session->isOpen())
        m_session->close();
    event->accept();
}
