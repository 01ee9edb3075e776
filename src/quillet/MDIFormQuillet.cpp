// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/MDIFormQuillet.h"

#include "core/ConnTable.h"
#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/ToolDialog.h"
#include "db/ConnectionString.h"
#include "platform/CodeEditor.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "quillet/Module2.h"
#include "quillet/QuilletGlobals.h"
#include "quillet/frmQuillet.h"
#include "quillet/frmQuilletLogin.h"
#include "shell/OutsidePrograms.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>

namespace {

// Shared by the two registry calls in MDIForm_Load, which must name the same key.
const QString editorKey = QStringLiteral("Software\\BCDLL\\CurrentVersion");

// The focused control as the Edit commands see it.
struct FocusedControl {
    // At most one of these four is set. All stay null when nothing has the focus or the focused
    // widget is of another kind.
    platform::CodeEditor* editor = nullptr;
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;

    // The loop looks at two widgets at most, the focused one and its parent: after the first step
    // w differs from focus, so the next step ends it. A text field deeper inside some other widget
    // of the editor is therefore not taken for the editor itself.
    static FocusedControl now()
    {
        QWidget* focus = QApplication::focusWidget();
        FocusedControl control;
        if (!focus)
            return control;
        // Scintilla's viewport takes the focus for its editor.
        for (QWidget* w = focus; w && !control.editor; w = w == focus ? w->parentWidget() : nullptr)
            control.editor = qobject_cast<platform::CodeEditor*>(w);
        // The plain Qt text widgets are tried only when no code editor was found, so callers can
        // test the editor first and treat the rest as the alternative.
        if (!control.editor) {
            control.line = qobject_cast<QLineEdit*>(focus);
            control.text = qobject_cast<QTextEdit*>(focus);
            control.plain = qobject_cast<QPlainTextEdit*>(focus);
        }
        return control;
    }
    // False for the code editor, which callers handle in a branch of its own.
    bool isTextControl() const { return line || text || plain; }
    // Covers the three Qt widgets only and is empty for the code editor. A text cursor separates
    // lines with U+2029, so a selection of "ab" and "cd" on two lines is turned into "ab\ncd"
    // before it reaches the clipboard.
    QString selectedText() const
    {
        if (line)
            return line->selectedText();
        if (text)
            return text->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        if (plain)
            return plain->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return {};
    }
    // Inserting into these widgets replaces what is selected, so an empty string deletes the
    // selection. Cut relies on that.
    void replaceSelection(const QString& with) const
    {
        if (line)
            line->insert(with);
        else if (text)
            text->insertPlainText(with);
        else if (plain)
            plain->insertPlainText(with);
    }
};

// The one editor window goes with the program, never on its own: its frame has no close
// button, and its window menu no Close (Qt puts that last, after a separator) and no keys,
// which would take Ctrl+W from Exit. A close that still reaches the frame (the buttons Qt puts
// into the menu bar while it is maximized) is the frame's Exit (see eventFilter).
void keepWithTheProgram(QMdiSubWindow& frame)
{
    frame.setWindowFlag(Qt::WindowCloseButtonHint, false);
    QMenu* menu = frame.systemMenu();
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    // The last entry is taken for Close only if it is no separator; an empty menu is left as it
    // is.
    if (!actions.isEmpty() && !actions.last()->isSeparator()) {
        QAction* close = actions.last();
        // Taken out of the menu and the frame alike, since either could still trigger it, and then
        // disabled with its keys cleared.
        menu->removeAction(close);
        frame.removeAction(close);
        close->setShortcuts({});
        close->setEnabled(false);
        // The separator before it would end the menu now.
        if (actions.size() > 1 && actions[actions.size() - 2]->isSeparator())
            menu->removeAction(actions[actions.size() - 2]);
    }
    // The menu is asked for its actions again, because the list above is a copy that still holds
    // the removed ones.
    for (QAction* action : menu->actions())
        action->setShortcuts({});
}

} // namespace

