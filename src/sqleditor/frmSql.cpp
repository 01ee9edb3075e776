// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmSql.h"

#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/MainWindowServices.h"
#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "core/ValueText.h"
#include "core/WindowBar.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "shell/EditorTextTransforms.h"
#include "sqleditor/DescribeName.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/SchemaPicker.h"
#include "widgets/GridFill.h"
#include "widgets/Named.h"
#include "widgets/PlanTree.h"
#include "widgets/RecordsetModel.h"
#include "widgets/SplitLimits.h"
#include "widgets/StatusPanels.h"
#include "widgets/Twips.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// One entry of a toolbar table. A button has no id of its own: its place in the table, counted
// from 1, is the number the click handlers switch on.
struct ToolButton {
    QStyle::StandardPixmap icon;
    const char* tooltip;   // nullptr: a separator
};

// tbrSqlW by 1-based index; the last one stops a running statement.
constexpr std::array<ToolButton, frmSql::stopButton> sqlButtons{{
    {QStyle::SP_MediaPlay, "Run sql statement"},
    {QStyle::SP_MediaSeekForward, "Execute SQL in the current paragraph"},
    {QStyle::SP_MediaSkipForward, "Run as a script"},
    {QStyle::SP_DialogSaveButton, "Export data"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DialogApplyButton, "Commit"},
    {QStyle::SP_DialogResetButton, "Rollback"},
    {QStyle::SP_ArrowUp, "Upper case"},
    {QStyle::SP_ArrowDown, "Lower case"},
    {QStyle::SP_FileDialogDetailedView, "Initcap"},
    {QStyle::SP_FileDialogListView, "Comment text"},
    {QStyle::SP_FileDialogContentsView, "Uncomment text"},
    {QStyle::SP_ArrowBack, "Undo"},
    {QStyle::SP_ArrowForward, "Redo"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DirIcon, "Display Schema and Tables"},
    {QStyle::SP_DirOpenIcon, "Display Schema, Tables and Columns"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_FileDialogInfoView, "Recall history of SQL statements"},
    {QStyle::SP_MediaSeekBackward, "Previous SQL statement"},
    {QStyle::SP_MediaSeekForward, "Next SQL statement"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DialogCloseButton, "Exit Sql Editor"},
    {QStyle::SP_BrowserStop, "Stop"},
}};

// Builds a toolbar whose clicks all go to one handler with the button's number. Separators are
// counted too, so adding or removing an entry shifts every number behind it, and with them the
// case labels of the handler.
QToolBar* makeToolbar(QWidget* parent, const char* name, const std::vector<ToolButton>& buttons,
                      const std::function<void(int)>& onClick, std::vector<QAction*>* actions = nullptr)
{
    auto* toolbar = named(new QToolBar(parent), name);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int index = int(i) + 1;
        // addSeparator returns an action as well, so the collected actions and toolbar->actions()
        // keep one entry per table row.
        QAction* action = buttons[i].tooltip ? toolbar->addAction(parent->style()->standardIcon(buttons[i].icon), QString())
                                             : toolbar->addSeparator();
        action->setObjectName(QStringLiteral("Button%1").arg(index));
        if (buttons[i].tooltip) {
            action->setToolTip(QLatin1String(buttons[i].tooltip));
            // The handler is copied into the lambda, because onClick refers to a temporary that is
            // gone once the toolbar is built. With parent as context the connection ends when
            // parent is destroyed.
            QObject::connect(action, &QAction::triggered, parent, [onClick, index] { onClick(index); });
        }
        if (actions)
            actions->push_back(action);
    }
    return toolbar;
}

// A colour setting is decimal RGB text with red in the low byte.
QColor settingColor(const QString& text)
{
    // 255 is pure red and 16711680 (0xFF0000) pure blue. Blank text, text that is not a number and
    // negative values give white; bits above the lowest 24 are ignored.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return Qt::white;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The tbrData button a key presses: Enter the next block, Ctrl+K all rows, Ctrl+L stop; 0 for none.
int dataButtonForKey(const QKeyEvent& event)
{
    // Callers use the result as a condition as well, which works because buttons count from 1.
    // Enter counts with or without modifiers; K and L need Ctrl, and other modifiers held with it
    // do not matter.
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return 2;
    if (control && event.key() == Qt::Key_K)
        return 3;
    if (control && event.key() == Qt::Key_L)
        return 4;
    return 0;
}

} // namespace

