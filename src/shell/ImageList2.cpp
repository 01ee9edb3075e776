// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImageList2.h"

#include "platform/Paths.h"

#include <stdexcept>

namespace {

// Loads a numbered set of SVG icons from a directory and hands them out by number or by key. The
// constructor fills the picture array once, and the table below names some of the numbers. Picture
// numbers start at 1 and array positions at 0, so lookups subtract one; pictureByKey gets its
// position from imageIndexByKey.
struct KeyedPicture {
    int number;
    const char* key;
};

constexpr KeyedPicture keyed[] = {
    {1, "IO"},
    {6, "COPY"},
    {7, "PASTE"},
    {8, "CUT"},
    {9, "BROWSER"},
    {10, "SQLEDITOR"},
    {11, "PLSQL"},
    {12, "FIND"},
    {16, "SQLPLUS"},
    {21, "OBJECTBROWSER"},
    {22, "REVERSEENGINEER"},
    {23, "WRAP"},
    {24, "UNDO"},
    {25, "REDO"},
    {26, "INITCAP"},
    {27, "LCASE"},
    {28, "UCASE"},
    {30, "UNCOMMENT"},
    {31, "COMMENT"},
    {32, "EMAIL"},
    {35, "GUIDE"},
    {37, "USERROLE"},
    {45, "RBS"},
    {46, "SESSION"},
    {47, "ANALYZE"},
    {48, "SQL"},
    {55, "FINDOBJECT"},
    {56, "EXIT"},
    {57, "FONTS"},
    {58, "OPEN"},
    {60, "PRINT"},
    {62, "CONNECTCLOSE"},
    {63, "SAVE"},
    {64, "FREESPACE"},
    {69, "VIEWIMAGE"},
    {73, "TAVIKSQL"},
    {76, "tempobj"},
    {81, "debugger"},
    {84, "stepinto"},
    {85, "stepover"},
    {86, "stepout"},
    {87, "runtillexception"},
    {90, "abortexecution"},
    {91, "continuedebug"},
    {92, "createobject"},
    {107, "CONNECT"},
    {108, "REVENG"},
    {109, "LATCH"},
    {110, "profiler"},
    {111, "plsqltrace"},
    {112, "lockmanager"},
    {113, "UPLOADBLOB"},
    {114, "INPOUT"},
    {115, "VIEWLINKEDDATA"},
    {116, "BACKUP"},
    {118, "INVALIDOBJECTS"},
    {119, "REPORT"},
    {120, "STATISTIC"},
    {121, "setvalue"},
    {122, "getvalue"},
    {123, "deletebreakpoint"},
    {124, "setbreakpoint"},
    {126, "REFRESH"},
    {128, "RUNCURRSQL"},
    {129, "RUN"},
    {130, "RUNSCRIPT"},
    {131, "COMPARESCHEMA"},
};

} // namespace

ImageList2::ImageList2()
    : ImageList2(platform::resourceDirectory() + QStringLiteral("/icons"))
{
}

ImageList2::ImageList2(const QString& directory)
    : m_directory(directory)
{
    for (int number = 1; number <= count; ++number) {
        // The number is padded to three digits, so picture 7 is read from "007.svg".
        const QString file = QStringLiteral("%1.svg").arg(number, 3, 10, QLatin1Char('0'));
        m_pictures[number - 1] = QIcon(m_directory + QLatin1Char('/') + file);
    }
}

QIcon ImageList2::picture(int number) const
{
    // Zero means no picture and gives an empty icon, whereas other numbers outside 1 to count
    // throw.
    if (number == 0)
        return {};
    if (number < 0 || number > count)
        throw std::out_of_range("ImageList2 has no picture number " + std::to_string(number));
    return m_pictures[number - 1];
}

// Returns the array position, not the picture number: "COPY" is picture 6 and gives 5. The
// comparison is case-sensitive, so "copy" is not found and throws.
int ImageList2::imageIndexByKey(const QString& key) const
{
    for (const KeyedPicture& entry : keyed)
        if (key == QLatin1String(entry.key))
            return entry.number - 1;
    throw std::out_of_range("ImageList2 has no picture with the key \"" + key.toStdString() + "\"");
}

QIcon ImageList2::pictureByKey(const QString& key) const
{
    return m_pictures[imageIndexByKey(key)];
}

// Takes the picture number counted from 1, unlike the position imageIndexByKey returns. A number
// without a key, such as 2, gives an empty string instead of an exception.
QString ImageList2::keyOf(int number)
{
    for (const KeyedPicture& entry : keyed)
        if (entry.number == number)
            return QLatin1String(entry.key);
    return {};
}
