// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/frmPLSQLDebugger.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "db/Command.h"
#include "debugger/DebugMenu.h"
#include "debugger/RunWindowBase.h"
#include "debugger/frmDebugSetVar.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QColor>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

using widgets::named;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// Drives a PL/SQL debug run from the window. startDebugger() launches the target, and a timer
// polls the hand-over until a session id, an error or the deadline comes. attach() then opens a
// second connection, m_debugConn, on which the commands run and report where the target stopped.
// m_starting covers the time from launch to attach and m_running the time from attach to the run's
// end; buttons and the shared Debug menu follow m_running. Unit sources are read on the window's
// own connection. Failures of a command rise to the toolbar handler, which shows them.
constexpr int pollIntervalMs = 100;
constexpr int watchNameColumn = 0;
constexpr int watchValueColumn = 1;
constexpr int watchNameSize = 50;
// Size of the owner and name parameters in the continue and breakpoint calls.
constexpr int unitNameSize = 128;

struct ToolbarButton {
    QStyle::StandardPixmap icon;
    const char* tooltip; // nullptr: a separator
};

// Positions count from 1 and include the separators: Step Over, the fifth entry, is case 5 in
// tbrProfiler_ButtonClick(). Moving an entry means changing that switch, and startButton or
// exitButton where they are touched. A separator's icon is not read.
constexpr std::array<ToolbarButton, 16> toolbarButtons{{
    {QStyle::SP_MediaPlay, "Start debugger"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_MediaSeekForward, "Continue"},
    {QStyle::SP_ArrowDown, "Step Into"},
    {QStyle::SP_ArrowRight, "Step Over"},
    {QStyle::SP_ArrowUp, "Step Out"},
    {QStyle::SP_MessageBoxWarning, "Run till exception"},
    {QStyle::SP_MediaStop, "Abort execution"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DialogYesButton, "Set Breakpoint"},
    {QStyle::SP_DialogNoButton, "Delete Breakpoint"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_FileDialogContentsView, "Get Value"},
    {QStyle::SP_FileDialogDetailedView, "Set Value"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DialogCloseButton, "Exit"},
}};

// Positions in toolbarButtons. setRunState() switches these two against all the others, and its
// loop ends at exitButton.
constexpr int startButton = 1;
constexpr int exitButton = 16;

// Turns a database null into an empty string, so callers can compare and append without a check of
// their own.
QString textOf(const QVariant& value)
{
    return db::isNull(value) ? QString() : value.toString();
}

} // namespace

frmPLSQLDebugger::frmPLSQLDebugger(QWidget* parent)
    : ToolWindow(parent)
    , m_pollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPLSQLDebugger"));
    setWindowTitle(QStringLiteral("PL/SQL Debugger"));
    // startDebugger() calls this for each start, so every run gets a launcher, and with it a child
    // process and error output, of its own.
    m_launcherFactory = [] { return std::make_unique<debugger::ProcessLauncher>(debugger::ProcessLauncher::defaultProgram()); };
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &frmPLSQLDebugger::pollHandshake);
    buildControls();
    resize(900, 700);
}

frmPLSQLDebugger::~frmPLSQLDebugger()
{
    // The target goes first: it writes nothing after the channel is forgotten.
    m_launcher.reset();
    // No later start uses this channel again, so keys left here would stay in the settings store
    // for good.
    m_handshake.forget();
}

// --- controls

void frmPLSQLDebugger::buildControls()
{
    buildToolbar();

    tbProfilerCode = named(new QTabWidget(this), "tbProfilerCode");
    txtSql = newEditor(tbProfilerCode, "txtSql", false);
    tbProfilerCode->addTab(txtSql, QStringLiteral("Test Script"));
    // Tab 0 is the test script, so tab n shows rtb[n - 1]. showUnitAtLine(), shownEditor() and
    // shownUnit() depend on this shift.
    for (int n = 1; n <= maxUnits; ++n) {
        rtb[std::size_t(n - 1)] = newEditor(tbProfilerCode, "rtb", true);
        rtb[std::size_t(n - 1)]->setObjectName(QStringLiteral("rtb(%1)").arg(n - 1));
        tbProfilerCode->addTab(rtb[std::size_t(n - 1)], QStringLiteral("Tab %1").arg(n));
    }

    auto* lower = new QWidget(this);
    // One empty row to type the first name into; Enter adds the next.
    dgGetValue = named(new QTableWidget(1, 2, lower), "dgGetValue");
    dgGetValue->setHorizontalHeaderLabels({QStringLiteral("Variable Name"), QStringLiteral("Variable Value")});
    dgGetValue->horizontalHeader()->setStretchLastSection(true);
    dgGetValue->installEventFilter(this);
    bcStack = newEditor(lower, "bcStack", true);
    bcStack->setMarginWidth(0, 0);   // a stack is no source: no line numbers
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(dgGetValue, 1);
    lowerLayout->addWidget(bcStack, 1);

    splitter = named(new QSplitter(Qt::Vertical, this), "splitter");
    splitter->addWidget(tbProfilerCode);
    splitter->addWidget(lower);
    splitter->setChildrenCollapsible(false);
    connect(splitter, &QSplitter::splitterMoved, this, &frmPLSQLDebugger::on_splitter_splitterMoved);

    sbr = named(new QStatusBar(this), "sbr");
    sbrPanel1 = named(new QLabel(sbr), "sbrPanel1");
    sbr->addWidget(sbrPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrProfiler);
    layout->addWidget(splitter, 1);
    layout->addWidget(sbr);
}

