// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startMDIForm.h"

#include "core/ConnTable.h"
#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowBar.h"
#include "core/WindowRegistry.h"
#include "platform/Ui.h"
#include "shell/Launchers.h"
#include "shell/OutsidePrograms.h"
#include "shell/frmAboutNew.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <optional>
#include <stdexcept>

namespace {

// The slot of a window's Tag; throws when the Tag names no usable slot.
int slotOf(const ToolWindow& window)
{
    // The optional is tested before it is read, and both ends of the range count as valid: with a
    // connCount of 3, slots 1 to 3 are returned, while 0 and 4 throw. Callers can therefore index
    // connTable with the result unchecked.
    const auto slot = window.slot();
    if (!slot || *slot < 1 || *slot > Module1::connCount)
        throw std::runtime_error("The active window's Tag \"" + window.tag().toStdString()
                                 + "\" is not a connection slot");
    return *slot;
}

} // namespace

// The result tells only whether a launcher has this name, not whether a window opened. No active
// window, a refusal by provider and a failure already shown to the user all give true.
bool startMDIForm::launch(const QString& menuItem)
{
    const shell::LauncherEntry* definition = shell::findLauncher(menuItem);
    if (!definition)
        return false;
    try {
        launchOnActive(*definition);
    } catch (const std::exception& error) {
        showError(error);
    }
    return true;
}

void startMDIForm::openReverseEngineer()
{
    launch(QStringLiteral("ReverseEngineer"));
}

void startMDIForm::openProcedureEditor()
{
    launch(QStringLiteral("mnuCreateProcedure"));
}

// Runs the same launch as the menu entries through an entry built on the spot. Nothing is caught
// here, so unlike with launch() a failure reaches the caller as an exception, and null means that
// there was no active window or the launch was refused.
ToolWindow* startMDIForm::openToolWindowOnActive(const QString& windowName, const QString& captionSuffix,
                                                 const QString& barCaption, const QString& barTooltipPrefix,
                                                 int imageNumber)
{
    // The entry holds bare pointers into these four byte arrays, so they must stay named locals
    // until launchOnActive returns. Taking constData() of a temporary would leave the pointers
    // dangling.
    const QByteArray window = windowName.toUtf8();
    const QByteArray suffix = captionSuffix.toUtf8();
    const QByteArray bar = barCaption.toUtf8();
    const QByteArray prefix = barTooltipPrefix.toUtf8();
    const shell::LauncherEntry definition{"", window.constData(), suffix.constData(), bar.constData(), prefix.constData(),
                                   shell::BarTooltip::AsTyped, imageNumber, false};
    return launchOnActive(definition);
}

bool startMDIForm::refusedByProvider(const shell::LauncherEntry& definition, const ToolWindow& active) const
{
    // Tested first so that slotOf, which throws on a window without a usable slot, runs only for
    // the two launches that depend on the driver.
    if (definition.special != shell::LaunchSpecial::UploadCheck && definition.special != shell::LaunchSpecial::DownloadCheck)
        return false;
    // Driver 0 is the one refused; with any other value the launch goes on.
    if (Module1::connTable[std::size_t(slotOf(active))].driver != 0)
        return false;
    const QString text = definition.special == shell::LaunchSpecial::UploadCheck
        ? QStringLiteral("Binary data cannot be uploaded using Microsoft OleDB for Oracle.\n"
                         "Connect to database using Oracle's OleDB for Oracle")
        : QStringLiteral("Images cannot be viewed using Microsoft OleDB for Oracle.\n"
                         "Connect with Oracle's OleDB for Oracle");
    // The message box needs a non-const parent, while this method is const.
    platform::ui::msgBox(const_cast<startMDIForm*>(this), text, platform::ui::Buttons::Ok,
                         platform::ui::Icon::Information, QStringLiteral("Image Viewer - NOTE"));
    return true;
}

