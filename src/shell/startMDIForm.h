// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MainWindowServices.h"
#include "db/Connection.h"
#include "shell/ImageList2.h"
#include "shell/MainWindowContext.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QObject;
struct ConnEntry;

namespace platform {
class CodeEditor;
}

namespace shell {
class ObjectPopupMenus;
class OutsidePrograms;
class ProgramStarter;
struct LauncherEntry;
} // namespace shell

// What the start-up shows modally before handing over to the user. Tests switch the modal
// steps off (or answer them through the UI harness) so nothing blocks.
struct StartupOptions {
    bool splash = true;
    bool tip = true;   // shown only while the setting tipofday is 1
    bool login = true; // the login dialog, not modal, at the end
};

// The program's main window: the MDI frame with the main toolbar (and its connection combo),
// the window bar, the connection toolbar and the menus. It opens the tool windows on the
// active window's connection, re-targets the active window to another connection and closes
// the connections, asking first what to do with their open transactions.
class startMDIForm : public QMainWindow, public MainWindowServices, public shell::MainWindowContext {
    Q_OBJECT
public:
    static constexpr int toolbarButtonCount = 40;

    // `windows` creates the tool windows; both must outlive the main window.
    startMDIForm(const WindowRegistry& windows, shell::ProgramStarter& programs, QWidget* parent = nullptr);
    ~startMDIForm() override;

    // The start-up sequence: per-user files and settings, captions, favourites, globals and
    // icons, then the window, the splash, the tip and the login dialog.
    void start(const StartupOptions& options = {});

    // MainWindowServices
    void addConnectionItem(const QString& text) override;
    void addConnectionButton(int slot, const QString& caption, const QString& tooltip, int imageNumber) override;
    void tbrMain_ButtonClick(int slot) override;
    void addChildWindow(QWidget* window) override;
    void showChildWindow(QWidget* window) override;
    void enableToolbar() override;
    void popupObjectMenu(const QString& menuName, const QPoint& globalPosition) override;
    void popupTableMenu(SchemaBrowserWindow& target, const QPoint& globalPosition) override;
    void setSqlMenuEnabled(bool enabled) override;

    // shell::MainWindowContext
    QWidget* activeChild() const override;
    ToolWindow* activeToolWindow() const override;
    QWidget* dialogParent() const override;
    QMenuBar* menus() const override;
    const WindowRegistry& registry() const override;
    ToolWindow* openToolWindowOnActive(const QString& windowName, const QString& captionSuffix,
                                       const QString& barCaption, const QString& barTooltipPrefix,
                                       int imageNumber) override;

    // Main toolbar and menu enabling.
    void disableToolbar();
    void Toolbar1_ButtonClick(int index);
    QAction* toolbarButton(int index) const;
    void mnutoolbar_Click();
    void MDIForm_Activate();
    void MDIForm_Click();

    // Tool-window launchers by menu item name ("mnuSession"); false for an unknown name.
    bool launch(const QString& menuItem);
    void openReverseEngineer();
    void openProcedureEditor();
    void mnuAppOptions_Click();

    // Connections: the combo's switch, the button menu on buttonMenuSlot, the window bar.
    void cmbConnection_Click(int index);
    void tbrMain_MouseDown(Qt::MouseButton button, const QPoint& position);
    void mnuReconnect_Click();
    void mnuOpenSchemaBrowser_Click();
    void mnuButtonQuillet_Click();
    void tbrwin_ButtonClick(int index);
    int buttonMenuSlot() const { return m_buttonMenuSlot; }
    QAction* connectionButton(int slot) const;

    // File menu.
    void fileop_Click(int index);
    void file_AboutToShow();
    void saveEditorAs();
    void closeConnection();
    void closeAllConnections();

    // Outside programs.
    void mnuTavikSQLEditor_Click();
    void mnusqlplus_Click();
    void About_Click();

