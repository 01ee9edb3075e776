// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ButtonBar.h"

#include "platform/Paths.h"

#include <QAction>
#include <QRegularExpression>
#include <QStringList>
#include <QToolBar>

namespace widgets {

namespace {

// Captions to pictures (under the resources' icons folder), first match wins: a specific
// object or variant before the plain verb.
struct Picture {
    // Searched for anywhere in the caption unless anchored: "Debug" may stand in the middle,
    // "^Filter" only at the start.
    const char* caption; // a case-insensitive pattern
    const char* file;
};

// "Create table" also fits the general "^(Create|Add)\\b" further down and gets its own picture
// only because its entry comes earlier. A new specific pattern must likewise go above the general
// one it overlaps.
constexpr Picture pictures[] = {
    {"^Clear Filter", "browser/tb-clearfilter.svg"},
    {"^Filter", "buttons/filter.svg"},
    {"Debug", "081.svg"},
    {"^Refresh", "126.svg"},
    {"^View more", "browser/tb-more.svg"},
    {"^Close", "browser/tb-close.svg"},
    {"^Whole$", "browser/tb-whole.svg"},
    {"^Spl?it screen$", "browser/tb-split.svg"},
    {"^Add a record", "buttons/row-add.svg"},
    {"^Delete a record", "buttons/row-delete.svg"},
    {"online$", "buttons/online.svg"},
    {"offline$", "buttons/offline.svg"},
    {"^(Drop|Delete)\\b", "buttons/drop.svg"},
    {"^Create table", "buttons/create-table.svg"},
    {"^Create index", "buttons/create-index.svg"},
    {"^(Add|Create) constraint", "buttons/add-constraint.svg"},
    {"^(Create|Add)\\b", "buttons/create.svg"},
    {"^(Re)?compile all", "buttons/compile-all.svg"},
    {"^(Re)?compile", "buttons/compile.svg"},
    {"^Load", "058.svg"},
    {"^Execute", "129.svg"},
    {"^Enable all", "buttons/enable-all.svg"},
    {"^Enable", "buttons/enable.svg"},
    {"^Disable all", "buttons/disable-all.svg"},
    {"^Disable", "buttons/disable.svg"},
    {"^Grant", "buttons/grant.svg"},
    {"^Analy[sz]e", "047.svg"},
    {"^Truncate", "buttons/truncate.svg"},
    {"^Rename", "buttons/rename.svg"},
    {"^Rebui", "buttons/rebuild.svg"},
    {"^Coalesce", "buttons/coalesce.svg"},
    {"^View objects", "012.svg"},
    {"^Start Enqueue", "buttons/enqueue-start.svg"},
    {"^Stop Enqueue", "buttons/enqueue-stop.svg"},
    {"^Start Dequeue", "buttons/dequeue-start.svg"},
    {"^Stop Dequeue", "buttons/dequeue-stop.svg"},
    {"^Validate", "buttons/validate.svg"},
    {"^Export", "buttons/export.svg"},
    {"Commit", "buttons/commit.svg"},
    {"^Accept", "063.svg"},
    {"^Rollback", "024.svg"},
    {"Record Count", "buttons/count.svg"},
    {"^Select columns", "buttons/columns.svg"},
    {"^Single record", "buttons/record.svg"},
    {"^Edit Text", "buttons/text.svg"},
};

} // namespace

QIcon buttonIcon(const QString& caption)
{
    for (const Picture& picture : pictures) {
        const QRegularExpression pattern(QLatin1String(picture.caption), QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(caption).hasMatch())
            return QIcon(platform::resourceDirectory() + QStringLiteral("/icons/") + QLatin1String(picture.file));
    }
    return {};
}

void showPictures(QToolBar& bar)
{
    bar.setIconSize(QSize(16, 16));
    // A button whose icon is null still shows its text in this style, so a caption without a
    // picture stays readable.
    bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : bar.actions()) {
        if (action->isSeparator())
            continue;
        action->setIcon(buttonIcon(action->toolTip())); // an action without a tooltip gives its text
    }
}

// With the name "tb", "Commit|-|[SQL]" gives tbButton1, a separator tbButton2 and tbButton3, whose
// press calls pressed(3). Inserting an entry therefore shifts the numbers of those after it, and
// the handler must follow. The bar is returned without a parent, so the caller has to place or
// delete it.
QToolBar* makeButtonBar(const QString& name, const QString& buttons, const std::function<void(int)>& pressed)
{
    auto* bar = new QToolBar;
    bar->setObjectName(name);
    const QStringList texts = buttons.split(QLatin1Char('|'));
    for (int i = 0; i < texts.size(); ++i) {
        const int index = i + 1;
        const QString& text = texts[i];
        QAction* action = nullptr;
        if (text == QLatin1String("-")) {
            action = bar->addSeparator();
        } else if (text.startsWith(QLatin1Char('['))) {
            // Drops the first and last characters: "[SQL]" has size 5, so mid(1, 3) gives "SQL".
            // The last one is taken to be the closing bracket without a check.
            action = bar->addAction(text.mid(1, text.size() - 2));
        } else {
            action = bar->addAction(text);
            action->setToolTip(text);
        }
        action->setObjectName(name + QStringLiteral("Button%1").arg(index));
        // The lambda holds its own copies of pressed and index, so the caller's function object
        // need not outlive this call.
        if (!action->isSeparator())
            QObject::connect(action, &QAction::triggered, bar, [pressed, index] { pressed(index); });
    }
    // Must follow the loop, since it goes through the actions already on the bar; one added later
    // gets no picture from this call.
    showPictures(*bar);
    return bar;
}

} // namespace widgets
