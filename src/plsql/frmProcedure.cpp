// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmProcedure.h"

#include "core/ConnTable.h"
#include "core/DescribeOpener.h"
#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/StatementCaption.h"
#include "core/ToolDialog.h"
#include "plsql/LineNumberGutter.h"
#include "plsql/RichTextOps.h"
#include "plsql/UnitSource.h"
#include "platform/Ui.h"
#include "shell/EditorTextTransforms.h"
#include "sqleditor/DescribeName.h"
#include "sqleditor/NameCompletion.h"
#include "sqleditor/SchemaPicker.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using widgets::named;

namespace {

using sqleditor::KeyClass;

// A blank, Tab, "(" or ")" steps the scans back over itself; Enter over its line end.
constexpr sqleditor::KeyCorrection keyCorrection{0, 1, 1, 1, 1, 1, 0, 0};

// index is the button's position on the bar counted from 1, separators included, and also the
// number tbrProcW_ButtonClick switches on.
struct ToolbarButton {
    int index;
    QStyle::StandardPixmap icon;
    const char* tooltip;
};

// Keep the rows in ascending index order: buildControls fills each gap in the numbers with a
// separator and cannot go back to an earlier position.
const ToolbarButton toolbarButtons[] = {
    {1, QStyle::SP_MediaPlay, "Compile Stored Procedure"},
    {2, QStyle::SP_ToolBarHorizontalExtensionButton, "Center text"},
    {3, QStyle::SP_ArrowLeft, "Left justified"},
    {4, QStyle::SP_ArrowRight, "Right justified"},
    {6, QStyle::SP_DesktopIcon, "Backgound color"},
    {7, QStyle::SP_ArrowUp, "Convert to upper case"},
    {8, QStyle::SP_ArrowDown, "Convert to lower case"},
    {9, QStyle::SP_TitleBarNormalButton, "Convert to initcap"},
    {10, QStyle::SP_BrowserReload, "Word wrap"},
    {11, QStyle::SP_FileDialogContentsView, "Search text"},
    {12, QStyle::SP_FileDialogDetailedView, "Comment text"},
    {13, QStyle::SP_FileDialogListView, "Uncomment text"},
    {14, QStyle::SP_ArrowBack, "Undo"},
    {15, QStyle::SP_ArrowForward, "Redo"},
    {17, QStyle::SP_DirIcon, "Display Schema and Tables"},
    {18, QStyle::SP_DirOpenIcon, "Display Schema, Tables and Columns"},
    {20, QStyle::SP_DialogCloseButton, "Close Window"},
};

// Panel 3 after a compile, by the unit's kind.
QString compiledText(plsql::UnitKind kind, bool failed)
{
    // A failed type body reads "PL/SQL Body Compilation Failed". A unit of kind None gives an
    // empty text without the suffix, so callers with an unrecognised source need a wording of
    // their own.
    QString label;
    switch (kind) {
    case plsql::UnitKind::Body:
    case plsql::UnitKind::TypeBody: label = QStringLiteral("PL/SQL Body"); break;
    case plsql::UnitKind::Package: label = QStringLiteral("Package Spec"); break;
    case plsql::UnitKind::Procedure: label = QStringLiteral("Procedure"); break;
    case plsql::UnitKind::Function: label = QStringLiteral("Function"); break;
    case plsql::UnitKind::Trigger: label = QStringLiteral("Trigger spec"); break;
    case plsql::UnitKind::Type: label = QStringLiteral("TYPE SPEC"); break;
    case plsql::UnitKind::None: return {};
    }
    return label + (failed ? QStringLiteral(" Compilation Failed") : QStringLiteral(" Compiled"));
}

// The record of the window's connection: its slot's, or the one that holds the same
// connection when the opener set no slot.
const ConnEntry* connectionEntry(const ConnEntry* slotEntry, const db::ConnectionPtr& conn)
{
    // The slot's record wins. The search skips records without a connection, so a null conn
    // matches none of them, and the result may be null. It points into connTable, so use it at
    // once rather than keep it.
    if (slotEntry)
        return slotEntry;
    for (const ConnEntry& entry : Module1::connTable) {
        if (entry.conn && entry.conn == conn)
            return &entry;
    }
    return nullptr;
}

// Only the first branch looks at the owner, since tablespaces and users have none. One name can
// give several rows, such as PACKAGE and PACKAGE BODY; getObjType leaves it to describedType to
// settle on one word.
const QString objectTypeQuery = QStringLiteral(
    "SELECT object_type FROM sys.all_objects WHERE object_name = :name AND owner = :owner "
    "UNION ALL SELECT 'TABLESPACE' FROM user_tablespaces WHERE tablespace_name = :name "
    "UNION ALL SELECT 'USER' FROM sys.all_users WHERE username = :name");
// The join to all_objects supplies the target's type, so a synonym whose target has no row there
// is not found. getObjType reads the three columns by position; keep their order.
const QString publicSynonymQuery = QStringLiteral(
    "SELECT s.table_name, s.table_owner, o.object_type FROM sys.all_synonyms s, sys.all_objects o "
    "WHERE s.owner = 'PUBLIC' AND s.synonym_name = :name AND o.object_name = s.table_name "
    "AND o.owner = s.table_owner");

// Undo, and Redo as the platform names it or as the main menu's Ctrl+Y does.
bool isHistoryKey(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)
        || key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

} // namespace

