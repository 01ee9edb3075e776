// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorCommandRelay.h"

#include "EditorTextTransforms.h"
#include "MainWindowContext.h"
#include "RelaySupport.h"
#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace shell {
namespace {

// Turns menu choices into actions on whatever editor or control is active when the item fires. The
// constructor connects the items to small handlers, and no editor is remembered between commands.
// Most handlers ask activeEditor for the window, then prefer its CodeEditor and fall back on the
// rich-text editor or the window's own methods. The clipboard and find commands start from the
// focused control instead, which textControl wraps so that one set of operations serves several
// widget types. Commands meant for one kind of window also compare its object name.
const QString sqlWindowName = QStringLiteral("frmSql");
const QString tabbedEditorName = QStringLiteral("frmProcedureBC2");

// Row limits above this are shown as "All records" in the browser's status bar.
constexpr qint32 largestShownRowLimit = 10000;

struct ItemCommand {
    const char* item;
    platform::EditorCommand command;
};

// The word and line items that run one of the code editor's own commands.
constexpr ItemCommand editorCommandItems[] = {
    {"mnuSwapWordCase", platform::EditorCommand::SwapWordCase},
    {"mnuDeleteWord", platform::EditorCommand::DeleteWord},
    {"mnuDeleteStartOfWord", platform::EditorCommand::DeleteToWordStart},
    {"mnuDeleteEndOfWord", platform::EditorCommand::DeleteToWordEnd},
    {"mnuMarkWord", platform::EditorCommand::MarkWord},
    {"mnuCopyLine", platform::EditorCommand::CopyLine},
    {"mnuCutLine", platform::EditorCommand::CutLine},
    {"mnuDeleteLine", platform::EditorCommand::DeleteLine},
    {"mnuDeleteTillEndofLine", platform::EditorCommand::DeleteToLineEnd},
    {"mnuGotoLine", platform::EditorCommand::GotoLine},
    {"mnuMarkLine", platform::EditorCommand::MarkLine},
    {"mnuSplitLine", platform::EditorCommand::SplitLine},
    {"mnuSwapLines", platform::EditorCommand::SwapLines},
};

// A QTextCursor's selection with its paragraph separators as line feeds.
QString plainSelection(const QTextCursor& cursor)
{
    // Qt returns line breaks in selectedText as U+2029 or U+2028, while commentLines looks for \n
    // and \r. Without the replacement a three-line selection would get one "--" instead of three.
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// textCursor returns a copy, so the edit goes through that copy and is then set back to move the
// visible caret behind the new text. With nothing selected the text is inserted at the caret.
template <class Edit>
void replaceCursorSelection(Edit* edit, const QString& text)
{
    QTextCursor cursor = edit->textCursor();
    cursor.insertText(text);
    edit->setTextCursor(cursor);
}

// A focused control's text as the clipboard commands see it.
struct TextControl {
    // The functions hold the raw widget pointer, so a TextControl is valid only while its widget
    // lives. Use it within the command that made it and do not store it.
    std::function<QString()> selection;
    std::function<bool()> readOnly;
    // An empty string removes the selection; Cut and Delete rely on this.
    std::function<void(const QString&)> replaceSelection;
    std::function<void()> selectAll;
    bool textArea = false; // an editor the find dialog can search
};

// Tests the widget against the supported types in turn and returns functions bound to the first
// match. A null widget fails every cast and ends as nullopt, so callers can pass the focused
// control unchecked.
std::optional<TextControl> textControl(QWidget* widget)
{
    // An editable combo box is swapped for its inner line edit and then matches the QLineEdit case
    // below, so this test has to come first.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        widget = combo->lineEdit(); // nullptr for a combo that cannot be typed in
    if (auto* code = qobject_cast<QsciScintilla*>(widget))
        return TextControl{[code] { return code->selectedText(); }, [code] { return code->isReadOnly(); },
                           [code](const QString& text) { code->replaceSelectedText(text); },
                           [code] { code->selectAll(); }, true};
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return TextControl{[rich] { return plainSelection(rich->textCursor()); },
                           [rich] { return rich->isReadOnly(); },
                           [rich](const QString& text) { replaceCursorSelection(rich, text); },
                           [rich] { rich->selectAll(); }, true};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return TextControl{[plain] { return plainSelection(plain->textCursor()); },
                           [plain] { return plain->isReadOnly(); },
                           [plain](const QString& text) { replaceCursorSelection(plain, text); },
                           [plain] { plain->selectAll(); }, true};
    // QLineEdit::insert replaces the selected text, which gives the same effect as
    // replaceCursorSelection. The false flag keeps single-line fields out of the find dialog.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return TextControl{[line] { return line->selectedText(); }, [line] { return line->isReadOnly(); },
                           [line](const QString& text) { line->insert(text); }, [line] { line->selectAll(); },
                           false};
    return std::nullopt;
}

// The tool window that holds `control`, else its top-level window.
QWidget* holdingWindow(QWidget* control)
{
    // The walk starts at the control itself and takes the nearest ToolWindow, so a tool window
    // embedded in a larger top-level window is found before that outer window. The control must
    // not be null.
    for (QWidget* widget = control; widget; widget = widget->parentWidget())
        if (qobject_cast<ToolWindow*>(widget))
            return widget;
    return control->window();
}

// A free function, like lower, because transformSelection takes a plain function pointer and
// QString::toUpper is a member function.
QString upper(const QString& text)
{
    return text.toUpper();
}

QString lower(const QString& text)
{
    return text.toLower();
}

} // namespace