frmSql::frmSql(QWidget* parent)
    : ToolWindow(parent)
    , m_run(new sqleditor::RunTask(this))
{
    setObjectName(QStringLiteral("frmSql"));
    buildControls();
    // Opens maximised inside the main window (the frame that shows it reads this state); the
    // size hint is the size it takes when restored.
    setWindowState(Qt::WindowMaximized);
    connect(m_run, &sqleditor::RunTask::runningChanged, this, [this](bool running) {
        // Stop has to stay enabled while all rows are being fetched, which can go on when the
        // statement itself has ended.
        button(stopButton)->setEnabled(running || m_fetchingAll);
    });
}

frmSql::~frmSql()
{
    releaseCellText();
}

QSize frmSql::sizeHint() const
{
    constexpr int openingWidthTwips = 14400;
    // A height of 0 in expandedTo leaves the base height as it is; only the width is raised, to
    // 14400 twips or 10 inches.
    return ToolWindow::sizeHint().expandedTo(QSize(widgets::twipsToPixels(openingWidthTwips), 0));
}

// Builds the window from top to bottom. The order matters: the editor has to exist before the text
// helper that wraps it and before buildStatusBar, which connects to its caret signal.
void frmSql::buildControls()
{
    buildToolbar();
    txtSql = named(new platform::CodeEditor(this), "txtSql");
    m_editorText = std::make_unique<sqleditor::EditorText>(txtSql, sqleditor::sqlEditorKeyCorrection);
    // The filter sees the editor's keys before the editor does. It uses m_editorText, which is why
    // that is made first.
    txtSql->installEventFilter(this);
    // The host functions are called when completion needs them, so they give the connection and
    // user name of that moment, not those of construction.
    m_completion = std::make_unique<sqleditor::NameCompletion>(
        this, sqleditor::NameCompletion::Host{[this] { return connection(); }, [this] { return userName(); },
                                              [this](const QString& name) { return getObjectName(name); },
                                              [this](const QString& text) { setPanel(2, text); }});
    // Scintilla sends this once the character is in the text, so completion finds the name with
    // its dot already typed. The other keys onEditorKeyPress knows come through the event filter.
    connect(txtSql, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        if (character == '.')
            onEditorKeyPress(character);
    });
    buildResultTabs();
    buildStatusBar();

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->addWidget(txtSql);
    m_splitter->addWidget(tbSql);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    // The editor keeps between 5 % and 80 % of the height, so a drag never hides it or the results.
    widgets::limitSplit(*m_splitter, 0.05F, 0.8F);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrSqlW);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(sbSql);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc works while the window or a widget in it has the focus, not from other windows of the
    // program.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { tbrSqlW_ButtonClick(stopButton); });
}

void frmSql::buildToolbar()
{
    std::vector<QAction*> actions;
    tbrSqlW = makeToolbar(this, "tbrSqlW", {sqlButtons.begin(), sqlButtons.end()},
                          [this](int index) { tbrSqlW_ButtonClick(index); }, &actions);
    // Stored from index 1, so that button(n) takes the same number that tbrSqlW_ButtonClick
    // receives.
    for (std::size_t i = 0; i < actions.size(); ++i)
        m_buttons[i + 1] = actions[i];
    // Nothing runs yet; the runningChanged handler set up in the constructor turns Stop on.
    button(stopButton)->setEnabled(false);
}

