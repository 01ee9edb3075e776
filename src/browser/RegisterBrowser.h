// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// Registers the schema browser as "Form1", over any stand-in of that name. The browser opens
// its own companion windows (the quick diagram) through the same registry, which must
// outlive every window it creates.
void registerSchemaBrowser(WindowRegistry& registry);