// m_starter only borrows the object m_desktopStarter owns. Members are initialised in the order of
// their declaration, so m_desktopStarter has to be declared before m_starter.
MDIFormQuillet::MDIFormQuillet(QWidget* parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
    , m_desktopStarter(std::make_unique<shell::DesktopProgramStarter>())
    , m_starter(m_desktopStarter.get())
{
    setObjectName(QStringLiteral("MDIFormQuillet"));
    setWindowTitle(QStringLiteral("Tavik SQL Editor"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    buildMenus();
}

// The login window has no parent, so Qt's clean-up of child objects does not reach it and it is
// deleted here.
MDIFormQuillet::~MDIFormQuillet()
{
    if (m_login)
        delete m_login.data();
}

// The object names are what menuItem looks items up by, so renaming one breaks its callers. Cut,
// Paste and Delete get no shortcut: the frame then leaves their usual keys to the focused widget.
void MDIFormQuillet::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, QStringLiteral("mnuTavikSqlEditor"), QStringLiteral("New Window"), QKeySequence(Qt::CTRL | Qt::Key_N),
            &MDIFormQuillet::mnuTavikSqlEditor_Click);
    addItem(file, QStringLiteral("mnuOpen"), QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
            &MDIFormQuillet::mnuOpen_Click);
    addItem(file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
            &MDIFormQuillet::mnuSave_Click);
    addItem(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
            &MDIFormQuillet::mnuPrint_Click);
    file->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    addItem(file, QStringLiteral("mnuExit"), QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_W),
            &MDIFormQuillet::mnuExit_Click);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, QStringLiteral("mnuUndo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
            &MDIFormQuillet::mnuUndo_Click);
    addItem(edit, QStringLiteral("mnuRedo"), QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
            &MDIFormQuillet::mnuRedo_Click);
    addItem(edit, QStringLiteral("mnuCut"), QStringLiteral("Cut"), {}, &MDIFormQuillet::mnuCut_Click);
    addItem(edit, QStringLiteral("mnuCopy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
            &MDIFormQuillet::mnuCopy_Click);
    addItem(edit, QStringLiteral("mnuPaste"), QStringLiteral("Paste"), {}, &MDIFormQuillet::mnuPaste_Click);
    edit->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
    addItem(edit, QStringLiteral("mnuSelectAll"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
            &MDIFormQuillet::mnuSelectAll_Click);
    addItem(edit, QStringLiteral("mnuDelete"), QStringLiteral("Delete"), {}, &MDIFormQuillet::mnuDelete_Click);
    addItem(edit, QStringLiteral("mnuFind"), QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F),
            &MDIFormQuillet::mnuFind_Click);
    addItem(edit, QStringLiteral("mnuReplace"), QStringLiteral("Replace"), QKeySequence(Qt::CTRL | Qt::Key_H),
            &MDIFormQuillet::mnuReplace_Click);

    QMenu* connection = menuBar()->addMenu(QStringLiteral("&Connection"));
    connection->setObjectName(QStringLiteral("mnuConnection"));
    addItem(connection, QStringLiteral("mnuChangeConnection"), QStringLiteral("Change Connection"), {},
            &MDIFormQuillet::mnuChangeConnection_Click);
}

// Every menu handler runs inside this try block, because an exception must not pass through Qt's
// signal dispatch. A handler may therefore simply throw, as mnuSave_Click does, and the user sees
// the error. Calls that reach a handler by another way, such as the queued one in eventFilter, do
// not have this protection.
QAction* MDIFormQuillet::addItem(QMenu* menu, const QString& name, const QString& caption,
                                 const QKeySequence& shortcut, void (MDIFormQuillet::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // A shortcut of the frame works wherever the focus is in it.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& error) {
            Module1::showError(this, error);
        }
    });
    return action;
}