void frmSql::buildResultTabs()
{
    tbSql = named(new QTabWidget(this), "tbSql");

    auto* dataPage = new QWidget(tbSql);
    tbrData = makeToolbar(dataPage, "tbrData",
                          {{QStyle::SP_FileDialogDetailedView, "Single record view"},
                           {QStyle::SP_MediaSeekForward, "Retrieve next set of records (Ctrl-B)"},
                           {QStyle::SP_MediaSkipForward, "Retrieve all records (Ctrl-K)"},
                           {QStyle::SP_MediaStop, "Stop retrieval of records (Ctrl-L)"},
                           {QStyle::SP_FileDialogContentsView, "Display data in textpad"}},
                          [this](int index) { tbrData_ButtonClick(index); });
    SqlDataGrid = named(new QTableView(dataPage), "SqlDataGrid");
    // The grid is the model's parent and takes it along when destroyed. Cell values are turned
    // into text by Module1::displayText.
    m_gridModel = new widgets::RecordsetModel(&Module1::displayText, SqlDataGrid);
    SqlDataGrid->setModel(m_gridModel);
    SqlDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widgets::setFixedRowHeight(*SqlDataGrid);
    // Lets eventFilter see Enter, Ctrl+K and Ctrl+L while the grid has the focus.
    SqlDataGrid->installEventFilter(this);
    // A double-click on a cell does the same as button 5, the textpad view.
    connect(SqlDataGrid, &QTableView::doubleClicked, this, [this] { tbrData_ButtonClick(5); });
    auto* dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(tbrData);
    dataLayout->addWidget(SqlDataGrid, 1);
    tbSql->addTab(dataPage, QStringLiteral("Data"));

    auto* planPage = new QWidget(tbSql);
    Toolbar1 = makeToolbar(planPage, "Toolbar1", {{QStyle::SP_DialogSaveButton, "Copy plan to clipboard"}},
                           [this](int index) { Toolbar1_ButtonClick(index); });
    tvwColumns = named(new widgets::PlanTree(planPage), "tvwColumns");
    tvwColumns->setFont(QFont(QStringLiteral("Courier New"), 8));
    auto* planLayout = new QVBoxLayout(planPage);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->addWidget(Toolbar1);
    planLayout->addWidget(tvwColumns, 1);
    tbSql->addTab(planPage, QStringLiteral("Explain Plan"));

    auto* outputPage = new QWidget(tbSql);
    rtbdbms = named(new QTextEdit(outputPage), "rtbdbms");
    // Pasted text loses its formatting, so the output stays plain.
    rtbdbms->setAcceptRichText(false);
    rtbdbms->setLineWrapMode(QTextEdit::NoWrap);
    Label1 = named(new QLabel(QStringLiteral("Buffer Size"), outputPage), "Label1");
    txtBufferSize = named(new QLineEdit(QStringLiteral("20000"), outputPage), "txtBufferSize");
    txtBufferSize->setMaximumWidth(120);
    auto* bufferRow = new QHBoxLayout;
    bufferRow->addWidget(Label1);
    bufferRow->addWidget(txtBufferSize);
    bufferRow->addStretch();
    auto* outputLayout = new QVBoxLayout(outputPage);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    outputLayout->addLayout(bufferRow);
    outputLayout->addWidget(rtbdbms, 1);
    tbSql->addTab(outputPage, QStringLiteral("DBMS Output"));

    auto* textPage = new QWidget(tbSql);
    tbrTextOut = makeToolbar(textPage, "tbrTextOut",
                             {{QStyle::SP_MediaSeekForward, "Next 25 records"},
                              {QStyle::SP_MediaSkipForward, "Retrieve All Records"},
                              {QStyle::SP_MediaStop, "Stop retrieval of records"},
                              {QStyle::SP_DialogResetButton, "Clear text output"}},
                             [this](int index) { tbrTextOut_ButtonClick(index); });
    txtTextOutput = named(new platform::CodeEditor(textPage), "txtTextOutput");
    txtTextOutput->showPlainText();
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(tbrTextOut);
    textLayout->addWidget(txtTextOutput, 1);
    tbSql->addTab(textPage, QStringLiteral("Text Output"));
}

void frmSql::buildStatusBar()
{
    sbSql = named(new QStatusBar(this), "sbSql");
    sbSql->setSizeGripEnabled(false);
    // The run's state (panel 2) says how a run ended: the other panels give way to it.
    m_panels = new widgets::StatusPanels(5, 2, sbSql);
    sbSql->addWidget(m_panels, 1);
    connect(txtSql, &QsciScintilla::cursorPositionChanged, this, &frmSql::showCaretPosition);
}

void frmSql::showCaretPosition(int line, int column)
{
    // The editor counts lines and columns from 0, the panel from 1: the start of the text shows as
    // "Line: 1  Col: 1".
    setPanel(1, QStringLiteral("Line: %1  Col: %2").arg(line + 1).arg(column + 1));
}

void frmSql::showEditorMenu(const QPoint& position)
{
    // The main window is asked for again on each click and may be null, in which case no menu
    // appears. The position is relative to the editor and has to be turned into screen
    // coordinates.
    if (MainWindowServices* main = Module1::mainWindow())
        main->popupObjectMenu(QStringLiteral("sqlwin"), txtSql->mapToGlobal(position));
}

void frmSql::setPanel(int panel, const QString& text)
{
    m_panels->setText(panel, text);
}

// --- window protocol

