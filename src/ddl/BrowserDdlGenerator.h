// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DdlGenerator.h"

#include <memory>

namespace ddl {

// The schema browser's DDL texts, from the DDL generator class.
std::shared_ptr<const browser::DdlGenerator> browserDdlGenerator();

} // namespace ddl