// Searches all descendants of the frame; null when no action has that name.
QAction* MDIFormQuillet::menuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Null until showEditor has created the window, so the handlers that work on the editor test the
// result first.
frmQuillet* MDIFormQuillet::editorWindow() const
{
    return m_editorFrame ? qobject_cast<frmQuillet*>(m_editorFrame->widget()) : nullptr;
}

frmQuilletLogin* MDIFormQuillet::loginDialog() const
{
    return m_login;
}

// --- start-up

void MDIFormQuillet::MDIForm_Load(const QString& handedOver)
{
    // The editor's defaults folder, where the editor component looks for its settings.
    Module2::createRegKey(editorKey, Module2::Hive::LocalMachine);
    Module2::setRegValue(editorKey, QStringLiteral("Defaults"),
                         QDir(platform::resourceDirectory()).filePath(QStringLiteral("Defaults")),
                         Module2::Hive::LocalMachine);
    // Without a string the login window takes over, and its loggedIn signal leads to showEditor
    // later.
    if (handedOver.isEmpty()) {
        showLogin();
        return;
    }
    Module1::editorConnStr = handedOver;
    // Kept local until both the open and the start of the transaction have succeeded, so a
    // half-made connection never becomes the editor's.
    auto connection = db::Connection::create();
    connection->setTimeouts(Module1::connectionTimeouts());
    try {
        connection->open(handedOver);
        connection->beginTrans();
    } catch (const std::exception& error) {
        // Closing may throw as well. The inner try keeps that from replacing the first error,
        // which is the one to show.
        try {
            connection->close();
        } catch (const std::exception&) {
            // The open failed; there is nothing to keep.
        }
        // Set before the attempt, the string has to go again; otherwise New Window would pass on
        // one that failed.
        Module1::editorConnStr.clear();
        platform::ui::msgBox(this, Module1::errorText(error));
        showLogin();
        return;
    }
    Module1::editorConn = connection;
    // User and data source are read from the string itself and stored before showEditor runs.
    const db::ConnectionString parsed = db::ConnectionString::parse(handedOver);
    Module1::editorUser = parsed.user;
    Module1::editorTns = parsed.dataSource;
    showEditor();
}

