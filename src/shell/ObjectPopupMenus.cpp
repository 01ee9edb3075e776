// SPDX-License-Identifier: GPL-3.0-or-later
#include "ObjectPopupMenus.h"

#include "MainWindowContext.h"
#include "RelaySupport.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "platform/Ui.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <stdexcept>

namespace shell {
namespace {

// An object menu: its item array and the browser toolbar whose buttons the items press
// (button of item i at index i; 0 ends the list).
struct ObjectMenu {
    // Items are looked up by this name plus their index in brackets, counted from 0: "funcm(0)",
    // "funcm(1)" and so on.
    const char* array;
    const char* toolbar;
    // Entries a row does not fill are zero, which gives the end mark. A row with eight buttons,
    // such as prcmenu, has no end mark, so a reader must also stop at the array's size.
    std::array<int, 8> buttons;
};

// Button numbers are not simply index plus one, as some are skipped: item 5 of funcm presses
// button 7, and item 6 of trigm presses button 8.
constexpr ObjectMenu objectMenus[] = {
    {"funcm", "tbrFunc", {1, 2, 3, 4, 5, 7}},
    {"indexm", "tbrIdx", {1, 2, 3, 5}},
    {"trigm", "tbrTrig", {1, 2, 3, 4, 5, 6, 8}},
    {"viewm", "tbrView", {1, 2, 3, 4, 6}},
    {"synm", "tbrSyn", {1, 2, 3}},
    {"seqm", "tbrSeq", {1, 2, 4}},
    {"tblspm", "tbrTbsp", {1, 2, 3, 4, 5, 7}},
    {"prcmenu", "tbrProcedure", {1, 2, 3, 4, 5, 6, 7, 9}},
    {"pkgmenu", "tbrPackage", {1, 2, 3, 4, 5, 6, 7, 9}},
    {"typemenu", "tbrType", {1, 2, 3, 4, 6}},
    {"dblinkmenu", "tbrDbLink", {1, 2, 4}},
    {"rbsmenu", "tbrRBS", {1, 2, 3, 4, 6}},
};

// Being noreturn, it lets callers go on after a failed check as if the check had passed, without
// an else or a return.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Quotes schema and table one by one, so the dot between them stays outside the quotes. SQL
// statements use this form; SelectedTable::qualifiedName is unquoted and serves as dialog text.
QString quotedTable(const QString& schema, const QString& table)
{
    return relay::quotedName(schema) + u'.' + relay::quotedName(table);
}

// Anything but an explicit Yes counts as a refusal.
bool confirm(const MainWindowContext& context, const QString& question, const QString& title)
{
    return platform::ui::msgBox(context.dialogParent(), question, platform::ui::Buttons::YesNo,
                                platform::ui::Icon::Question, title)
        == platform::ui::Answer::Yes;
}

} // namespace

// Connects every item once, by name. Nothing about the window or the table is captured here: the
// handlers look these up when the item is triggered, so one set of menus serves whichever browser
// is in use then.
ObjectPopupMenus::ObjectPopupMenus(MainWindowContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    // Each item is paired with the member function that does its work; onTable supplies the table.
    // The lambda below copies the pointer, so this local array may go when the constructor ends.
    const std::pair<const char*, void (ObjectPopupMenus::*)(const SelectedTable&)> tableItems[] = {
        {"mnuTableConstraint", &ObjectPopupMenus::addConstraint},
        {"mnuTableIndex", &ObjectPopupMenus::addIndex},
        {"mnuTableCreate", &ObjectPopupMenus::createTable},
        {"mnuTableDrop", &ObjectPopupMenus::dropTable},
        {"mnuTableRename", &ObjectPopupMenus::renameTable},
        {"mnuTableTruncate", &ObjectPopupMenus::truncateTable},
        {"mnuTableRecordCount", &ObjectPopupMenus::recordCount},
    };
    for (const auto& [item, work] : tableItems)
        relay::onTriggered(m_ctx, this, QLatin1String(item), [this, work] { onTable(work); });

    // The size test comes first because a full row has no closing zero, and at() would throw on
    // index 8. Toolbar and button are captured by value, since the loop variables are gone by the
    // time an item is triggered.
    for (const ObjectMenu& menu : objectMenus)
        for (int i = 0; i < static_cast<int>(menu.buttons.size()) && menu.buttons.at(i) != 0; ++i)
            relay::onTriggered(m_ctx, this, QStringLiteral("%1(%2)").arg(QLatin1String(menu.array)).arg(i),
                               [this, toolbar = QString::fromLatin1(menu.toolbar), button = menu.buttons.at(i)] {
                                   pressBrowserButton(toolbar, button);
                               });

    relay::onTriggered(m_ctx, this, QStringLiteral("mnurefresh"), [this] { refreshBrowserList(); });
}

void ObjectPopupMenus::popup(const QString& menuName, const QPoint& globalPos)
{
    // Forgets the window of an earlier popupTableFor, so that its table cannot be acted on from a
    // menu opened for something else.
    m_tableTarget = nullptr;
    m_tableTargetObject = nullptr;
    if (auto* menu = m_ctx.menus()->findChild<QMenu*>(menuName))
        menu->popup(globalPos);
}

void ObjectPopupMenus::popupTableFor(SchemaBrowserWindow& target, const QPoint& globalPos)
{
    // Has to run before the target is set, because popup clears it. QMenu::popup returns without
    // waiting for a choice, so the target is in place before an item can be triggered.
    popup(QStringLiteral("mnuTable"), globalPos);
    m_tableTarget = &target;
    // The plain pointer cannot tell that the window was destroyed; this QPointer becomes null when
    // it is. A target that is no QObject also gives null here and is then ignored.
    m_tableTargetObject = dynamic_cast<QObject*>(&target);
}

std::optional<ObjectPopupMenus::SelectedTable> ObjectPopupMenus::selectedTable() const
{
    // Both must be set: if the window has been closed since the pop-up, the lookup goes on with
    // the active window instead of using a dangling pointer.
    if (m_tableTarget && m_tableTargetObject) {
        SelectedTable selected{m_tableTarget, m_tableTarget->schemaConnection(), m_tableTarget->schemaText(),
                               m_tableTarget->selectedTableName()};
        if (selected.table.isEmpty())
            fail(QStringLiteral("No table is selected."));
        if (!selected.connection)
            fail(QStringLiteral("The window has no connection."));
        return selected;
    }
    ToolWindow* window = relay::activeWindow(m_ctx);
    // An empty result means "do nothing" and shows no error, unlike the failures below, which
    // throw.
    if (!window)
        return std::nullopt;
    auto* browser = dynamic_cast<SchemaBrowserWindow*>(window);
    if (!browser)
        fail(QStringLiteral("The table menu works on the tables of a schema browser."));
    SelectedTable selected{browser, nullptr, browser->schemaText(), browser->selectedTableName()};
    if (selected.table.isEmpty())
        fail(QStringLiteral("No table is selected."));
    // The connection starts out null and is filled in by this call, so it can be checked only
    // afterwards.
    window->setExtDbC(selected.connection);
    if (!selected.connection)
        fail(QStringLiteral("The schema browser has no connection."));
    return selected;
}

// The selection is made inside the guarded call, so an exception from selectedTable is handled in
// the same way as one from the work itself.
void ObjectPopupMenus::onTable(void (ObjectPopupMenus::*work)(const SelectedTable&))
{
    relay::guarded(m_ctx, [this, work] {
        if (const std::optional<SelectedTable> selected = selectedTable())
            (this->*work)(*selected);
    });
}

void ObjectPopupMenus::addConstraint(const SelectedTable& selected)
{
    // The dialog is owned by this function and destroyed on return; `tool` refers to the same
    // dialog and must not outlive it.
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmConstrName"));
    ToolDialog& tool = relay::toolDialog(*dialog);
    tool.setDbc(selected.connection);
    tool.setBoxText(QStringLiteral("txtTabName"),
                    Module1::quoteIdentifier(selected.schema.trimmed()) + u'.'
                        + Module1::quoteIdentifier(selected.table.trimmed()),
                    true);
    platform::ui::showModal(*dialog);
}

void ObjectPopupMenus::addIndex(const SelectedTable& selected)
{
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmTabIndex"));
    ToolDialog& tool = relay::toolDialog(*dialog);
    tool.setDbc(selected.connection);
    // Schema and table go into separate boxes and unquoted, whereas addConstraint fills one box
    // with the quoted, joined name.
    tool.setBoxText(QStringLiteral("txtSchema"), selected.schema.trimmed());
    tool.setBoxText(QStringLiteral("txtTable"), selected.table.trimmed());
    platform::ui::showModal(*dialog);
}

// Takes just the connection from `selected`, though onTable still requires a selected table before
// this runs.
void ObjectPopupMenus::createTable(const SelectedTable& selected)
{
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmCrTable"));
    relay::toolDialog(*dialog).setDbc(selected.connection);
    platform::ui::showModal(*dialog);
}

void ObjectPopupMenus::renameTable(const SelectedTable& selected)
{
    std::unique_ptr<QDialog> dialog = relay::createDialog(m_ctx, QStringLiteral("frmRename"));
    ToolDialog& tool = relay::toolDialog(*dialog);
    tool.setDbc(selected.connection);
    tool.setStr(selected.qualifiedName());
    platform::ui::showModal(*dialog);
}

void ObjectPopupMenus::dropTable(const SelectedTable& selected)
{
    if (!confirm(m_ctx, QStringLiteral("Are you sure about dropping this table?"), QStringLiteral("Drop Table")))
        return;
    // Oracle commits the open transaction when it runs DROP or TRUNCATE, so uncommitted changes on
    // this connection have to be settled first. A refusal leaves the table untouched.
    if (!Module1::confirmPendingWork(selected.connection, QStringLiteral("dropping the table"), m_ctx.dialogParent()))
        return;
    selected.connection->execute(QStringLiteral("DROP TABLE ") + quotedTable(selected.schema, selected.table));
    // Reached only when the drop did not throw, so the browser is not told of a drop that failed.
    if (Module1::settings.tv != 0)
        selected.browser->poptvMain();
}

void ObjectPopupMenus::truncateTable(const SelectedTable& selected)
{
    // Truncating cannot be rolled back: the rows are gone, so ask as Drop Table does.
    if (!confirm(m_ctx, QStringLiteral("Are you sure about truncating this table?"),
                 QStringLiteral("Truncate Table")))
        return;
    if (!Module1::confirmPendingWork(selected.connection, QStringLiteral("truncating the table"),
                                     m_ctx.dialogParent()))
        return;
    selected.connection->execute(QStringLiteral("TRUNCATE TABLE ") + quotedTable(selected.schema, selected.table));
}

void ObjectPopupMenus::recordCount(const SelectedTable& selected)
{
    // Declared outside the block so that the wait cursor ends, and the recordset is closed, before
    // the message box waits for the user.
    QString count;
    {
        relay::WaitCursor wait;
        const db::RecordsetPtr rows = selected.connection->openRecordset(
            QStringLiteral("select count(*) cnt from ") + quotedTable(selected.schema, selected.table));
        // count(*) without grouping gives one row even for an empty table, so no row at all is an
        // error and not a count of 0.
        if (rows->rowCount() == 0)
            fail(QStringLiteral("The row count query returned no row."));
        count = rows->value(0, QStringLiteral("cnt")).toString();
        rows->close();
    }
    platform::ui::msgBox(m_ctx.dialogParent(), QStringLiteral("Number of records = ") + count,
                         platform::ui::Buttons::Ok, platform::ui::Icon::Information, selected.qualifiedName());
}

void ObjectPopupMenus::refreshBrowserList()
{
    ToolWindow* window = relay::activeWindow(m_ctx);
    auto* browser = dynamic_cast<SchemaBrowserWindow*>(window);
    // Casting a null window gives a null browser, so testing browser first also protects the call
    // on window. Any other window is passed over silently.
    if (browser && window->objectName() == QLatin1String("Form1"))
        browser->RefreshObjects();
}

// Acts on the active window alone; the target set by popupTableFor plays no part here.
void ObjectPopupMenus::pressBrowserButton(const QString& toolbar, int button)
{
    ToolWindow* window = relay::activeWindow(m_ctx);
    if (!window)
        return;
    auto* browser = dynamic_cast<SchemaBrowserWindow*>(window);
    if (!browser)
        fail(QStringLiteral("The active window has no toolbar %1.").arg(toolbar));
    browser->pressTypeToolbarButton(toolbar, button);
}

} // namespace shell
