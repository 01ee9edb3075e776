// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/RunWindowBase.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "debugger/DebugBlocks.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace debugger {
namespace {

// Builds the window that the profiler and the trace share and handles what is the same in both:
// toolbar numbering, run lists, source tabs and the splitter. The constructor lays out the
// controls, and the derived class then calls buildToolbar() and answers through ButtonClick(),
// loadRuns(), loadRunLines() and on_lstRuns_Click(). Clicks on a button or a run hold busy() while
// their handler works, which closeEvent() consults before it lets the window go. Changing the
// result tab reloads the list that comes into view.
constexpr int selectionWithoutLineEnd = 100;

QFont courierNew()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

LineSelection lineSelection(const QString& text, int line)
{
    int start = 0;
    for (int n = 1; n < line; ++n) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            return {int(text.size()), 0};
        start = int(end) + 1;
    }
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    return {start, end < 0 ? selectionWithoutLineEnd : int(end) - start};
}

double clampSplitter(QSplitter& splitter, double currentRatio)
{
    const QList<int> sizes = splitter.sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Before the splitter is laid out both sizes can be 0; the old share is kept instead of
    // dividing by zero.
    if (total <= 0)
        return currentRatio;
    const double ratio = double(sizes.value(0)) / total;
    const double clamped = clampSplitRatio(ratio);
    if (ratio != clamped) {
        // The lower part takes the rest, so rounding loses no pixel: a share of 0.25 of 601 gives
        // 150 and 451. setSizes() does not emit splitterMoved, so this does not call itself again.
        const int upper = int(total * clamped);
        splitter.setSizes({upper, total - upper});
    }
    return clamped;
}

RunWindowBase::RunWindowBase(const char* name, const QString& title, const QString& runNameLabel, QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    tbrProfiler = named(new QToolBar(this), "tbrProfiler");

    tbProfilerCode = named(new QTabWidget(this), "tbProfilerCode");
    auto* scriptTab = new QWidget(tbProfilerCode);
    Label1 = named(new QLabel(runNameLabel, scriptTab), "Label1");
    txtRunName = named(new QLineEdit(scriptTab), "txtRunName");
    txtSql = named(new QPlainTextEdit(scriptTab), "txtSql");
    txtSql->setFont(courierNew());
    auto* scriptLayout = new QGridLayout(scriptTab);
    scriptLayout->addWidget(Label1, 0, 0);
    scriptLayout->addWidget(txtRunName, 0, 1);
    scriptLayout->setColumnStretch(2, 1);
    scriptLayout->addWidget(txtSql, 1, 0, 1, 3);
    tbProfilerCode->addTab(scriptTab, QStringLiteral("Test Script"));
    // Tab 0 is the script, so tab n shows rtb[n - 1]: "Tab 1" holds the view named "rtb(0)".
    for (int n = 1; n <= maxUnits; ++n) {
        auto* view = new QPlainTextEdit(tbProfilerCode);
        view->setObjectName(QStringLiteral("rtb(%1)").arg(n - 1));
        view->setReadOnly(true);
        view->setFont(courierNew());
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        rtb[std::size_t(n - 1)] = view;
        tbProfilerCode->addTab(view, QStringLiteral("Tab %1").arg(n));
    }

    tbProfilerResult = named(new QTabWidget(this), "tbProfilerResult");
    lstRuns = named(new widgets::ListView(tbProfilerResult), "lstRuns");
    lstResultLine = named(new widgets::ListView(tbProfilerResult), "lstResultLine");
    tbProfilerResult->addTab(lstRuns, QStringLiteral("Runs"));
    tbProfilerResult->addTab(lstResultLine, QStringLiteral("Results Summary"));

    splitter = named(new QSplitter(Qt::Vertical, this), "splitter");
    splitter->addWidget(tbProfilerCode);
    splitter->addWidget(tbProfilerResult);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({500, 500});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrProfiler);
    layout->addWidget(splitter, 1);

    connect(splitter, &QSplitter::splitterMoved, this, &RunWindowBase::on_splitter_splitterMoved);
    // Connected only after the tabs are in place: adding the first tab already emits
    // currentChanged, and the handler would then call loadRuns(), which is still pure virtual
    // during this constructor.
    connect(tbProfilerResult, &QTabWidget::currentChanged, this, &RunWindowBase::on_tbProfilerResult_Click);
    connect(lstRuns, &QTreeWidget::itemClicked, this, [this] {
        const widgets::DeferredClose::Busy handler = busy();
        on_lstRuns_Click();
    });
    resize(900, 700);
}

