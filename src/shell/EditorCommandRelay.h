// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class EditorWindow;
class QWidget;
class ToolWindow;

namespace platform {
enum class EditorCommand;
}

namespace shell {

class MainWindowContext;

// The Edit menu, the SQL and PL/SQL menu, Tools > Set Records and the tab strip's Add New
// Tab: each command is handed to the active window's editor at the moment it is chosen
// (the clipboard and search commands to the focused control). With no active window, or
// the login dialog active, the commands do nothing.
class EditorCommandRelay : public QObject {
    Q_OBJECT
public:
    EditorCommandRelay(MainWindowContext& ctx, QObject* parent = nullptr);

    // Add New Tab of the tabbed PL/SQL editor's tab-strip menu.
    void mnuaddproctab_Click();

private:
    void connectEditMenu();
    void connectSqlMenu();

    // The active editor window with its Name, or nullptr when the active window is no editor.
    EditorWindow* activeEditor(QString* name = nullptr) const;

    void undo();
    void redo();
    void run();
    void runCurrentSql();
    void runAsScript();
    void loadAndRunScript();
    void comment(bool add);
    void upperCase();
    void transformSelection(QString (*transform)(const QString&), bool skipWhenEmpty);
    void editorCommand(platform::EditorCommand command);
    void displayObjectDetails();
    void setRecords();

    enum class ClipboardOp { Cut, Copy, Paste, SelectAll, Delete };
    void clipboardCommand(ClipboardOp op);
    void find(bool requireToolWindow);

    MainWindowContext& m_ctx;
};

} // namespace shell