void frmPLSQLDebugger::buildToolbar()
{
    tbrProfiler = named(new QToolBar(this), "tbrProfiler");
    for (std::size_t i = 0; i < toolbarButtons.size(); ++i) {
        const int number = int(i) + 1;
        const ToolbarButton& button = toolbarButtons[i];
        if (!button.tooltip) {
            // The index is the button's number, so slot 0 is never filled.
            m_buttons[std::size_t(number)] = tbrProfiler->addSeparator();
            continue;
        }
        QAction* action = tbrProfiler->addAction(style()->standardIcon(button.icon), QString());
        action->setToolTip(QLatin1String(button.tooltip));
        connect(action, &QAction::triggered, this, [this, number] { tbrProfiler_ButtonClick(number); });
        m_buttons[std::size_t(number)] = action;
    }
}

platform::CodeEditor* frmPLSQLDebugger::newEditor(QWidget* parent, const char* name, bool readOnly)
{
    auto* editor = named(new platform::CodeEditor(parent), name);
    editor->setReadOnly(readOnly);
    // The caret marks where the run stopped; its line stands out.
    editor->setCaretLineVisible(true);
    editor->setCaretLineBackgroundColor(QColor(0xFF, 0xF4, 0xC0));
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse presses of a scrolling editor arrive at its viewport, so the filter sits there. With
    // the editor's own context menu off, eventFilter() can answer a right click with the Debug
    // menu.
    editor->viewport()->installEventFilter(this);
    return editor;
}

