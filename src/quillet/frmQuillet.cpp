// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/frmQuillet.h"

#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/ToolDialog.h"
#include "core/ValueText.h"
#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "quillet/HistoryFile.h"
#include "quillet/QuilletGlobals.h"
#include "shell/EditorTextTransforms.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/SchemaPicker.h"
#include "sqleditor/frmSQLHistory.h"
#include "widgets/GridFill.h"
#include "widgets/PlanTree.h"
#include "widgets/RecordsetModel.h"
#include "widgets/SplitLimits.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qscilexer.h>

#include <array>
#include <functional>
#include <span>

namespace {

// Builds the SQL editor window and turns its toolbar clicks into work. The constructor stacks the
// toolbar, a splitter with the text editor above the result tabs, and the status bar, then routes
// Escape to the same stop method as the stop button. Main toolbar clicks arrive in one switch
// keyed by the button's position, so the button table and the switch must stay in step. The
// connection and login values are shared through Module1, and destroying the window closes that
// connection.
constexpr float minimumSplit = 0.05f;
constexpr float maximumSplit = 0.8f;

// An entry's position in its array is the button's identity: addButtons counts from 1, separators
// included. Inserting an entry shifts the numbers of those after it, so the cases in the click
// handler and stopButtonIndex must move with them.
struct ToolButton {
    // Ignored for a separator, where SP_CustomBase merely fills the field.
    QStyle::StandardPixmap icon;
    const char* tooltip;   // nullptr: a separator
};

// tbrSqlW by 1-based index.
constexpr std::array<ToolButton, 21> mainButtons{{
    {QStyle::SP_MediaPlay, "Run sql statement"},
    {QStyle::SP_MediaSkipForward, "Run as a script"},
    {QStyle::SP_DialogSaveButton, "Export data"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DesktopIcon, "Background color"},
    {QStyle::SP_DialogApplyButton, "Commit"},
    {QStyle::SP_DialogResetButton, "Rollback"},
    {QStyle::SP_ArrowUp, "Uppe case"},
    {QStyle::SP_ArrowDown, "Lower case"},
    {QStyle::SP_FileDialogDetailedView, "Initcap"},
    {QStyle::SP_FileDialogListView, "Comment text"},
    {QStyle::SP_FileDialogContentsView, "Uncomment text"},
    {QStyle::SP_ArrowBack, "Undo"},
    {QStyle::SP_ArrowForward, "Redo"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DirIcon, "Display Schema and Tables"},
    {QStyle::SP_DirOpenIcon, "Display Schema, Tables and Columns"},
    {QStyle::SP_FileDialogInfoView, "Recall history of SQL statements"},
    {QStyle::SP_CustomBase, nullptr},
    {QStyle::SP_DialogCloseButton, "Exit Sql Editor"},
    {QStyle::SP_BrowserStop, "Stop the running statement (Esc)"},
}};

// Toolbar1, on the "Data" tab.
constexpr std::array<ToolButton, 3> dataButtons{{
    {QStyle::SP_MediaSeekForward, "Retrieve next set of records"},
    {QStyle::SP_MediaSkipForward, "Retrieve all records"},
    {QStyle::SP_MediaStop, "Stop retrieval of all records"},
}};

// Adds the buttons; each click calls onClick with the button's 1-based index.
void addButtons(QToolBar* toolbar, std::span<const ToolButton> buttons, const std::function<void(int)>& onClick)
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Separators use up a number too: in mainButtons i = 3 is a separator and becomes Button4,
        // so the background colour after it is Button5.
        const int index = int(i) + 1;
        QAction* action = nullptr;
        if (!buttons[i].tooltip) {
            action = toolbar->addSeparator();
        } else {
            action = toolbar->addAction(toolbar->style()->standardIcon(buttons[i].icon), QString());
            action->setToolTip(QLatin1String(buttons[i].tooltip));
            // onClick is captured by value because the reference parameter is gone once addButtons
            // returns. The toolbar as context object ends the connection when it is destroyed.
            QObject::connect(action, &QAction::triggered, toolbar, [onClick, index] { onClick(index); });
        }
        action->setObjectName(QStringLiteral("Button%1").arg(index));
    }
}

// A free function because replaceSelection takes a plain function pointer, which the member
// function QString::toUpper does not fit.
QString upperCase(const QString& text)
{
    return text.toUpper();
}

QString lowerCase(const QString& text)
{
    return text.toLower();
}

} // namespace

