// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/Module2.h"

#include "platform/SettingsStore.h"

namespace Module2 {

namespace {

// Maps registry-style keys and values onto the settings store. A key counts as present while its
// section holds at least one name, and both creating and writing depend on that test. The two
// writers turn exceptions into a result code or false, while reading goes straight to the store.
const QString registryApplication = QStringLiteral("Quillet Registry");
// A key's unnamed value; a created key holds it, empty, so that the key is there.
const QString defaultValueName = QStringLiteral("@");

QString section(const QString& keyPath, Hive hive)
{
    // For example, "Software\Quillet" under CurrentUser becomes the section
    // "HKEY_CURRENT_USER\Software\Quillet".
    return (hive == Hive::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE\\") : QStringLiteral("HKEY_CURRENT_USER\\"))
        + keyPath;
}

QString storedName(const QString& valueName)
{
    return valueName.isEmpty() ? defaultValueName : valueName;
}

bool keyExists(const QString& keyPath, Hive hive)
{
    return !platform::settingKeys(registryApplication, section(keyPath, hive)).isEmpty();
}

} // namespace

qint32 createRegKey(const QString& keyPath, Hive hive)
{
    try {
        if (keyExists(keyPath, hive))
            return keyExisted;
        // This marker gives the section a name of its own, so the key still counts as present
        // after its other values are deleted.
        platform::saveSetting(registryApplication, section(keyPath, hive), defaultValueName, QString());
        return keyCreated;
    } catch (const std::exception&) {
        return keyFailed;
    }
}

bool setRegValue(const QString& keyPath, const QString& valueName, const QString& data, Hive hive)
{
    try {
        // Only the test trims: "  a " is stored with its spaces, while "   " counts as blank and
        // leads to the deletion below.
        if (!data.trimmed().isEmpty()) {
            if (!keyExists(keyPath, hive) && createRegKey(keyPath, hive) == keyFailed)
                return false;
            platform::saveSetting(registryApplication, section(keyPath, hive), storedName(valueName), data);
            return true;
        }
        if (!keyExists(keyPath, hive))
            return false;
        const QString name = storedName(valueName);
        const bool present = platform::settingKeys(registryApplication, section(keyPath, hive))
                                 .contains(name, Qt::CaseInsensitive);
        if (present)
            platform::deleteSetting(registryApplication, section(keyPath, hive), name);
        // Looked up before the deletion, so false means there was nothing to delete.
        return present;
    } catch (const std::exception&) {
        return false;
    }
}

QString regValue(const QString& keyPath, const QString& valueName, Hive hive)
{
    return platform::getSetting(registryApplication, section(keyPath, hive), storedName(valueName));
}

} // namespace Module2