// Brings the window to its starting state: no breakpoints, idle buttons, only the script tab
// visible and both halves of the splitter equal.
void frmPLSQLDebugger::loadWindow()
{
    try {
        m_splitRatio = 0.5;
        m_breakpoints.clear();
        setRunState(false);
        setWindowTitle(captionFor(QStringLiteral(" - PL/SQL Debugger")));
        refreshScreen();
        splitter->setSizes({500, 500});
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmPLSQLDebugger::refreshScreen()
{
    for (int n = 1; n <= maxUnits; ++n)
        tbProfilerCode->setTabVisible(n, false);
    m_unitCount = 0;
}

void frmPLSQLDebugger::setStatus(const QString& text)
{
    sbrPanel1->setText(text);
}

// Idle: Start and Exit; running: everything between them.
void frmPLSQLDebugger::setRunState(bool running)
{
    m_running = running;
    for (int number = 1; number <= exitButton; ++number) {
        if (QAction* button = m_buttons[std::size_t(number)]) {
            // Exit is off during a run as well, so the toolbar cannot close the window then; a
            // close by other means is met by closeEvent(), which aborts the run.
            const bool outer = number == startButton || number == exitButton;
            button->setEnabled(outer ? !running : running);
        }
    }
    // The menu is shared by every debugger window: the one in front sets it.
    if (isFrontWindow())
        debugger::setDebugMenuItemsEnabled(running);
}

bool frmPLSQLDebugger::isFrontWindow() const
{
    // A debugger that is not inside an MDI area has no neighbour to give way to and counts as the
    // one in front.
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    return !frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame;
}

// Puts this window's state on the shared menu when it comes to the front, which makes up for the
// changes setRunState() kept from the menu while another window was there.
void frmPLSQLDebugger::applyDebugMenu()
{
    debugger::setDebugMenuEnabled(true);
    debugger::setDebugMenuItemsEnabled(m_running);
}

// --- toolbar

void frmPLSQLDebugger::tbrProfiler_ButtonClick(int buttonIndex)
{
    try {
        // The numbers are positions in toolbarButtons; 2, 9, 12 and 15 are separators and have no
        // case.
        switch (buttonIndex) {
        case 1:
            startDebugger();
            break;
        case 3:
            continueRun();
            break;
        case 4:
            stepInto();
            break;
        case 5:
            stepOver();
            break;
        case 6:
            stepOut();
            break;
        case 7:
            runTillException();
            break;
        case 8:
            abortExecution();
            break;
        case 10:
            setBreakpoint();
            break;
        case 11:
            deleteBreakpoint();
            break;
        case 13:
            getValue();
            break;
        case 14:
            setVariableValue();
            break;
        case 16:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // The commands below throw freely and rely on this handler, since an exception must not
        // leave a slot.
        setStatus(QStringLiteral("Error..."));
        Module1::showError(this, error);
    }
}

// --- start and hand-over

void frmPLSQLDebugger::startDebugger()
{
    // One start at a time: a second press while the debug program comes up is refused.
    if (m_starting)
        return;
    setStatus(QStringLiteral("Starting debugger ..."));
    if (txtSql->text().trimmed().isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Test program not specified"), Buttons::Ok, Icon::Information,
                             QStringLiteral("Tavik: Debugger Message"));
        return;
    }
    // The connection string kept for the window's slot is preferred; without an entry, or with an
    // empty one, the open connection's own string serves.
    const ConnEntry* entry = slotEntry();
    const QString connectionString =
        entry && !entry->connStr.isEmpty() ? entry->connStr : connection()->connectionString();
    // Must come before forget(): destroying the old launcher kills its child, which could
    // otherwise still write to the channel being cleared. The old launcher cuts its signals first,
    // so its end does not reach targetFinished().
    m_launcher = m_launcherFactory(); // a target of an earlier start ends here
    // Each start hands over on a channel of its own: another window's start, however close,
    // never reads this one's values nor attaches this one's target.
    m_handshake.forget();
    m_handshake = debugger::Handshake::newChannel();
    // These values go in before start() hands the channel over, so they are there when the target
    // first looks.
    m_handshake.write(debugger::errorMsgKey, debugger::cleanState);
    m_handshake.write(debugger::testProgramKey, txtSql->text());
    // A debug program started by hand reads the plain key: it holds the last start's program.
    debugger::Handshake().write(debugger::testProgramKey, txtSql->text());
    // Connected before the launch, so that even a very early end is heard.
    connect(m_launcher.get(), &debugger::DebugTargetLauncher::finished, this, &frmPLSQLDebugger::targetFinished);
    m_launcher->start(connectionString, m_handshake.channel());
    // Set only after start() has returned: when it throws, the window is not left waiting and
    // Start can be pressed again.
    m_starting = true;
    m_startDeadline.setRemainingTime(m_startTimeoutMs);
    m_pollTimer->start();
}

void frmPLSQLDebugger::pollHandshake()
{
    // A tick that comes after the start has ended must neither attach nor report anything.
    if (!m_starting)
        return;
    try {
        // Looked at first, so a target that left both an error and a session id counts as failed.
        if (m_handshake.read(debugger::errorMsgKey) == debugger::errorState) {
            failStart();
            return;
        }
        m_debugSessionId = m_handshake.read(debugger::debugIdKey);
        if (!m_debugSessionId.isEmpty()) {
            // Polling ends before attach(), so no later tick can attach to the same session a
            // second time.
            m_starting = false;
            m_pollTimer->stop();
            attach();
            return;
        }
        // Checked last: an id that is already there when the time runs out still leads to an
        // attach.
        if (m_startDeadline.hasExpired())
            failStart();
    } catch (const std::exception& error) {
        // Stops the timer before the error box opens; otherwise further ticks could bring up
        // further boxes behind it.
        abandonStart();
        setStatus(QStringLiteral("Error..."));
        Module1::showError(this, error);
    }
}

// The debug program would otherwise wait on the server for a debugger that never comes.
void frmPLSQLDebugger::abandonStart()
{
    m_starting = false;
    m_pollTimer->stop();
    if (m_launcher) {
        // Its end is ours, not news to report.
        disconnect(m_launcher.get(), nullptr, this, nullptr);
        // The launcher is stopped but kept, so showTargetError() can still read the error output
        // it gathered.
        m_launcher->stop();
    }
    m_handshake.forget();
}

void frmPLSQLDebugger::failStart()
{
    // Comes before the box, so that neither the timer nor the target's end can start a second
    // report while the box is open.
    abandonStart();
    showTargetError();
}

void frmPLSQLDebugger::showTargetError()
{
    QString text = QStringLiteral("Error Encountered in Debugee");
    // Without a launcher, or with blank output, the box shows the general line alone.
    const QString output = m_launcher ? m_launcher->errorOutput().trimmed() : QString();
    if (!output.isEmpty())
        text += QStringLiteral("\n\n") + output;
    platform::ui::msgBox(this, text, Buttons::Ok, Icon::Information, QStringLiteral("Tavik Debugger Message"));
}

// The debug program ends with its block: after a run, or early when the block fails. What it
// reported on its error output is all the window hears of such a failure.
void frmPLSQLDebugger::targetFinished()
{
    m_handshake.forget();
    // An end before the session id was picked up is a failed start, even when the target reported
    // nothing.
    if (m_starting) {
        failStart();
        return;
    }
    // Brings the window back to idle when the target is gone but no continue has reported a normal
    // end.
    if (m_running) {
        setRunState(false);
        clearLineMarkers();
    }
    // Error output is shown even after a run that had already returned the window to idle.
    if (m_launcher && !m_launcher->errorOutput().trimmed().isEmpty())
        showTargetError();
}

// The attach, then the second continue that brings the target to its first stop in the block.
// Running from the attach on, so a run that ends in either continue returns the window to idle.
void frmPLSQLDebugger::attach()
{
    setRunState(true);
    try {
        runBkgSQLADO();
    } catch (const std::exception& error) {
        // With the connection dropped, later commands stop in requireDebugConnection() instead of
        // reaching a session that was never fully attached.
        m_debugConn.reset();
        abandonStart();
        setRunState(false);
        Module1::showError(this, error);
        return;
    }
    try {
        // runBkgSQLADO() has already sent one continue. If that one ended the run, endDebugRun()
        // has cleared m_running, and a second continue would have no target to move.
        if (m_running)
            continueRun();
        setStatus(m_running ? QStringLiteral("Debugger started.") : QStringLiteral("Debugger ended."));
    } catch (const std::exception& error) {
        m_debugConn.reset();
        abandonStart();
        setRunState(false);
        setStatus(QStringLiteral("Error..."));
        Module1::showError(this, error);
    }
}

void frmPLSQLDebugger::runBkgSQLADO()
{
    const widgets::WaitCursor wait;
    // The numbers in the list were given out in an earlier debug session and do not apply to the
    // new one.
    m_breakpoints.clear();
    auto conn = db::Connection::create();
    conn->setTimeouts(Module1::connectionTimeouts());
    conn->open(connection()->connectionString());
    // Stored only once open() has succeeded, so a failed login never puts an unopened connection
    // into the member.
    m_debugConn = conn;
    db::Command command(m_debugConn);
    command.setCommandText(debugger::attachBlock());
    // The id read from the hand-over names the target. The attach has to come first: the timeout,
    // synchronize, breakpoint and continue steps all act on the session it joins, and all run on
    // this one connection.
    command.addParameter(QStringLiteral("p_sid"), db::DataType::VarChar, db::Direction::Input, 100, m_debugSessionId);
    command.execute();
    db::Command timeout(m_debugConn);
    timeout.setCommandText(debugger::timeoutBlock());
    timeout.addParameter(QStringLiteral("p_timeout"), db::DataType::Integer, db::Direction::Input, 0,
                         debugger::debugTimeoutSeconds);
    timeout.execute();
    synchronizeTarget();
    setInitialBreakpoint();
    // The first of two continues; attach() sends the second, which leads to the first stop in the
    // user's block.
    continueRun();
}

void frmPLSQLDebugger::synchronizeTarget()
{
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::synchronizeBlock());
    // The output has to be bound for the call, but its value is not used.
    command.addParameter(QStringLiteral("proginfoP"), db::DataType::BigInt, db::Direction::Output);
    command.execute();
}

void frmPLSQLDebugger::setInitialBreakpoint()
{
    requireDebugConnection()->execute(debugger::initialBreakpointBlock());
}

db::ConnectionPtr frmPLSQLDebugger::requireDebugConnection() const
{
    // The debug commands fetch their connection here, so one used without a run ends in this
    // message and not in a null pointer.
    if (!m_debugConn || !m_debugConn->isOpen())
        throw std::runtime_error("No debug run is attached.");
    return m_debugConn;
}

// --- execution control

void frmPLSQLDebugger::continueRun()
{
    continueWith(debugger::BreakFlag::None);
}

void frmPLSQLDebugger::stepInto()
{
    continueWith(debugger::BreakFlag::AnyCall);
}

void frmPLSQLDebugger::stepOver()
{
    continueWith(debugger::BreakFlag::NextLine);
}

void frmPLSQLDebugger::stepOut()
{
    continueWith(debugger::BreakFlag::AnyReturn);
}

void frmPLSQLDebugger::runTillException()
{
    continueWith(debugger::BreakFlag::Exception);
}

void frmPLSQLDebugger::abortExecution()
{
    // An abort is sent as a continue too. The window turns idle only when the answer gives the
    // normal reason or the target process ends.
    continueWith(debugger::BreakFlag::AbortExecution);
}

// Lets the target run on and collects where and why it stopped. It changes nothing in the window,
// which lets quietAbort() use it during a close.
frmPLSQLDebugger::StopInfo frmPLSQLDebugger::sendContinue(debugger::BreakFlag flag)
{
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::continueBlock(flag));
    command.addParameter(QStringLiteral("p_line"), db::DataType::BigInt, db::Direction::Output);
    command.addParameter(QStringLiteral("p_owner"), db::DataType::VarChar, db::Direction::Output, unitNameSize);
    command.addParameter(QStringLiteral("p_name"), db::DataType::VarChar, db::Direction::Output, unitNameSize);
    command.addParameter(QStringLiteral("p_namespace"), db::DataType::BigInt, db::Direction::Output);
    command.addParameter(QStringLiteral("p_retval"), db::DataType::BigInt, db::Direction::Output);
    command.addParameter(QStringLiteral("p_rsn"), db::DataType::VarChar, db::Direction::Output, 10);
    command.execute();
    // Parameters are read by the order in which they were added. Index 4, p_retval, is passed
    // over, so the reason is index 5; a parameter added in between would shift these numbers.
    return StopInfo{command.parameter(0).value, command.parameter(1).value, command.parameter(2).value,
                    command.parameter(3).value, command.parameter(5).value};
}

