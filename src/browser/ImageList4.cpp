// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageList4.h"

#include "platform/Paths.h"
#include "widgets/ListView.h"

#include <utility>

namespace browser {

ImageList4::ImageList4()
    : ImageList4(platform::resourceDirectory() + QStringLiteral("/icons/browser"))
{
}

ImageList4::ImageList4(const QString& directory)
{
    // Numbers start at 1 and slots at 0, and the file name is padded to two digits: picture 7
    // comes from "07.svg" and goes into slot 6.
    for (int number = 1; number <= count; ++number) {
        const QString file = QStringLiteral("%1/%2.svg").arg(directory).arg(number, 2, 10, QLatin1Char('0'));
        m_pictures[std::size_t(number - 1)] = QIcon(file);
    }
}

QIcon ImageList4::picture(int number) const
{
    if (number < 1 || number > count)
        return {};
    return m_pictures[std::size_t(number - 1)];
}

void ImageList4::installInto(widgets::ListView& listView) const
{
    for (const QIcon& icon : m_pictures)
        listView.addSmallIcon(icon);
}

int ownerImage(const QString& owner)
{
    // "PUBLIC" gives 8 by way of statusImage, while a schema named "VALID" gives 0 and not 1.
    return owner == QLatin1String("PUBLIC") ? statusImage(owner) : 0;
}

int statusImage(const QString& status)
{
    // Tried first and case-sensitive: "VALID" gives 1, but "valid" matches in neither table and
    // ends at 0.
    static const std::pair<const char*, int> exact[] = {
        {"INVALID", 2}, {"VALID", 1},   {"ENABLED", 11}, {"DISABLED", 12}, {"CACHE", 13},
        {"NOCACHE", 14}, {"OPEN", 11},  {"LOCKED", 12},  {"ONLINE", 11},   {"OFFLINE", 12},
        {"PUBLIC", 8},  {"P", 5},       {"R", 6},        {"U", 7},
    };
    static const std::pair<const char*, int> upperCased[] = {{"PERMANENT", 8}, {"TEMPORARY", 9}, {"UNDO", 10}};
    for (const auto& [text, image] : exact) {
        if (status == QLatin1String(text))
            return image;
    }
    // Only the second table sees the upper-cased text, so "Temporary" gives 9.
    const QString upper = status.toUpper();
    for (const auto& [text, image] : upperCased) {
        if (upper == QLatin1String(text))
            return image;
    }
    return 0;
}

int tableImage(const QString& partitioned, const QString& iotType)
{
    // Tested first, so a row that is both partitioned and index-organised gives 3, never 4.
    if (partitioned.toUpper() == QLatin1String("YES"))
        return 3;
    // A null organisation is no mark; only a text other than NO is.
    if (!iotType.isEmpty() && iotType.toUpper() != QLatin1String("NO"))
        return 4;
    return 0;
}

} // namespace browser