frmProcedure::frmProcedure(QWidget* parent)
    : ToolWindow(parent)
    , m_compiler(new plsql::UnitCompiler(this))
    , m_completion(std::make_unique<sqleditor::NameCompletion>(
          this, sqleditor::NameCompletion::Host{[this] { return connection(); }, [this] { return userName(); },
                                                [this](const QString& name) {
                                                    // These callbacks use txtSql and m_panels, which
                                                    // buildControls creates later in the constructor
                                                    // body, so they must not run during initialisation.
                                                    // The paragraph is looked up from the caret,
                                                    // corrected for the last key typed.
                                                    const QString paragraph = sqleditor::paragraphAtCaret(
                                                        txtSql->toPlainText(), txtSql->textCursor().position(),
                                                        caretCorrection());
                                                    return sqleditor::tableForName(paragraph, name);
                                                },
                                                [this](const QString& text) { m_panels[1]->setText(text); }}))
{
    setObjectName(QStringLiteral("frmProcedure"));
    setWindowTitle(QStringLiteral("Procedure Window"));
    resize(widgets::twipsToPixels(10095), widgets::twipsToPixels(8130));
    buildControls();
    connect(m_compiler, &plsql::UnitCompiler::finished, this, &frmProcedure::compileFinished);
}

// Defined here because the header only forward-declares WaitCursor and NameCompletion, and the
// unique_ptr members need the complete types to destroy them.
frmProcedure::~frmProcedure() = default;

void frmProcedure::buildControls()
{
    tbrProcW = named(new QToolBar(this), "tbrProcW");
    for (const ToolbarButton& button : toolbarButtons) {
        // With buttons 1 to 4 placed the bar has 4 actions. For index 6, 4 + 1 is below 6, so one
        // separator goes in; then 5 + 1 is not, and the button becomes the sixth action.
        while (tbrProcW->actions().size() + 1 < button.index)
            tbrProcW->addSeparator();
        QAction* action = tbrProcW->addAction(style()->standardIcon(button.icon), QString());
        action->setToolTip(QLatin1String(button.tooltip));
        connect(action, &QAction::triggered, this, [this, index = button.index] { tbrProcW_ButtonClick(index); });
    }

    txtSql = named(new QTextEdit(this), "txtSql");
    txtSql->setAcceptRichText(false);
    txtSql->setFont(QFont(QStringLiteral("Courier"), 10));
    txtSql->setLineWrapMode(QTextEdit::NoWrap);
    // The filter sees keys before the box does, which lets the window take over undo, redo and Tab
    // on a selection.
    txtSql->installEventFilter(this);
    new plsql::KeywordHighlighter(txtSql->document());
    picLines = named(new plsql::LineNumberGutter(*txtSql, this), "picLines");

    txtError = named(new QTextEdit(this), "txtError");
    txtError->setReadOnly(true);
    Image1 = named(new QToolButton(this), "Image1");
    Image1->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Image1->setToolTip(QStringLiteral("Next error"));
    Image2 = named(new QToolButton(this), "Image2");
    Image2->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Image2->setToolTip(QStringLiteral("Previous error"));

    sbSql = named(new QStatusBar(this), "sbSql");
    sbSql->setSizeGripEnabled(false);
    // Panel 0 shows the caret's line and column and gets half the stretch of the others. Panel 1
    // shows texts from name completion and the status after a compile, panel 2 the compile's
    // result.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(sbSql);
        sbSql->addWidget(m_panels[i], i == 0 ? 1 : 2);
    }

    connect(txtSql, &QTextEdit::textChanged, this, &frmProcedure::on_txtSql_changed);
    connect(txtSql, &QTextEdit::cursorPositionChanged, this, &frmProcedure::on_txtSql_selectionChanged);
    connect(Image1, &QToolButton::clicked, this, &frmProcedure::on_Image1_clicked);
    connect(Image2, &QToolButton::clicked, this, &frmProcedure::on_Image2_clicked);
}