void frmPLSQLDebugger::continueWith(debugger::BreakFlag flag)
{
    const StopInfo stop = sendContinue(flag);
    // A reason is handled before the position is shown, so buttons and markers already fit the new
    // state. The position is shown in either case.
    if (!db::isNull(stop.reason))
        endDebugRun(stop.reason.toString());
    showStop(stop);
}

void frmPLSQLDebugger::showStop(const StopInfo& stop)
{
    const QVariant& line = stop.line;
    const QVariant& owner = stop.owner;
    const QVariant& name = stop.name;
    // Without a line there is no place to show, as can happen when the run is over; the script
    // comes to the front with its caret unmoved.
    if (db::isNull(line)) {
        tbProfilerCode->setCurrentIndex(0);
        txtSql->setFocus();
        return;
    }
    const int lineNumber = line.toInt();
    if (db::isNull(owner) || db::isNull(name)) {
        // A stop in the test block itself.
        tbProfilerCode->setCurrentIndex(0);
        txtSql->moveCaretToLine(lineNumber - 1);
        txtSql->setFocus();
        return;
    }
    const DebugUnit unit{owner.toString().trimmed(), name.toString().trimmed(), debugger::unitNamespace(stop.space)};
    // Watch values and the call stack are renewed only for stops in a named unit, as the cases
    // above have returned. The tab comes first, so it is in view even when one of the two server
    // calls below throws.
    showUnitAtLine(unit, lineNumber);
    refreshWatchValues();
    showBacktrace();
}

