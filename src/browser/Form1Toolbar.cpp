// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "browser/DetailPanes.h"
#include "browser/ResizeEngine.h"
#include "core/WindowRegistry.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using browser::resize::Layout;
using widgets::named;

namespace {

// Builds the browser's main toolbar from a fixed table and carries out its buttons. An entry's
// number is the argument of tbrMain_ButtonClick and also the action's slot in m_buttons, where
// toolbarButton finds it again. The handlers refresh the object lists, swap the two tab strips,
// open a diagram, or switch between split and whole screen. That last pair shares m_splitScreen
// and m_shownStrip, and applySplitSizes turns the state into splitter widths.
struct ButtonEntry {
    int index;
    const char* tooltip; // nullptr: separator
    const char* picture;
};

// The order here is the order on screen. Numbers must be unique and below the size of m_buttons,
// because buildToolbar writes to that slot without a check. Separators use up a number as well,
// such as 3 between 2 and 4.
constexpr ButtonEntry toolbarButtons[] = {
    {Form1::RefreshButton, "Refresh objects", "tb-refresh.svg"},
    {Form1::MoreObjectsButton, "View more objects", "tb-more.svg"},
    {3, nullptr, nullptr},
    {Form1::CloseButton, "Close browse window", "tb-close.svg"},
    {5, nullptr, nullptr},
    {Form1::WholeButton, "Whole", "tb-whole.svg"},
    {Form1::SplitButton, "Spit screen", "tb-split.svg"},
    {Form1::QuickErdButton, "Quick ERD", "tb-erd.svg"},
    {9, nullptr, nullptr},
    {Form1::ClearFiltersButton, "Clear All Filters on Object Selection", "tb-clearfilter.svg"},
    {11, nullptr, nullptr},
    {Form1::WiderLeftButton, "Increase width of left pane", "tb-wider.svg"},
    {Form1::NarrowerLeftButton, "Decrease width of left pane", "tb-narrower.svg"},
};

} // namespace

void Form1::buildToolbar()
{
    tbrMain = named(new QToolBar(this), "tbrMain");
    tbrMain->setIconSize(QSize(16, 16));
    const QString iconDir = platform::resourceDirectory() + QStringLiteral("/icons/browser/");
    for (const ButtonEntry& definition : toolbarButtons) {
        QAction* action = nullptr;
        if (!definition.tooltip) {
            action = tbrMain->addSeparator();
        } else {
            action = tbrMain->addAction(QIcon(iconDir + QLatin1String(definition.picture)), QString());
            action->setToolTip(QLatin1String(definition.tooltip));
            const int index = definition.index;
            // The number is captured by value because the local ends with each pass of the loop.
            // With the form as context object, Qt drops the connection when the form is destroyed.
            connect(action, &QAction::triggered, this, [this, index] { tbrMain_ButtonClick(index); });
        }
        action->setObjectName(QStringLiteral("tbrMainButton%1").arg(definition.index));
        m_buttons[std::size_t(definition.index)] = action;
    }
    // The button that brings back the split starts disabled; showWholeScreen enables it.
    toolbarButton(SplitButton)->setEnabled(false);
    for (int index : {WiderLeftButton, NarrowerLeftButton}) {
        toolbarButton(index)->setEnabled(false);
        toolbarButton(index)->setVisible(false);
    }
}

QAction* Form1::toolbarButton(int index) const
{
    // Slot 0 belongs to no button, so valid numbers run from 1 to size minus 1 and others give
    // null. Callers here pass known constants and use the result without a test.
    if (index < 1 || index >= int(m_buttons.size()))
        return nullptr;
    return m_buttons[std::size_t(index)];
}

QString Form1::toolbarSelectedName() const
{
    // The mode this window loaded in; the options may have changed the setting since.
    if (m_treeMode) {
        const QTreeWidgetItem* node = tvMain->currentItem();
        // A tree without a current item gives an empty name, which the Quick ERD button takes as
        // nothing to draw.
        return node ? node->text(0) : QString();
    }
    return selectedObjectName(browser::ObjectType::Table);
}

