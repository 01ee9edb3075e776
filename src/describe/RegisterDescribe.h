// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace browser {
class DdlGenerator;
}

class WindowRegistry;

// Installs the describe window as the editors' describe opener; its editors come from `windows`,
// which outlives every describe window.
void registerDescribeWindow(std::shared_ptr<const browser::DdlGenerator> ddl, const WindowRegistry& windows);