void frmProcedure::setDbc(const db::ConnectionPtr& dbd)
{
    ToolWindow::setDbc(dbd);
    ensureLoaded();
}

QTextEdit* frmProcedure::richTextEditor() const
{
    return txtSql;
}

// --- loading, caption and layout

void frmProcedure::loadWindow()
{
    setCaptionExcerpt(0, 30);
    m_wordWrapOn = false;
    txtSql->setLineWrapMode(QTextEdit::NoWrap);
    // The first snapshot: the text the box holds now.
    m_handledText = txtSql->toPlainText();
    // m_handledText is set first, so a later change signal that leaves the text as it is adds no
    // second snapshot.
    m_history.takeSnapshot(*txtSql);
}

// The excerpt is taken from the trimmed text when a caller asks: at load, on activation or focus,
// and at a compile. Typing does not refresh it through on_txtSql_changed.
void frmProcedure::setCaptionExcerpt(qsizetype from, qsizetype length)
{
    setWindowTitle(captionFor(QStringLiteral(" - PL/SQL Editor: ")
                              + Module1::statementExcerpt(txtSql->toPlainText().trimmed(), from, length)));
}

bool frmProcedure::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        setCaptionExcerpt(9, 30);
        txtSql->setFocus();
        picLines->update();
    }
    return ToolWindow::event(event);
}

// Places the children by hand: toolbar on top, gutter and editor side by side, error pane below,
// status bar at the bottom. The editor takes the height and width left over. Gutter and editor
// share top and height so that line numbers stay level with the text; the gutter's column is kept
// even while it is hidden.
void frmProcedure::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    const int barHeight = tbrProcW->sizeHint().height();
    const int statusHeight = std::max(sbSql->sizeHint().height(), widgets::twipsToPixels(285));
    const int errorHeight = widgets::twipsToPixels(1410);
    const int gutterWidth = widgets::twipsToPixels(450);
    const int margin = widgets::twipsToPixels(60);
    tbrProcW->setGeometry(0, 0, width(), barHeight);
    const int editorTop = barHeight + margin / 4;
    // The two margins are the gap above the error pane and the one between it and the status bar.
    // The clamp keeps a very small window from producing a negative height.
    const int editorHeight = std::max(0, height() - editorTop - errorHeight - statusHeight - 2 * margin);
    picLines->setGeometry(margin, editorTop, gutterWidth, editorHeight);
    const int editorLeft = margin + gutterWidth + margin / 2;
    txtSql->setGeometry(editorLeft, editorTop, std::max(0, width() - editorLeft - margin), editorHeight);
    const int errorTop = editorTop + editorHeight + margin;
    txtError->setGeometry(editorLeft, errorTop, txtSql->width(), errorHeight);
    const int icon = widgets::twipsToPixels(480);
    // In twips, the first arrow covers 75 to 555 and the second 630 to 1110, so both fit beside
    // the error pane's 1410.
    Image1->setGeometry(margin, errorTop + widgets::twipsToPixels(75), icon, icon);
    Image2->setGeometry(margin, errorTop + widgets::twipsToPixels(630), icon, icon);
    sbSql->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

void frmProcedure::closeEvent(QCloseEvent* event)
{
    // A handler still on the stack (a wait, a box) returns first.
    if (m_closing.holdClose(event))
        return;
    // A compile may still be running when the window closes; without this its wait cursor would
    // stay on until the outcome arrived.
    m_compileWait.reset();
    ToolWindow::closeEvent(event);
}

// --- typing