// The parts are built before they are wired: the result tabs need m_splitter as parent, and the
// focus proxy, event filter and stop button need txtSQL and tbrSqlW to exist.
frmQuillet::frmQuillet(QWidget* parent)
    : QWidget(parent)
    , m_run(new sqleditor::RunTask(this))
{
    setObjectName(QStringLiteral("frmQuillet"));
    setWindowTitle(QStringLiteral("Connected to:"));
    m_timer.start();
    // Reads m_timer, which has to be started first because QElapsedTimer gives no meaningful time
    // before that. setClocks can replace both clocks.
    m_elapsedMs = [this] { return m_timer.elapsed(); };
    m_now = [] { return QDateTime::currentDateTime(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(tbrSqlW);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    txtSQL = new platform::CodeEditor(m_splitter);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    m_splitter->addWidget(txtSQL);
    buildResultTabs();
    m_splitter->addWidget(tbSql);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);
    buildStatusBar();
    layout->addWidget(sbSql);

    // A click on the toolbars or the window's surface leaves the keyboard with the editor, so
    // typing goes on there and the pickers see it as the control with the focus; the window
    // itself never holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(txtSQL);
    // The editor keeps Esc for itself, before any shortcut of the window sees it.
    txtSQL->installEventFilter(this);
    connect(txtSQL, &QsciScintilla::cursorPositionChanged, this, &frmQuillet::on_txtSQL_cursorPositionChanged);
    widgets::limitSplit(*m_splitter, minimumSplit, maximumSplit, [this](float share) { m_splitRatio = share; });
    // Covers Escape while another child, such as the result grid, has the focus; in the editor,
    // eventFilter handles the key. The context set below keeps the shortcut to this window and its
    // children.
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stop, &QShortcut::activated, this, &frmQuillet::stopRun);
    // stopButtonIndex is 21 and counts from 1, while actions() counts from 0, so this takes entry
    // 20, the last one. It relies on addButtons adding one action per entry, separators included.
    QAction* stopButton = tbrSqlW->actions().at(stopButtonIndex - 1);
    stopButton->setEnabled(false);
    // The button follows the run: the signal's flag enables it at the start and disables it at the
    // end.
    connect(m_run, &sqleditor::RunTask::runningChanged, stopButton, &QAction::setEnabled);

    // The limit belongs to the process, not the window, so constructing a window sets it back to
    // 100.
    Module1::editorRowLimit = 100;
    // Built from Module1's user and alias, so the login values must be set before the window is
    // constructed.
    setWindowTitle(Module1::editorLoadCaption());
}

frmQuillet::~frmQuillet()
{
    // The cursor goes first because it fetches its rows over the connection closed on the next
    // line. That call swallows a failure to close, so it does not throw out of the destructor.
    dropCursor();
    Module1::closeEditorConnection();
}

void frmQuillet::buildToolbar()
{
    tbrSqlW = new QToolBar(this);
    tbrSqlW->setObjectName(QStringLiteral("tbrSqlW"));
    addButtons(tbrSqlW, mainButtons, [this](int index) { tbrSqlW_ButtonClick(index); });
}

// The tabs must be added in the order of the Tab enum (Data 0, Explain Plan 1, DBMS Output 2),
// since those values are the tab indexes.
void frmQuillet::buildResultTabs()
{
    tbSql = new QTabWidget(m_splitter);
    tbSql->setObjectName(QStringLiteral("tbSql"));

    auto* data = new QWidget(tbSql);
    auto* dataLayout = new QVBoxLayout(data);
    Toolbar1 = new QToolBar(data);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    addButtons(Toolbar1, dataButtons, [this](int index) { Toolbar1_ButtonClick(index); });
    SqlDataGrid = new QTableView(data);
    SqlDataGrid->setObjectName(QStringLiteral("SqlDataGrid"));
    m_gridModel = new widgets::RecordsetModel(&Module1::displayText, SqlDataGrid);
    SqlDataGrid->setModel(m_gridModel);
    widgets::setFixedRowHeight(*SqlDataGrid);
    dataLayout->addWidget(Toolbar1);
    dataLayout->addWidget(SqlDataGrid, 1);
    tbSql->addTab(data, QStringLiteral("Data"));

    tvwColumns = new widgets::PlanTree(tbSql);
    tvwColumns->setObjectName(QStringLiteral("tvwColumns"));
    tvwColumns->setFont(QFont(QStringLiteral("Courier New")));
    tbSql->addTab(tvwColumns, QStringLiteral("Explain Plan"));

    auto* output = new QWidget(tbSql);
    auto* outputLayout = new QVBoxLayout(output);
    auto* bufferRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Buffer Size"), output);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtBufferSize = new QLineEdit(QStringLiteral("20000"), output);
    txtBufferSize->setObjectName(QStringLiteral("txtBufferSize"));
    bufferRow->addWidget(Label1);
    bufferRow->addWidget(txtBufferSize);
    bufferRow->addStretch();
    rtbdbms = new QTextEdit(output);
    rtbdbms->setObjectName(QStringLiteral("rtbdbms"));
    // Text pasted here loses its formatting and arrives as plain text.
    rtbdbms->setAcceptRichText(false);
    outputLayout->addLayout(bufferRow);
    outputLayout->addWidget(rtbdbms, 1);
    tbSql->addTab(output, QStringLiteral("DBMS Output"));
}

