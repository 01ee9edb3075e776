// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;

namespace shell {

class MainWindowContext;

// The Create Object menu and Database and DBA > Change Password: each item opens its
// create dialog on the active window's connection, modal or modeless, as a new dialog or
// the one shared dialog of its kind; Procedure opens a tabbed PL/SQL editor; Job,
// Operator and Tablespace only say "Under development".
class CreateObjectMenu : public QObject {
    Q_OBJECT
public:
    CreateObjectMenu(MainWindowContext& ctx, QObject* parent = nullptr);

    enum class Instance { New, Shared };
    enum class Showing { Modal, Modeless };

    // Opens dialog `name` on the active window's connection; nothing when there is no
    // active window or the login dialog is active.
    void openDialog(const QString& name, Instance instance, Showing showing);

private:
    void openProcedureEditor();

    MainWindowContext& m_ctx;
    // The shared modeless dialogs while they are open.
    QHash<QString, QPointer<QDialog>> m_shared;
};

} // namespace shell