bool frmProcedure::eventFilter(QObject* watched, QEvent* event)
{
    // The box's own undo would bypass the window's history: its keys run the window's Undo and Redo.
    if (watched == txtSql && event->type() == QEvent::ShortcutOverride && isHistoryKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut, and the KeyPress branch below then handles it.
        event->accept();
        return true;
    }
    if (watched == txtSql && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isHistoryKey(*key)) {
            if (key->matches(QKeySequence::Undo))
                Undo();
            else
                Redo();
            return true;
        }
        // caretCorrection reads this later, when a name under the caret is looked up. Undo and
        // redo keys have already returned, so they leave the previous class in place.
        m_lastKeyClass = sqleditor::keyClassOf(*key);
        // Tab indents a selection once and keeps it selected; without one it types a Tab.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && txtSql->textCursor().hasSelection()) {
            // Returning true afterwards keeps the key from the box, which would otherwise replace
            // the selection with a Tab character.
            rewriteSelection(plsql::indentLines);
            return true;
        }
        // A dot behind a table, view or package offers its members once the dot is in the text.
        if (key->text() == QLatin1String(".")) {
            QMetaObject::invokeMethod(
                this, [this] { m_completion->completeAfterDot(txtSql); }, Qt::QueuedConnection);
        }
    }
    if (watched == txtSql && event->type() == QEvent::FocusIn)
        setCaptionExcerpt(9, 30);
    return ToolWindow::eventFilter(watched, event);
}

int frmProcedure::caretCorrection() const
{
    // The KeyClass value is the index into keyCorrection, so reordering or extending the
    // enumeration means changing the table with it.
    return keyCorrection.at(std::size_t(m_lastKeyClass));
}

void frmProcedure::on_txtSql_changed()
{
    const QString text = txtSql->toPlainText();
    // QTextEdit also emits textChanged when only formatting changes, such as the alignment.
    // Comparing the text keeps those signals from adding undo snapshots.
    if (text == m_handledText)
        return;
    m_handledText = text;
    m_history.takeSnapshot(*txtSql);
}

// Connected to cursorPositionChanged, so it also runs when the caret moves without any selection.
void frmProcedure::on_txtSql_selectionChanged()
{
    m_panels[0]->setText(QStringLiteral(" Line: ") + QString::number(sqleditor::CurrentLine(*txtSql))
                         + QStringLiteral(" Col: ") + QString::number(sqleditor::CurrentColumn(*txtSql)));
    picLines->update();
}

// --- undo

void frmProcedure::Undo()
{
    m_history.Undo(*txtSql);
    txtSql->setFocus();
}

void frmProcedure::Redo()
{
    m_history.Redo(*txtSql);
    txtSql->setFocus();
}

// --- gutter

bool frmProcedure::LineNumbering() const
{
    // isHidden reports the setting itself; isVisible would also be false while the window has not
    // been shown yet.
    return !picLines->isHidden();
}

void frmProcedure::setLineNumbering(bool bNewLine)
{
    picLines->setVisible(bNewLine);
    picLines->update();
}

QColor frmProcedure::LineNumberingForeColor() const
{
    return picLines->foreColor();
}

void frmProcedure::setLineNumberingForeColor(const QColor& NewColor)
{
    picLines->setForeColor(NewColor);
}

QColor frmProcedure::LineNumberingBackColor() const
{
    return picLines->backColor();
}

void frmProcedure::setLineNumberingBackColor(const QColor& NewBackColor)
{
    picLines->setBackColor(NewBackColor);
}

// --- toolbar