void frmPLSQLDebugger::endDebugRun(const QString& reason)
{
    // Any other reason leaves the window in its running state; an abort or the end of the target
    // process can still bring it back.
    if (reason != debugger::normalReason)
        return;
    setRunState(false);
    clearLineMarkers();
}

void frmPLSQLDebugger::clearLineMarkers()
{
    // Goes through all ten views, hidden ones included, so no mark of this run shows up when a tab
    // is used later.
    for (platform::CodeEditor* view : rtb)
        view->executeLineMarkCommand(platform::CodeEditor::clearLineMarksCode);
    txtSql->executeLineMarkCommand(platform::CodeEditor::clearLineMarksCode);
}

// --- units and the call stack

void frmPLSQLDebugger::showUnitAtLine(const DebugUnit& stopped, int line)
{
    if (stopped.name.isEmpty() || stopped.owner.isEmpty())
        return;
    try {
        // 0 means not found: tab 0 is the script and never stands for a unit.
        int tab = 0;
        for (const DebugUnit& unit : m_unitTable) {
            if (unit.tab > 0 && unit.sameUnit(stopped)) {
                tab = unit.tab;
                break;
            }
        }
        if (tab == 0) {
            // The first unit gets tab 1, with slot 0 of m_unitTable and of rtb; the tenth gets tab
            // 10 and slot 9.
            ++m_unitCount;
            if (m_unitCount > maxUnits) {
                // Held at 11 so that the count does not grow with every further stop in a unit
                // that has no tab.
                m_unitCount = maxUnits + 1;
                platform::ui::msgBox(this, QStringLiteral("Maximum number of units exceeded"), Buttons::Ok,
                                     Icon::Information, QStringLiteral("Tavik Profiler Message"));
                return;
            }
            tab = m_unitCount;
            DebugUnit& unit = m_unitTable[std::size_t(tab - 1)];
            unit = stopped;
            // Set after the copy, which would otherwise overwrite it; a tab above 0 is what lets
            // the search above find this unit at the next stop.
            unit.tab = tab;
            // Done once per unit: a later stop in it finds the tab and only moves the caret.
            loadUnitSource(*rtb[std::size_t(tab - 1)], unit);
            // A type or package body shows apart from its specification.
            const QString part = unit.space == debugger::UnitNamespace::Body ? QStringLiteral(" (body)") : QString();
            tbProfilerCode->setTabText(tab, unit.owner + QLatin1Char('.') + unit.name + part);
        }
        tbProfilerCode->setTabVisible(tab, true);
        tbProfilerCode->setCurrentIndex(tab);
        platform::CodeEditor* view = rtb[std::size_t(tab - 1)];
        view->moveCaretToLine(line - 1);
        view->setFocus();
    } catch (const std::exception& error) {
        // Reported here and not passed on, so showStop() still goes on to the watch values and the
        // stack.
        Module1::showError(this, error);
    }
}

