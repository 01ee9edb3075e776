// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace widgets {

// Control sizes are given in twips (1440 to the inch) and drawn at the screen's logical DPI.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// Puts `widget` at a place and size given in twips, grown to its size hint where its content
// (a label's text in the user's font) needs more, so that nothing is cut off.
void placeToFit(QWidget& widget, int left, int top, int width, int height);

} // namespace widgets
