// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startMDIForm.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/StoppedAction.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "db/WindowWait.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <stdexcept>

namespace {

// Whether `session` is the connection of one of `slotNumbers`.
bool sessionOfSlots(const db::ConnectionPtr& session, const QList<int>& slotNumbers)
{
    return session && std::any_of(slotNumbers.begin(), slotNumbers.end(), [&session](int slot) {
        return Module1::connTable[std::size_t(slot)].conn == session;
    });
}

const QString openFilter = QStringLiteral("All Files (*)");
const QString saveFilter = QStringLiteral(
    "All Files (*);;Package Body (*.bod);;Package Spec (*.spc);;SQL File (*.sql)");

EditorWindow* editorWindowOf(ToolWindow* window)
{
    return dynamic_cast<EditorWindow*>(window);
}

// The text the editor window's File commands work on: its code editor, else its rich-text editor.
QString editorText(const EditorWindow& editor)
{
    if (const platform::CodeEditor* code = editor.codeEditor())
        return code->text();
    if (const QTextEdit* rich = editor.richTextEditor())
        return rich->toPlainText();
    throw std::runtime_error("The editor window has no editor");
}

// Writes the text and one line break through a temporary file, so a failure leaves any
// earlier file of that name as it was.
void writeTextFile(const QString& path, QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot save the file %1: %2").arg(path, file.errorString()).toStdString());
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("Cannot save the file %1: not all of the text could be written").arg(path).toStdString());
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot save the file %1: %2").arg(path, file.errorString()).toStdString());
}

QString connectionLabel(int slot)
{
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    return entry.userName.toUpper() + QLatin1Char('@') + entry.database.toUpper();
}

} // namespace

void startMDIForm::file_AboutToShow()
{
    const bool editor = editorWindowOf(activeToolWindow()) != nullptr;
    for (int index : {5, 7, 10})
        if (QAction* action = menuItem(QStringLiteral("fileop(%1)").arg(index)))
            action->setEnabled(editor);
}

void startMDIForm::fileop_Click(int index)
{
    try {
        switch (index) {
        case 1:
            showLoginDialog();
            return;
        case 2:
            closeConnection();
            return;
        case 3:
            closeAllConnections();
            return;
        case 5:
            openFileIntoEditor();
            return;
        case 7:
            if (activeToolWindow())
                saveEditorAs();
            return;
        case 10:
            printEditor();
            return;
        case 12:
            exitApplication(QStringLiteral("Close Application"));
            return;
        default:
            return;
        }
    } catch (const std::exception& error) {
        showError(error);
    }
}

platform::CodeEditor* startMDIForm::activeEditor() const
{
    const EditorWindow* editor = editorWindowOf(activeToolWindow());
    return editor ? editor->codeEditor() : nullptr;
}

