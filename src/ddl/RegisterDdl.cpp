// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterDdl.h"

#include "core/DialogRegistry.h"
#include "frmConstrName.h"
#include "frmCrIndex.h"
#include "frmCrSeq.h"
#include "frmCrSyn.h"
#include "frmCrTable.h"
#include "frmGrant.h"
#include "frmTabIndex.h"

#include <QDialog>

namespace {

template <class Dialog>
void add(DialogRegistry& registry, const QString& name)
{
    registry.registerDialog(name, [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<Dialog>(parent);
    });
}

} // namespace

void registerDdlDialogs(DialogRegistry& registry)
{
    add<ddl::frmCrTable>(registry, QStringLiteral("frmCrTable"));
    add<ddl::frmCrIndex>(registry, QStringLiteral("frmCrIndex"));
    add<ddl::frmTabIndex>(registry, QStringLiteral("frmTabIndex"));
    add<ddl::frmConstrName>(registry, QStringLiteral("frmConstrName"));
    add<ddl::frmGrant>(registry, QStringLiteral("frmGrant"));
    add<ddl::frmCrSeq>(registry, QStringLiteral("frmCrSeq"));
    add<ddl::frmCrSyn>(registry, QStringLiteral("frmCrSyn"));
}
