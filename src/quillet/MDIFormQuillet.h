// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class frmQuillet;
class frmQuilletLogin;

namespace shell {
class ProgramStarter;
}

// Quillet's frame: one editor window on one connection, with the File, Edit and Connection menus.
class MDIFormQuillet : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFormQuillet(QWidget* parent = nullptr);
    ~MDIFormQuillet() override;

    // The start-up: opens the handed-over connection string (already read from standard input)
    // and shows the editor window on it; without one, or when it does not open, the login.
    void MDIForm_Load(const QString& handedOver);

    // The editor window; nullptr before the first login.
    frmQuillet* editorWindow() const;
    // The login dialog while it is shown.
    frmQuilletLogin* loginDialog() const;
    // Where New Window starts programs (tests put a recorder there).
    void setProgramStarter(shell::ProgramStarter* starter) { m_starter = starter; }
    // Where New Window finds the program; the running program's folder unless set.
    void setProgramDirectory(const QString& directory) { m_programDirectory = directory; }
    QAction* menuItem(const QString& name) const;

    // --- menu commands
    void mnuTavikSqlEditor_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuExit_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuSelectAll_Click();
    void mnuDelete_Click();
    void mnuFind_Click();
    void mnuReplace_Click();
    void mnuChangeConnection_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                     void (MDIFormQuillet::*handler)());
    void showLogin();
    void showEditor();
    void openFind();

    QMdiArea* m_mdi;
    QPointer<QMdiSubWindow> m_editorFrame;
    QPointer<frmQuilletLogin> m_login;
    std::unique_ptr<shell::ProgramStarter> m_desktopStarter;
    shell::ProgramStarter* m_starter;
    QString m_programDirectory;
    bool m_sessionEnded = false;
};
