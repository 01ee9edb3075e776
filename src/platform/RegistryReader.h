// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Reads the Oracle client's settings. Callers ask for them as registry values (a key path under
// a root key and a value name); on this platform they come from the environment (ORACLE_HOME,
// TNS_ADMIN, NLS_LANG, ...) and from tnsnames.ora.
namespace modTBRegistry {

enum class Hive { CurrentUser, LocalMachine };

// The value valueName of the key keyPath, or an empty string when there is none. The Oracle
// client's keys "SOFTWARE\ORACLE\" and "SOFTWARE\ORACLE\HOMEn\" (either slash, any case) answer
// from the environment under either root key; every other key is empty. Never throws.
QString readRegistryString(const QString& keyPath, const QString& valueName, Hive hive = Hive::CurrentUser);

// $TNS_ADMIN/tnsnames.ora, else $ORACLE_HOME/network/admin/tnsnames.ora; empty when neither is set.
QString tnsNamesFile();
// The net service names defined in tnsNamesFile(), in file order without repeats; empty when
// the file is missing.
QStringList tnsAliases();
// The net service names defined in the text of a tnsnames.ora file.
QStringList parseTnsAliases(const QString& text);

} // namespace modTBRegistry