void frmSql::loadWindow()
{
    const StartupSettings& settings = Module1::settings;
    // An empty font name or a size of 0 or less in the settings falls back to Book Antiqua, 10
    // points.
    QFont font(settings.sqlfont.isEmpty() ? QStringLiteral("Book Antiqua") : settings.sqlfont,
               settings.sqlfontsize > 0 ? settings.sqlfontsize : 10);
    txtSql->setFont(font);
    // With a lexer set, its styles decide how the text is drawn, so font and paper have to be
    // given to the lexer too.
    if (QsciLexer* lexer = txtSql->lexer()) {
        lexer->setFont(font);
        lexer->setPaper(settingColor(settings.sqlbkgclr));
    }
    QPalette gridPalette = SqlDataGrid->palette();
    gridPalette.setColor(QPalette::Base, settingColor(settings.sqldgbkgcolor));
    SqlDataGrid->setPalette(gridPalette);

    // A missing or unusable setting gives a history of 40 statements.
    m_historySize = settings.sqlbuffercnt > 0 ? settings.sqlbuffercnt : 40;
    // actions() counts from 0, so at(1) and at(2) are buttons 2 and 3, the next set and all
    // records. They stay off at the start, like the first two of the text output, as there is no
    // result to fetch from yet.
    tbrData->actions().at(1)->setEnabled(false);
    tbrData->actions().at(2)->setEnabled(false);
    tbrTextOut->actions().at(0)->setEnabled(false);
    tbrTextOut->actions().at(1)->setEnabled(false);

    // The title is set first because the window button takes its text from windowTitle().
    setWindowTitle(captionFor(QStringLiteral(" - SQL Editor")));
    Module1::addWindowButton(this, QStringLiteral("SQL"), windowTitle(), 10);

    // A right click offers the main window's SQL menu; without a main window the editor's own.
    if (Module1::mainWindow()) {
        // Qt emits customContextMenuRequested only under this policy, which also turns the
        // editor's built-in menu off.
        txtSql->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(txtSql, &QWidget::customContextMenuRequested, this, &frmSql::showEditorMenu);
    }
}

void frmSql::changeEvent(QEvent* event)
{
    // The caption follows the text only when the window becomes active, not with each key. Losing
    // activation sends the same event, hence isActiveWindow().
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isLoaded())
        refreshCaption();
    ToolWindow::changeEvent(event);
}

void frmSql::refreshCaption()
{
    setWindowTitle(captionFor(QStringLiteral(" - SQL Editor: ")) + sqleditor::captionExcerpt(txtSql->text()));
}

void frmSql::setMaxRec(qint16 value)
{
    // The limit is shared with the Record Options dialog, so a change made here outlasts this
    // window. The parameter's type caps it at 32767.
    Module1::rowLimit = qint32(value);
}

bool frmSql::isBusy() const
{
    // Three kinds of work count: a running statement, a fetch of all rows, and a result query that
    // is still at work. closeEvent has to stop all three, so a new kind added here needs its
    // counterpart there.
    return m_run->isRunning() || m_fetchingAll || (m_resultQuery && m_resultQuery->isBusy());
}

void frmSql::keyPressEvent(QKeyEvent* event)
{
    // Only a key pressed while the window itself has the focus: one that a child left to it
    // (the grid's Enter among them) has done what it does there already.
    if (const int index = dataButtonForKey(*event); index && hasFocus())
        tbrData_ButtonClick(index);
    ToolWindow::keyPressEvent(event);
}

bool frmSql::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSql && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Recorded before the key is handled, so this also happens for keys that editorKeyPress
        // takes for itself.
        m_editorText->recordKeyClass(key);
        // Returning true keeps the key from the editor. Without it Ctrl+L would also run
        // Scintilla's own command and cut the current line.
        if (editorKeyPress(key))
            return true;
    }
    // The grid's keys press their buttons once; the grid still handles them its own way.
    if (watched == SqlDataGrid && event->type() == QEvent::KeyPress)
        if (const int index = dataButtonForKey(*static_cast<QKeyEvent*>(event)))
            tbrData_ButtonClick(index);
    return ToolWindow::eventFilter(watched, event);
}

bool frmSql::editorKeyPress(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier) {
        // Esc stops a run; otherwise it completes the name before the caret.
        if (isBusy())
            tbrSqlW_ButtonClick(stopButton);
        else
            onEditorKeyPress(27);
        return true;
    }
    // Ctrl must be the only modifier: Ctrl+Shift+K goes on to the editor.
    if (event.modifiers() == Qt::ControlModifier) {
        switch (event.key()) {
        case Qt::Key_B:
            // The numbers passed on are the control characters of the keys: B is the 2nd letter, K
            // the 11th and L the 12th, and Esc is 27.
            onEditorKeyPress(2);
            return true;
        case Qt::Key_K:
            onEditorKeyPress(11);
            return true;
        case Qt::Key_L:
            onEditorKeyPress(12);
            return true;
        default:
            break;
        }
    }
    return false;
}

