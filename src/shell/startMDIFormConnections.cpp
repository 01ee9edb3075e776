// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startMDIForm.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/StoppedAction.h"
#include "core/ToolWindow.h"
#include "core/WindowBar.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "shell/Launchers.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace {

// The windows a click on a connection button brings forward.
const char* const connectionButtonWindows[] = {"Form1",      "frmSql",           "frmProcedure",
                                               "frmSessions", "frmLatchLockWait", "frmManageTablespace"};

QString slotLogin(const ConnEntry& entry)
{
    return entry.userName.toUpper() + QLatin1Char('@') + entry.database.toUpper();
}

// Everything the connection switch changes on a window, so a failed switch can put it back.
struct Binding {
    db::ConnectionPtr connection;
    QString user;
    QString alias;
    QString tag;
    QString caption;

    static Binding of(const ToolWindow& window)
    {
        Binding binding;
        window.setExtDbC(binding.connection);
        window.setExtUnameTns(binding.user, binding.alias);
        binding.tag = window.tag();
        binding.caption = window.windowTitle();
        return binding;
    }

    void restore(ToolWindow& window) const
    {
        window.setUserPwd(user, user, alias);
        window.setDbc(connection);
        window.setTag(tag);
        window.setWindowTitle(caption);
    }
};

// The window's reload after a switch: its own refreshScreen, else the reload it offers to
// the switch, else the schema browser's object list.
void refreshAfterSwitch(ToolWindow& window)
{
    if (window.hasRefreshScreen()) {
        window.refreshScreen();
    } else if (auto* target = dynamic_cast<ConnectionSwitchWindow*>(&window)) {
        target->refreshAfterSwitch();
    } else if (auto* browser = dynamic_cast<SchemaBrowserWindow*>(&window)) {
        browser->RefreshObjects();
    }
}

// A session kept after a reconnect that did not happen has its transaction open again, as
// after every login.
void keepTransactionOpen(const db::ConnectionPtr& connection)
{
    try {
        if (connection && connection->isOpen() && !connection->inTransaction())
            connection->beginTrans();
    } catch (const std::exception&) {
        // The reconnect's own failure is the one to report.
    }
}

void setSchemaCombo(ToolWindow& window, const QString& user)
{
    if (auto* target = dynamic_cast<ConnectionSwitchWindow*>(&window))
        target->setSchemaComboText(user.toUpper());
}

} // namespace

void startMDIForm::addConnectionItem(const QString& text)
{
    cmbConnection->addItem(text);
}

void startMDIForm::addConnectionButton(int slot, const QString& caption, const QString& tooltip, int imageNumber)
{
    if (slot < 1 || slot > Module1::maxConnections)
        return;
    QAction* button = tbrMain->addAction(pictureOrNone(imageNumber), caption);
    button->setObjectName(QStringLiteral("tbrMain(%1)").arg(slot));
    button->setToolTip(tooltip);
    button->setData(slot);
    connect(button, &QAction::triggered, this, [this, slot] { tbrMain_ButtonClick(slot); });
    // Its right press shows the button's menu, also while the button is grey (see eventFilter).
    tbrMain->widgetForAction(button)->installEventFilter(this);
    m_connectionButtons[std::size_t(slot)] = button;
    watchForLostConnection(slot);
}

QAction* startMDIForm::connectionButton(int slot) const
{
    return slot >= 1 && slot <= Module1::maxConnections ? m_connectionButtons[std::size_t(slot)] : nullptr;
}

void startMDIForm::tbrMain_ButtonClick(int slot)
{
    for (QWidget* window : loadedWindows()) {
        const auto* tool = qobject_cast<const ToolWindow*>(window);
        const QString name = window->objectName();
        const bool kind = std::ranges::any_of(connectionButtonWindows,
                                              [&](const char* candidate) { return name == QLatin1String(candidate); });
        if (tool && kind && tool->slot() == slot) {
            activateWindow(window);
            return;
        }
    }
}

void startMDIForm::tbrMain_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton || !connectionButton(1))
        return;
    // A disabled button (a closed connection) still answers here: that is how it is reopened.
    QAction* under = tbrMain->actionAt(position);
    m_buttonMenuSlot = under ? under->data().toInt() : Module1::connCount + 1;
    if (m_buttonMenuSlot < 1 || m_buttonMenuSlot > Module1::connCount)
        return;
    if (QMenu* menu = topMenu(QStringLiteral("mnubutton")))
        menu->popup(tbrMain->mapToGlobal(position));
}

void startMDIForm::mnuReconnect_Click()
{
    if (reconnectSlot(m_buttonMenuSlot))
        mnuOpenSchemaBrowser_Click();
}

