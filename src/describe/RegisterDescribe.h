// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace browser {
class DdlGenerator;
}

// Installs the describe window as the editors' describe opener.
void registerDescribeWindow(std::shared_ptr<const browser::DdlGenerator> ddl);
