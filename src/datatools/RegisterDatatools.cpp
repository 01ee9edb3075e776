// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterDatatools.h"

#include "BrowserDataViewer.h"
#include "frmDisplayColumns.h"
#include "frmERD.h"
#include "frmFilter.h"
#include "frmLinkedTables.h"
#include "frmReport.h"
#include "frmSRV.h"
#include "frmSaveText.h"
#include "frmSingleRecordView.h"
#include "frmSrchObject.h"
#include "frmStatistics.h"

#include "core/DialogRegistry.h"
#include "core/RecordDialogs.h"
#include "core/WindowRegistry.h"

#include <QDialog>
#include <QPointer>

namespace {

// Fills the two registries through which dialogs and tool windows are opened by name. Each entry
// pairs a form's name with a factory taking a parent widget, so no form is built during
// registration. Dialogs come back as owning pointers, while window factories return raw pointers.
// Both registration functions must run before a form is looked up by name.
template <class Dialog>
void registerDialog(DialogRegistry& dialogs, const char* name)
{
    dialogs.registerDialog(QLatin1String(name), [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<Dialog>(parent);
    });
}

} // namespace

void registerDataTools(DialogRegistry& dialogs)
{
    datatools::registerBrowserDataViewer();
    // The flag separates opening from looking: true goes through shared(), false asks
    // sharedIfOpen(), so code that merely wants to know about an open text window does not request
    // a new one.
    Module1::setSharedFieldText([](bool create) -> FieldTextDialog* {
        return create ? &frmSaveText::shared() : frmSaveText::sharedIfOpen();
    });
    registerDialog<frmSRV>(dialogs, "frmSRV");
    registerDialog<frmSaveText>(dialogs, "frmSaveText");
    registerDialog<frmSingleRecordView>(dialogs, "frmSingleRecordView");
    registerDialog<frmFilter>(dialogs, "frmFilter");
    registerDialog<frmDisplayColumns>(dialogs, "frmDisplayColumns");
    registerDialog<frmSrchObject>(dialogs, "frmSrchObject");
    registerDialog<frmStatistics>(dialogs, "frmStatistics");
    registerDialog<frmReport>(dialogs, "frmReport");
}

void registerDataToolWindows(WindowRegistry& windows)
{
    windows.registerWindow(QStringLiteral("frmLinkedTables"),
                           [](QWidget* parent) -> ToolWindow* { return new frmLinkedTables(parent); });
    // Every opener shows the same diagram window; it keeps the inputs it was last given.
    windows.registerWindow(QStringLiteral("frmERD"), [](QWidget* parent) -> ToolWindow* {
        // QPointer turns null when the window is destroyed, for instance together with its parent,
        // so the next request builds a new one. While the window lives, the parent passed in is
        // ignored.
        static QPointer<frmERD> shared;
        if (!shared)
            shared = new frmERD(parent);
        return shared;
    });
}