void frmQuillet::buildStatusBar()
{
    sbSql = new QStatusBar(this);
    sbSql->setObjectName(QStringLiteral("sbSql"));
    sbSql->setSizeGripEnabled(false);
    // The run's state (panel 2) says how a run ended: the other panels give way to it.
    m_panels = new widgets::StatusPanels(5, 2, sbSql);
    sbSql->addWidget(m_panels, 1);
}

void frmQuillet::setPanel(int panel, const QString& text)
{
    m_panels->setText(panel, text);
}

void frmQuillet::setClocks(std::function<qint64()> elapsedMs, std::function<QDateTime()> now)
{
    m_elapsedMs = std::move(elapsedMs);
    m_now = std::move(now);
}

void frmQuillet::setMaxRec(qint16 mr)
{
    // Writes the shared limit in Module1 and keeps no copy in the window. The qint16 parameter
    // caps it at 32767.
    Module1::editorRowLimit = mr;
}

void frmQuillet::refreshCaption()
{
    setWindowTitle(Module1::editorCaption(txtSQL->text()));
}

void frmQuillet::Form_Activate()
{
    refreshCaption();
    const QString startFile = QDir(platform::resourceDirectory()).filePath(QStringLiteral("dummy.sql"));
    if (QFileInfo::exists(startFile)) {
        try {
            txtSQL->loadFile(startFile);
        } catch (const std::exception&) {
            // A start file that cannot be read leaves the editor as it is.
        }
    }
    // Reached with or without a start file and also after a failed load. openPicker depends on
    // this focus, as it does nothing while another control has it.
    txtSQL->setFocus();
}

bool frmQuillet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSQL && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Escape during work is consumed; returning true keeps it from the editor.
        // When the window is idle, or with a modifier held, the key goes on to the editor as
        // usual.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isBusy()) {
            stopRun();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuillet::on_txtSQL_cursorPositionChanged(int line, int index)
{
    setPanel(1, QStringLiteral(" Line: %1 Col: %2").arg(line + 1).arg(index + 1));
}

void frmQuillet::stopRun()
{
    // Rows may still be arriving after their statement has finished, so the retrieval and the run
    // are stopped separately. The shortcut calls this without asking isBusy first.
    stopRetrieval();
    m_run->stop();
}

bool frmQuillet::isBusy() const
{
    // Any of three things counts: a statement on the worker, a retrieve-all, or the cursor's query
    // fetching rows. The pointer is tested because there is no cursor query before the first query
    // or after the cursor is dropped.
    return m_run->isRunning() || retrievingAll || (m_cursorQuery && m_cursorQuery->isBusy());
}

void frmQuillet::closeEvent(QCloseEvent* event)
{
    // Rows on their way and a statement still running are stopped on the server. A handler
    // still on the stack (a script's wait, a box) returns first; the window closes after it.
    dropCursor();
    m_run->stop();
    // True means the close is put off, so the base class must not handle the event now.
    if (m_closing.holdClose(event))
        return;
    QWidget::closeEvent(event);
}

// --- the main toolbar

void frmQuillet::tbrSqlW_ButtonClick(int index)
{
    // Marks this handler as on the stack until it returns, which is what makes closeEvent hold a
    // close. It stands outside the try so that the error box in the catch block is covered as
    // well.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    if (index == 5) {
        chooseBackColor();
        return;
    }
    try {
        // There is no case for 4, 15 and 19, which are separators, nor for 5, which is dealt with
        // above.
        switch (index) {
        case 1:
            runStatement();
            break;
        case 2: {
            QString errors;
            // Failed statements do not surface as exceptions here but as lines appended to errors;
            // text that stays blank means there is nothing to report.
            execScript(errors);
            // A window closed during the script reports nothing more.
            if (!errors.trimmed().isEmpty() && !m_closing.closeHeld())
                platform::ui::msgBox(this, errors);
            break;
        }
        case 3:
            exportResult();
            break;
        case 6:
            commitOrRollback(true);
            break;
        case 7:
            commitOrRollback(false);
            break;
        case 8:
            replaceSelection(&upperCase);
            break;
        case 9:
            replaceSelection(&lowerCase);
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
            txtSQL->executeCommand(platform::EditorCommand::Undo);
            break;
        case 14:
            txtSQL->executeCommand(platform::EditorCommand::Redo);
            break;
        case 16:
            openPicker(QStringLiteral("frmObject"));
            break;
        case 17:
            openPicker(QStringLiteral("frmObjectColumn"));
            break;
        case 18:
            openPicker(QStringLiteral("frmSQLHistory"));
            break;
        case 20:
            // If the receiver runs directly, it does so while busy is still held, so a close of
            // this window that it triggers waits until this method has returned.
            emit exitRequested();
            break;
        case stopButtonIndex:
            stopRun();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // Failures of the cases above end here as a message, including the exception
        // commitOrRollback throws when there is no connection.
        Module1::showError(this, error);
    }
}

