// SPDX-License-Identifier: GPL-3.0-or-later
#include "FavoritesMenus.h"

#include "MainMenus.h"
#include "MainWindowContext.h"
#include "RelaySupport.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/UserFiles.h"
#include "core/WindowInterfaces.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace shell {
namespace {

// Keeps two numbered submenus in step with Module1::favTable, whose rows are used from 1 to
// favCount. Opening and deleting check the item's number with favoriteAt and the file name with
// favoriteStatementPath before they touch a window or file. Failures are thrown by fail inside
// relay::guarded. Deleting goes in a fixed order: statement file, table, saved list, menus.
const QString loadArray = QStringLiteral("mnufavsql");
const QString deleteArray = QStringLiteral("mnudelfavsql");

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString itemName(const QString& array, int index)
{
    // The array "mnufavsql" with index 3 gives "mnufavsql(3)".
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

// The index is the table row itself, with no shift to zero. The result is a reference into the
// table, so it shows another favorite once deleteFavorite has moved the rows.
const Module1::Favorite& favoriteAt(int index)
{
    if (index < 1 || index > Module1::favCount)
        fail(QStringLiteral("There is no favorite SQL number %1.").arg(index));
    return Module1::favTable.at(static_cast<std::size_t>(index));
}

} // namespace

QString favoriteStatementPath(const QString& file)
{
    // The file name comes from a list the user can edit: it must stay a plain name.
    const bool plainName = !file.trimmed().isEmpty() && file != QLatin1String(".") && file != QLatin1String("..")
        && !file.contains(u'/') && !file.contains(u'\\') && !file.contains(QChar(0)) && !QDir::isAbsolutePath(file);
    if (!plainName)
        fail(QStringLiteral("The favorite file name \"%1\" is not a file of the FAVSQL folder.").arg(file));
    return Module1::favoritesFolder() + u'/' + file;
}

FavoritesMenus::FavoritesMenus(MainWindowContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    if (auto* menu = m_ctx.menus()->findChild<QMenu*>(QStringLiteral("mnufavorite")))
        connect(menu, &QMenu::aboutToShow, this, &FavoritesMenus::refreshCaptions);
    relay::onTriggered(m_ctx, this, QStringLiteral("mnuaddfavorite"), [this] { addFavorite(); });
    // All items are connected up front, including those without a favorite, so a favorite added
    // later needs only a caption and visibility.
    for (int i = 1; i <= favoriteMenuSize; ++i) {
        relay::onTriggered(m_ctx, this, itemName(loadArray, i), [this, i] { openFavorite(i); });
        relay::onTriggered(m_ctx, this, itemName(deleteArray, i), [this, i] { deleteFavorite(i); });
    }
}

void FavoritesMenus::setItem(const QString& array, int index, const QString& caption)
{
    QAction* item = relay::menuItem(m_ctx, itemName(array, index));
    item->setText(caption);
    item->setVisible(true);
}

// Touches rows up to favCount and hides nothing; an item left over after a deletion is hidden by
// deleteFavorite.
void FavoritesMenus::refreshCaptions()
{
    for (int i = 1; i <= Module1::favCount; ++i) {
        const QString caption =
            QStringLiteral("%1. %2").arg(i).arg(Module1::favTable.at(static_cast<std::size_t>(i)).name);
        setItem(loadArray, i, caption);
        setItem(deleteArray, i, caption);
    }
}

void FavoritesMenus::addFavorite()
{
    ToolWindow* window = relay::activeWindow(m_ctx);
    auto* editor = dynamic_cast<EditorWindow*>(window);
    if (!editor || window->objectName() != QLatin1String("frmSql") || !editor->codeEditor())
        return;
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmFavorite"));
    // The dialog receives the text as it is now; it is modeless, so the user can go on editing
    // meanwhile.
    relay::toolDialog(*dialog).setStr(editor->codeEditor()->text());
    relay::showModeless(m_ctx, std::move(dialog));
}

void FavoritesMenus::openFavorite(int index)
{
    relay::guarded(m_ctx, [this, index] {
        if (!relay::activeWindow(m_ctx))
            return;
        // Checked before a window opens, so a bad entry opens nothing.
        const QString path = favoriteStatementPath(favoriteAt(index).file);
        ToolWindow* window = m_ctx.openToolWindowOnActive(QStringLiteral("frmSql"), {}, {}, {}, 0);
        if (!window)
            return;
        relay::enableSqlMenu(m_ctx);
        auto* editor = dynamic_cast<EditorWindow*>(window);
        if (!editor || !editor->codeEditor())
            fail(QStringLiteral("The SQL window cannot open the file %1.").arg(path));
        editor->codeEditor()->loadFile(path);
    });
}

void FavoritesMenus::deleteFavorite(int index)
{
    relay::guarded(m_ctx, [this, index] {
        if (!relay::activeWindow(m_ctx))
            return;
        // Worked out before the rows move, because afterwards the same index stands for the next
        // favorite.
        const QString path = favoriteStatementPath(favoriteAt(index).file);
        const QFileInfo info(path);
        if (!info.exists())
            fail(QStringLiteral("The file %1 does not exist.").arg(path));
        const auto answer = platform::ui::msgBox(
            m_ctx.dialogParent(), QStringLiteral("Delete the favorite \"%1\"?").arg(favoriteAt(index).name),
            platform::ui::Buttons::YesNo, platform::ui::Icon::Question);
        if (answer != platform::ui::Answer::Yes)
            return;
        // The file goes first: if it cannot be removed, the exception leaves the table, the saved
        // list and the menus unchanged.
        if (!info.isWritable() || !QFile::remove(path))
            fail(QStringLiteral("The file %1 cannot be deleted.").arg(path));

        auto& table = Module1::favTable;
        // Closes the gap: with four favorites and index 2, rows 3 and 4 move to 2 and 3, row 4 is
        // cleared and the count becomes 3. For the last favorite the loop does not run.
        for (int row = index; row < Module1::favCount; ++row)
            table.at(static_cast<std::size_t>(row)) = table.at(static_cast<std::size_t>(row) + 1);
        table.at(static_cast<std::size_t>(Module1::favCount)) = {};
        --Module1::favCount;

        Module1::saveFavorites();

        // With no favorites left, item 1 of both submenus stays visible with a blank caption
        // instead of being hidden. Choosing it opens nothing, since favoriteAt rejects index 1
        // when the count is 0.
        if (Module1::favCount == 0) {
            setItem(loadArray, 1, QString());
            setItem(deleteArray, 1, QString());
            return;
        }
        for (int row = 1; row <= Module1::favCount; ++row) {
            const QString& name = table.at(static_cast<std::size_t>(row)).name;
            setItem(loadArray, row, name);
            setItem(deleteArray, row, name);
        }
        // The count is already reduced, so one past it is the item that held the last favorite
        // before the deletion.
        relay::menuItem(m_ctx, itemName(loadArray, Module1::favCount + 1))->setVisible(false);
        relay::menuItem(m_ctx, itemName(deleteArray, Module1::favCount + 1))->setVisible(false);
    });
}

} // namespace shell
