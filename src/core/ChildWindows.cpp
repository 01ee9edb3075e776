// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChildWindows.h"

#include "core/ConnTable.h"
#include "core/MainWindowServices.h"
#include "core/ToolWindow.h"
#include "core/WindowRegistry.h"

#include <stdexcept>

namespace Module1 {

// Creates editor windows through the registry, puts windows on screen and finds the slot of a
// connection. A new editor gets its login, connection and tag here but stays hidden, so the caller
// can finish it before showChildWindow.
ToolWindow* newEditorWindow(const WindowRegistry* registry, const QString& name, const db::ConnectionPtr& conn,
                            const QString& user, const QString& alias, const QString& tag, const QString& title)
{
    ToolWindow* editor = registry ? registry->create(name, nullptr) : nullptr;
    if (!editor)
        throw std::runtime_error("The PL/SQL editor is not available.");
    editor->setUserPwd(user, user, alias);
    editor->setDbc(conn);
    editor->setTag(tag);
    if (!title.isEmpty())
        editor->setWindowTitle(editor->windowTitle() + QStringLiteral(": ") + title);
    return editor;
}

void showChildWindow(ToolWindow& window)
{
    if (MainWindowServices* main = mainWindow()) {
        // Added to the main window first, then shown there as one of its children.
        main->addChildWindow(&window);
        main->showChildWindow(&window);
    } else {
        window.show();
    }
}

QString slotTagOf(const db::ConnectionPtr& conn)
{
    if (!conn)
        return {};
    // Starts at 1 because slot 0 is never handed out; the first match wins.
    for (int slot = 1; slot <= maxConnections; ++slot) {
        if (connTable[std::size_t(slot)].conn == conn)
            return QString::number(slot);
    }
    return {};
}

} // namespace Module1