void frmQuillet::replaceSelection(QString (*transform)(const QString&))
{
    // Without this test, a transform with nothing selected would still go on to replace an empty
    // selection.
    if (!txtSQL->hasSelectedText())
        return;
    txtSQL->replaceSelection(transform(txtSQL->selectedText()));
}

void frmQuillet::chooseBackColor()
{
    QsciLexer* lexer = txtSQL->lexer();
    const QColor current = lexer ? lexer->defaultPaper() : txtSQL->paper();
    // Cancelling the colour dialog yields no value, so the current colour is simply applied again.
    const QColor chosen = platform::ui::getColor(this, current).value_or(current);
    // With a lexer attached, the background comes from the lexer's styles, so colouring the editor
    // alone would not show. setPaper without a style number changes every style, and
    // setDefaultPaper sets the colour that chooseBackColor reads back next time.
    if (lexer) {
        lexer->setDefaultPaper(chosen);
        lexer->setPaper(chosen);
    }
    txtSQL->setPaper(chosen);
}

void frmQuillet::commitOrRollback(bool commit)
{
    // The null test comes before any use of the shared connection; the click handler shows the
    // exception's text.
    if (!Module1::editorConn)
        throw std::runtime_error("There is no connection.");
    if (commit)
        Module1::editorConn->commitTrans();
    else
        Module1::editorConn->rollbackTrans();
    // Opens the next transaction at once, so later changes again wait for a commit or rollback.
    // When ending the old one throws, this line is skipped and no new transaction is begun.
    Module1::editorConn->beginTrans();
}

void frmQuillet::openPicker(const QString& name)
{
    // The pickers and the history put their choice at the caret of the editor that has the focus.
    if (QApplication::focusWidget() != txtSQL || !Module1::dialogRegistry().contains(name))
        return;
    // The unique_ptr destroys the dialog when this method returns, even though the window is its
    // parent; a QObject deleted early removes itself from its parent. The modal call at the end
    // keeps it alive while it is in use.
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(name, this);
    // The first cast that fits decides what the dialog is given. The history gets no connection,
    // because its rows come from the history file through the callback.
    if (auto* history = qobject_cast<frmSQLHistory*>(dialog.get())) {
        history->showReadOnlyHistory([](db::Recordset& historyRs) {
            Module1::readHistoryFile(Module1::quilletHistoryFileName, historyRs);
        });
        history->setTxt(txtSQL, this);
    } else if (auto* picker = qobject_cast<sqleditor::SchemaPicker*>(dialog.get())) {
        // The password is passed empty; the picker is handed the open connection on the next line.
        picker->setUserPwd(Module1::editorUser, QString(), Module1::editorTns);
        picker->setDbc(Module1::editorConn);
        picker->setTag(QString());   // Quillet has no connection slots
        picker->setTxt(txtSQL, this);
    } else if (auto* tool = qobject_cast<ToolDialog*>(dialog.get())) {
        tool->setDbc(Module1::editorConn);
        tool->setTxt(txtSQL, this);
    }
    // Does not return until the dialog is closed. The toolbar handler's busy mark lasts
    // throughout, so a close of the window in the meantime is held.
    platform::ui::showModal(*dialog);
}

void frmQuillet::exportResult()
{
    // An export dialog that is not registered makes the button do nothing, without a message.
    if (!Module1::dialogRegistry().contains(QStringLiteral("frmExport")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmExport"), this);
    // The rows the grid shows; before a query there are none to hand.
    if (auto* exporter = dynamic_cast<ExportDialog*>(dialog.get()); exporter && rsResult && rsResult->isOpen())
        exporter->setRs(*rsResult);
    // Shown even when no result was handed over, for instance before the first query.
    platform::ui::showModal(*dialog);
}
