// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterDatatools.h"

#include "BrowserDataViewer.h"
#include "frmDisplayColumns.h"
#include "frmFilter.h"
#include "frmReport.h"
#include "frmSRV.h"
#include "frmSaveText.h"
#include "frmSingleRecordView.h"
#include "frmSrchObject.h"
#include "frmStatistics.h"

#include "core/DialogRegistry.h"

#include <QDialog>

namespace {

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
    registerDialog<frmSRV>(dialogs, "frmSRV");
    registerDialog<frmSaveText>(dialogs, "frmSaveText");
    registerDialog<frmSingleRecordView>(dialogs, "frmSingleRecordView");
    registerDialog<frmFilter>(dialogs, "frmFilter");
    registerDialog<frmDisplayColumns>(dialogs, "frmDisplayColumns");
    registerDialog<frmSrchObject>(dialogs, "frmSrchObject");
    registerDialog<frmStatistics>(dialogs, "frmStatistics");
    registerDialog<frmReport>(dialogs, "frmReport");
}
