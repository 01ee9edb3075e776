// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/RegisterSqlEditor.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"
#include "sqleditor/frmCaptureError.h"
#include "sqleditor/frmExport.h"
#include "sqleditor/frmFavorite.h"
#include "sqleditor/frmFind.h"
#include "sqleditor/frmObject.h"
#include "sqleditor/frmObjectColumn.h"
#include "sqleditor/frmRecords.h"
#include "sqleditor/frmSQLHistory.h"
#include "sqleditor/frmSql.h"

// Ties names to factories, so that code holding only a registry and a name can open the editor
// window or one of its dialogs without including its class. No widget is built here: a factory
// creates one when it is called, with the parent it is given. The strings are lookup keys, so
// renaming one means changing the callers that pass it, as showSchemaPicker does with its
// dialogName.
void registerSqlEditor(WindowRegistry& windows, DialogRegistry& dialogs)
{
    // A window factory hands back a bare pointer, while the dialog factories below return a
    // unique_ptr that gives the dialog to whoever asked for it.
    windows.registerWindow(QStringLiteral("frmSql"), [](QWidget* parent) { return new frmSql(parent); });
    dialogs.registerDialog(QStringLiteral("frmCaptureError"),
                           [](QWidget* parent) { return std::make_unique<frmCaptureError>(parent); });
    dialogs.registerDialog(QStringLiteral("frmFind"), [](QWidget* parent) { return std::make_unique<frmFind>(parent); });
    dialogs.registerDialog(QStringLiteral("frmObject"), [](QWidget* parent) { return std::make_unique<frmObject>(parent); });
    dialogs.registerDialog(QStringLiteral("frmObjectColumn"),
                           [](QWidget* parent) { return std::make_unique<frmObjectColumn>(parent); });
    dialogs.registerDialog(QStringLiteral("frmExport"),
                           [](QWidget* parent) { return std::make_unique<frmExport>(parent); });
    dialogs.registerDialog(QStringLiteral("frmSQLHistory"),
                           [](QWidget* parent) { return std::make_unique<frmSQLHistory>(parent); });
    dialogs.registerDialog(QStringLiteral("frmFavorite"),
                           [](QWidget* parent) { return std::make_unique<frmFavorite>(parent); });
    dialogs.registerDialog(QStringLiteral("frmRecords"),
                           [](QWidget* parent) { return std::make_unique<frmRecords>(parent); });
}
