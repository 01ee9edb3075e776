// SPDX-License-Identifier: GPL-3.0-or-later
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtMath>

namespace widgets {

namespace {

// Converts between twips and pixels, using the primary screen's horizontal logical DPI for both
// axes and rounding to the nearest whole unit. At 96 DPI, 1440 twips give 96 pixels, and one pixel
// gives 15 twips.
constexpr double twipsPerInch = 1440.0;

double logicalDpi()
{
    // Without a primary screen, 96 DPI stands in.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    return qRound(twips * logicalDpi() / twipsPerInch);
}

int pixelsToTwips(int pixels)
{
    return qRound(pixels * twipsPerInch / logicalDpi());
}

void placeToFit(QWidget& widget, int left, int top, int width, int height)
{
    const QSize designed(twipsToPixels(width), twipsToPixels(height));
    widget.setGeometry(QRect(QPoint(twipsToPixels(left), twipsToPixels(top)), designed.expandedTo(widget.sizeHint())));
}

} // namespace widgets
