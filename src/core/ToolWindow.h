// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QWidget>

#include <optional>

struct ConnEntry;

// The side of the child-window protocol every tool window implements. An opener binds a
// new window (setUserPwd, setDbc), then sets its Tag to the slot number, which runs the
// window's load step once; then it captions, registers and shows it. A window's Name is
// its objectName, the class name by which the main window recognises it ("frmSessions").
// Closing a window unloads it: it is deleted and its window-bar entry goes with it.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent = nullptr);
    ~ToolWindow() override;

    // Stores the connection; shared with the connection table, never opened or closed here.
    virtual void setDbc(const db::ConnectionPtr& dbd);
    // Stores the login identity. The password is kept but never read: a window that
    // needs it reads its slot's record in the connection table.
    void setUserPwd(const QString& usr, const QString& passwd, const QString& tnsname);
    // Hands out the stored connection (the same object) and the user name and alias as stored.
    void setExtDbC(db::ConnectionPtr& dBdext) const;
    void setExtUnameTns(QString& extUname, QString& extTns) const;

    // Whether the connection switch may call refreshScreen after re-binding the window.
    virtual bool hasRefreshScreen() const { return false; }
    // Re-runs the window's queries on its current connection and user.
    virtual void refreshScreen() {}

    // The slot number of the window's connection as decimal text. The first Tag loads the window.
    void setTag(const QString& tag);
    QString tag() const { return m_tag; }
    // The Tag as a slot number of the connection table (0..9); empty when it is not one.
    std::optional<int> slot() const;
    // The record of the window's slot; nullptr when the Tag names no slot.
    const ConnEntry* slotEntry() const;

    // Upper-case user, "@", upper-case alias and the title suffix (" - Sessions").
    QString captionFor(const QString& suffix) const;

protected:
    // The window's load step: first queries, filling, self-captioning. Runs exactly once.
    virtual void loadWindow() {}
    // Runs the load step now unless it already ran (for window-specific calls that need it
    // before the Tag is set).
    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    const db::ConnectionPtr& connection() const { return m_connection; }
    const QString& userName() const { return m_userName; }
    const QString& alias() const { return m_alias; }

    // Removes the window-bar entry when the close goes through. A window that has to defer
    // its close ignores the event before calling this.
    void closeEvent(QCloseEvent* event) override;

private:
    void unloadFromWindowBar();

    db::ConnectionPtr m_connection;
    QString m_userName;
    QString m_password;
    QString m_alias;
    QString m_tag;
    bool m_loaded = false;
    bool m_unloaded = false;
};