// The launch order of the child-window protocol on the active window's binding. A window
// whose binding or load step fails is closed again, so no half-made window stays behind.
ToolWindow* startMDIForm::launchOnActive(const shell::LauncherEntry& definition)
{
    ToolWindow* active = activeToolWindow();
    if (!active)
        return nullptr;
    // Asked before anything is created, so a refusal leaves no window to take back.
    if (refusedByProvider(definition, *active))
        return nullptr;
    // The hourglass while a window runs its first queries.
    std::optional<widgets::WaitCursor> busy;
    // The optional makes the cursor conditional yet keeps it until the method ends, by return or
    // by exception. A cursor declared inside the if would be gone at once.
    if (definition.busy)
        busy.emplace();
    const QString name = QString::fromUtf8(definition.window);
    ToolWindow* window = m_windows.create(name);
    if (!window)
        throw std::runtime_error("No window is registered under the name " + name.toStdString());
    // From here on the shell holds the window, so every later step that can throw belongs inside
    // the try block, which closes it again.
    addChildWindow(window);
    try {
        db::ConnectionPtr connection;
        // Despite its name this call fills its argument from the active window, as setExtUnameTns
        // does below. The new window is thus given the active window's connection instead of
        // opening one.
        active->setExtDbC(connection);
        QString user;
        QString alias;
        active->setExtUnameTns(user, alias);
        window->setUserPwd(user, user, alias);
        window->setDbc(connection);
        // With the same Tag the new window belongs to the same connection slot, which is what
        // decides whether it goes when that connection is closed.
        window->setTag(active->tag());
        const QString suffix = QString::fromUtf8(definition.captionSuffix);
        // An empty suffix leaves the window its own title. Otherwise user scott, alias orcl and
        // suffix " - Tables" give "SCOTT@ORCL - Tables".
        if (!suffix.isEmpty())
            window->setWindowTitle(user.toUpper() + QLatin1Char('@') + alias.toUpper() + suffix);
        if (definition.special == shell::LaunchSpecial::EnablesDebugMenu)
            setMenuEnabled(QStringLiteral("mnudebug"), true);
        const QString barText = QString::fromUtf8(definition.barText);
        // The tooltip is built from the window title among other things, so this must come after
        // the title is set. An empty bar text means no button.
        if (!barText.isEmpty())
            Module1::addWindowButton(window, barText, shell::launcherTooltip(definition, user, alias, window->windowTitle()),
                                     definition.image);
        if (definition.special == shell::LaunchSpecial::EnablesSqlMenu)
            setMenuEnabled(QStringLiteral("sqlwin"), true);
    } catch (...) {
        // Only the cleanup happens here; the exception goes on to the caller, which reports it.
        window->close();
        throw;
    }
    showChildWindow(window);
    return window;
}

void startMDIForm::mnuAppOptions_Click()
{
    try {
        ToolWindow* window = m_windows.create(QStringLiteral("frmApplicationOptions"));
        if (!window)
            throw std::runtime_error("No window is registered under the name frmApplicationOptions");
        addChildWindow(window);
        ToolWindow* active = activeToolWindow();
        // Unlike the launchers, the options window also opens with no active window. It then gets
        // no connection, user or Tag, and the toolbar is disabled.
        if (!active) {
            disableToolbar();
            showChildWindow(window);
            return;
        }
        const widgets::WaitCursor busy;
        try {
            db::ConnectionPtr connection;
            active->setExtDbC(connection);
            QString user;
            QString alias;
            active->setExtUnameTns(user, alias);
            window->setUserPwd(user, user, alias);
            window->setDbc(connection);
            window->setTag(active->tag());
            window->setWindowTitle(user.toUpper() + QLatin1Char('@') + alias.toUpper()
                                   + QStringLiteral(" - Set Application Options ..."));
        } catch (...) {
            // The inner handler closes the half-bound window, then the outer one shows the error.
            window->close();
            throw;
        }
        showChildWindow(window);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::openDialogTool(const QString& name, bool modal)
{
    try {
        ToolWindow* active = activeToolWindow();
        if (!active)
            return;
        std::unique_ptr<QDialog> dialog = dialogs().create(name, this);
        if (!dialog)
            throw std::runtime_error("No dialog is registered under the name " + name.toStdString());
        // Only a ToolDialog takes a connection; any other registered dialog is shown without one.
        if (auto* tool = qobject_cast<ToolDialog*>(dialog.get())) {
            db::ConnectionPtr connection;
            active->setExtDbC(connection);
            tool->setDbc(connection);
        }
        // A modal dialog stays owned by the unique_ptr and is destroyed on return, once the user
        // has closed it.
        if (modal) {
            platform::ui::showModal(*dialog);
            return;
        }
        // A modeless dialog must outlive this method, so ownership passes to Qt, which deletes it
        // on close. Without the release() below, the unique_ptr would destroy it as soon as it was
        // shown.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog.release()->show();
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::openCalculator()
{
    try {
        // No active window is asked for, since the calculator is given no connection.
        std::unique_ptr<QDialog> calculator = dialogs().create(QStringLiteral("frmCalculator"), this);
        if (!calculator)
            throw std::runtime_error("No dialog is registered under the name frmCalculator");
        platform::ui::showModal(*calculator);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::mnuTavikSQLEditor_Click()
{
    try {
        const ToolWindow* active = activeToolWindow();
        if (!active)
            return;
        // The connection string comes from the active window's slot, so a window without a valid
        // slot ends in the error box and nothing is started.
        m_outside->startQuillet(Module1::connTable[std::size_t(slotOf(*active))].connStr);
    } catch (const std::exception& error) {
        showError(error);
    }
}

// SQL*Plus asks for the password itself: it never goes on a command line.
void startMDIForm::mnusqlplus_Click()
{
    try {
        const ToolWindow* active = activeToolWindow();
        if (!active)
            return;
        QString user;
        QString alias;
        active->setExtUnameTns(user, alias);
        m_outside->startSqlPlus(user, alias);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void startMDIForm::About_Click()
{
    frmAboutNew about(m_programs, this);
    platform::ui::showModal(about);
}