void frmSql::onEditorKeyPress(int charCode)
{
    // Completion looks names up and may show a popup or a box.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    try {
        switch (charCode) {
        case '.':
            // The dictionary lookups would wait for the statement that holds the connection.
            if (!isBusy())
                m_completion->completeAfterDot(txtSql);
            break;
        case 27:
            m_completion->autoFill(txtSql);
            break;
        case 2:
            tbrData_ButtonClick(2);
            break;
        case 11:
            tbrData_ButtonClick(3);
            break;
        case 12:
            tbrData_ButtonClick(4);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A key never fails in the editor; completion reports its own errors.
    }
    // Runs after an error as well, because a popup, a box or a fetch may have taken the focus from
    // the editor.
    txtSql->setFocus();
}

void frmSql::closeEvent(QCloseEvent* event)
{
    // Happens before the busy test, so held clicks are dropped even when the close itself has to
    // wait.
    m_heldClicks.drop();
    if (isBusy()) {
        // The run is stopped first; the window closes when it has ended.
        m_closePending = true;
        // One call for each kind of work isBusy() looks at. All are made without asking which one
        // is active; only the result query may be missing and needs a test.
        m_run->stop();
        stopFetching();
        if (m_resultQuery)
            m_resultQuery->cancel();
        event->ignore();
        return;
    }
    // A handler still on the stack (a script's wait, a box) returns first.
    if (m_closing.holdClose(event))
        return;
    ToolWindow::closeEvent(event);
}

QString frmSql::GetCurrentWord2()
{
    return m_editorText->GetCurrentWord2();
}

QString frmSql::GetCurrentWord3() const
{
    return m_editorText->GetCurrentWord3();
}

QString frmSql::getCurrentChar() const
{
    return m_editorText->getCurrentChar();
}

QString frmSql::GetCurrentParagraph() const
{
    return m_editorText->GetCurrentParagraph();
}

QString frmSql::getObjectName(const QString& name) const
{
    // Only the paragraph at the caret is handed over, so a name is resolved within that statement
    // and not by one elsewhere in the editor.
    return sqleditor::tableForName(GetCurrentParagraph(), name);
}

void frmSql::getObjType(QString& word)
{
    // The editor's own word at the caret decides, whatever the caller found.
    word = txtSql->currentWord();
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // -1 stands for a window without a slot.
    sqleditor::describeName(word, {connection(), userName(), alias(), slot().value_or(-1)}, this);
}

// --- toolbar

void frmSql::tbrSqlW_ButtonClick(int index)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // The pickers query the connection a running statement holds.
    const bool refusedWhileBusy = index <= 4 || index == 6 || index == 7 || index == 16 || index == 17 || index == 23;
    // Stop is handled ahead of the busy check, since it is needed just when the window is busy.
    if (index == stopButton) {
        m_run->stop();
        stopFetching();
        return;
    }
    // The buttons that only change text, and those for the history, keep working during a run.
    // Exit is refused here, while a close that reaches closeEvent directly stops the run and waits
    // for it.
    if (refusedWhileBusy && isBusy()) {
        setPanel(2, QStringLiteral("Busy: press Stop (Esc) first."));
        return;
    }
    try {
        switch (index) {
        case 1:
        // Both buttons share one path; the number tells runStatement which of them was pressed.
        case 2:
            runStatement(index);
            break;
        case 3: {
            QString errors;
            // Errors of the script are collected in the string and shown together at the end. One
            // that is thrown instead skips the viewer and goes to failRun below.
            execScript(errors);
            // A window closed during the script shows no viewer.
            if (!errors.trimmed().isEmpty() && !closeRequested()) {
                // The registry may give nothing back; the errors are then not shown here. The
                // viewer is found by name, and its text box is filled by object name.
                if (auto viewer = Module1::dialogRegistry().create(QStringLiteral("frmCaptureError"), this)) {
                    if (auto* dialog = qobject_cast<ToolDialog*>(viewer.get()))
                        dialog->setBoxText(QStringLiteral("txtError"), errors);
                    platform::ui::showModal(*viewer);
                }
            }
            break;
        }
        case 4:
            exportResult();
            break;
        case 6:
        case 7:
            commitOrRollback(index == 6);
            break;
        case 8:
            txtSql->executeCommand(platform::EditorCommand::UpperCase);
            break;
        case 9:
            replaceSelection([](const QString& text) { return text.toLower(); });
            break;
        case 10:
            replaceSelection(&shell::properCase);
            break;
        case 11:
            replaceSelection(&shell::commentLines);
            break;
        case 12:
            replaceSelection(&shell::uncommentLines);
            break;
        case 13:
            txtSql->executeCommand(platform::EditorCommand::Undo);
            break;
        case 14:
            txtSql->executeCommand(platform::EditorCommand::Redo);
            break;
        case 16:
        case 17:
            openPicker(index == 16 ? "frmObject" : "frmObjectColumn");
            break;
        case 19:
            openRecordViewer("frmSQLHistory");
            break;
        case 20:
        case 21:
            stepHistory(index == 20 ? -1 : 1);
            break;
        case 23:
            // The guard from the top of this method is still alive, so the close is held back
            // until the handler has returned.
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // Errors from every button in the switch end up here, including the one commitOrRollback
        // throws again after restoring its transaction.
        failRun(error);
    }
}

