// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QList>
#include <QTreeWidget>

namespace widgets {

// A report-mode list view: column headers with a text and a width, items with a text, sub-items
// and a small icon from the view's own icon list. Sorting is by the text of one column and is
// only ever switched on by the program (a header click just reports columnClicked).
class ListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);

    // Column headers. A width of -1 keeps the default width.
    int addColumnHeader(const QString& text, int widthTwips = -1);
    int columnHeaderCount() const { return columnCount(); }
    QString columnHeaderText(int column) const;
    void clearColumnHeaders();

    // Items in insertion order (or sorted, see below).
    QTreeWidgetItem* addItem(const QString& text, const QStringList& subItems = {});
    // One item per text, with the small icon number of the same place (0 or none: no icon), added
    // in one insertion: a list of many thousands fills in time linear in its length.
    void addItems(const QStringList& texts, const QList<int>& smallIcons = {});
    int itemCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* item(int index) const { return topLevelItem(index); }
    void clearItems() { QTreeWidget::clear(); }

    // Small icons, numbered from 1 in the order added and optionally found by key.
    void addSmallIcon(const QIcon& icon, const QString& key = {});
    int smallIconCount() const { return int(m_icons.size()); }
    void setItemSmallIcon(QTreeWidgetItem* item, int index);
    void setItemSmallIcon(QTreeWidgetItem* item, const QString& key);
    // The icon number an item was given; 0 for none.
    static int itemSmallIcon(const QTreeWidgetItem* item);

    // While sorted, the items stay ordered by the text of sortKey() (case-insensitive).
    bool sorted() const { return m_sorted; }
    void setSorted(bool on);
    int sortKey() const { return m_sortKey; }
    void setSortKey(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order);
    // Puts the items in order now (when sorted); items added later are ordered on the next
    // turn of the event loop.
    void applySort();

signals:
    void columnClicked(int column);

private:
    struct SmallIcon {
        QIcon icon;
        QString key;
    };
    void scheduleSort();

    QList<SmallIcon> m_icons;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortPending = false;
};

} // namespace widgets
