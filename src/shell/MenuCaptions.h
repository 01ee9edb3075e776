// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The menu captions in five languages.
namespace Languages {

// The names the `language` setting may hold, compared exactly: "English", "French",
// "Spanish", "German" and "Portugese" (spelled as existing settings files store it).
QStringList languageNames();
bool isLanguage(const QString& name);

// The menu items whose caption depends on the language, in table order (95 of them).
QStringList captionedItems();

// The caption of a menu or item in `language`. A name that is not a language gives the
// English captions, so a mistyped setting never leaves the menus blank. Items outside the
// caption table keep their fixed caption in every language; unknown items give "".
QString menuCaption(const QString& item, const QString& language);

// Sets the caption of every captioned item found under `menuRoot` (the main window's
// QMenuBar): a QMenu's title or a QAction's text. Items that are not there are skipped.
void applyMenuCaptions(QObject* menuRoot, const QString& language);

} // namespace Languages
