// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

#include <array>

// The main window's picture list: 131 pictures numbered from 1, 67 of them also named by a
// key (matched exactly, case included). Toolbars and the window bar name pictures by number,
// the menu icons by key. The pictures are the SVG files NNN.svg of a folder.
class ImageList2 {
public:
    static constexpr int count = 131;

    // Loads the pictures of `directory`; by default the shipped resources' "icons" folder.
    ImageList2();
    explicit ImageList2(const QString& directory);

    // The picture with that number (1 to 131); 0 means none and gives a null icon.
    // Throws std::out_of_range for any other number.
    QIcon picture(int number) const;

    // The picture's 1-based number minus one. Throws std::out_of_range for a key the list
    // does not hold.
    int imageIndexByKey(const QString& key) const;

    // The picture named by `key`; throws like imageIndexByKey.
    QIcon pictureByKey(const QString& key) const;

    // The key of picture `number`; empty for a picture without a key.
    static QString keyOf(int number);

    // The folder the pictures are loaded from.
    const QString& directory() const { return m_directory; }

private:
    QString m_directory;
    std::array<QIcon, count> m_pictures;
};
