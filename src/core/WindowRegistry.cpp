// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRegistry.h"

#include "ToolWindow.h"

// Maps window names to factories and builds a window by calling the factory stored under its name.
void WindowRegistry::registerWindow(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool WindowRegistry::contains(const QString& name) const
{
    return m_factories.contains(name);
}

ToolWindow* WindowRegistry::create(const QString& name, QWidget* parent) const
{
    const auto found = m_factories.constFind(name);
    if (found == m_factories.constEnd())
        return nullptr;
    ToolWindow* window = (*found)(parent);
    // An object name the factory set itself is kept, and a null window is passed on to the caller.
    if (window && window->objectName().isEmpty())
        window->setObjectName(name);
    return window;
}