void RunWindowBase::buildToolbar(const QList<ToolbarButton>& buttons)
{
    // Separators are numbered and stored too, so button(n) and ButtonClick(n) mean the same place
    // in the list. Call this once per window: the numbers restart at 1 on each call, while
    // m_buttons goes on growing.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const int number = int(i) + 1;
        if (!buttons[i].tooltip) {
            m_buttons.append(tbrProfiler->addSeparator());
            continue;
        }
        QAction* action = tbrProfiler->addAction(
            style()->standardIcon(static_cast<QStyle::StandardPixmap>(buttons[i].standardIcon)), QString());
        action->setToolTip(QLatin1String(buttons[i].tooltip));
        connect(action, &QAction::triggered, this, [this, number] {
            const widgets::DeferredClose::Busy handler = busy();
            ButtonClick(number);
        });
        m_buttons.append(action);
    }
}

void RunWindowBase::closeEvent(QCloseEvent* event)
{
    if (m_closing.holdClose(event))
        return;
    ToolWindow::closeEvent(event);
}

void RunWindowBase::hideUnitTabs()
{
    // Starts at 1 because tab 0, the test script, stays visible.
    for (int n = 1; n <= maxUnits; ++n)
        tbProfilerCode->setTabVisible(n, false);
}

void RunWindowBase::showError(const std::exception& error)
{
    Module1::showError(this, error);
}

void RunWindowBase::deleteRun(const QStringList& statements)
{
    const QTreeWidgetItem* item = lstRuns->currentItem();
    if (!item)
        throw std::runtime_error("No run is selected.");
    // Copied now, since loadRuns() refills the list and the item may be gone. Column 0 must hold
    // the run's id. A statement that throws stops the remaining ones and the reload.
    const QString runId = item->text(0);
    // At once: the deletes stay in the session's transaction until a Commit or a Rollback.
    for (const QString& statement : statements)
        Module1::openQuery(statement, connection(), {{QStringLiteral("p_runid"), runId}});
    loadRuns();
}

void RunWindowBase::commitWork()
{
    // The next transaction begins at once, so later deletes again wait for a Commit or a Rollback.
    connection()->commitTrans();
    connection()->beginTrans();
}

void RunWindowBase::selectEditorLine(int line, QPlainTextEdit& view)
{
    const LineSelection selection = lineSelection(view.toPlainText(), line);
    view.setFocus();
    QTextCursor cursor = view.textCursor();
    const int length = int(view.toPlainText().size());
    // Both ends are cut to the text's length: in a text of 8 characters, start 7 with length 100
    // selects up to 8.
    cursor.setPosition(std::min(selection.start, length));
    cursor.setPosition(std::min(selection.start + selection.length, length), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

void RunWindowBase::on_tbProfilerResult_Click(int index)
{
    // Errors are shown here because an exception must not pass out of a slot into Qt's event loop.
    // An index of -1, no tab, loads nothing.
    try {
        if (index == 0) {
            loadRuns();
        } else if (index == 1) {
            const widgets::WaitCursor wait;
            loadRunLines();
        }
    } catch (const std::exception& error) {
        showError(error);
    }
}

void RunWindowBase::on_splitter_splitterMoved()
{
    m_splitRatio = clampSplitter(*splitter, m_splitRatio);
}

} // namespace debugger