EditorCommandRelay::EditorCommandRelay(MainWindowContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    connectEditMenu();
    connectSqlMenu();
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuSetRecords"), [this] { setRecords(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuaddproctab"), [this] { mnuaddproctab_Click(); });
}

void EditorCommandRelay::connectEditMenu()
{
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuUndo"), [this] { undo(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuRedo"), [this] { redo(); });
    // The item numbers 1 to 5 belong to the clipboard operations; editop(6) is connected
    // separately because it opens the find dialog.
    const std::pair<const char*, ClipboardOp> clipboardItems[] = {
        {"editop(1)", ClipboardOp::Cut},       {"editop(2)", ClipboardOp::Copy},
        {"editop(3)", ClipboardOp::Paste},     {"editop(4)", ClipboardOp::SelectAll},
        {"editop(5)", ClipboardOp::Delete},
    };
    for (const auto& [item, op] : clipboardItems)
        relay::onTriggered(m_ctx, this, QLatin1String(item), [this, op] { clipboardCommand(op); });
    relay::onTriggered(m_ctx, this, QStringLiteral("editop(6)"), [this] { find(true); });
    // Replace needs a window but not a tool window: in the login dialog it finds no editor anyway.
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuReplace"), [this] { find(false); });
}

void EditorCommandRelay::connectSqlMenu()
{
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuRunSQLPLSQL"), [this] { run(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuCurrentSQL"), [this] { runCurrentSql(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("murunscript"), [this] { runAsScript(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuloadrunscript"), [this] { loadAndRunScript(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("swop(2)"), [this] { comment(true); });
    relay::onTriggered(m_ctx, this, QStringLiteral("swop(3)"), [this] { comment(false); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuuppercase"), [this] { upperCase(); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnulowercase"), [this] { transformSelection(&lower, false); });
    // The flag is true here and false for lower case, but it changes something only in the
    // rich-text branch of transformSelection.
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuinitcap"), [this] { transformSelection(&properCase, true); });
    for (const ItemCommand& entry : editorCommandItems)
        relay::onTriggered(m_ctx, this, QLatin1String(entry.item),
                           [this, command = entry.command] { editorCommand(command); });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuFindColumns"), [this] { displayObjectDetails(); });
}

// Sets name only when an editor is found; otherwise the caller's string stays as it was. With no
// active window the cast receives null and the result is null too, so one test by the caller
// covers both cases.
EditorWindow* EditorCommandRelay::activeEditor(QString* name) const
{
    ToolWindow* window = relay::activeWindow(m_ctx);
    auto* editor = dynamic_cast<EditorWindow*>(window);
    if (editor && name)
        *name = window->objectName();
    return editor;
}

void EditorCommandRelay::undo()
{
    if (!relay::activeWindow(m_ctx))
        return;
    // An editor window with a code editor gets the command there, and one without it uses its own
    // Undo. In a window that is no editor, the focused control is used if it is a CodeEditor.
    if (EditorWindow* editor = activeEditor()) {
        if (platform::CodeEditor* code = editor->codeEditor())
            code->executeCommand(platform::EditorCommand::Undo);
        else
            editor->Undo();
    } else if (auto* code = qobject_cast<platform::CodeEditor*>(m_ctx.focusedControl())) {
        code->executeCommand(platform::EditorCommand::Undo);
    }
}

void EditorCommandRelay::redo()
{
    if (!relay::activeWindow(m_ctx))
        return;
    QString name;
    auto* focused = qobject_cast<platform::CodeEditor*>(m_ctx.focusedControl());
    EditorWindow* editor = activeEditor(&name);
    // Without an editor window there is no window-level Redo to call, so only a focused CodeEditor
    // can take the command.
    if (!editor) {
        if (focused)
            focused->executeCommand(platform::EditorCommand::Redo);
        return;
    }
    platform::CodeEditor* code = editor->codeEditor();
    if (!code) {
        editor->Redo();
        return;
    }
    // The SQL window's text-output pane has an undo list of its own.
    const bool focusedPane = name == sqlWindowName && focused && relay::activeWindow(m_ctx)->isAncestorOf(focused);
    (focusedPane ? focused : code)->executeCommand(platform::EditorCommand::Redo);
}

void EditorCommandRelay::run()
{
    if (EditorWindow* editor = activeEditor()) {
        // Lives until the end of the block, so it covers the whole button press.
        relay::WaitCursor wait;
        editor->pressToolbarButton(1);
    }
}

void EditorCommandRelay::runCurrentSql()
{
    QString name;
    EditorWindow* editor = activeEditor(&name);
    // The name check matters because button numbers mean different things per window:
    // mnuaddproctab_Click presses the same button 2 in the tabbed editor to add a tab.
    if (!editor || name != sqlWindowName)
        return;
    relay::WaitCursor wait;
    editor->pressToolbarButton(2);
}

void EditorCommandRelay::runAsScript()
{
    QString name;
    EditorWindow* editor = activeEditor(&name);
    if (!editor || name != sqlWindowName)
        return;
    QString errors;
    {
        // The inner block ends the wait cursor before the modal error viewer opens; otherwise it
        // would last as long as the user reads the errors.
        relay::WaitCursor wait;
        editor->execScript(errors);
    }
    // Text of white space alone counts as success, so no viewer opens for it.
    if (errors.trimmed().isEmpty())
        return;
    std::unique_ptr<QDialog> viewer = relay::createDialog(m_ctx, QStringLiteral("frmCaptureError"));
    relay::toolDialog(*viewer).setBoxText(QStringLiteral("txtError"), errors);
    platform::ui::showModal(*viewer);
}

void EditorCommandRelay::loadAndRunScript()
{
    QString name;
    EditorWindow* editor = activeEditor(&name);
    // The code editor is checked before the file dialog, so the user is not asked for a file that
    // could not be loaded.
    if (!editor || name != sqlWindowName || !editor->codeEditor())
        return;
    const std::optional<QString> file = platform::ui::getOpenFileName(
        m_ctx.dialogParent(), QStringLiteral("Load and run script"), {}, QStringLiteral("All Files (*)"));
    // A cancelled or blank choice ends here, before loadFile touches the editor's text.
    if (!file || file->trimmed().isEmpty())
        return;
    platform::CodeEditor* code = editor->codeEditor();
    code->loadFile(*file);
    code->setCaretPosition(0);
    QString errors;
    editor->execScript(errors);
    // Errors go to a message box here, while runAsScript shows them in the frmCaptureError dialog.
    if (!errors.trimmed().isEmpty())
        platform::ui::msgBox(m_ctx.dialogParent(), errors);
}

void EditorCommandRelay::comment(bool add)
{
    EditorWindow* editor = activeEditor();
    if (!editor)
        return;
    // Both transforms have the same signature, so one pointer serves both menu items and the
    // branches below need not know which was chosen.
    const auto transform = add ? &commentLines : &uncommentLines;
    if (platform::CodeEditor* code = editor->codeEditor()) {
        const QString selection = code->selectedText();
        // The empty case has to be skipped because commentLines turns an empty text into "--". A
        // selection of "a\nb" becomes "--a\n--b".
        if (!selection.isEmpty())
            code->replaceSelection(transform(selection));
    } else if (QTextEdit* rich = editor->richTextEditor(); rich && !rich->isReadOnly()) {
        // The rich-text editor comments the caret's place even without a selection.
        replaceCursorSelection(rich, transform(plainSelection(rich->textCursor())));
    }
}

// The code editor has an upper-case command of its own; the rich-text editor goes through
// transformSelection, which fetches the active editor again.
void EditorCommandRelay::upperCase()
{
    EditorWindow* editor = activeEditor();
    if (!editor)
        return;
    if (platform::CodeEditor* code = editor->codeEditor())
        code->executeCommand(platform::EditorCommand::UpperCase);
    else
        transformSelection(&upper, true);
}

// Replaces the selection with the transform's result, in the code editor if the window has one,
// else in a writable rich-text editor. The transform must accept an empty string, because the code
// editor branch calls it without checking the selection.
void EditorCommandRelay::transformSelection(QString (*transform)(const QString&), bool skipWhenEmpty)
{
    EditorWindow* editor = activeEditor();
    if (!editor)
        return;
    if (platform::CodeEditor* code = editor->codeEditor()) {
        // replaceSelection leaves an editor without a selection alone.
        code->replaceSelection(transform(code->selectedText()));
    } else if (QTextEdit* rich = editor->richTextEditor(); rich && !rich->isReadOnly()) {
        // With skipWhenEmpty false, the transform's result for an empty text is inserted at the
        // caret; for lower that is again an empty string.
        const QString selection = plainSelection(rich->textCursor());
        if (!(skipWhenEmpty && selection.isEmpty()))
            replaceCursorSelection(rich, transform(selection));
    }
}

// There is no rich-text fallback: in an editor window without a code editor the word and line
// items do nothing.
void EditorCommandRelay::editorCommand(platform::EditorCommand command)
{
    if (EditorWindow* editor = activeEditor())
        if (platform::CodeEditor* code = editor->codeEditor())
            code->executeCommand(command);
}

void EditorCommandRelay::displayObjectDetails()
{
    if (EditorWindow* editor = activeEditor()) {
        QString word = editor->GetCurrentWord2();
        editor->getObjType(word);
    }
}

void EditorCommandRelay::setRecords()
{
    // The record limit is a setting of the program, so it opens without any window.
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmRecords"));
    // The dialog is modal, so the lines below run after it closes and read the limit as it then
    // stands. The active window is also looked up only then.
    platform::ui::showModal(*dialog);
    ToolWindow* window = relay::activeWindow(m_ctx);
    auto* browser = dynamic_cast<SchemaBrowserWindow*>(window);
    if (!browser || window->objectName() != QLatin1String("Form1"))
        return;
    const qint32 limit = Module1::rowLimit;
    // A limit of 500 shows "Records: 500" and 10000 still shows its number, while 10001, 0 and
    // negative values show "All records".
    browser->setStatusPanelText(6, limit > 0 && limit <= largestShownRowLimit
                                       ? QStringLiteral("Records: %1").arg(limit)
                                       : QStringLiteral("All records"));
}

void EditorCommandRelay::mnuaddproctab_Click()
{
    relay::guarded(m_ctx, [this] {
        QString name;
        if (EditorWindow* editor = activeEditor(&name); editor && name == tabbedEditorName)
            editor->pressToolbarButton(2);
    });
}

// Acts on the focused control rather than on the window's editor, so the commands also work in
// line edits and editable combo boxes. A focused control of another type is ignored.
void EditorCommandRelay::clipboardCommand(ClipboardOp op)
{
    if (!relay::activeWindow(m_ctx))
        return;
    const std::optional<TextControl> control = textControl(m_ctx.focusedControl());
    if (!control)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (op) {
    case ClipboardOp::Cut:
        // An empty selection leaves the clipboard alone.
        if (const QString selection = control->selection(); !control->readOnly() && !selection.isEmpty()) {
            // The selection was copied into a string beforehand and reaches the clipboard before
            // it is removed from the control.
            clipboard->setText(selection);
            control->replaceSelection(QString());
        }
        return;
    case ClipboardOp::Copy:
        // Unlike Cut, this does not test readOnly, so text can be copied from read-only controls.
        // An empty selection keeps the clipboard's content.
        if (const QString selection = control->selection(); !selection.isEmpty()) {
            clipboard->clear();
            clipboard->setText(selection);
        }
        return;
    case ClipboardOp::Paste:
        if (!control->readOnly())
            control->replaceSelection(clipboard->text());
        return;
    case ClipboardOp::SelectAll:
        control->selectAll();
        return;
    case ClipboardOp::Delete:
        // Removes the selection without putting it on the clipboard.
        if (!control->readOnly())
            control->replaceSelection(QString());
        return;
    }
}

void EditorCommandRelay::find(bool requireToolWindow)
{
    if (requireToolWindow ? !relay::activeWindow(m_ctx) : !m_ctx.activeChild())
        return;
    QWidget* focused = m_ctx.focusedControl();
    const std::optional<TextControl> control = textControl(focused);
    // Passing this test also proves that focused is not null, which holdingWindow needs.
    if (!control || !control->textArea)
        return;
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmFind"));
    relay::toolDialog(*dialog).setTxt(focused, holdingWindow(focused));
    // Ownership moves to showModeless because the dialog stays open after this function returns;
    // the modal dialogs above are destroyed at the end of their handlers.
    relay::showModeless(m_ctx, std::move(dialog));
}

} // namespace shell
