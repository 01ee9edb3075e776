// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DescribeOpener.h"

#include <QLabel>
#include <QMainWindow>

namespace {

// Passes each describe request to one replaceable opener, which starts out as a plain window
// showing the owner and name.
void openDescribeStandIn(const DescribeRequest& request, QWidget* parent)
{
    auto* window = new QMainWindow(Module1::describeOwner(parent), Qt::Window);
    window->setObjectName(QStringLiteral("frmObjDetail"));
    // Nothing keeps a pointer to this window, so it must delete itself on closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("%1@%2 - Browser  %3: %4  OWNER : %5")
                               .arg(request.user, request.alias, request.typeWord, request.name, request.owner));
    window->setCentralWidget(new QLabel(QStringLiteral("%1.%2").arg(request.owner, request.name), window));
    window->show();
}

Module1::DescribeOpener& installedOpener()
{
    // Built on first use, so an opener can be installed even during static initialisation.
    static Module1::DescribeOpener opener = openDescribeStandIn;
    return opener;
}

} // namespace

namespace Module1 {

void setDescribeOpener(DescribeOpener opener)
{
    installedOpener() = opener ? std::move(opener) : DescribeOpener(openDescribeStandIn);
}

void openDescribe(const DescribeRequest& request, QWidget* parent)
{
    installedOpener()(request, parent);
}

QWidget* describeOwner(QWidget* opener)
{
    return opener && opener->parentWidget() ? opener->parentWidget()->window() : nullptr;
}

} // namespace Module1
