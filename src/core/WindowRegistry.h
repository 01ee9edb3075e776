// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class ToolWindow;

// Tool windows by name, so an opener can create a window it only knows by its Name.
// Registration is explicit; registering a name again replaces the earlier factory.
class WindowRegistry {
public:
    using Factory = std::function<ToolWindow*(QWidget* parent)>;

    void registerWindow(const QString& name, Factory factory);
    bool contains(const QString& name) const;
    // A new window named `name` (its objectName), or nullptr when the name is unknown.
    ToolWindow* create(const QString& name, QWidget* parent = nullptr) const;

private:
    QHash<QString, Factory> m_factories;
};
