// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/RegisterUtilities.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmCLOBImages.h"
#include "utilities/frmFTP.h"
#include "utilities/frmUploadBLOB.h"

#include <memory>

// Fills the two registries with factories keyed by form name. Each lambda builds its form only
// when it is called, with the parent given at that moment, so registering creates no widgets. The
// dialog factory returns a std::unique_ptr, the window factories a plain pointer.
void registerUtilityDialogs(DialogRegistry& registry)
{
    registry.registerDialog(QStringLiteral("frmCalculator"),
                            [](QWidget* parent) { return std::make_unique<frmCalculator>(parent); });
}

void registerUtilityWindows(WindowRegistry& registry)
{
    registry.registerWindow(QStringLiteral("frmFTP"), [](QWidget* parent) { return new frmFTP(parent); });
    registry.registerWindow(QStringLiteral("frmUploadBLOB"), [](QWidget* parent) { return new frmUploadBLOB(parent); });
    registry.registerWindow(QStringLiteral("frmCLOBImages"), [](QWidget* parent) { return new frmCLOBImages(parent); });
}
