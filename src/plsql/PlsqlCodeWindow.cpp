// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/PlsqlCodeWindow.h"

#include "core/ConnTable.h"
#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/MainWindowServices.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StatementCaption.h"
#include "core/WindowBar.h"
#include "core/ToolDialog.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "shell/EditorTextTransforms.h"
#include "sqleditor/DescribeName.h"
#include "sqleditor/NameCompletion.h"
#include "sqleditor/SchemaPicker.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace plsql {

using widgets::named;

namespace {

// The editors' marker for the lines the last compile reported errors on.
constexpr int errorLineMarker = 2;

// Has no default case, so the compiler can warn about an action added without an icon.
// buildControls() asks only for entries that have a tooltip, so the separators, which carry None,
// do not get here.
QStyle::StandardPixmap iconOf(EditorAction action)
{
    switch (action) {
    case EditorAction::Compile:
        return QStyle::SP_MediaPlay;
    case EditorAction::AddTab:
        return QStyle::SP_FileDialogNewFolder;
    case EditorAction::UpperCase:
        return QStyle::SP_ArrowUp;
    case EditorAction::LowerCase:
        return QStyle::SP_ArrowDown;
    case EditorAction::InitCap:
        return QStyle::SP_FileDialogDetailedView;
    case EditorAction::Search:
        return QStyle::SP_FileDialogContentsView;
    case EditorAction::Comment:
        return QStyle::SP_FileDialogListView;
    case EditorAction::Uncomment:
        return QStyle::SP_FileDialogInfoView;
    case EditorAction::Undo:
        return QStyle::SP_ArrowBack;
    case EditorAction::Redo:
        return QStyle::SP_ArrowForward;
    case EditorAction::PickTables:
        return QStyle::SP_DirIcon;
    case EditorAction::PickColumns:
        return QStyle::SP_DirOpenIcon;
    case EditorAction::Close:
        return QStyle::SP_DialogCloseButton;
    case EditorAction::StopCompile:
        return QStyle::SP_BrowserStop;
    case EditorAction::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

// The line number of a unit-list item "NAME(12)"; throws when the item names none.
int itemLine(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    bool ok = false;
    // In "NAME(12)" the brackets sit at 4 and 7, so mid(5, 2) gives "12". Without a closing
    // bracket after the opening one toInt() is not called and ok stays false, just as it does when
    // the text between them is no number.
    const int line = open >= 0 && close > open ? text.mid(open + 1, close - open - 1).trimmed().toInt(&ok) : 0;
    if (!ok)
        throw std::runtime_error("The item names no line of the unit.");
    return line;
}

} // namespace

// The order here is the order on the toolbar, and a null tooltip makes a separator.
// buildControls() numbers the entries from 1, separators included, so Compile becomes Button1 and
// StopCompile Button16; inserting an entry shifts the numbers of those after it.
const std::vector<ToolButtonSpec>& tabbedEditorButtons()
{
    static const std::vector<ToolButtonSpec> buttons{
        {EditorAction::Compile, "Compile Stored Procedure"},
        {EditorAction::AddTab, "Add new procedure editor tab"},
        {EditorAction::UpperCase, "Convert to upper case"},
        {EditorAction::LowerCase, "Convert to lower case"},
        {EditorAction::InitCap, "Convert to initcap"},
        {EditorAction::Search, "Search text"},
        {EditorAction::Comment, "Comment text"},
        {EditorAction::Uncomment, "Uncomment text"},
        {EditorAction::Undo, "Undo"},
        {EditorAction::Redo, "Redo"},
        {EditorAction::None, nullptr},
        {EditorAction::PickTables, "Display Schema and Tables"},
        {EditorAction::PickColumns, "Display Schema, Tables and Columns"},
        {EditorAction::None, nullptr},
        {EditorAction::Close, "Close Window"},
        {EditorAction::StopCompile, "Stop compiling"},
    };
    return buttons;
}

const std::vector<ToolButtonSpec>& singleEditorButtons()
{
    // Derived from the tabbed list, so a change there shows up here too. With AddTab gone each
    // later button moves down by one: UpperCase is Button3 in the tabbed window and Button2 here.
    static const std::vector<ToolButtonSpec> buttons = [] {
        std::vector<ToolButtonSpec> single = tabbedEditorButtons();
        std::erase_if(single, [](const ToolButtonSpec& b) { return b.action == EditorAction::AddTab; });
        return single;
    }();
    return buttons;
}

// The completion gets callbacks instead of values, so it asks for the connection and the user at
// the time it needs them, and its messages go to panel 2. They capture the window, which owns the
// completion and so outlives it.
PlsqlCodeWindow::PlsqlCodeWindow(QWidget* parent)
    : ToolWindow(parent)
    , m_compiler(new UnitCompiler(this))
    , m_completion(std::make_unique<sqleditor::NameCompletion>(
          this, sqleditor::NameCompletion::Host{[this] { return connection(); }, [this] { return userName(); },
                                                [this](const QString& name) { return getObjectName(name); },
                                                [this](const QString& text) { setPanel(2, text); }}))
{
    connect(m_compiler, &UnitCompiler::finished, this, &PlsqlCodeWindow::compiled);
}

PlsqlCodeWindow::~PlsqlCodeWindow() = default;

void PlsqlCodeWindow::buildControls(const std::vector<ToolButtonSpec>& buttons, QWidget* editorArea)
{
    tbrProcW = named(new QToolBar(this), "tbrProcW");
    // A filler for slot 0: buttons count from 1, so an index from a click addresses m_buttons and
    // m_actions directly. Both vectors must grow together, separators included, or a click would
    // run another button's command.
    m_buttons.push_back(nullptr);
    m_actions.push_back(EditorAction::None);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int index = int(i) + 1;
        QAction* action = buttons[i].tooltip
            ? tbrProcW->addAction(style()->standardIcon(iconOf(buttons[i].action)), QString())
            : tbrProcW->addSeparator();
        action->setObjectName(QStringLiteral("Button%1").arg(index));
        if (buttons[i].tooltip) {
            action->setToolTip(QLatin1String(buttons[i].tooltip));
            connect(action, &QAction::triggered, this, [this, index] { tbrProcW_ButtonClick(index); });
        }
        m_buttons.push_back(action);
        m_actions.push_back(buttons[i].action);
        // Nothing is compiling yet; showCompiling() enables this button for as long as a compile
        // runs.
        if (buttons[i].action == EditorAction::StopCompile)
            action->setEnabled(false);
    }

    lvProc = named(new widgets::ListView(this), "lvProc");
    lvProc->setRootIsDecorated(false);
    txtError = named(new QTextEdit(this), "txtError");
    txtError->setAcceptRichText(false);
    txtError->setMaximumHeight(fontMetrics().lineSpacing() * 5);
    Image1 = named(new QToolButton(this), "Image1");
    Image1->setArrowType(Qt::RightArrow);
    Image1->setToolTip(tr("Next error"));
    Image2 = named(new QToolButton(this), "Image2");
    Image2->setArrowType(Qt::LeftArrow);
    Image2->setToolTip(tr("Previous error"));
    sbSql = named(new QStatusBar(this), "sbSql");
    sbSql->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(sbSql);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // The caret panel gets one share of the spare width, the two message panels two shares
        // each.
        sbSql->addWidget(m_panels[i], i == 0 ? 1 : 2);
    }

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(lvProc);
    splitter->addWidget(editorArea);
    // Extra width goes to the editor area when the window grows, since the unit list keeps a
    // stretch of 0.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 600});
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(Image1);
    arrows->addWidget(Image2);
    arrows->addStretch();
    auto* errorRow = new QHBoxLayout;
    errorRow->addLayout(arrows);
    errorRow->addWidget(txtError);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tbrProcW);
    layout->addWidget(splitter, 1);
    layout->addLayout(errorRow);
    layout->addWidget(sbSql);

    connect(Image1, &QToolButton::clicked, this, &PlsqlCodeWindow::on_Image1_clicked);
    connect(Image2, &QToolButton::clicked, this, &PlsqlCodeWindow::on_Image2_clicked);
    connect(lvProc, &QTreeWidget::itemClicked, this, &PlsqlCodeWindow::on_lvProc_itemClicked);
}