bool startMDIForm::reconnectSlot(int slot)
{
    if (slot < 1 || slot > Module1::connCount)
        return false;
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    // Held here: the table entry may change while the pending-work box or the wait is up.
    const db::ConnectionPtr connection = entry.conn;
    bool wasOpen = false;
    try {
        if (!connection)
            throw std::runtime_error("The connection slot holds no connection");
        wasOpen = connection->isOpen();
        if (wasOpen) {
            // Nothing is fetched on the old session while the user is asked; what was asked for
            // goes with it, and is fetched when the user keeps it.
            Module1::FetchesHeld held({connection});
            // The user decides what becomes of the old session's work; a failed commit keeps it.
            // A wait behind the rows the active window still fetches says they are its own.
            const db::detail::ForRowsOf forRows(activeRowsReader());
            if (!resolvePendingWork(entry))
                return false;
            held.letGo();
            // Closed while the question was up: it ended meanwhile, so nothing comes back.
            if (!connection->isOpen())
                return false;
            // The new session comes before the old one goes: a stopped or failed reconnect keeps it.
            connection->reopen();
        } else {
            connection->open(entry.connStr);
        }
        connection->beginTrans();
        if (QAction* button = connectionButton(slot))
            button->setEnabled(true);
        return true;
    } catch (const std::exception& error) {
        keepTransactionOpen(connection);
        if (Module1::isStopped(error)) {
            const QString kept = wasOpen ? QStringLiteral("Reconnect stopped: the connection %1 keeps its session.")
                                         : QStringLiteral("Reconnect stopped: the connection %1 stays closed.");
            platform::ui::msgBox(this, kept.arg(slotLogin(entry)), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information);
        } else {
            platform::ui::msgBox(this, Module1::errorText(error) + QStringLiteral(": Try connecting again"));
        }
        return false;
    }
}

bool startMDIForm::resolvePendingWork(const ConnEntry& entry)
{
    QString question;
    switch (Module1::checkPendingWork(entry.conn)) {
    case Module1::PendingWork::Nothing:
        return true;
    case Module1::PendingWork::Stopped:
        Module1::reportStopped(this);
        return false;
    case Module1::PendingWork::Pending:
        question = QStringLiteral("The connection %1 has changes not yet committed. Commit them before reconnecting? "
                                  "(No rolls them back.)")
                       .arg(slotLogin(entry));
        break;
    case Module1::PendingWork::Unknown:
        // A server that cannot tell may hold work all the same: asked as closing asks, saying so.
        question = QStringLiteral("The server cannot tell whether the connection %1 has changes not yet committed. "
                                  "%2 (No rolls them back.)")
                       .arg(slotLogin(entry), Module1::commitOnThisConnectionQuestion);
        break;
    }
    const auto answer =
        platform::ui::msgBox(this, question, platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question);
    const bool decided = answer == platform::ui::Answer::Yes || answer == platform::ui::Answer::No;
    // A session that closed while the question was up took its work along: nothing is left to
    // commit or roll back.
    if (!decided || !entry.conn->isOpen())
        return decided;
    if (answer == platform::ui::Answer::Yes)
        entry.conn->commitTrans();
    else
        entry.conn->rollbackTrans();
    return true;
}

ToolWindow* startMDIForm::openOnSlot(int slot, const QString& windowName)
{
    if (slot < 1 || slot > Module1::connCount)
        return nullptr;
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    if (!entry.conn || !entry.conn->isOpen())
        return nullptr;
    ToolWindow* window = m_windows.create(windowName);
    if (!window)
        throw std::runtime_error("No window is registered under the name " + windowName.toStdString());
    addChildWindow(window);
    try {
        window->setUserPwd(entry.userName, entry.password, entry.database);
        window->setDbc(entry.conn);
        window->setTag(QString::number(slot));
    } catch (...) {
        window->close();
        throw;
    }
    return window;
}

