// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Quillet's registry pair, kept in the per-user settings store: a key is a section of the
// application "Quillet Registry" named after its hive and path, so nothing is written
// system-wide whatever hive a caller names.
namespace Module2 {

enum class Hive { CurrentUser, LocalMachine };

// What createRegKey reports.
constexpr qint32 keyFailed = 0;
constexpr qint32 keyCreated = 1;
constexpr qint32 keyExisted = 2;

// Creates the key, or finds it; keyCreated, keyExisted or keyFailed. Never throws.
qint32 createRegKey(const QString& keyPath, Hive hive = Hive::CurrentUser);
// Writes `data` as the value `valueName` of the key (an empty name is the key's default value),
// creating the key when it is missing; blank data deletes the value instead and never creates
// the key. True when the value was written or an existing value deleted. Never throws.
bool setRegValue(const QString& keyPath, const QString& valueName, const QString& data,
                 Hive hive = Hive::CurrentUser);
// The value as stored; empty when it is not there.
QString regValue(const QString& keyPath, const QString& valueName, Hive hive = Hive::CurrentUser);

} // namespace Module2
