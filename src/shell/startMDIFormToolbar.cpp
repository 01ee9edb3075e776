// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startMDIForm.h"

#include "core/ErrorText.h"
#include "core/ToolWindow.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "shell/Launchers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include <stdexcept>

namespace {

// A row's place in the table is its button number, counted from 1, and separators take a number
// too. The first separator is button 8, so "Open schema browser" is button 9. Adding or removing a
// row shifts every later number, and the case labels in Toolbar1_ButtonClick must move with it.
struct ToolbarButton {
    const char* tooltip; // nullptr: a separator
    const char* pictureKey;
};

// Buttons 1 to 39; button 40 shows picture 117, which has no key.
constexpr ToolbarButton toolbarButtons[] = {
    {"Open new connection", "CONNECT"},
    {"Open file", "OPEN"},
    {"Save file", "SAVE"},
    {"Print", "PRINT"},
    {"Copy", "COPY"},
    {"Paste", "PASTE"},
    {"Cut", "CUT"},
    {nullptr, nullptr},
    {"Open schema browser", "BROWSER"},
    {"Open SQL window", "SQLEDITOR"},
    {"Open PL/SQL Editor", "PLSQL"},
    {"Search object", "FINDOBJECT"},
    {"Reports", "REPORT"},
    {"Calculate statistics", "STATISTIC"},
    {"Reverse engineer", "REVENG"},
    {"Open SQL*Plus window", "SQLPLUS"},
    {"Launch Tavik SQL Editor as a Separate Application", "TAVIKSQL"},
    {nullptr, nullptr},
    {"User / Schema Manager", "USERROLE"},
    {"Invalid Object Manager", "INVALIDOBJECTS"},
    {"RollbackSegment Manager", "RBS"},
    {"Sessions Manager", "SESSION"},
    {"Analyze Manager", "ANALYZE"},
    {"SQL Statistics Manager", "SQL"},
    {"View Linked Data", "VIEWLINKEDDATA"},
    {"View Images", "VIEWIMAGE"},
    {"Upload Binary Data", "UPLOADBLOB"},
    {"PL/SQL Debugger", "debugger"},
    {"Profiler", "profiler"},
    {"PL/SQL Trace", "plsqltrace"},
    {nullptr, nullptr},
    {"Latches, Locks, Waits", "LATCH"},
    {"Input and Output Statistics", "INPOUT"},
    {"Backup Statistics", "BACKUP"},
    {"Storage Manager", "FREESPACE"},
    {"View temporary objects", "tempobj"},
    {"Lock Manager", "lockmanager"},
    {nullptr, nullptr},
    {"Close Application", "EXIT"},
};
constexpr int changeConnectionsPicture = 117;

// These names go to setMenuEnabled, so each must match a menu name exactly. The list serves both
// directions, but "mnudebug" ends up disabled after enabling as well; see enableToolbar.
const char* const switchedMenus[] = {"edit", "mnuView", "mnufavorite", "sqlwin", "Create",
                                     "mnudebug", "Tools", "DBA", "window", "Help"};

// A focused control the clipboard buttons can work on: its read-only flag and selection.
struct TextControl {
    // The three functions hold a bare pointer to the widget and read its state at the time of the
    // call, so a TextControl must not outlive the click it was made for.
    std::function<bool()> locked;
    std::function<QString()> selected;
    // An empty string deletes the selection, which is how cutFocused removes the text it has just
    // copied.
    std::function<void(const QString&)> replaceSelection;
};

// A null widget fails all three casts and gives nullopt, just like a widget that holds no text, so
// callers need no null check of their own.
std::optional<TextControl> textControlOf(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return TextControl{[line] { return line->isReadOnly(); }, [line] { return line->selectedText(); },
                           [line](const QString& text) { line->insert(text); }};
    // QTextCursor::selectedText separates paragraphs with U+2029 instead of a newline. It is
    // replaced here so that other programs receive ordinary line breaks from the clipboard.
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return TextControl{[text] { return text->isReadOnly(); },
                           [text] { return text->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')); },
                           [text](const QString& value) { text->insertPlainText(value); }};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return TextControl{[plain] { return plain->isReadOnly(); },
                           [plain] {
                               return plain->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
                           },
                           [plain](const QString& value) { plain->insertPlainText(value); }};
    return std::nullopt;
}

// The control the clipboard buttons act on: the code editor (a QsciScintilla, whose focus
// lands on its viewport) or the focused control itself.
QWidget* clipboardTarget(QWidget* focus)
{
    // The walk starts at the focused widget itself, so it finds the editor whether the focus is on
    // the editor or on a child of it.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (qobject_cast<platform::CodeEditor*>(widget))
            return widget;
    return focus;
}

// The clipboard methods call this when the focus is nowhere useful. On a toolbar click the
// exception ends in the catch of Toolbar1_ButtonClick, which shows its message.
[[noreturn]] void noTextControl()
{
    throw std::runtime_error("The control that has the focus holds no text");
}

} // namespace

// This has to run before the other toolbar methods, which use Toolbar1, m_toolbarButtons and
// m_cmbConnectionAction without checking them, and it needs m_images to be loaded already.
void startMDIForm::createToolbar()
{
    Toolbar1 = new QToolBar(QStringLiteral("Toolbar"), this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    int index = 0;
    for (const ToolbarButton& button : toolbarButtons) {
        // Counting up before use leaves slot 0 unfilled, so the slot, the object name and the
        // number passed to the click handler all agree.
        ++index;
        QAction* action = nullptr;
        if (!button.tooltip) {
            action = Toolbar1->addSeparator();
        } else {
            action = Toolbar1->addAction(m_images->pictureByKey(QLatin1String(button.pictureKey)),
                                         QLatin1String(button.tooltip));
            action->setToolTip(QLatin1String(button.tooltip));
        }
        action->setObjectName(QStringLiteral("Toolbar1(%1)").arg(index));
        m_toolbarButtons[std::size_t(index)] = action;
    }
    QAction* change = Toolbar1->addAction(m_images->picture(changeConnectionsPicture), QStringLiteral("Change Connections"));
    change->setToolTip(QStringLiteral("Change Connections"));
    change->setObjectName(QStringLiteral("Toolbar1(%1)").arg(toolbarButtonCount));
    // The last slot belongs to this button, so the table must fill all the slots from 1 up to the
    // one before it. The loop below dereferences each of them.
    m_toolbarButtons[toolbarButtonCount] = change;
    for (int i = 1; i <= toolbarButtonCount; ++i) {
        // The lambda copies i, so each button keeps its own number after the loop has moved on.
        // Separators get no handler.
        if (!m_toolbarButtons[std::size_t(i)]->isSeparator())
            connect(m_toolbarButtons[std::size_t(i)], &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }

    cmbConnection = new QComboBox(Toolbar1);
    cmbConnection->setObjectName(QStringLiteral("cmbConnection"));
    cmbConnection->setEditable(false);
    cmbConnection->setFont(QFont(QStringLiteral("Arial"), 8));
    cmbConnection->setMinimumContentsLength(24);
    // Events for the combo box pass through this form's eventFilter before the box sees them.
    cmbConnection->installEventFilter(this);
    // A widget placed in a QToolBar is shown and hidden through the action that addWidget returns,
    // not through the widget itself, so the action is kept.
    m_cmbConnectionAction = Toolbar1->addWidget(cmbConnection);
    m_cmbConnectionAction->setVisible(false);
    // The activated signal comes from a choice by the user only; setting the current index in code
    // does not run cmbConnection_Click.
    connect(cmbConnection, &QComboBox::activated, this, &startMDIForm::cmbConnection_Click);
}

QAction* startMDIForm::toolbarButton(int index) const
{
    // The range check also refuses slot 0, which holds no button.
    return index >= 1 && index <= toolbarButtonCount ? m_toolbarButtons[std::size_t(index)] : nullptr;
}

void startMDIForm::disableToolbar()
{
    // The loop starts at 2, so button 1 stays usable and the user can still open a connection
    // while everything else is off.
    for (int i = 2; i <= toolbarButtonCount; ++i)
        m_toolbarButtons[std::size_t(i)]->setEnabled(false);
    for (const char* name : switchedMenus)
        setMenuEnabled(QLatin1String(name), false);
}

void startMDIForm::enableToolbar()
{
    for (int i = 2; i <= toolbarButtonCount; ++i)
        m_toolbarButtons[std::size_t(i)]->setEnabled(true);
    for (const char* name : switchedMenus)
        setMenuEnabled(QLatin1String(name), true);
    // This must follow the loop, which has just enabled "mnudebug" along with the other menus.
    setMenuEnabled(QStringLiteral("mnudebug"), false);
}

void startMDIForm::mnutoolbar_Click()
{
    // The item's check mark has already flipped when its trigger arrives.
    if (QAction* item = menuItem(QStringLiteral("mnutoolbar")))
        Toolbar1->setVisible(item->isChecked());
}

void startMDIForm::hideConnectionCombo()
{
    m_cmbConnectionAction->setVisible(false);
}

void startMDIForm::Toolbar1_ButtonClick(int index)
{
    QAction* button = toolbarButton(index);
    // A disabled QAction emits no trigger when clicked, so the enabled check matters to code that
    // calls this method directly with a number.
    if (!button || button->isSeparator() || !button->isEnabled())
        return;
    try {
        // Buttons 2 to 16 act on the active tool window and do nothing without one.
        if (index >= 2 && index <= 16 && !activeToolWindow())
            return;
        switch (index) {
        case 1:
            showLoginDialog();
            return;
        case 2:
            openFileIntoEditor();
            return;
        case 3:
            saveEditorAs();
            return;
        case 4:
            printEditor();
            return;
        case 5:
            copyFocused();
            return;
        case 6:
            pasteFocused();
            return;
        case 7:
            cutFocused();
            return;
        case 12:
            openDialogTool(QStringLiteral("frmSrchObject"), true);
            return;
        case 13:
            openDialogTool(QStringLiteral("frmReport"), false);
            return;
        case 14:
            openDialogTool(QStringLiteral("frmStatistics"), true);
            return;
        case 16:
            mnusqlplus_Click();
            return;
        case 17:
            mnuTavikSQLEditor_Click();
            return;
        case 39:
            exitApplication(QStringLiteral("Tavik: Close Application"));
            return;
        case toolbarButtonCount:
            // The box starts hidden, so the first click shows it and the next one hides it again.
            // The focus moves to it only when it has just appeared.
            m_cmbConnectionAction->setVisible(!m_cmbConnectionAction->isVisible());
            if (m_cmbConnectionAction->isVisible())
                cmbConnection->setFocus();
            return;
        default:
            // Buttons without a case of their own, such as 9 or 19, are looked up by number. A
            // null result means the click does nothing.
            if (const char* launcher = shell::toolbarLauncher(index))
                launch(QLatin1String(launcher));
            return;
        }
    } catch (const std::exception& error) {
        showError(error);
    }
}

// Copy and Cut leave the clipboard alone when nothing is selected, so a stray click never
// throws away what the user copied before.
void startMDIForm::copyFocused()
{
    QWidget* control = clipboardTarget(focusedControl());
    // The code editor is neither a line edit nor a Qt text edit, so textControlOf would not
    // recognise it and it is handled first through its own methods.
    if (auto* editor = qobject_cast<platform::CodeEditor*>(control)) {
        if (editor->hasSelectedText())
            QApplication::clipboard()->setText(editor->selectedText());
        // Returning even without a selection keeps an editor from reaching noTextControl, which is
        // meant for controls that hold no text.
        return;
    }
    const auto text = textControlOf(control);
    if (!text)
        noTextControl();
    const QString selection = text->selected();
    if (!selection.isEmpty())
        QApplication::clipboard()->setText(selection);
}

void startMDIForm::pasteFocused()
{
    QWidget* control = clipboardTarget(focusedControl());
    const QString clip = QApplication::clipboard()->text();
    if (auto* editor = qobject_cast<platform::CodeEditor*>(control)) {
        // A read-only editor ignores the paste silently; no error is shown, because the control
        // does hold text.
        if (!editor->isReadOnly())
            editor->insertAtCaret(clip);
        return;
    }
    const auto text = textControlOf(control);
    if (!text)
        noTextControl();
    if (!text->locked())
        text->replaceSelection(clip);
}

void startMDIForm::cutFocused()
{
    QWidget* control = clipboardTarget(focusedControl());
    if (auto* editor = qobject_cast<platform::CodeEditor*>(control)) {
        // Both conditions come before the clipboard is touched, so cutting in a read-only editor
        // changes neither the text nor the clipboard. Copying from one still works.
        if (!editor->isReadOnly() && editor->hasSelectedText()) {
            QApplication::clipboard()->setText(editor->selectedText());
            editor->replaceSelection(QString());
        }
        return;
    }
    const auto text = textControlOf(control);
    if (!text)
        noTextControl();
    const QString selection = text->selected();
    if (text->locked() || selection.isEmpty())
        return;
    // The selection was taken as a string above, so it reaches the clipboard before the text is
    // deleted from the control.
    QApplication::clipboard()->setText(selection);
    text->replaceSelection(QString());
}
