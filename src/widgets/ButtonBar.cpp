// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ButtonBar.h"

#include <QAction>
#include <QStringList>
#include <QToolBar>

namespace widgets {

QToolBar* makeButtonBar(const QString& name, const QString& buttons, const std::function<void(int)>& pressed)
{
    auto* bar = new QToolBar;
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QStringList texts = buttons.split(QLatin1Char('|'));
    for (int i = 0; i < texts.size(); ++i) {
        const int index = i + 1;
        const QString& text = texts[i];
        QAction* action = nullptr;
        if (text == QLatin1String("-")) {
            action = bar->addSeparator();
        } else if (text.startsWith(QLatin1Char('['))) {
            action = bar->addAction(text.mid(1, text.size() - 2));
        } else {
            action = bar->addAction(text);
            action->setToolTip(text);
        }
        action->setObjectName(name + QStringLiteral("Button%1").arg(index));
        if (!action->isSeparator())
            QObject::connect(action, &QAction::triggered, bar, [pressed, index] { pressed(index); });
    }
    return bar;
}

} // namespace widgets
