// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"

#include <QAction>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace test {

// Puts `widget` in sight inside its shown window: each stacked page on the way up becomes the
// current one and each hidden ancestor is shown.
inline void bringForward(QWidget& widget)
{
    QWidget* child = &widget;
    for (QWidget* parent = widget.parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(parent))
            stack->setCurrentWidget(child);
        if (child->isHidden())
            child->show();
    }
    drainEvents();
}

// The tooltips of the buttons of `bar` that do not stand on the bar itself but behind its
// overflow arrow, with "overflow arrow" when that arrow shows.
inline QStringList buttonsOutOfSight(QToolBar& bar)
{
    QStringList hidden;
    for (QAction* action : bar.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QWidget* button = bar.widgetForAction(action);
        if (!button || !button->isVisible())
            hidden << action->toolTip();
    }
    const auto* arrow = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (arrow && arrow->isVisible())
        hidden << QStringLiteral("overflow arrow");
    return hidden;
}

// Clicks the button of `action` on its toolbar as the user does.
inline void clickButton(QToolBar& bar, QAction& action)
{
    QTest::mouseClick(bar.widgetForAction(&action), Qt::LeftButton);
}

} // namespace test
