// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "platform/Paths.h"

#include <QSettings>

#include <memory>
#include <stdexcept>

namespace platform {
namespace {

// QSettings treats '/' and '\' as group separators; keys such as "Db:host/ORCL" must stay one
// key, so those (and the escape character itself) are escaped before QSettings sees them.
QString encodeName(const QString& name)
{
    // "Db:host/ORCL" is stored as "Db:host%2FORCL". Escaping "%" as well keeps a name that really
    // contains "%2F" apart: it becomes "%252F" and decodes to itself.
    QString encoded;
    encoded.reserve(name.size());
    for (const QChar ch : name) {
        if (ch == u'%')
            encoded += QStringLiteral("%25");
        else if (ch == u'/')
            encoded += QStringLiteral("%2F");
        else if (ch == u'\\')
            encoded += QStringLiteral("%5C");
        else
            encoded += ch;
    }
    return encoded;
}

// Undoes encodeName() in a single pass from left to right, never looking again at what it has
// produced: "%252F" gives "%" and then "2F", not "/".
QString decodeName(const QString& encoded)
{
    QString name;
    name.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        // Near the end the view is shorter than three characters and so matches no escape.
        const QStringView escape = QStringView(encoded).mid(i, 3);
        if (escape.compare(u"%25", Qt::CaseInsensitive) == 0)
            name += u'%';
        else if (escape.compare(u"%2F", Qt::CaseInsensitive) == 0)
            name += u'/';
        else if (escape.compare(u"%5C", Qt::CaseInsensitive) == 0)
            name += u'\\';
        else {
            // A "%" that begins none of the three escapes is kept as it stands.
            name += encoded.at(i);
            continue;
        }
        // With the loop's own step this passes the three characters of the escape.
        i += 2;
    }
    return name;
}

// The stored (encoded) spellings of the names that match `wanted` without regard to case.
QStringList matching(const QStringList& storedNames, const QString& wanted)
{
    // There can be several, since the file may hold names that differ only in case. They are
    // returned as stored, because that is the spelling QSettings needs to find them.
    QStringList found;
    for (const QString& stored : storedNames) {
        if (decodeName(stored).compare(wanted, Qt::CaseInsensitive) == 0)
            found += stored;
    }
    return found;
}

std::unique_ptr<QSettings> openStore(const QString& application)
{
    // Each operation opens its own QSettings. An unusable application name makes settingsFile()
    // throw before anything is opened.
    return std::make_unique<QSettings>(settingsFile(application), QSettings::IniFormat);
}

// The stored group of `section`, or an empty string when the section does not exist.
QString storedSection(QSettings& settings, const QString& section)
{
    const QStringList found = matching(settings.childGroups(), section);
    return found.isEmpty() ? QString() : found.first();
}

void flush(QSettings& settings, const QString& application)
{
    // Writes now instead of when QSettings chooses to, so that a failure shows in status() and
    // reaches the caller as an exception.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error(
            QStringLiteral("The settings of \"%1\" could not be saved to %2.")
                .arg(application, settings.fileName())
                .toStdString());
    }
}

} // namespace

QString settingsFile(const QString& application)
{
    QString name;
    name.reserve(application.size());
    for (const QChar ch : application.trimmed()) {
        // Only ASCII letters, digits, "-" and "." are kept, so no separator can lead out of the
        // settings folder: " My App/1 " becomes "My_App_1". Different names can therefore share a
        // file, as "A B" and "A_B" do.
        const bool safe = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')
            || ch == u'-' || ch == u'.';
        name += safe ? ch : u'_';
    }
    if (name.isEmpty())
        throw std::runtime_error("The settings store needs an application name.");
    return settingsDirectory() + u'/' + name + QStringLiteral(".ini");
}

QString getSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    const auto settings = openStore(application);
    const QString group = storedSection(*settings, section);
    if (group.isEmpty())
        return defaultValue;
    settings->beginGroup(group);
    const QStringList found = matching(settings->childKeys(), key);
    // The default stands in only for a missing key; a stored empty value is returned as it is. The
    // group is left open because the settings object ends with this call.
    return found.isEmpty() ? defaultValue : settings->value(found.first()).toString();
}

void saveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value)
{
    // storedSection() uses the empty string for "no such section", so an empty section could not
    // be told from a missing one.
    if (section.isEmpty() || key.isEmpty())
        throw std::runtime_error("A setting needs a section and a key.");
    const auto settings = openStore(application);
    const QString group = storedSection(*settings, section);
    // An existing group or key keeps its stored spelling: saving to "main" when "Main" exists
    // updates "Main" and does not add a second group.
    settings->beginGroup(group.isEmpty() ? encodeName(section) : group);
    const QStringList found = matching(settings->childKeys(), key);
    settings->setValue(found.isEmpty() ? encodeName(key) : found.first(), value);
    settings->endGroup();
    flush(*settings, application);
}

void deleteSetting(const QString& application, const QString& section, const QString& key)
{
    const auto settings = openStore(application);
    const QString group = storedSection(*settings, section);
    if (group.isEmpty())
        return;
    settings->beginGroup(group);
    const QStringList found = matching(settings->childKeys(), key);
    // Removes every spelling that matches, or a variant in another case would show up at the next
    // read.
    for (const QString& stored : found)
        settings->remove(stored);
    settings->endGroup();
    // The file is written only if something was removed; a missing section or key is no error.
    if (!found.isEmpty())
        flush(*settings, application);
}

QStringList settingKeys(const QString& application, const QString& section)
{
    const auto settings = openStore(application);
    const QString group = storedSection(*settings, section);
    if (group.isEmpty())
        return {};
    settings->beginGroup(group);
    // Only keys directly in the section are listed, turned back into the names callers used when
    // saving.
    QStringList keys = settings->childKeys();
    for (QString& stored : keys)
        stored = decodeName(stored);
    return keys;
}

} // namespace platform
