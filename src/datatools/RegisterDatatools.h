// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// Installs the browser's Data-tab viewer and registers frmSRV, frmSaveText,
// frmSingleRecordView, frmFilter, frmDisplayColumns, frmSrchObject, frmStatistics and frmReport
// by name.
void registerDataTools(DialogRegistry& dialogs);

// Registers frmLinkedTables and the one quick diagram of the program, frmERD.
void registerDataToolWindows(WindowRegistry& windows);
