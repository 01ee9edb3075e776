// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;

// Installs the browser's Data-tab viewer and registers frmSRV, frmSaveText,
// frmSingleRecordView, frmFilter, frmDisplayColumns, frmSrchObject, frmStatistics and frmReport
// by name.
void registerDataTools(DialogRegistry& dialogs);
