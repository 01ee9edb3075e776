// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/RegisterUtilities.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmFTP.h"

#include <memory>

void registerUtilityDialogs(DialogRegistry& registry)
{
    registry.registerDialog(QStringLiteral("frmCalculator"),
                            [](QWidget* parent) { return std::make_unique<frmCalculator>(parent); });
}

void registerUtilityWindows(WindowRegistry& registry)
{
    registry.registerWindow(QStringLiteral("frmFTP"), [](QWidget* parent) { return new frmFTP(parent); });
}
