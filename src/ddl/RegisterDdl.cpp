// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterDdl.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"
#include "Db2TableDialogs.h"
#include "Db2TablespaceDialogs.h"
#include "frmConstrName.h"
#include "frmCrIndex.h"
#include "frmCrSeq.h"
#include "frmCrSyn.h"
#include "frmCrTable.h"
#include "frmGrant.h"
#include "frmTabIndex.h"
#include "frmrevEngDetail.h"
#include "frmCreateCluster.h"
#include "frmRename.h"
#include "QueueGroupPasswordDialogs.h"
#include "ServerObjectDialogs.h"

#include <QDialog>

namespace {

// Makes the DDL dialogs and one window available by name through the two registries. The template
// turns a dialog class into a factory, and registerDdlDialogs applies it to one class after
// another; nothing is built until a registry calls a factory with a parent. The names are plain
// strings that the compiler does not compare with the classes, so a lookup has to use the exact
// spelling given here.
template <class Dialog>
void add(DialogRegistry& registry, const QString& name)
{
    // The return type is written out because make_unique gives a pointer to the concrete class,
    // while the factory hands its caller an owning pointer to QDialog.
    registry.registerDialog(name, [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<Dialog>(parent);
    });
}

} // namespace

// A new dialog needs its header included above and a line here; its class must derive from QDialog
// and be constructible from a parent widget.
void registerDdlDialogs(DialogRegistry& registry)
{
    add<ddl::frmCrTable>(registry, QStringLiteral("frmCrTable"));
    add<ddl::frmCrIndex>(registry, QStringLiteral("frmCrIndex"));
    add<ddl::frmTabIndex>(registry, QStringLiteral("frmTabIndex"));
    add<ddl::frmConstrName>(registry, QStringLiteral("frmConstrName"));
    add<ddl::frmGrant>(registry, QStringLiteral("frmGrant"));
    add<ddl::frmCrSeq>(registry, QStringLiteral("frmCrSeq"));
    add<ddl::frmCrSyn>(registry, QStringLiteral("frmCrSyn"));
    add<ddl::frmRename>(registry, QStringLiteral("frmRename"));
    add<ddl::frmDBLink>(registry, QStringLiteral("frmDBLink"));
    add<ddl::frmDirectory>(registry, QStringLiteral("frmDirectory"));
    add<ddl::frmCreateLibrary>(registry, QStringLiteral("frmCreateLibrary"));
    add<ddl::frmCreateCluster>(registry, QStringLiteral("frmCreateCluster"));
    add<ddl::frmCreateQueue>(registry, QStringLiteral("frmCreateQueue"));
    add<ddl::frmCreateCG>(registry, QStringLiteral("frmCreateCG"));
    add<ddl::frmChangePwd>(registry, QStringLiteral("frmChangePwd"));
    add<ddl::frmAddTabCol>(registry, QStringLiteral("frmAddTabCol"));
    add<ddl::frmSetIntegrity>(registry, QStringLiteral("frmSetIntegrity"));
    add<ddl::frmTableSpace>(registry, QStringLiteral("frmTableSpace"));
    add<ddl::frmAlterTbsp>(registry, QStringLiteral("frmAlterTbsp"));
}

void registerDdlWindows(WindowRegistry& registry)
{
    // The registered name has a capital R that the class name lacks. Unlike the dialogs, the
    // window is handed over as a raw pointer, which a parent, if given, deletes.
    registry.registerWindow(QStringLiteral("frmRevEngDetail"),
                            [](QWidget* parent) { return new frmrevEngDetail(parent); });
}