void frmPLSQLDebugger::loadUnitSource(platform::CodeEditor& view, const DebugUnit& unit)
{
    try {
        // Runs on the window's own connection, which keeps m_debugConn for debug calls. The
        // namespace picks the query, so a body's line numbers meet the body's text and not the
        // specification's.
        const auto rs = Module1::openQuery(debugger::unitSourceQuery(unit.space), connection(),
                                           {{QStringLiteral("p_owner"), unit.owner},
                                            {QStringLiteral("p_name"), unit.name}});
        // With no source rows the view keeps the text it had.
        if (rs->rowCount() == 0)
            return;
        QString text;
        for (qsizetype row = 0; row < rs->rowCount(); ++row) {
            text += textOf(rs->value(row, 0));
            // One view line per source line, so a stop's line number lands on its line.
            if (!text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
        }
        view.setText(text);
        view.setFocus();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmPLSQLDebugger::showBacktrace()
{
    // Blanked before the call, so a call that fails does not leave the previous stop's stack on
    // view.
    bcStack->setText(QStringLiteral("  "));
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::backtraceBlock());
    command.addParameter(QStringLiteral("p_stack"), db::DataType::VarChar, db::Direction::Output, 4000);
    command.execute();
    bcStack->setText(textOf(command.parameter(0).value));
}

// --- breakpoints

int frmPLSQLDebugger::shownTab() const
{
    return tbProfilerCode->currentIndex();
}

platform::CodeEditor* frmPLSQLDebugger::shownEditor() const
{
    const int tab = shownTab();
    // An index of -1, no current tab, counts as the script, so rtb is never indexed below 0.
    return tab <= 0 ? txtSql : rtb[std::size_t(tab - 1)];
}

// The test-script tab names no unit: its breakpoints go to the anonymous block.
std::optional<frmPLSQLDebugger::DebugUnit> frmPLSQLDebugger::shownUnit() const
{
    const int tab = shownTab();
    if (tab <= 0)
        return std::nullopt;
    return m_unitTable[std::size_t(tab - 1)];
}

void frmPLSQLDebugger::setBreakpoint()
{
    const DebugUnit unit = shownUnit().value_or(DebugUnit{});
    // On the script tab the unit is empty, and owner and name are then bound as null, not as empty
    // text.
    const bool named = !unit.name.isEmpty();
    platform::CodeEditor* view = shownEditor();
    const qint64 line = view->currentLine() + 1;
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::setBreakpointBlock());
    command.addParameter(QStringLiteral("p_owner"), db::DataType::VarChar, db::Direction::Input, unitNameSize,
                         named ? QVariant(unit.owner) : QVariant());
    command.addParameter(QStringLiteral("p_name"), db::DataType::VarChar, db::Direction::Input, unitNameSize,
                         named ? QVariant(unit.name) : QVariant());
    command.addParameter(QStringLiteral("p_namespace"), db::DataType::BigInt, db::Direction::Input, 0,
                         int(unit.space));
    command.addParameter(QStringLiteral("p_ln"), db::DataType::BigInt, db::Direction::Input, 0, line);
    command.addParameter(QStringLiteral("p_bp"), db::DataType::BigInt, db::Direction::Output);
    command.addParameter(QStringLiteral("p_retDesc"), db::DataType::VarChar, db::Direction::Output, 50);
    command.execute();
    const QString description = textOf(command.parameter(QStringLiteral("p_retDesc")).value);
    const QVariant number = command.parameter(QStringLiteral("p_bp")).value;
    // The block reports its result as text, and only this exact wording marks the line and adds
    // the entry, so the two stay in step. Changing the wording in the block means changing it
    // here.
    if (description == QLatin1String("Breakpoint set")) {
        view->executeLineMarkCommand(platform::CodeEditor::markCaretLineCode);
        // The last value is the view's index in rtb: 2 for tab 3, and -1 for the test script. A
        // missing breakpoint number is kept as -1.
        m_breakpoints.push_back(
            DebugBreakpoint{unit, line, db::isNull(number) ? -1 : number.toLongLong(), shownTab() - 1});
    }
    platform::ui::msgBox(this,
                         description + QStringLiteral("  ") + unit.name + QStringLiteral(" Line =  ")
                             + QString::number(line) + QStringLiteral(" Breakpoint No = ") + textOf(number));
}

void frmPLSQLDebugger::deleteBreakpoint()
{
    const DebugUnit unit = shownUnit().value_or(DebugUnit{});
    platform::CodeEditor* view = shownEditor();
    const qint64 line = view->currentLine() + 1;
    auto found = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const DebugBreakpoint& entry) {
        return entry.unit.sameUnit(unit) && entry.line == line;
    });
    // With no entry for the line, -10 is sent, and the box below shows what the server answers.
    const qint64 number = found == m_breakpoints.end() ? -10 : found->number;
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::deleteBreakpointBlock());
    command.addParameter(QStringLiteral("p_bp"), db::DataType::BigInt, db::Direction::Input, 0, number);
    command.addParameter(QStringLiteral("p_retDesc"), db::DataType::VarChar, db::Direction::Output, 50);
    command.execute();
    const QString description = textOf(command.parameter(QStringLiteral("p_retDesc")).value);
    if (description == QLatin1String("BreakPoint deleted")) {
        view->executeLineMarkCommand(platform::CodeEditor::unmarkCaretLineCode);
        if (found != m_breakpoints.end()) {
            // The entry stays in the list but is blanked. Lines searched for are 1 or higher, so
            // -1 matches none, and a new breakpoint on the same line gets an entry of its own.
            found->line = -1;
            found->number = -1;
        }
    }
    platform::ui::msgBox(this, description + QStringLiteral(" Line = ") + QString::number(line));
}

