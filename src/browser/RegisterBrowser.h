// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DdlGenerator.h"

#include <memory>

class WindowRegistry;

// Registers the schema browser as "Form1", over any stand-in of that name. The browser opens
// its own companion windows (the quick diagram, the editors) through the same registry, which
// must outlive every window it creates. Every browser shows its DDL texts through `ddl`.
void registerSchemaBrowser(WindowRegistry& registry, std::shared_ptr<const browser::DdlGenerator> ddl = {});