void PlsqlCodeWindow::setupEditor(platform::CodeEditor* editor, int index)
{
    // eventFilter() reads this property back to find the text helper that belongs to the editor a
    // key came from.
    editor->setProperty("editorIndex", index);
    // The vector grows to fit the index: setting up index 2 first gives three entries, the first
    // two null until their editors are set up. Setting up an index again replaces its helper.
    if (m_editorTexts.size() <= std::size_t(index))
        m_editorTexts.resize(std::size_t(index) + 1);
    m_editorTexts[std::size_t(index)] = std::make_unique<sqleditor::EditorText>(editor, plsqlKeyCorrection);
    editor->markerDefine(QsciScintilla::Background, errorLineMarker);
    editor->setMarkerBackgroundColor(QColor(0xFF, 0xD0, 0xD0), errorLineMarker);
    // Key presses then pass through the window's eventFilter() before the editor handles them,
    // which both the key recording and the Escape completion depend on.
    editor->installEventFilter(this);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint& pos) { showEditorMenu(editor->mapToGlobal(pos)); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, &PlsqlCodeWindow::showCaretPosition);
    // Scintilla sends this after it has inserted the character, so the dot is already in the text
    // when the completion looks at it.
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, [this, editor](int character) {
        if (character != '.')
            return;
        try {
            m_completion->completeAfterDot(editor);
        } catch (const std::exception&) {
            // A key never fails in the editor; the completion reports its own errors.
        }
    });
}

