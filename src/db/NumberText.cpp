// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <QLocale>

#include <cmath>

namespace db {

QString decimalText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = value.toDouble();
        return std::isfinite(real) ? QString::number(real, 'f', QLocale::FloatingPointShortest) : QString();
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool: return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort: return QString::number(value.toULongLong());
    default: break;
    }
    const QString text = value.toString().trimmed();
    qsizetype at = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at].isDigit() && text[at].unicode() < 128)
            digits = true;
        else if (text[at] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (digits && at == text.size())
        return text;
    bool ok = false;
    const double real = text.toDouble(&ok);
    return ok && std::isfinite(real) ? QString::number(real, 'f', QLocale::FloatingPointShortest) : QString();
}

} // namespace db
