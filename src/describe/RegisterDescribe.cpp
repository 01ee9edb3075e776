// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/RegisterDescribe.h"

#include "core/DescribeOpener.h"
#include "describe/frmObjDetail.h"

// Installs a handler that turns each describe request from an editor into a describe window on
// that request's connection and hands the window the registry.
void registerDescribeWindow(std::shared_ptr<const browser::DdlGenerator> ddl, const WindowRegistry& windows)
{
    Module1::setDescribeOpener([ddl, &windows](const DescribeRequest& request, QWidget* parent) {
        describe::frmObjDetail* window =
            describe::frmObjDetail::open(request.owner, request.name, request.typeWord, request.viaPublicSynonym,
                                         request.user, request.alias, request.connection, ddl, parent);
        // No window comes back for an unknown type word.
        if (window)
            window->setWindowRegistry(&windows);
    });
}
