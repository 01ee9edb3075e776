// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListView.h"

#include "Twips.h"

#include <QHeaderView>
#include <QTimer>

namespace widgets {

namespace {

// Keeps a report-style list on top of QTreeWidget: flat rows, columns sized in twips, icons picked
// by number or key, and an order that the program alone switches on. Rows are made as
// ListViewItem, whose comparison decides that order. While sorting is on, inserted rows raise the
// model's rowsInserted signal, which queues a sort for a later turn of the event loop, whereas
// changing a sort setting sorts at once. Both ways end in applySort, and m_sortPending keeps the
// queued one from repeating work already done.
constexpr int smallIconRole = Qt::UserRole + 1;

class ListViewItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Case is ignored first, and the exact text only breaks a tie, so Apple comes before apple.
    // Digits compare as text too: 10 sorts before 9.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column);
        const QString b = other.text(column);
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    }
};

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header flips its indicator on a click; only the program decides the order.
        if (m_sorted)
            header()->setSortIndicator(m_sortKey, m_sortOrder);
        emit columnClicked(column);
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_sorted)
            scheduleSort();
    });
}

int ListView::addColumnHeader(const QString& text, int widthTwips)
{
    // The count before growing is the index of the new column: with two columns present, the new
    // one is 2.
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, text);
    if (widthTwips >= 0)
        setColumnWidth(column, twipsToPixels(widthTwips));
    return column;
}

QString ListView::columnHeaderText(int column) const
{
    return column >= 0 && column < columnCount() ? headerItem()->text(column) : QString();
}

void ListView::clearColumnHeaders()
{
    setColumnCount(0);
}

QTreeWidgetItem* ListView::addItem(const QString& text, const QStringList& subItems)
{
    auto* item = new ListViewItem;
    item->setText(0, text);
    for (int i = 0; i < subItems.size(); ++i)
        item->setText(i + 1, subItems[i]);
    addTopLevelItem(item);
    return item;
}

void ListView::addItems(const QStringList& texts, const QList<int>& smallIcons)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* item = new ListViewItem;
        item->setText(0, texts[i]);
        // A list of icons shorter than the texts leaves the remaining rows without one.
        if (i < smallIcons.size() && smallIcons[i] != 0)
            setItemSmallIcon(item, smallIcons[i]);
        items.append(item);
    }
    addTopLevelItems(items);
}

void ListView::addSmallIcon(const QIcon& icon, const QString& key)
{
    m_icons.append({icon, key});
}

void ListView::setItemSmallIcon(QTreeWidgetItem* item, int index)
{
    if (!item)
        return;
    // Numbers start at 1 but the list at 0. An unknown number clears the picture yet is still
    // stored, so itemSmallIcon returns what was given.
    const bool known = index >= 1 && index <= m_icons.size();
    item->setIcon(0, known ? m_icons[index - 1].icon : QIcon());
    item->setData(0, smallIconRole, index);
}

void ListView::setItemSmallIcon(QTreeWidgetItem* item, const QString& key)
{
    // Among equal keys the icon added first wins.
    for (int i = 0; i < m_icons.size(); ++i) {
        if (m_icons[i].key == key) {
            setItemSmallIcon(item, i + 1);
            return;
        }
    }
    setItemSmallIcon(item, 0);
}

int ListView::itemSmallIcon(const QTreeWidgetItem* item)
{
    return item ? item->data(0, smallIconRole).toInt() : 0;
}

void ListView::setSorted(bool on)
{
    m_sorted = on;
    header()->setSortIndicatorShown(on);
    applySort();
}

void ListView::setSortKey(int column)
{
    m_sortKey = column;
    applySort();
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    applySort();
}

void ListView::applySort()
{
    // Reset even when sorting is off, so a sort still queued finds nothing to do.
    m_sortPending = false;
    if (m_sorted)
        sortItems(m_sortKey, m_sortOrder);
}

void ListView::scheduleSort()
{
    if (m_sortPending)
        return;
    // Insertions made before the queued call runs share it: a thousand addItem calls in one turn
    // cost one sort.
    m_sortPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_sortPending)
            applySort();
    });
}

} // namespace widgets