void Form1::tbrMain_ButtonClick(int index)
{
    // Read before the switch, while the selection is still there; only the Quick ERD button uses
    // it.
    const QString selected = toolbarSelectedName();
    switch (index) {
    case RefreshButton:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_treeMode)
            poptvMain();
        else
            RefreshObjects();
        QApplication::restoreOverrideCursor();
        break;
    case MoreObjectsButton:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // isHidden tells whether the strip itself was hidden, whatever its parents do. Each click
        // swaps the strips, and the refresh follows so that the lists match the strip now showing.
        if (!tbMain->isHidden()) {
            tbMain->hide();
            tbMain2->show();
            tbMain2->setEnabled(true);
        } else {
            tbMain->show();
            tbMain2->hide();
        }
        RefreshObjects();
        updateQuickErdButton();
        QApplication::restoreOverrideCursor();
        break;
    case CloseButton:
        closeBrowser();
        break;
    case WholeButton:
        showWholeScreen();
        break;
    case SplitButton:
        showSplitScreen();
        break;
    case QuickErdButton:
        if (!selected.isEmpty())
            openQuickDiagram(selected);
        break;
    case ClearFiltersButton:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        clearListFilters();
        RefreshObjects();
        QApplication::restoreOverrideCursor();
        break;
    default:
        break;
    }
}

void Form1::closeBrowser()
{
    const auto answer = platform::ui::msgBox(this, QStringLiteral("Are you sure you want to close the browser?"),
                                             platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                                             QStringLiteral("Close browser"));
    // Only a clear yes closes the window, and close() still sends the close event, which can
    // refuse.
    if (answer == platform::ui::Answer::Yes)
        close();
}

void Form1::showWholeScreen()
{
    m_splitScreen = false;
    // Notes which strip is in use, 1 for tbMain and 2 for tbMain2, so that showSplitScreen can
    // bring the same one back.
    m_shownStrip = tbMain->isHidden() ? 2 : 1;
    m_leftPane->hide();
    // The flag must be set before this call, because applySplitSizes picks the layout from it.
    applySplitSizes();
    // Refreshing and swapping strips serve the left pane, so they are off while it is hidden.
    // showSplitScreen turns the same three on again.
    for (int index : {RefreshButton, MoreObjectsButton, WholeButton})
        toolbarButton(index)->setEnabled(false);
    toolbarButton(SplitButton)->setEnabled(true);
}

void Form1::showSplitScreen()
{
    m_splitScreen = true;
    // In tree mode the strips are left alone. Otherwise a stored 2 hides tbMain and shows tbMain2.
    if (!m_treeMode) {
        tbMain->setVisible(m_shownStrip == 1);
        tbMain2->setVisible(m_shownStrip != 1);
    }
    m_leftPane->show();
    applySplitSizes();
    for (int index : {RefreshButton, MoreObjectsButton, WholeButton})
        toolbarButton(index)->setEnabled(true);
    toolbarButton(SplitButton)->setEnabled(false);
}

void Form1::applySplitSizes()
{
    const auto geometry = browser::resize::leftPaneGeometry(m_leftPaneExtra);
    // The larger of the two widths is used, so a splitter narrower than the window doesn't shrink
    // the total. The layout is worked out in twips and turned back into pixels for Qt.
    const int total = widgets::pixelsToTwips(std::max(m_splitter->width(), width()));
    const auto sizes =
        browser::resize::splitSizes(m_splitScreen ? Layout::Split : Layout::Whole, total, geometry);
    // QSplitter treats these as relative weights if they don't add up to its real width, so small
    // rounding differences do no harm.
    m_splitter->setSizes({widgets::twipsToPixels(sizes.left), widgets::twipsToPixels(sizes.right)});
}

void Form1::openQuickDiagram(const QString& tableName)
{
    ToolWindow* diagram = m_registry ? m_registry->create(QStringLiteral("frmERD"), nullptr) : nullptr;
    // Without a registry or a diagram window the click simply has no effect.
    if (!diagram)
        return;
    // The diagram draws the browser's schema; it has no use for a password.
    diagram->setUserPwd(schemaText(), QStringLiteral("none"), alias());
    diagram->setDbc(connection());
    // The table name is handed over before show(), so the diagram has its subject when it first
    // appears.
    if (auto* target = dynamic_cast<browser::DiagramWindow*>(diagram))
        target->setTxt(tableName);
    // Must come before show(): Qt doesn't apply a change of modality to a window that is already
    // visible.
    diagram->setWindowModality(Qt::ApplicationModal);
    diagram->setTag(tag());
    diagram->show();
}
