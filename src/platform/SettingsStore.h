// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The per-user settings store: one INI file per application in settingsDirectory(),
// sections and keys compared without regard to case (an existing spelling is kept).
// Every call reads the file afresh, so values written by another process are seen.
// Writes are flushed at once; a write that fails throws std::runtime_error.
QString getSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void saveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);
void deleteSetting(const QString& application, const QString& section, const QString& key);
QStringList settingKeys(const QString& application, const QString& section);

// The file that holds an application's settings ("Tavik Oracle" -> ".../Tavik_Oracle.ini").
QString settingsFile(const QString& application);

} // namespace platform