// --- toolbar

void PlsqlCodeWindow::tbrProcW_ButtonClick(int index)
{
    // Lives until the handler returns. closeEvent() asks m_closing before it lets the window go,
    // so a close that arrives while the command waits or shows a box does not pull the window from
    // under it.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    if (index < 1 || index >= int(m_actions.size()))
        return;
    const EditorAction action = m_actions[std::size_t(index)];
    if (action == EditorAction::None)
        return;
    try {
        // Resets the owner before each command, so an owner that takeWrittenOwner() took from a
        // compiled text lasts only until the next button click. When this throws, the former owner
        // stays in place.
        recomputeOwnerName();
    } catch (const std::exception& error) {
        Module1::showError(this, error); // the button's own command still runs
    }
    try {
        runAction(action);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Errors are not caught here; they go up to tbrProcW_ButtonClick(), which shows them.
void PlsqlCodeWindow::runAction(EditorAction action)
{
    platform::CodeEditor* editor = currentEditor();
    switch (action) {
    case EditorAction::Compile:
        compile();
        return;
    case EditorAction::AddTab:
        addTab();
        return;
    case EditorAction::UpperCase:
        replaceSelection([](const QString& s) { return s.toUpper(); }, false);
        return;
    case EditorAction::LowerCase:
        replaceSelection([](const QString& s) { return s.toLower(); }, false);
        return;
    case EditorAction::InitCap:
        replaceSelection(shell::properCase, true);
        return;
    case EditorAction::Search:
        openSearch();
        return;
    case EditorAction::Comment:
        replaceSelection(shell::commentLines, true);
        return;
    case EditorAction::Uncomment:
        replaceSelection(shell::uncommentLines, true);
        return;
    case EditorAction::Undo:
        editor->executeCommand(platform::EditorCommand::Undo);
        return;
    case EditorAction::Redo:
        editor->executeCommand(platform::EditorCommand::Redo);
        return;
    case EditorAction::PickTables:
        openPicker("frmObject");
        return;
    case EditorAction::PickColumns:
        openPicker("frmObjectColumn");
        return;
    case EditorAction::Close:
        close();
        return;
    case EditorAction::StopCompile:
        // Only asks for the stop. The buttons and the cursor change back in compiled(), when the
        // compiler reports that it has finished.
        m_compiler->cancel();
        return;
    case EditorAction::None:
        return;
    }
}

void PlsqlCodeWindow::replaceSelection(QString (*transform)(const QString&), bool skipEmpty)
{
    platform::CodeEditor* editor = currentEditor();
    const QString selected = editor->selectedText();
    if (selected.isEmpty() && skipEmpty)
        return;
    if (!selected.isEmpty())
        editor->replaceSelection(transform(selected));
}

void PlsqlCodeWindow::openSearch()
{
    if (!Module1::dialogRegistry().contains(QStringLiteral("frmFind")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmFind"), this);
    // Only a ToolDialog can be told which editor to search; a registered dialog of another type is
    // shown as it is.
    if (auto* tool = qobject_cast<ToolDialog*>(dialog.get()))
        tool->setTxt(currentEditor(), this);
    // The dialog is shown without blocking and must outlive this function, so the unique_ptr gives
    // it up and WA_DeleteOnClose deletes it when it is closed.
    QDialog* shown = dialog.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
}

void PlsqlCodeWindow::openPicker(const char* dialogName)
{
    const QString name = QLatin1String(dialogName);
    if (!Module1::dialogRegistry().contains(name))
        return;
    // The name goes into the focused text control: the editor, or the error pane.
    QWidget* target = focusWidget();
    // With the focus elsewhere, for example in the unit list, or nowhere at all, no picker opens,
    // as there would be no place for the name.
    if (!qobject_cast<platform::CodeEditor*>(target) && target != txtError && target != txtError->viewport())
        return;
    // The viewport is only the inner area of the error pane; the picker is given the text control
    // itself.
    if (target == txtError->viewport())
        target = txtError;
    sqleditor::showSchemaPicker(name, *this, target);
}

// --- compilation

void PlsqlCodeWindow::compile()
{
    // The Compile button is disabled during a compile, but this also holds for other callers:
    // m_compiledEditor and m_compiledFirstLine must keep describing the compile in progress until
    // its outcome arrives.
    if (m_compiler->isRunning())
        return;
    platform::CodeEditor* editor = currentEditor();
    const int editorIndex = currentEditorIndex();
    setWindowTitle(editorCaption(m_ownerName, 9, 70));
    Module1::setWindowButtonTooltip(this, windowTitle());
    setPanel(2, {});
    setPanel(3, {});

    int fromLine = 0;
    int unused = 0;
    // A selection is compiled on its own, and getSelection() then sets fromLine to its first line,
    // counted from 0. For the whole text fromLine stays 0. The other three coordinates are not
    // needed and share one variable.
    QString source = editor->selectedText();
    if (source.isEmpty())
        source = editor->text();
    else
        editor->getSelection(&fromLine, &unused, &unused, &unused);

    const ConnEntry* entry = slotEntry();
    const QString sessionUser = entry ? entry->loginName : userName();
    // The owner the editor was opened for comes first; the window's owner is used only when that
    // one is empty.
    const QString owner = openedOwner(editorIndex).isEmpty() ? m_ownerName : openedOwner(editorIndex);
    CompileRequest request = prepareCompile(source, owner, sessionUser);
    // From here on the window works with the owner written in the statement, if there is one. The
    // request was prepared above with the owner from before.
    takeWrittenOwner(request.unit);
    const QString login = UnitCompiler::loginOf(entry);
    // The compile runs in a session of its own: the work pending here is neither committed nor lost.
    m_compiledEditor = editorIndex;
    // The editor line the compiled text starts on, so the errors land on the unit compiled.
    m_compiledFirstLine = fromLine + request.createLine;
    // The request is moved away here, so its unit and createLine have to be read before this call.
    m_compiler->start(connection(), login, std::move(request));
    // Comes after start(), so a start that throws leaves the cursor and the buttons as they were.
    showCompiling(true);
}

void PlsqlCodeWindow::showCompiling(bool compiling)
{
    if (compiling)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    // Finds the two buttons by their action, because their numbers differ between the tabbed and
    // the single toolbar. Slot 0 holds a null button and is skipped. Compile and Stop are set to
    // opposite states, so just one of them can be clicked.
    for (std::size_t i = 1; i < m_actions.size(); ++i) {
        if (m_actions[i] == EditorAction::Compile)
            m_buttons[i]->setEnabled(!compiling);
        if (m_actions[i] == EditorAction::StopCompile)
            m_buttons[i]->setEnabled(compiling);
    }
    setPanel(3, compiling ? tr("Compiling ...") : QString());
}

void PlsqlCodeWindow::compiled(const CompileOutcome& outcome)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // Done before anything else, so the cursor and the buttons are restored on each way out, also
    // when the window is about to close.
    showCompiling(false);
    // closeEvent() turned a close down while the compile ran, so it is repeated now. The outcome
    // is dropped: no message, no outline, no markers, and compileFinished() is not emitted.
    if (m_closePending) {
        close();
        return;
    }
    txtError->clear();
    // A stop is the user's, not the unit's failure; nothing of the unit was read after it.
    if (outcome.stopped)
        Module1::reportStopped(this);
    else if (!outcome.executeError.isEmpty())
        report(outcome.executeError);
    // A refused login or CREATE changed nothing on the server: the unit's outline and status
    // stay as they were.
    if (outcome.request.recognised() && outcome.ran()) {
        // An exception from the window's own follow-up is shown here, so that the status, the time
        // and the error list below still reach the user.
        try {
            unitCompiled(outcome, m_compiledEditor);
        } catch (const std::exception& error) {
            Module1::showError(this, error);
        }
        if (!outcome.lookupError.isEmpty())
            report(outcome.lookupError);
        if (outcome.status)
            setPanel(2, *outcome.status);
    }
    // Has to follow showCompiling(false), which blanks this panel.
    setPanel(3, outcome.timeText());
    // A text of no recognised kind leaves no errors to step through.
    m_errors = ErrorNavigator(outcome.errors, m_compiledFirstLine);
    // Kept apart from m_compiledEditor, which already changes when the next compile starts: until
    // that one reports, the arrows still step through the errors in the editor they belong to.
    // Both markErrorLines() and showError() read it, so it is set before them.
    m_errorEditor = m_compiledEditor;
    markErrorLines(outcome.errors);
    // Steps forward as a click on the arrow would, which takes the caret to an error of the new
    // list at once. When next() yields none, the caret and the focus stay where they are.
    on_Image1_clicked();
    emit compileFinished();
}

void PlsqlCodeWindow::markErrorLines(const std::vector<CompileError>& errors)
{
    // All editors are cleared, not just the compiled one, since the markers of the previous
    // compile may sit in another tab.
    for (int i = 0; i < editorCount(); ++i)
        editorAt(i)->markerDeleteAll(errorLineMarker);
    for (const CompileError& error : errors)
        editorAt(m_errorEditor)->markerAdd(m_errors.editorLine(error) - 1, errorLineMarker);
}

void PlsqlCodeWindow::on_Image1_clicked()
{
    if (const std::optional<CompileError> error = m_errors.next())
        showError(*error);
}

void PlsqlCodeWindow::on_Image2_clicked()
{
    if (const std::optional<CompileError> error = m_errors.previous())
        showError(*error);
}

void PlsqlCodeWindow::showError(const CompileError& error)
{
    try {
        // Emptied first, so a failure in the steps below does not leave the text of the previous
        // error standing.
        txtError->clear();
        // Brings up the editor the errors belong to, as the user may have moved to another tab
        // since the compile.
        showEditor(m_errorEditor);
        platform::CodeEditor* editor = editorAt(m_errorEditor);
        const int line = m_errors.editorLine(error);
        editor->setCursorPosition(std::max(0, line - 1), std::max(0, error.position - 1));
        editor->ensureLineVisible(std::max(0, line - 1));
        editor->setFocus();
        txtError->setPlainText(errorPaneText(error, line));
    } catch (const std::exception& e) {
        Module1::showError(this, e);
    }
}

int PlsqlCodeWindow::CurrentLineForCreate(const platform::CodeEditor& editor)
{
    // The plsql:: qualifier picks the free function; the bare name would find this member instead.
    return plsql::CurrentLineForCreate(editor.text());
}

// --- unit list, owner and captions

void PlsqlCodeWindow::on_lvProc_itemClicked(QTreeWidgetItem* item)
{
    // Rows without text, and a click that hands over no item, do nothing instead of raising the
    // error itemLine() throws for them.
    if (!item || item->text(0).isEmpty())
        return;
    try {
        const int line = itemLine(item->text(0));
        platform::CodeEditor* editor = currentEditor();
        // The list shows lines counted from 1, so "NAME(12)" passes 11.
        editor->moveCaretToLine(line - 1);
        editor->setFocus();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void PlsqlCodeWindow::fillUnitList(const QString& name, const QString& owner, const QString& sourceType)
{
    // Both the rows and the columns go first, so an empty source type leaves the list blank rather
    // than showing the previous unit.
    lvProc->clearItems();
    lvProc->clearColumnHeaders();
    if (!sourceType.isEmpty())
        Module1::popPackageOutline(name, owner, connection(), *lvProc, sourceType, 30, 29);
}

void PlsqlCodeWindow::recomputeOwnerName()
{
    // A user name of "/" names no schema, so the owner then comes from the login name of the
    // window's connection slot, in upper case. Without a slot this throws and leaves m_ownerName
    // unchanged.
    if (userName() != QLatin1String("/")) {
        m_ownerName = userName();
        return;
    }
    const ConnEntry* entry = slotEntry();
    if (!entry)
        throw std::runtime_error("The window's Tag names no connection slot.");
    m_ownerName = entry->loginName.toUpper();
}

void PlsqlCodeWindow::takeWrittenOwner(const UnitId& unit)
{
    // A statement that writes no owner before the unit's name keeps the current one.
    if (!unit.name.owner.isEmpty())
        m_ownerName = unit.name.owner;
}

QString PlsqlCodeWindow::editorCaption(const QString& user, qsizetype from, qsizetype length) const
{
    // Trimmed first, so blank lines at the top do not use up the excerpt. For the user scott and
    // the alias orcl the caption starts with "SCOTT@ORCL - PL/SQL Editor: ".
    const QString text = currentEditor()->text().trimmed();
    return user.toUpper() + u'@' + alias().toUpper() + QStringLiteral(" - PL/SQL Editor: ")
        + Module1::statementExcerpt(text, from, length);
}

void PlsqlCodeWindow::setPanel(int panel, const QString& text)
{
    // Panels count from 1: the caret position, then the unit's status and the completion's
    // messages, then the progress and time of a compile. A number outside that range makes at()
    // throw, 0 included, as it wraps to a huge index.
    m_panels.at(std::size_t(panel - 1))->setText(text);
}

QString PlsqlCodeWindow::panelText(int panel) const
{
    return m_panels.at(std::size_t(panel - 1))->text();
}

void PlsqlCodeWindow::report(const QString& text)
{
    // The title is one space because msgBox() replaces an empty title with the application's
    // display name.
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::None, QStringLiteral(" "));
}

// --- editor events

void PlsqlCodeWindow::showCaretPosition(int line, int index)
{
    // The editor counts from 0 and the panel from 1, so the start of the text reads "Line: 1  Col:
    // 1".
    m_caretLine = line + 1;
    m_caretColumn = index + 1;
    setPanel(1, QStringLiteral("Line: %1  Col: %2").arg(m_caretLine).arg(m_caretColumn));
}

void PlsqlCodeWindow::showEditorMenu(const QPoint& position)
{
    if (MainWindowServices* main = Module1::mainWindow())
        main->popupObjectMenu(QStringLiteral("sqlwin"), position);
}

bool PlsqlCodeWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<platform::CodeEditor*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const int index = editor->property("editorIndex").toInt();
        // The key is recorded before editorKeyPress() may consume it, so lastKeyClass() also
        // covers an Escape that the editor does not see.
        if (index >= 0 && std::size_t(index) < m_editorTexts.size())
            m_editorTexts[std::size_t(index)]->recordKeyClass(key);
        if (editorKeyPress(editor, key))
            return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

bool PlsqlCodeWindow::editorKeyPress(platform::CodeEditor* editor, const QKeyEvent& event)
{
    // Only a plain Escape starts the completion; with a modifier held, the key goes on to the
    // editor.
    if (event.key() != Qt::Key_Escape || event.modifiers() != Qt::NoModifier)
        return false;
    try {
        m_completion->autoFill(editor);
    } catch (const std::exception&) {
        // A key never fails in the editor; the completion reports its own errors.
    }
    // Reports the key as handled even when the completion threw, so the editor does not act on the
    // Escape as well.
    return true;
}

void PlsqlCodeWindow::changeEvent(QEvent* event)
{
    ToolWindow::changeEvent(event);
    // Qt sends this event when a window gains and when it loses activation; isActiveWindow() keeps
    // only the gain, and isLoaded() holds the caption back until the window is loaded.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isLoaded()) {
        setWindowTitle(editorCaption(userName(), 9, 30));
        if (platform::CodeEditor* editor = currentEditor())
            editor->setFocus();
    }
}

void PlsqlCodeWindow::closeEvent(QCloseEvent* event)
{
    if (m_compiler->isRunning()) {
        // The compile is stopped first; the window closes when it has ended.
        m_closePending = true;
        m_compiler->cancel();
        // Keeps the window alive to receive the outcome; compiled() then sees m_closePending and
        // calls close() again.
        event->ignore();
        return;
    }
    // A handler still on the stack (a wait, a box) returns first.
    if (m_closing.holdClose(event))
        return;
    ToolWindow::closeEvent(event);
}

const sqleditor::EditorText& PlsqlCodeWindow::editorText() const
{
    // Throws std::out_of_range when setupEditor() has not yet run for the current index.
    return *m_editorTexts.at(std::size_t(currentEditorIndex()));
}

QString PlsqlCodeWindow::GetCurrentWord2()
{
    return editorText().GetCurrentWord2();
}

QString PlsqlCodeWindow::GetCurrentWord3() const
{
    return editorText().GetCurrentWord3();
}

QString PlsqlCodeWindow::GetCurrentParagraph() const
{
    return editorText().GetCurrentParagraph();
}

QString PlsqlCodeWindow::getObjectName(const QString& name) const
{
    // Only the paragraph around the caret is handed over, so a name used in another statement of
    // the text does not count.
    return sqleditor::tableForName(GetCurrentParagraph(), name);
}

int PlsqlCodeWindow::caretOffset() const
{
    return editorText().caretOffset();
}

sqleditor::KeyClass PlsqlCodeWindow::lastKeyClass() const
{
    return editorText().lastKeyClass();
}

void PlsqlCodeWindow::getObjType(QString& word)
{
    // The argument is output only: whatever the caller passed is replaced by the word at the caret
    // of the current editor.
    word = currentEditor()->currentWord();
    // A window without a connection slot passes -1 as the slot number.
    sqleditor::describeName(word, sqleditor::DescribeSource{connection(), userName(), alias(), slot().value_or(-1)},
                            this);
}

} // namespace plsql
