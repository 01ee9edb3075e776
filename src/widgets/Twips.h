// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace widgets {

// Control sizes are given in twips (1440 to the inch) and drawn at the screen's logical DPI.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

} // namespace widgets
