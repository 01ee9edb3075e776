// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Dialogs by name, so the menus can open a dialog they only know by its Name. Registration
// is explicit; registering a name again replaces the earlier factory.
class DialogRegistry {
public:
    using Factory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;

    void registerDialog(const QString& name, Factory factory);
    bool contains(const QString& name) const;
    // A new dialog whose objectName is `name`; nullptr when the name is unknown.
    std::unique_ptr<QDialog> create(const QString& name, QWidget* parent = nullptr) const;

private:
    QHash<QString, Factory> m_factories;
};

// Every dialog name the main window's menus open.
QStringList standInDialogNames();
// Registers a minimal dialog for each of them (title = its name, OK and Cancel, the named
// boxes the menus fill in), so the menus work before the real dialogs exist.
void registerStandInDialogs(DialogRegistry& registry);

namespace Module1 {

// The program's dialogs: the stand-ins, with the real dialogs registered over them.
DialogRegistry& dialogRegistry();

} // namespace Module1
