// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScreenFiles.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace sqltest {

// Saves a picture of `back` with `front` (a popup or dialog) drawn where it stands on the
// screen, for a person to look at (see test::screenFile).
inline void renderOver(QWidget& back, QWidget& front, const QString& name)
{
    front.show();
    QPixmap picture = back.grab();
    QPainter painter(&picture);
    painter.drawPixmap(back.mapFromGlobal(front.pos()), front.grab());
    painter.end();
    picture.save(test::screenFile(name + QStringLiteral(".png")));
}

} // namespace sqltest
