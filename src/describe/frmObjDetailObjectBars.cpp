// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/frmObjDetail.h"

namespace describe {

void frmObjDetail::buildObjectToolbars() {}

bool frmObjDetail::pressObjectToolbarButton(const QString&, int)
{
    return false;
}

} // namespace describe