// --- values

QString frmPLSQLDebugger::getVariableValue(const QString& name)
{
    // Throws without an attached run or when the call fails; a null value comes back as an empty
    // string.
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::getValueBlock());
    command.addParameter(QStringLiteral("p_var"), db::DataType::VarChar, db::Direction::Input, 400, name);
    command.addParameter(QStringLiteral("p_val"), db::DataType::VarChar, db::Direction::Output, 4000);
    command.execute();
    return textOf(command.parameter(QStringLiteral("p_val")).value);
}

void frmPLSQLDebugger::getValue()
{
    // The variable is the word at the caret of the editor in view, which may be another unit than
    // the one the run stopped in.
    const QString value = getVariableValue(shownEditor()->caretWord());
    platform::ui::msgBox(this, value, Buttons::Ok, Icon::Information, QStringLiteral("Tavik: Get Value"));
}

void frmPLSQLDebugger::setVariableValue()
{
    // The caret word starts the assignment: on v_total the dialog opens with "v_total := " and the
    // user adds the value.
    frmDebugSetVar dialog(shownEditor()->caretWord() + QStringLiteral(" := "), this);
    platform::ui::showModal(dialog);
    // The window closed while the dialog waited: nothing is set, and nothing more said.
    if (platform::ui::windowGoing(this))
        return;
    const QString text = dialog.strVar();
    // The run ended while the dialog waited: its session has no variable left to set.
    if (!text.isEmpty() && !m_running) {
        platform::ui::msgBox(this, QStringLiteral("The debug run has ended: no value was set."), Buttons::Ok,
                             Icon::Information, QStringLiteral("Tavik: Debugger Message"));
        return;
    }
    // Reached after Cancel as well as after OK on an emptied line, as strVar() is empty in both
    // cases.
    if (text.isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("No variable value identified"), Buttons::Ok, Icon::Information,
                             QStringLiteral("Tavik: Debugger Message"));
        return;
    }
    // The user types no semicolon: "v_total := 5" is sent as "v_total := 5;".
    const QString assignment = text + QLatin1Char(';');
    db::Command command(requireDebugConnection());
    command.setCommandText(debugger::setValueBlock());
    command.addParameter(QStringLiteral("p_var"), db::DataType::VarChar, db::Direction::Input, 4000, assignment);
    command.addParameter(QStringLiteral("p_val"), db::DataType::VarChar, db::Direction::Output, 4000);
    command.execute();
    platform::ui::msgBox(this, assignment + QStringLiteral(" =  ")
                                   + textOf(command.parameter(QStringLiteral("p_val")).value));
}

