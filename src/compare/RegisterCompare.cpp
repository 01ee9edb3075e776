// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterCompare.h"

#include "compare/frmCompareSchema.h"
#include "core/WindowRegistry.h"

void registerCompareWindows(WindowRegistry& registry)
{
    registry.registerWindow(QStringLiteral("frmCompareSchema"),
                            [](QWidget* parent) { return new frmCompareSchema(parent); });
}