// One login window serves the whole session. It is connected only when created, so a login
// triggers showEditor once however often the window was shown.
void MDIFormQuillet::showLogin()
{
    if (!m_login) {
        // A top-level window of its own, not a child of the frame.
        m_login = new frmQuilletLogin;
        connect(m_login, &frmQuilletLogin::loggedIn, this, &MDIFormQuillet::showEditor);
    }
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

// Reached from the start-up and from each login. The first call builds the editor window; later
// ones keep it and its text, and only refresh the caption and bring it to the front.
void MDIFormQuillet::showEditor()
{
    frmQuillet* editor = editorWindow();
    if (!editor) {
        editor = new frmQuillet;
        connect(editor, &frmQuillet::exitRequested, this, &MDIFormQuillet::mnuExit_Click);
        m_editorFrame = m_mdi->addSubWindow(editor);
        // Closing the frame destroys it, and closeEvent waits for that destruction when the close
        // is delayed.
        m_editorFrame->setAttribute(Qt::WA_DeleteOnClose);
        keepWithTheProgram(*m_editorFrame);
        // From here on a close of the frame passes through eventFilter, which turns it into Exit.
        m_editorFrame->installEventFilter(this);
        m_editorFrame->showMaximized();
        editor->Form_Activate();
    } else {
        editor->refreshCaption();
        m_mdi->setActiveSubWindow(m_editorFrame);
    }
}

// --- the program

void MDIFormQuillet::mnuTavikSqlEditor_Click()
{
    shell::OutsidePrograms programs(*m_starter, this);
    // A directory set on this form overrides the one OutsidePrograms would use by itself.
    if (!m_programDirectory.isEmpty())
        programs.setProgramDirectory(m_programDirectory);
    // Hands over the string of the current connection; it is empty after a failed hand-over.
    programs.startQuillet(Module1::editorConnStr);
}

// Goes through closeEvent, so the menu, the editor's exitRequested signal and a close of the
// editor frame all meet the same question about the transaction.
void MDIFormQuillet::mnuExit_Click()
{
    close();
}

void MDIFormQuillet::closeEvent(QCloseEvent* event)
{
    // The session's work is committed or rolled back as the user says before the program goes.
    if (!m_sessionEnded && !Module1::endEditorTransaction(this)) {
        // The user chose to stay: nothing has been closed yet, and the session goes on unchanged.
        event->ignore();
        return;
    }
    // Must be set before the windows are closed: eventFilter lets the editor frame's close through
    // only once this is true. It also keeps a second pass through here from asking again.
    m_sessionEnded = true;
    if (m_login)
        m_login->close();
    // A statement still running is stopped when the editor window goes. An editor whose
    // handler is still on the stack (a script waiting for its statement) closes when that has
    // returned; the program follows it then, without asking again.
    m_mdi->closeAllSubWindows();
    // A frame still visible has not accepted its close yet.
    if (m_editorFrame && m_editorFrame->isVisible()) {
        // Queued, since destroyed is emitted while the frame is still being torn down; unique, so
        // repeated attempts to leave add no further connections.
        connect(m_editorFrame, &QObject::destroyed, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        event->ignore();
        return;
    }
    // Comes after the editor window has closed, so the connection is not taken away from an editor
    // still at work.
    Module1::closeEditorConnection();
    QMainWindow::closeEvent(event);
}

// Returning true keeps the close from the frame. The queued Exit then runs closeEvent, which sets
// m_sessionEnded and closes the frame again; this time the event passes.
bool MDIFormQuillet::eventFilter(QObject* watched, QEvent* event)
{
    // Until the program ends, closing the editor is leaving the program, with Exit's question
    // about the open transaction; asked once the close has returned, as Exit closes the editor.
    if (event->type() == QEvent::Close && !m_sessionEnded && watched == m_editorFrame) {
        event->ignore();
        QMetaObject::invokeMethod(this, &MDIFormQuillet::mnuExit_Click, Qt::QueuedConnection);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIFormQuillet::mnuChangeConnection_Click()
{
    showLogin();
}

// --- File

void MDIFormQuillet::mnuOpen_Click()
{
    frmQuillet* editor = editorWindow();
    if (!editor)
        return;
    const std::optional<QString> path =
        platform::ui::getOpenFileName(this, QStringLiteral("Open"), {}, QStringLiteral("All Files (*)"));
    // No path, or one of blanks only, leaves the editor's text as it is.
    if (!path || path->trimmed().isEmpty())
        return;
    // Relies on the editor window holding a CodeEditor named txtSQL. Save and Print look it up in
    // the same way, so the name must change in all three places together.
    editor->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"))->loadFile(*path);
}

void MDIFormQuillet::mnuSave_Click()
{
    frmQuillet* editor = editorWindow();
    if (!editor)
        return;
    const std::optional<QString> path = platform::ui::getSaveFileName(
        this, QStringLiteral("Save As"), {},
        QStringLiteral("All Files (*);;Package Body (*.bod);;Package Spec (*.spc);;SQL File (*.sql)"));
    if (!path || path->isEmpty())
        return;
    // Anything but Yes gives up the save before the file is touched.
    if (QFileInfo::exists(*path)
        && platform::ui::msgBox(this, QStringLiteral("File Exists - Do you want to overwrite the file?"),
                                platform::ui::Buttons::YesNo, platform::ui::Icon::Information)
            != platform::ui::Answer::Yes)
        return;
    // Through a temporary file, so a failed write leaves the old file as it was.
    QSaveFile file(*path);
    // One line feed is added to the text: "select 1" is written as nine bytes. The size compared
    // below is that of the UTF-8 bytes, not of the characters.
    const QByteArray text =
        (editor->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"))->text() + QLatin1Char('\n')).toUtf8();
    // The target is replaced only by the commit, and each step runs only if the one before
    // succeeded. The exception ends up in addItem's handler, which shows it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("The file %1 could not be written: %2").arg(*path, file.errorString()).toStdString());
}

void MDIFormQuillet::mnuPrint_Click()
{
    frmQuillet* editor = editorWindow();
    if (!editor)
        return;
    auto* txtSQL = editor->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"));
    QsciPrinter printer;
    // The dialog sets up the printer first. Without line numbers printRange prints the whole text,
    // not just the selection.
    if (platform::ui::printDialog(this, printer))
        printer.printRange(txtSQL);
}

// --- Edit

void MDIFormQuillet::mnuUndo_Click()
{
    // Undo and Redo run the editor's own toolbar handler with its button numbers, 13 and 14, and
    // so act on the editor window wherever the focus is.
    if (frmQuillet* editor = editorWindow())
        editor->tbrSqlW_ButtonClick(13);
}

void MDIFormQuillet::mnuRedo_Click()
{
    if (frmQuillet* editor = editorWindow())
        editor->tbrSqlW_ButtonClick(14);
}

void MDIFormQuillet::mnuCopy_Click()
{
    const FocusedControl control = FocusedControl::now();
    const QString selection = control.editor ? control.editor->selectedText() : control.selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (selection.isEmpty())
        return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(selection);
}

void MDIFormQuillet::mnuCut_Click()
{
    const FocusedControl control = FocusedControl::now();
    if (control.editor) {
        // Tested before the clipboard is written, so a cut that cannot remove anything does not
        // change the clipboard either.
        if (control.editor->isReadOnly() || !control.editor->hasSelectedText())
            return;
        // The text has to be copied before the selection is replaced, or it would be lost.
        QApplication::clipboard()->setText(control.editor->selectedText());
        control.editor->replaceSelection(QString());
    } else if (control.isTextControl()) {
        const QString selection = control.selectedText();
        if (selection.isEmpty())
            return;
        QApplication::clipboard()->setText(selection);
        control.replaceSelection(QString());
    }
}

void MDIFormQuillet::mnuPaste_Click()
{
    const FocusedControl control = FocusedControl::now();
    const QString text = QApplication::clipboard()->text();
    if (control.editor) {
        // A read-only editor ignores the paste.
        if (!control.editor->isReadOnly())
            control.editor->insertAtCaret(text);
    } else if (control.isTextControl()) {
        control.replaceSelection(text);
    }
}

void MDIFormQuillet::mnuDelete_Click()
{
    const FocusedControl control = FocusedControl::now();
    // Works on the code editor only; in other text fields the menu item does nothing.
    if (control.editor && !control.editor->isReadOnly())
        control.editor->replaceSelection(QString());
}

// The four kinds share no common interface here, so each is asked in turn; with any other focus
// nothing happens.
void MDIFormQuillet::mnuSelectAll_Click()
{
    const FocusedControl control = FocusedControl::now();
    if (control.editor)
        control.editor->selectAll();
    else if (control.line)
        control.line->selectAll();
    else if (control.text)
        control.text->selectAll();
    else if (control.plain)
        control.plain->selectAll();
}

// Find and Replace open the same dialog and differ only in their menu entry and key.
void MDIFormQuillet::mnuFind_Click()
{
    openFind();
}

void MDIFormQuillet::mnuReplace_Click()
{
    openFind();
}

void MDIFormQuillet::openFind()
{
    const FocusedControl control = FocusedControl::now();
    // Needs the focus in a code editor and a registered dialog; otherwise the command quietly does
    // nothing.
    if (!control.editor || !Module1::dialogRegistry().contains(QStringLiteral("frmFind")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmFind"), this);
    // The target has to be set before showModal, which returns only when the dialog is finished.
    // The dialog is destroyed when this method ends.
    if (auto* tool = qobject_cast<ToolDialog*>(dialog.get()))
        tool->setTxt(control.editor, editorWindow());
    platform::ui::showModal(*dialog);
}