// Rows without a name are left alone: there is nothing to ask the server about.
void frmPLSQLDebugger::refreshWatchValues()
{
    for (int row = 0; row < dgGetValue->rowCount(); ++row) {
        const QTableWidgetItem* nameItem = dgGetValue->item(row, watchNameColumn);
        const QString name = nameItem ? nameItem->text() : QString();
        if (name.trimmed().isEmpty())
            continue;
        // Each named row costs one server call. The table takes ownership of the new item and
        // deletes the one it replaces, so the items need no care here.
        dgGetValue->setItem(row, watchValueColumn, new QTableWidgetItem(getVariableValue(name)));
    }
    // Puts the current cell back on the first name, whatever row was current before the refresh.
    if (dgGetValue->rowCount() > 0)
        dgGetValue->setCurrentCell(0, watchNameColumn);
}

void frmPLSQLDebugger::addWatchRow()
{
    // The new row goes below the current one, or to the end when no row is current: with row 0
    // current it becomes row 1.
    const int row = dgGetValue->currentRow() < 0 ? dgGetValue->rowCount() : dgGetValue->currentRow() + 1;
    dgGetValue->insertRow(row);
    dgGetValue->setCurrentCell(row, watchNameColumn);
}

// --- window events

void frmPLSQLDebugger::on_splitter_splitterMoved()
{
    // The old share is passed along because it is what comes back while the splitter has no size.
    m_splitRatio = debugger::clampSplitter(*splitter, m_splitRatio);
}

bool frmPLSQLDebugger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dgGetValue && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            addWatchRow();
            // The key is used up here, so the table does not act on Enter as well.
            return true;
        }
    }
    // The stack view shares newEditor() and so has this filter too, but it is left out: the Debug
    // menu's commands act on the tab in view, not on the stack.
    if (event->type() == QEvent::MouseButtonPress && watched != bcStack->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            debugger::popupDebugMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void frmPLSQLDebugger::changeEvent(QEvent* event)
{
    // The event comes on losing activation as well, hence isActiveWindow(). That holds for widgets
    // anywhere in the active top-level window, so isFrontWindow() is needed to pick one debugger
    // among several.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isFrontWindow())
        applyDebugMenu();
    ToolWindow::changeEvent(event);
}

void frmPLSQLDebugger::showEvent(QShowEvent* event)
{
    // Inside the main window the sub-window's activation says which debugger is in front.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &frmPLSQLDebugger::applyDebugMenu, Qt::UniqueConnection);
    ToolWindow::showEvent(event);
}

// A run under way is aborted first, so the debug program's block ends instead of waiting
// on the server for a debugger that is gone.
void frmPLSQLDebugger::closeEvent(QCloseEvent* event)
{
    // The timer, the waiting state and the launcher's signals go first, so that neither a tick nor
    // the target's end can open a box on a closing window.
    m_pollTimer->stop();
    m_starting = false;
    if (m_launcher)
        disconnect(m_launcher.get(), nullptr, this, nullptr);
    // Leaves the menu enabled when another debugger window is still visible.
    debugger::releaseDebugMenu(*this);
    // Has to come before the connection is closed, since the abort is sent over it.
    if (m_running)
        quietAbort();
    if (m_debugConn) {
        try {
            m_debugConn->close();
        } catch (const std::exception&) {
            // The session may be gone already; the window closes either way.
        }
    }
    ToolWindow::closeEvent(event);
}

void frmPLSQLDebugger::quietAbort()
{
    try {
        // Uses sendContinue() and not continueWith(), so the stop it returns moves no tab or focus
        // in a window that is going away.
        sendContinue(debugger::BreakFlag::AbortExecution);
    } catch (const std::exception&) {
        // Closing goes on: the target's session ends with the debug program.
    }
    // Set directly, also after a failed abort: setRunState() would touch the toolbar and the
    // shared menu, which releaseDebugMenu() has just dealt with.
    m_running = false;
}