void startMDIForm::openFileIntoEditor()
{
    EditorWindow* editor = editorWindowOf(activeToolWindow());
    if (!editor)
        return;
    const auto chosen = platform::ui::getOpenFileName(this, QStringLiteral("Open File"), {}, openFilter);
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    try {
        if (platform::CodeEditor* code = editor->codeEditor()) {
            code->loadFile(*chosen);
        } else if (QTextEdit* rich = editor->richTextEditor()) {
            QFile file(*chosen);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(
                    QStringLiteral("Cannot open the file %1: %2").arg(*chosen, file.errorString()).toStdString());
            rich->setPlainText(QString::fromUtf8(file.readAll()));
        }
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::saveEditorAs()
{
    const EditorWindow* editor = editorWindowOf(activeToolWindow());
    if (!editor)
        return;
    try {
        const auto chosen = platform::ui::getSaveFileName(this, QStringLiteral("Save As"), {}, saveFilter);
        if (!chosen || chosen->isEmpty())
            return;
        if (QFile::exists(*chosen)
            && platform::ui::msgBox(this, QStringLiteral("File Exists - Do you want to overwrite the file?"),
                                    platform::ui::Buttons::YesNo, platform::ui::Icon::Information)
                != platform::ui::Answer::Yes)
            return;
        writeTextFile(*chosen, editorText(*editor));
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::printEditor()
{
    EditorWindow* editor = editorWindowOf(activeToolWindow());
    if (!editor)
        return;
    try {
        QsciPrinter printer;
        if (QTextEdit* rich = editor->richTextEditor(); rich && !editor->codeEditor()) {
            if (!platform::ui::printDialog(this, printer))
                return;
            rich->print(&printer);
            return;
        }
        platform::CodeEditor* code = editor->codeEditor();
        if (!code)
            throw std::runtime_error("The editor window has no editor");
        if (!platform::ui::printDialog(this, printer))
            return;
        if (!printer.printRange(code))
            throw std::runtime_error("The text could not be printed");
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::exitApplication(const QString& title)
{
    // Nothing is fetched while the user is asked; what was asked for goes only with its session.
    QList<int> targets;
    for (int slot = 1; slot <= Module1::connCount; ++slot)
        targets << slot;
    const Module1::FetchesHeld held(openSessions(targets));
    if (platform::ui::msgBox(this, QStringLiteral("Are you sure you want to close the Application?"),
                             platform::ui::Buttons::YesNo, platform::ui::Icon::Question, title)
        == platform::ui::Answer::Yes)
        close();
}

void startMDIForm::closeConnection()
{
    const ToolWindow* active = activeToolWindow();
    if (!active || !connectionButton(1))
        return;
    const auto slot = active->slot();
    if (slot && *slot >= 1 && *slot <= Module1::connCount) {
        closeSlots({*slot}, Module1::commitOnThisConnectionQuestion, ClosePurpose::Menu);
        return;
    }
    // A window without a slot holds no connection of its own: only the slotless tool windows go.
    unloadWindows([](const WindowTies& window) { return goesWith(window, {}); });
}

void startMDIForm::closeAllConnections()
{
    QList<int> targets;
    for (int slot = 1; slot <= Module1::connCount; ++slot)
        targets << slot;
    closeSlots(targets, QStringLiteral("Do you want to commit transactions on active connections?"), ClosePurpose::Menu);
}

// Whatever window is active, an open connection is never closed before its transaction is
// committed or rolled back as the user answers; every failure is shown.
bool startMDIForm::closeSlots(const QList<int>& targets, const QString& question, ClosePurpose purpose)
{
    QList<int> open;
    for (int slot : targets) {
        const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
        if (entry.conn && entry.conn->isOpen())
            open << slot;
    }
    QStringList failures;
    QList<int> unresolved;
    if (!open.isEmpty()) {
        // Nothing is fetched on the sessions while the user is asked how they end; what was
        // asked for goes once they do, and is fetched when they stay.
        Module1::FetchesHeld held(openSessions(open));
        // A row typed into a window goes with its session: it is asked about first, and a window
        // that keeps it ends nothing.
        if (!settleTypedRows(open, purpose))
            return false;
        const platform::ui::Answer answer = platform::ui::msgBox(
            this, question, platform::ui::Buttons::YesNo, platform::ui::Icon::Question, QStringLiteral("Close Connection"));
        // The window went away meanwhile: nothing is committed, rolled back or closed.
        if (answer == platform::ui::Answer::Closed)
            return false;
        held.letGo();
        const bool commit = answer == platform::ui::Answer::Yes;
        // A wait behind the rows the active window still fetches says they are its own.
        const db::detail::ForRowsOf forRows(activeRowsReader());
        QList<int> ended;
        for (qsizetype at = 0; at < open.size(); ++at) {
            const int slot = open[at];
            const db::ConnectionPtr& connection = Module1::connTable[std::size_t(slot)].conn;
            // A session lost while the question waited has nothing left to end.
            if (!connection || !connection->isOpen())
                continue;
            try {
                if (commit)
                    connection->commitTrans();
                else
                    connection->rollbackTrans();
                ended << slot;
            } catch (const std::exception& error) {
                // A Stop ends the whole close: no other transaction is ended, and the program stays.
                if (Module1::isStopped(error)) {
                    closeAfterStop(ended, unresolved + open.mid(at), commit, failures);
                    return false;
                }
                failures << QStringLiteral("%1 on %2: %3")
                                .arg(commit ? QStringLiteral("Commit") : QStringLiteral("Rollback"), connectionLabel(slot),
                                     Module1::errorText(error));
                unresolved << slot;
            }
        }
    }
    // While the program goes on, a connection whose transaction is still open stays open with
    // its windows, so the user can deal with it.
    const bool keepUnresolved = purpose == ClosePurpose::Menu;
    QList<int> closed;
    for (int slot : targets) {
        if (keepUnresolved && unresolved.contains(slot))
            continue;
        closeSlotConnection(slot, failures);
        closed << slot;
    }
    if (!closed.isEmpty() || targets.isEmpty())
        unloadWindows([&closed](const WindowTies& window) { return goesWith(window, closed); });
    if (!failures.isEmpty()) {
        const QString tail = keepUnresolved && !unresolved.isEmpty()
            ? QStringLiteral("\n\nA connection whose transaction could not be ended stays open.")
            : QString();
        platform::ui::msgBox(this, failures.join(QLatin1Char('\n')) + tail, platform::ui::Buttons::Ok,
                             platform::ui::Icon::Critical, QStringLiteral("Close Connection"));
    }
    return true;
}

QList<db::ConnectionPtr> startMDIForm::openSessions(const QList<int>& targets)
{
    QList<db::ConnectionPtr> sessions;
    for (int slot : targets) {
        const db::ConnectionPtr& connection = Module1::connTable[std::size_t(slot)].conn;
        if (connection && connection->isOpen())
            sessions << connection;
    }
    return sessions;
}

const void* startMDIForm::activeRowsReader() const
{
    const auto* fetching = dynamic_cast<const RowFetchWindow*>(activeToolWindow());
    return fetching ? fetching->rowsReader() : nullptr;
}

QList<QPointer<QWidget>> startMDIForm::typedRowWindows() const
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : loadedWindows() + QApplication::topLevelWidgets()) {
        if (dynamic_cast<TypedRowWindow*>(window))
            windows << window;
    }
    return windows;
}

bool startMDIForm::settleTypedRows(const QList<int>& targets, ClosePurpose purpose)
{
    QList<db::ConnectionPtr> sessions;
    for (int slot : targets)
        sessions << Module1::connTable[std::size_t(slot)].conn;
    const SessionEnd end = purpose == ClosePurpose::Exit ? SessionEnd::ProgramExit : SessionEnd::ConnectionClose;
    for (const QPointer<QWidget>& window : typedRowWindows()) {
        // One that went while another asked has nothing left to ask about.
        auto* holder = dynamic_cast<TypedRowWindow*>(window.data());
        if (!holder || !sessions.contains(holder->typedRowConnection()))
            continue;
        if (!holder->settleTypedRowBefore(end) || platform::ui::windowGoing(this))
            return false;
    }
    return true;
}

// The connections whose transaction ended before the Stop go as asked, with their windows;
// the rest stay open, and the box tells which is which.
void startMDIForm::closeAfterStop(const QList<int>& ended, const QList<int>& stillOpen, bool committed,
                                  QStringList failures)
{
    QStringList closed;
    for (int slot : ended) {
        closeSlotConnection(slot, failures);
        closed << connectionLabel(slot);
    }
    // A window without a slot goes only when its session went.
    unloadWindows([&ended](const WindowTies& window) {
        return window.slot ? ended.contains(*window.slot) : sessionOfSlots(window.session, ended);
    });
    QStringList open;
    for (int slot : stillOpen)
        open << connectionLabel(slot);
    QString text = QStringLiteral("Stopped: nothing was closed.");
    if (!closed.isEmpty()) {
        text = QStringLiteral("Stopped. %1 and closed: %2. Still open: %3.")
                   .arg(committed ? QStringLiteral("Committed") : QStringLiteral("Rolled back"),
                        closed.join(QStringLiteral(", ")), open.join(QStringLiteral(", ")));
    }
    if (!failures.isEmpty())
        text += QLatin1String("\n\n") + failures.join(QLatin1Char('\n'));
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                         QStringLiteral("Close Connection"));
}

void startMDIForm::closeSlotConnection(int slot, QStringList& failures)
{
    if (QAction* button = connectionButton(slot))
        button->setEnabled(false);
    const db::ConnectionPtr& connection = Module1::connTable[std::size_t(slot)].conn;
    // The rows typed on the session were asked about before its transaction ended; those the
    // user did not write go with it now, and not before: a close given up keeps them.
    if (connection && connection->isOpen()) {
        for (const QPointer<QWidget>& window : typedRowWindows()) {
            auto* holder = dynamic_cast<TypedRowWindow*>(window.data());
            if (holder && holder->typedRowConnection() == connection)
                holder->letGoOfTypedRow();
        }
    }
    try {
        if (connection && connection->isOpen())
            connection->close();
    } catch (const std::exception& error) {
        failures << QStringLiteral("Close of %1: %2").arg(connectionLabel(slot), Module1::errorText(error));
    }
}

// Whether a window goes with the connections of `closed`: a window of a slot with its slot, a
// tool window without one with any close, as its menu has it, and a window of its own (a
// describe window, a dialog) with its session only, so nothing typed on another is lost.
bool startMDIForm::goesWith(const WindowTies& window, const QList<int>& closed)
{
    if (window.slot)
        return closed.contains(*window.slot);
    return !window.own || sessionOfSlots(window.session, closed);
}

startMDIForm::WindowTies startMDIForm::tiesOf(const QWidget& window)
{
    WindowTies ties;
    if (const auto* tool = qobject_cast<const ToolWindow*>(&window)) {
        ties.slot = tool->slot();
        tool->setExtDbC(ties.session);
    } else if (const auto* dialog = qobject_cast<const ToolDialog*>(&window)) {
        ties.session = dialog->connection();
    } else if (const auto* holder = dynamic_cast<const TypedRowWindow*>(&window)) {
        ties.session = holder->typedRowConnection();
    }
    return ties;
}

QList<std::pair<QPointer<QWidget>, startMDIForm::WindowTies>> startMDIForm::ownSessionWindows() const
{
    QList<std::pair<QPointer<QWidget>, WindowTies>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible())
            continue;
        if (WindowTies ties = tiesOf(*window); ties.session) {
            ties.own = true;
            windows.append({window, std::move(ties)});
        }
    }
    return windows;
}

void startMDIForm::unloadWindows(const std::function<bool(const WindowTies&)>& belongs)
{
    QList<std::pair<QPointer<QWidget>, WindowTies>> windows;
    for (QWidget* window : loadedWindows()) {
        if (qobject_cast<const ToolWindow*>(window))
            windows.append({window, tiesOf(*window)});
    }
    windows += ownSessionWindows();
    // Taken first: a window's own close may ask about its typed row, and other windows may go
    // while it asks.
    for (const auto& [window, ties] : windows) {
        if (!window || !belongs(ties))
            continue;
        if (QMdiSubWindow* frame = subWindowOf(window))
            frame->close();
        else
            window->close();
    }
}
