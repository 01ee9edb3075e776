// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterBrowser.h"

#include "browser/Form1.h"
#include "core/WindowRegistry.h"

// Registers a factory under the name "Form1" that holds the registry by reference and shares one
// DDL generator among all browsers created.
void registerSchemaBrowser(WindowRegistry& registry, std::shared_ptr<const browser::DdlGenerator> ddl)
{
    registry.registerWindow(QStringLiteral("Form1"), [&registry, ddl](QWidget* parent) {
        auto* browser = new Form1(parent, &registry);
        browser->setDdlGenerator(ddl);
        return browser;
    });
}
