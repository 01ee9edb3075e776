// SPDX-License-Identifier: GPL-3.0-or-later
#include "CreateObjectMenu.h"

#include "MainWindowContext.h"
#include "RelaySupport.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "platform/Ui.h"

#include <QDialog>

namespace shell {
namespace {

using Instance = CreateObjectMenu::Instance;
using Showing = CreateObjectMenu::Showing;

// Connects the menu items for creating database objects to what they open: a table-driven dialog,
// an "Under development" message or the procedure editor. The constructor registers a handler for
// each item, and openDialog then takes the active tool window's connection and passes it to the
// dialog before showing it. Modeless dialogs marked Shared are kept by name in m_shared and
// brought back on a later click.
struct DialogItem {
    const char* item;
    const char* dialog;
    Instance instance;
    Showing showing;
};

// For a Modal row the Instance has no effect, because openDialog returns before looking at it.
// Among the modeless rows, Shared reuses one dialog, while New, as for frmCreateCG, creates
// another at each click.
constexpr DialogItem dialogItems[] = {
    {"mnuCreateCluster", "frmCreateCluster", Instance::Shared, Showing::Modal},
    {"constraint", "frmConstrName", Instance::New, Showing::Modal},
    {"mnuCreateConsumerGroup", "frmCreateCG", Instance::New, Showing::Modeless},
    {"mnudblink", "frmDBLink", Instance::Shared, Showing::Modeless},
    {"mnuDirectory", "frmDirectory", Instance::Shared, Showing::Modeless},
    {"index", "frmCrIndex", Instance::New, Showing::Modal},
    {"mnuCreateLibrary", "frmCreateLibrary", Instance::Shared, Showing::Modeless},
    {"muCreateQueues", "frmCreateQueue", Instance::Shared, Showing::Modeless},
    {"menuCreateRollbackSegment", "frmCrRBS", Instance::Shared, Showing::Modeless},
    {"sequence", "frmCrSeq", Instance::New, Showing::Modal},
    {"alias", "frmCrSyn", Instance::New, Showing::Modal},
    {"table", "frmCrTable", Instance::New, Showing::Modal},
    {"mnuChangePassword", "frmChangePwd", Instance::Shared, Showing::Modal},
};

constexpr const char* underDevelopmentItems[] = {"mnuCreateJob", "muCreateOperator", "mucreateTablespace"};

} // namespace

CreateObjectMenu::CreateObjectMenu(MainWindowContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    // Each handler holds its own copy of the row, since the loop variable is gone by the time an
    // item is triggered.
    for (const DialogItem& entry : dialogItems)
        relay::onTriggered(m_ctx, this, QLatin1String(entry.item), [this, entry] {
            openDialog(QLatin1String(entry.dialog), entry.instance, entry.showing);
        });
    for (const char* item : underDevelopmentItems)
        relay::onTriggered(m_ctx, this, QLatin1String(item), [this] {
            platform::ui::msgBox(m_ctx.dialogParent(), QStringLiteral("Under development"));
        });
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuCreateProcedure"), [this] { openProcedureEditor(); });
}

void CreateObjectMenu::openDialog(const QString& name, Instance instance, Showing showing)
{
    relay::guarded(m_ctx, [&] {
        ToolWindow* window = relay::activeWindow(m_ctx);
        if (!window)
            return;
        // Starts empty and is filled by the active window through the reference, so the dialog
        // works on that window's session.
        db::ConnectionPtr connection;
        window->setExtDbC(connection);

        // A modal dialog unloads when it closes, so a shared one is as good as new each time.
        if (showing == Showing::Modal) {
            // The dialog is owned by this scope and destroyed on return, so nothing of it may be
            // kept in m_shared.
            std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, name);
            relay::toolDialog(*dialog).setDbc(connection);
            platform::ui::showModal(*dialog);
            return;
        }
        if (instance == Instance::Shared) {
            // A name not yet stored gives a null pointer, and the code falls through to create the
            // dialog. An open one gets the connection of the window active now, which may differ
            // from the one it was first shown with.
            if (QDialog* open = m_shared.value(name)) {
                // The lists it filled when it was first shown stay as they are.
                relay::toolDialog(*open).setDbc(connection);
                open->show();
                open->raise();
                open->activateWindow();
                return;
            }
        }
        std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, name);
        relay::toolDialog(*dialog).setDbc(connection);
        // Ownership moves into showModeless, leaving the local pointer empty, so the returned
        // pointer is the one to store.
        QDialog* shown = relay::showModeless(m_ctx, std::move(dialog));
        if (instance == Instance::Shared)
            m_shared.insert(name, shown);
    });
}

void CreateObjectMenu::openProcedureEditor()
{
    // The procedure editor opens on the active window, so without one nothing is tried. The SQL
    // menu is enabled only when the opening reports success.
    if (relay::activeWindow(m_ctx) && m_ctx.openToolWindowOnActive(QStringLiteral("frmProcedureBC2"), {}, {}, {}, 0))
        relay::enableSqlMenu(m_ctx);
}

} // namespace shell
