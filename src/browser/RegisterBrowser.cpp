// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterBrowser.h"

#include "browser/Form1.h"
#include "core/WindowRegistry.h"

void registerSchemaBrowser(WindowRegistry& registry)
{
    registry.registerWindow(QStringLiteral("Form1"),
                            [&registry](QWidget* parent) { return new Form1(parent, &registry); });
}
