// SPDX-License-Identifier: GPL-3.0-or-later
#include "XlsxReader.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sqltest {

namespace {

// Reads the first worksheet of an .xlsx file into a hash from cell reference, such as "B2", to
// cell. readFirstSheet opens the zip, readEntry unpacks the XML parts, and sharedStrings builds
// the list that text cells point into by index. Values are kept as stored, and SheetCell::shown
// decodes their escapes on request. A missing string table is accepted, but a missing worksheet or
// a read error throws std::runtime_error.
std::optional<QByteArray> readEntry(unzFile zip, const char* name)
{
    // The 1 asks for a case-sensitive match. An absent entry gives nullopt, which the caller can
    // tell from an empty one.
    if (unzLocateFile(zip, name, 1) != UNZ_OK)
        return std::nullopt;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        throw std::runtime_error(std::string("cannot open ") + name);
    QByteArray data;
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, got);
    unzCloseCurrentFile(zip);
    // A negative count is a read error; it is checked after closing, so the entry is closed on
    // this path too.
    if (got < 0)
        throw std::runtime_error(std::string("cannot read ") + name);
    return data;
}

// The text of every <t> inside the element the reader stands on.
QString innerText(QXmlStreamReader& xml)
{
    QString text;
    // Copied, because name() changes with every readNext().
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList sharedStrings(const std::optional<QByteArray>& xmlText)
{
    QStringList strings;
    if (!xmlText)
        return strings;
    QXmlStreamReader xml(*xmlText);
    while (!xml.atEnd()) {
        xml.readNext();
        // Every <si> adds one string, even an empty one, since cells refer to it by position.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(innerText(xml));
    }
    return strings;
}

} // namespace

QString SheetCell::shown() const
{
    QString text;
    // "_x005F_x0041_" gives "_x0041_": the first seven characters become "_", and the rest no
    // longer starts with an underscore of its own.
    for (qsizetype at = 0; at < value.size(); ++at) {
        // "_x", four hex digits and "_" stand for one UTF-16 unit (ECMA-376, ST_Xstring); reading
        // goes on after the sequence.
        if (value.at(at) == u'_' && at + 6 < value.size() && value.at(at + 1) == u'x' && value.at(at + 6) == u'_') {
            const QStringView digits = QStringView(value).sliced(at + 2, 4);
            if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); })) {
                text += QChar(char16_t(digits.toUInt(nullptr, 16)));
                at += 6;
                continue;
            }
        }
        text += value.at(at);
    }
    return text;
}

QHash<QString, SheetCell> readFirstSheet(const QString& path)
{
    // The deleter closes the zip on every way out, exceptions included.
    std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen(QFile::encodeName(path).constData()), &unzClose);
    if (!zip)
        throw std::runtime_error("not a zip file: " + path.toStdString());
    const QStringList strings = sharedStrings(readEntry(zip.get(), "xl/sharedStrings.xml"));
    const std::optional<QByteArray> sheet = readEntry(zip.get(), "xl/worksheets/sheet1.xml");
    if (!sheet)
        throw std::runtime_error("no first worksheet in " + path.toStdString());

    QHash<QString, SheetCell> cells;
    QXmlStreamReader xml(*sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        SheetCell cell;
        // A cell without the attribute gets style 0.
        cell.style = xml.attributes().value(QLatin1String("s")).toInt();
        QString value;
        // Runs to the end of this cell. Only <v> and <is> are read, so the text of a formula is
        // passed over.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                value = innerText(xml);
            else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
        }
        if (type == QLatin1String("s")) {
            // value() returns an empty string for an index outside the list.
            cell.value = strings.value(value.toInt());
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell.value = value;
        } else {
            // Every other type, or none, counts as a number, with its text kept as written.
            cell.kind = SheetCell::Kind::Number;
            cell.value = value;
        }
        cells.insert(ref, cell);
    }
    // Malformed XML also ends the loops above, so only this check tells it from a complete sheet.
    if (xml.hasError())
        throw std::runtime_error("unreadable worksheet: " + xml.errorString().toStdString());
    return cells;
}

} // namespace sqltest