void frmProcedure::tbrProcW_ButtonClick(int index)
{
    // Held for the whole click, so a close that arrives while a handler waits or shows a box is
    // put off by closeEvent, and so is the one from button 20. A compile only starts here: its run
    // is not covered by this guard.
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    try {
        switch (index) {
        case 1: compileUnit(); break;
        case 2: txtSql->setAlignment(Qt::AlignHCenter); break;
        case 3: txtSql->setAlignment(Qt::AlignLeft); break;
        case 4: txtSql->setAlignment(Qt::AlignRight); break;
        case 6: chooseBackColor(); break;
        case 7:
            rewriteSelection([](const QString& text) { return text.toUpper(); });
            break;
        case 8:
            rewriteSelection([](const QString& text) { return text.toLower(); });
            break;
        case 9: rewriteSelection(shell::properCase); break;
        case 10: toggleWordWrap(); break;
        case 11: openFind(); break;
        case 12: rewriteSelection(plsql::commentText); break;
        case 13: rewriteSelection(shell::uncommentLines); break;
        case 14: Undo(); break;
        case 15: Redo(); break;
        case 17: openPicker(QStringLiteral("frmObject")); break;
        case 18: openPicker(QStringLiteral("frmObjectColumn")); break;
        case 20: close(); break;
        // The separators' numbers 5, 16 and 19 end here, as does any unknown number passed through
        // pressToolbarButton.
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Runs the selected text through transform and selects the result again, so that several
// conversions can follow one another. Without a selection the transform gets an empty text:
// whatever it returns is inserted at the caret, and an empty result changes nothing.
void frmProcedure::rewriteSelection(const std::function<QString(const QString&)>& transform)
{
    QTextCursor cursor = txtSql->textCursor();
    const bool selected = cursor.hasSelection();
    // toPlainText on the fragment gives ordinary newlines between lines; the cursor's selectedText
    // would give Unicode paragraph separators, which line-based transforms would not split on.
    const QString replaced = transform(selected ? cursor.selection().toPlainText() : QString());
    if (!selected && replaced.isEmpty())
        return;
    // Taken before the insertion, which drops the selection. If positions 10 to 14 are replaced by
    // six characters, the new selection runs from 10 to 16.
    const int start = cursor.selectionStart();
    cursor.insertText(replaced);
    if (selected) {
        cursor.setPosition(start);
        cursor.setPosition(start + int(replaced.size()), QTextCursor::KeepAnchor);
    }
    txtSql->setTextCursor(cursor);
}

void frmProcedure::toggleWordWrap()
{
    m_wordWrapOn = !m_wordWrapOn;
    txtSql->setLineWrapMode(m_wordWrapOn ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void frmProcedure::chooseBackColor()
{
    QPalette palette = txtSql->palette();
    // The palette is a copy, so when no colour comes back the box keeps its old one.
    if (const auto colour = platform::ui::getColor(this, palette.color(QPalette::Base))) {
        palette.setColor(QPalette::Base, *colour);
        txtSql->setPalette(palette);
    }
}

void frmProcedure::openFind()
{
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmFind"), window());
    auto* find = dynamic_cast<ToolDialog*>(dialog.get());
    // Covers both a name the registry creates nothing for and a dialog of another type; the
    // unique_ptr then destroys whatever was created.
    if (!find)
        return;
    // The search works on the widget that has the focus, which can be the error pane; the editor
    // is the fallback.
    QWidget* focused = focusWidget() ? focusWidget() : txtSql;
    find->setTxt(focused, this);
    find->setAttribute(Qt::WA_DeleteOnClose);
    // Ownership ends here: the dialog is modeless, outlives this call and deletes itself when
    // closed.
    dialog.release()->show();
}

void frmProcedure::openPicker(const QString& name)
{
    // The name goes into the focused text box.
    if (auto* target = qobject_cast<QTextEdit*>(focusWidget()))
        sqleditor::showSchemaPicker(name, *this, target);
}

// --- compile and errors

void frmProcedure::compileUnit()
{
    // Starts compiling the selection, or the whole text without one, and returns while the compile
    // runs; compileFinished takes the outcome. A second request during a run is ignored, since
    // m_compileFirstLine and the wait cursor belong to one compile at a time.
    if (m_compiler->isRunning())
        return;
    setCaptionExcerpt(9, 70);
    m_panels[1]->clear();
    m_panels[2]->clear();
    const QTextCursor cursor = txtSql->textCursor();
    const bool selected = cursor.hasSelection();
    const QString source = selected ? cursor.selection().toPlainText() : txtSql->toPlainText();
    if (source.trimmed().isEmpty())
        return;
    // Block numbers count from 0, so a selection starting on the editor's third line gives 2 and
    // the whole text gives 0.
    const int sourceLine = selected ? txtSql->document()->findBlock(cursor.selectionStart()).blockNumber() : 0;

    const ConnEntry* entry = connectionEntry(slotEntry(), connection());
    // The login name of the connection's record may differ from the window's user, so
    // prepareCompile is given both; without a record the window's user serves as both.
    const QString sessionUser = entry ? entry->loginName : userName();
    plsql::CompileRequest request = plsql::prepareCompile(source, userName(), sessionUser);
    // Kept until the outcome arrives, because the server counts lines from the start of the unit,
    // not of the editor's text. It must be read before request is moved into start.
    m_compileFirstLine = sourceLine + request.createLine;
    const QString login = plsql::UnitCompiler::loginOf(entry);
    // The compile runs in a session of its own: the work pending here is neither committed nor lost.
    txtError->clear();
    // A member rather than a local, because start returns before the compile is done.
    // compileFinished or closeEvent releases it.
    m_compileWait = std::make_unique<widgets::WaitCursor>();
    m_compiler->start(connection(), login, std::move(request));
}

void frmProcedure::compileFinished(const plsql::CompileOutcome& outcome)
{
    m_compileWait.reset();
    txtError->clear();
    // The arrows step through this compile's errors only: an earlier one's point into another text.
    m_errorList = plsql::ErrorNavigator(outcome.errors, m_compileFirstLine);
    // Without a completed lookup the flag turns the arrows off, and an earlier compile's list
    // cannot come back.
    m_hasErrorList = outcome.lookedUp;
    if (outcome.lookedUp) {
        // Without a status the two panels stay blank, as compileUnit left them.
        if (outcome.status) {
            m_panels[1]->setText(*outcome.status);
            m_panels[2]->setText(compiledText(outcome.request.unit.kind, outcome.failed()));
        }
    }
    // A refused login or statement says so; compile errors come through the error arrows.
    if (!outcome.executeError.isEmpty() && outcome.errors.empty()) {
        m_panels[2]->setText(outcome.request.recognised() ? compiledText(outcome.request.unit.kind, true)
                                                          : QStringLiteral("Compilation Failed"));
        txtError->setPlainText(outcome.executeError);
    }
    // Replaces any execute error written just above: when both exist, the lookup's message is the
    // one shown.
    if (!outcome.lookupError.isEmpty())
        txtError->setPlainText(outcome.lookupError);
}

void frmProcedure::on_Image1_clicked()
{
    if (m_hasErrorList)
        showError(m_errorList.next());
}

void frmProcedure::on_Image2_clicked()
{
    if (m_hasErrorList)
        showError(m_errorList.previous());
}

void frmProcedure::showError(const std::optional<plsql::CompileError>& row)
{
    // No row means there is no error to step to; the pane and the selection stay as they are.
    if (!row)
        return;
    txtError->clear();
    // The navigator converts the server's line into an editor line using the first line stored for
    // this compile.
    selectEditorLine(m_errorList.editorLine(*row));
    // The server's line within the unit; the editor line is the one selected.
    txtError->setPlainText(plsql::errorPaneText(*row, row->line));
}

void frmProcedure::selectEditorLine(int line)
{
    // line counts from 1 and blocks from 0. The block is invalid when the text has become shorter
    // since the compile, and then nothing is selected.
    const QTextBlock block = txtSql->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    txtSql->setFocus();
    QTextCursor cursor(block);
    // A block's length includes its line end, which the selection must leave out. For "END;" at
    // position 20 the length is 5, so the selection runs from 20 to 24.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    txtSql->setTextCursor(cursor);
}

// --- the name under the caret

QString frmProcedure::GetCurrentWord2()
{
    return sqleditor::wordAtCaret(txtSql->toPlainText(), txtSql->textCursor().position(), caretCorrection());
}

// Resolves the written name to an owner, name and type and opens the describe window for it. The
// owner's own objects, tablespaces and users are tried first, public synonyms second. word is only
// read, and an empty one does nothing.
void frmProcedure::getObjType(QString& word)
{
    try {
        const QString written = word.trimmed();
        if (written.isEmpty())
            return;
        const qsizetype dot = written.indexOf(QLatin1Char('.'));
        DescribeRequest request;
        // The split is at the first dot: "hr.jobs" gives owner HR and name JOBS, while "jobs"
        // alone takes the window's user as owner. Upper case matches how Oracle stores unquoted
        // names.
        request.owner = (dot < 0 ? userName() : written.left(dot)).toUpper();
        request.name = (dot < 0 ? written : written.mid(dot + 1)).toUpper();
        auto rs = Module1::openQuery(objectTypeQuery, connection(),
                                     {{QStringLiteral("name"), request.name}, {QStringLiteral("owner"), request.owner}});
        if (rs->rowCount() > 0) {
            request.typeWord = sqleditor::describedType(*rs);
        } else {
            // This lookup goes by name alone, so an owner written before the dot plays no part in
            // it.
            rs = Module1::openQuery(publicSynonymQuery, connection(), {{QStringLiteral("name"), request.name}});
            if (rs->rowCount() == 0) {
                platform::ui::msgBox(this, QStringLiteral("Unable to identify the object"), platform::ui::Buttons::Ok,
                                     platform::ui::Icon::Information, QStringLiteral("Tavik: Sql Windown Message"));
                return;
            }
            // The request now describes the synonym's target, taken from the first row, instead of
            // the name as written; viaPublicSynonym records how it was reached.
            request.name = Module1::valueText(rs->value(0, 0));
            request.owner = Module1::valueText(rs->value(0, 1));
            request.typeWord = Module1::valueText(rs->value(0, 2));
            request.viaPublicSynonym = true;
        }
        request.user = userName();
        request.alias = alias();
        request.connection = connection();
        // -1 stands for a window without a slot.
        request.slot = slot().value_or(-1);
        Module1::openDescribe(request, this);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}
