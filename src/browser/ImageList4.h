// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

#include <array>

namespace widgets {
class ListView;
}

namespace browser {

// The browser's status pictures, numbered from 1 as the object lists use them:
// 1 valid, 2 invalid, 3 partitioned, 4 index-organised, 5 primary key, 6 referential,
// 7 unique, 8 public or permanent, 9 temporary, 10 undo, 11 enabled/open/online,
// 12 disabled/locked/offline, 13 cache, 14 no cache.
class ImageList4 {
public:
    static constexpr int count = 14;
    static constexpr int procedureImage = 5; // package member lists
    static constexpr int functionImage = 6;

    // Pictures from <resource dir>/icons/browser/NN.svg.
    ImageList4();
    explicit ImageList4(const QString& directory);

    // An empty icon for 0 or any number outside 1..count.
    QIcon picture(int number) const;
    // Gives a list view the 14 pictures as its small icons, in number order.
    void installInto(widgets::ListView& listView) const;

private:
    std::array<QIcon, count> m_pictures;
};

// The picture of an object list row from its status text; 0 for none. The comparisons are
// exact, only the tablespace contents compare upper-cased.
int statusImage(const QString& status);
// The picture of a synonym or database link row from its owner: PUBLIC's own, none for any
// schema (a schema may bear a name that reads as a status).
int ownerImage(const QString& owner);
// The picture of a table or index row: partitioned before index-organised; 0 for neither.
// A null column reads as the empty text.
int tableImage(const QString& partitioned, const QString& iotType);

} // namespace browser