void frmSql::replaceSelection(QString (*transform)(const QString&))
{
    // An empty selection is left alone, so the transform never runs on nothing and the text gets
    // no needless edit.
    const QString selection = txtSql->selectedText();
    if (!selection.isEmpty())
        txtSql->replaceSelection(transform(selection));
}

void frmSql::openRecordViewer(const char* dialogName)
{
    const QString name = QLatin1String(dialogName);
    // A name that is not registered makes the button do nothing.
    if (!Module1::dialogRegistry().contains(name))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(name, this);
    if (auto* tool = qobject_cast<ToolDialog*>(dialog.get())) {
        // Connection and target box are handed over before the dialog is shown. For the history
        // window the box is what a double-click fills.
        tool->setDbc(connection());
        tool->setTxt(txtSql, this);
    }
    platform::ui::showModal(*dialog);
}

void frmSql::openPicker(const char* dialogName)
{
    sqleditor::showSchemaPicker(QLatin1String(dialogName), *this, txtSql);
}

void frmSql::exportResult()
{
    if (!Module1::dialogRegistry().contains(QStringLiteral("frmExport")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmExport"), this);
    // The query is run again only when rows are still missing and its text is known. A complete
    // result, or one without its SQL, is exported from the recordset already here. Without any
    // result the dialog opens with no source.
    if (auto* exporter = dynamic_cast<ExportDialog*>(dialog.get())) {
        // Rows still on the server come from running the query again, streamed into the file.
        if (m_serverRs && !m_serverRs->isComplete() && !m_resultSql.isEmpty())
            exporter->setQuery(connection(), m_resultSql, m_resultBinds);
        else if (m_serverRs)
            exporter->setRs(*m_serverRs);
    }
    platform::ui::showModal(*dialog);
}

void frmSql::stepHistory(int step)
{
    QAction* previous = button(20);
    QAction* next = button(21);
    (step < 0 ? next : previous)->setEnabled(true);
    // Positions count from 1, hence target - 1 below. With three statements and position 3, Next
    // gives 4: the button goes grey, the position stays 3 and the editor keeps its text. A button
    // is turned off only by the step that finds no statement.
    const int target = m_historyPos + step;
    if (target < 1 || target > m_history.size()) {
        (step < 0 ? previous : next)->setEnabled(false);
        return;
    }
    m_historyPos = target;
    // Replaces everything in the editor, including text that was typed and never run.
    txtSql->setText(m_history.at(target - 1));
}

void frmSql::commitOrRollback(bool commit)
{
    // The user's own Commit and Rollback end the session's transaction, whichever window did
    // its work, without a question.
    const db::ConnectionPtr& conn = connection();
    try {
        // Either call ends the transaction the connection is in; the rest of the method only makes
        // sure that a new one begins.
        commit ? conn->commitTrans() : conn->rollbackTrans();
    } catch (...) {
        // The connection stays inside a transaction whatever became of the old one.
        try {
            // A second failure here is swallowed, so that the plain throw below passes on the
            // first error, the one that tells why the commit or rollback failed.
            conn->beginTrans();
        } catch (const std::exception&) {
        }
        throw;
    }
    // The next transaction starts at once, so later statements are not run outside one. The panel
    // reports success only after this has worked too.
    conn->beginTrans();
    setPanel(2, commit ? QStringLiteral("Committed.") : QStringLiteral("Rolled back."));
}