void startMDIForm::mnuOpenSchemaBrowser_Click()
{
    try {
        ToolWindow* window = openOnSlot(m_buttonMenuSlot, QStringLiteral("Form1"));
        if (!window)
            return;
        const ConnEntry& entry = Module1::connTable[std::size_t(m_buttonMenuSlot)];
        Module1::addWindowButton(window, QStringLiteral("SB"),
                                 QStringLiteral("Schema Browser: ") + entry.userName + QLatin1Char('@') + entry.database,
                                 9);
        showChildWindow(window);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::mnuButtonQuillet_Click()
{
    try {
        if (ToolWindow* window = openOnSlot(m_buttonMenuSlot, QStringLiteral("frmSql")))
            showChildWindow(window);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::cmbConnection_Click(int index)
{
    const QString item = cmbConnection->itemText(index);
    try {
        ToolWindow* window = activeToolWindow();
        QWidget* active = activeChild();
        if (!active)
            throw std::runtime_error("There is no active window to switch to another connection");
        if (!window || !shell::findSwitchEntry(active->objectName())) {
            // Windows outside the switch keep their connection; only their bar tooltip follows.
            setBarTooltipOf(active, active->windowTitle());
            return;
        }
        bool ok = false;
        const int slot = item.section(QLatin1Char(':'), 0, 0).toInt(&ok);
        if (!ok || slot < 1 || slot > Module1::connCount)
            throw std::runtime_error("The connection \"" + item.toStdString() + "\" is not a connection slot");
        if (!offerReconnect(slot)) {
            hideConnectionCombo();
            return;
        }
        retarget(*window, slot);
        hideConnectionCombo();
        setBarTooltipOf(window, window->windowTitle());
    } catch (const std::exception& error) {
        hideConnectionCombo();
        showError(error);
    }
}

bool startMDIForm::offerReconnect(int slot)
{
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    if (entry.conn && entry.conn->isOpen())
        return true;
    // A closed connection is never handed to a window: the window would only fail on it.
    const auto answer = platform::ui::msgBox(
        this,
        QStringLiteral("The connection %1 is closed. Do you want to reconnect?").arg(slotLogin(entry)),
        platform::ui::Buttons::YesNo, platform::ui::Icon::Question);
    return answer == platform::ui::Answer::Yes && reconnectSlot(slot);
}

// Binds the window to the slot, captions and reloads it. When any step fails the window gets
// its old connection, user, Tag and caption back, so it never shows one connection's caption
// over another connection's session.
void startMDIForm::retarget(ToolWindow& window, int slot)
{
    const shell::SwitchEntry definition = *shell::findSwitchEntry(window.objectName());
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    const Binding previous = Binding::of(window);
    bool reloaded = false;
    try {
        window.setUserPwd(entry.userName, entry.userName, entry.database);
        window.setDbc(entry.conn);
        window.setTag(QString::number(slot));
        switch (definition.before) {
        case shell::SwitchBefore::EnableSqlMenu:
            setMenuEnabled(QStringLiteral("sqlwin"), true);
            break;
        case shell::SwitchBefore::SetSchemaCombo:
            setSchemaCombo(window, entry.userName);
            break;
        case shell::SwitchBefore::None:
            break;
        }
        window.setWindowTitle(slotLogin(entry) + QLatin1String(definition.captionSuffix));
        switch (definition.after) {
        case shell::SwitchAfter::SetSchemaComboAndRefresh:
            setSchemaCombo(window, entry.userName);
            reloaded = true;
            refreshAfterSwitch(window);
            break;
        case shell::SwitchAfter::Refresh:
            reloaded = true;
            refreshAfterSwitch(window);
            break;
        case shell::SwitchAfter::None:
            break;
        }
    } catch (...) {
        previous.restore(window);
        if (reloaded) {
            // The half-done reload showed the new connection's data: show the old one again.
            try {
                refreshAfterSwitch(window);
            } catch (const std::exception& error) {
                showError(error);
            }
        }
        throw;
    }
}

void startMDIForm::setBarTooltipOf(QWidget* window, const QString& tooltip)
{
    const QList<QAction*> buttons = tbrwin->actions();
    for (int i = 1; i <= Module1::windowBarCount && i <= buttons.size(); ++i) {
        if (Module1::windowBarHandles[std::size_t(i)] == window) {
            buttons[i - 1]->setToolTip(tooltip);
            return;
        }
    }
}

void startMDIForm::mirrorWindowButtonAdded(int index, const QString& caption, const QString& tooltip, int imageNumber)
{
    auto* button = new QAction(pictureOrNone(imageNumber), caption, tbrwin);
    button->setToolTip(tooltip);
    const QList<QAction*> buttons = tbrwin->actions();
    tbrwin->insertAction(index - 1 < buttons.size() ? buttons[index - 1] : nullptr, button);
    connect(button, &QAction::triggered, this, [this, button] { tbrwin_ButtonClick(tbrwin->actions().indexOf(button) + 1); });
}

void startMDIForm::mirrorWindowButtonRemoved(int index)
{
    const QList<QAction*> buttons = tbrwin->actions();
    if (index >= 1 && index <= buttons.size())
        delete buttons[index - 1];
}

void startMDIForm::tbrwin_ButtonClick(int index)
{
    if (index < 1 || index > Module1::windowBarCount)
        return;
    QWidget* target = Module1::windowBarHandles[std::size_t(index)];
    for (QWidget* window : loadedWindows()) {
        if (window == target) {
            activateWindow(window);
            return;
        }
    }
}

QIcon startMDIForm::pictureOrNone(int number) const
{
    try {
        return m_images->picture(number);
    } catch (const std::out_of_range&) {
        return {};
    }
}

void startMDIForm::watchForLostConnection(int slot)
{
    const db::ConnectionPtr& connection = Module1::connTable[std::size_t(slot)].conn;
    if (!connection)
        return;
    // Called on the thread that saw the session go (often the connection's worker); the
    // destructor removes it before this window goes.
    connection->setBrokenHandler([this, slot] {
        QMetaObject::invokeMethod(this, [this, slot] { connectionLost(slot); }, Qt::QueuedConnection);
    });
}

void startMDIForm::connectionLost(int slot)
{
    const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
    if (!entry.conn || entry.conn->isOpen())
        return;   // reconnected meanwhile
    if (QAction* button = connectionButton(slot))
        button->setEnabled(false);
    const auto answer = platform::ui::msgBox(
        this, QStringLiteral("The connection %1 was lost. Do you want to reconnect?").arg(slotLogin(entry)),
        platform::ui::Buttons::YesNo, platform::ui::Icon::Question);
    if (answer == platform::ui::Answer::Yes)
        reconnectSlot(slot);
}
