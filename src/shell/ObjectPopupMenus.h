// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <optional>

class SchemaBrowserWindow;

namespace shell {

class MainWindowContext;

// The hidden object menus the schema browser pops up, and View > Refresh Browser List.
// The table menu mnuTable works on the browser's selected table itself (create dialogs
// filled in, drop, truncate, record count); the other object menus press the browser's
// toolbar button for their item. Every item does nothing with no active window or the
// login dialog active.
class ObjectPopupMenus : public QObject {
    Q_OBJECT
public:
    ObjectPopupMenus(MainWindowContext& ctx, QObject* parent = nullptr);

    // Pops up the hidden menu `menuName` ("mnuTable", "viewmenu" ...) at globalPos; nothing
    // for a name that is no menu.
    void popup(const QString& menuName, const QPoint& globalPos);
    // Pops up mnuTable for `target`'s selected table: its items act on that window until the
    // next pop-up.
    void popupTableFor(SchemaBrowserWindow& target, const QPoint& globalPos);

private:
    struct SelectedTable {
        SchemaBrowserWindow* browser = nullptr;
        db::ConnectionPtr connection;
        QString schema;
        QString table;
        QString qualifiedName() const { return schema + u'.' + table; }
    };
    // The active browser's schema, selected table and connection; empty when there is no
    // active window or the login dialog is active. Throws when the active window is no
    // schema browser or no table is selected.
    std::optional<SelectedTable> selectedTable() const;
    // Runs `work` on the selected table, guarded.
    void onTable(void (ObjectPopupMenus::*work)(const SelectedTable&));

    void addConstraint(const SelectedTable& selected);
    void addIndex(const SelectedTable& selected);
    void createTable(const SelectedTable& selected);
    void renameTable(const SelectedTable& selected);
    void dropTable(const SelectedTable& selected);
    void truncateTable(const SelectedTable& selected);
    void recordCount(const SelectedTable& selected);
    void refreshBrowserList();
    void pressBrowserButton(const QString& toolbar, int button);

    MainWindowContext& m_ctx;
    // The window mnuTable was popped up for, when it is not the active child window.
    SchemaBrowserWindow* m_tableTarget = nullptr;
    QPointer<QObject> m_tableTargetObject;
};

} // namespace shell