    int setMenuIcon(const QString& key, const QString& menuItem);
    int imageIndexByKey(const QString& key) const;
    const ImageList2& imageList() const { return *m_images; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ClosePurpose { Menu, Exit };

    void createControls();
    void createToolbar();
    void createWindowBar();
    void createConnectionToolbar();
    void connectMenus();
    void connectMenuItem(const QString& name, void (startMDIForm::*handler)());
    QAction* menuItem(const QString& name) const;
    QMenu* topMenu(const QString& name) const;
    void setMenuEnabled(const QString& name, bool enabled);

    void runStartupFiles();
    void assignMenuIcons();
    void captionFavorites();
    void showLoginDialog();

    // Launch sequence on the active tool window.
    ToolWindow* launchOnActive(const shell::LauncherEntry& definition);
    bool refusedByProvider(const shell::LauncherEntry& definition, const ToolWindow& active) const;
    void openDialogTool(const QString& name, bool modal);
    void openCalculator();
    ToolWindow* openOnSlot(int slot, const QString& windowName);

    // Clipboard buttons.
    void copyFocused();
    void pasteFocused();
    void cutFocused();

    // File menu.
    platform::CodeEditor* activeEditor() const;
    void openFileIntoEditor();
    void printEditor();
    void exitApplication(const QString& title);
    // Commits (Yes) or rolls back (No) each open slot of `targets`, then closes it and unloads
    // its windows and those without a slot. A slot whose transaction could not be resolved
    // stays open with its windows unless the program is ending.
    // False when the user stopped a commit or rollback: then only the slots whose transaction
    // had ended before it are closed, and the box names them and those still open.
    bool closeSlots(const QList<int>& targets, const QString& question, ClosePurpose purpose);
    // The open sessions of the slots `targets`.
    static QList<db::ConnectionPtr> openSessions(const QList<int>& targets);
    // The rows the active window still fetches, for a wait behind them to say they are its own.
    const void* activeRowsReader() const;
    // The windows whose table data may hold a typed row (see TypedRowWindow): the child windows,
    // and the windows of their own (a describe window) that share a session.
    QList<QPointer<QWidget>> typedRowWindows() const;
    // Asks each window with a row typed and not yet written on the sessions of `targets` about
    // it, before their transactions end; false when one is to stay.
    bool settleTypedRows(const QList<int>& targets, ClosePurpose purpose);
    void closeAfterStop(const QList<int>& ended, const QList<int>& stillOpen, bool committed, QStringList failures);
    // Disables the slot's button and closes its connection, letting go of the typed rows the
    // user chose not to write; a failure is added to `failures`.
    void closeSlotConnection(int slot, QStringList& failures);
    // What a close weighs in a window it may unload: the slot its Tag names (none for a window
    // without one, such as a describe window or a dialog left open on the main window), the
    // session it works on, and whether it stands outside the main window's area.
    struct WindowTies {
        std::optional<int> slot;
        db::ConnectionPtr session;
        bool own = false;
    };
    // A tool window's slot and session; a tool dialog's or a describe window's session.
    static WindowTies tiesOf(const QWidget& window);
    // Whether a window goes when the connections of `closed` close: with its slot, or with its
    // session when it is a window of its own; a tool window without a slot with any close.
    static bool goesWith(const WindowTies& window, const QList<int>& closed);
    // The windows of their own, outside the main window's area, that work on a session and are
    // shown: a describe window, a tool dialog, a tool window shown by itself.
    QList<std::pair<QPointer<QWidget>, WindowTies>> ownSessionWindows() const;
    // Unloads the tool windows, hidden ones too, and the windows of their own that `belongs`
    // picks, each through its own close; the login dialog stays.
    void unloadWindows(const std::function<bool(const WindowTies&)>& belongs);

    // A slot whose session is lost: its button is disabled and Reconnect is offered.
    void watchForLostConnection(int slot);
    void connectionLost(int slot);

    // Connection switch.
    bool offerReconnect(int slot);
    bool reconnectSlot(int slot);
    // Asks Commit / Rollback / Cancel when the slot's session has work pending; false: cancelled.
    bool resolvePendingWork(const ConnEntry& entry);
    void retarget(ToolWindow& window, int slot);
    void setBarTooltipOf(QWidget* window, const QString& tooltip);
    void hideConnectionCombo();
    QMdiSubWindow* subWindowOf(QWidget* window) const;
    QList<QWidget*> loadedWindows() const;
    void activateWindow(QWidget* window);

    void mirrorWindowButtonAdded(int index, const QString& caption, const QString& tooltip, int imageNumber);
    void mirrorWindowButtonRemoved(int index);
    QIcon pictureOrNone(int number) const;

    void showError(const std::exception& error);

    const WindowRegistry& m_windows;
    shell::ProgramStarter& m_programs;
    std::unique_ptr<shell::OutsidePrograms> m_outside;
    std::unique_ptr<ImageList2> m_images;

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* Toolbar1 = nullptr;
    std::array<QAction*, toolbarButtonCount + 1> m_toolbarButtons{};
    QComboBox* cmbConnection = nullptr;
    QAction* m_cmbConnectionAction = nullptr;
    QToolBar* tbrwin = nullptr;
    QToolBar* tbrMain = nullptr;
    std::array<QAction*, 10> m_connectionButtons{};
    int m_buttonMenuSlot = 0;
    QPointer<QWidget> m_login;
    shell::ObjectPopupMenus* m_objectMenus = nullptr;
};
