// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiffReport.h"

#include <QSet>

#include <cmath>

namespace compare {
namespace {

const QChar lineFeed = QLatin1Char('\n');

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString sideName(const Side& side)
{
    return side.schema + QLatin1Char('@') + side.label;
}

// The first line of a failure, flattened so it stays one report line.
QString failureLine(const Side& side)
{
    QString message = side.error.value_or(QString());
    message.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(lineFeed, QLatin1Char(' '));
    return QStringLiteral("COMPARISON FAILED ON ") + sideName(side) + QStringLiteral(": ") + message.trimmed() +
           lineFeed;
}

QString failureLines(const Side& source, const Side& dest)
{
    QString text;
    for (const Side* side : {&source, &dest})
        if (side->failed())
            text += failureLine(*side);
    return text;
}

// Field positions of a member in one side's rows; empty when a field is missing.
struct Layout {
    QList<int> compared;
    QList<int> cells;     // -1 for the schema cell
    int owner = -1;
    std::optional<QString> missing;
};

Layout layoutFor(const DiffMember& member, const Rows& rows)
{
    Layout layout;
    auto find = [&](const QString& name) {
        const int index = rows.indexOf(name);
        if (index < 0 && !layout.missing)
            layout.missing = name;
        return index;
    };
    for (const QString& name : member.comparedFields) {
        const int index = find(name);
        layout.compared << index;
        if (!member.ownerField.isEmpty() && name.compare(member.ownerField, Qt::CaseInsensitive) == 0)
            layout.owner = index;
    }
    for (const Cell& c : member.cells)
        layout.cells << (c.field.isEmpty() ? -1 : find(c.field));
    return layout;
}

// A key equal for rows the match rule calls equal: texts by character, numbers by value,
// a number never equal to a text, and NULL equal only to NULL. Parts carry their length so
// no two different rows can run together into one key.
QString matchKey(const QVariantList& row, const Layout& layout, const QString& schema)
{
    QString key;
    for (const int index : layout.compared) {
        const QVariant& value = row.value(index);
        QString part;
        if (!value.isValid() || value.isNull())
            part = QStringLiteral("~");
        else if (index == layout.owner && value.toString() == schema)
            part = QStringLiteral("@");
        else if (isNumber(value))
            part = QLatin1Char('#') + valueText(value);
        else
            part = QLatin1Char('\'') + value.toString();
        key += QString::number(part.size()) + QLatin1Char(':') + part;
    }
    return key;
}

QString cellLine(const QList<Cell>& cells, QString Cell::*text)
{
    QString line;
    for (const Cell& c : cells)
        line += cell(c.*text, c.width);
    return line + lineFeed;
}

QString rowLine(const QList<Cell>& cells, const Layout& layout, const QVariantList& row, const QString& schema)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int index = layout.cells.at(i);
        line += cell(index < 0 ? QVariant(schema) : row.value(index), cells.at(i).width);
    }
    return line + lineFeed;
}

// Row lines of `side` rows that have no equal row in `other`, in `side`'s order.
QString unmatchedRows(const DiffMember& member, const Side& side, const Layout& layout, const Side& other,
                      const Layout& otherLayout)
{
    QSet<QString> present;
    present.reserve(other.rows.rows.size());
    for (const QVariantList& row : other.rows.rows)
        present.insert(matchKey(row, otherLayout, other.schema));
    QString text;
    for (const QVariantList& row : side.rows.rows)
        if (!present.contains(matchKey(row, layout, side.schema)))
            text += rowLine(member.cells, layout, row, side.schema);
    return text;
}

QString titleLine(const QString& word, const Side& from, const Side& to)
{
    return word + sideName(from) + QStringLiteral(" BUT NOT IN ") + sideName(to) + lineFeed;
}

// A side whose rows lack a field the member needs cannot be compared either.
Side checked(const Side& side, const Layout& layout)
{
    if (side.failed() || !layout.missing)
        return side;
    return Side{side.schema, side.label, {}, QStringLiteral("the result has no column ") + *layout.missing};
}

QString countLine(const QVariant& first, int firstWidth, const QVariant& second)
{
    return cell(first, firstWidth) + cell(second, 32) + lineFeed;
}

QString countTitle(const QString& word, const Side& side)
{
    return lineFeed + word + sideName(side) + lineFeed + lineFeed;
}

} // namespace

QString openingRule()
{
    return QString(157, QLatin1Char('='));
}

QString sectionRule()
{
    return QString(94, QLatin1Char('-'));
}

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    return value.toString();
}

QString cell(const QVariant& value, int width)
{
    return valueText(value).left(width).leftJustified(width, QLatin1Char(' '));
}

QString OwnerQuery::text() const
{
    return head + QStringLiteral(":owner") + tail;
}

int Rows::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString differenceBlock(const DiffMember& member, const Side& sourceSide, const Side& destSide)
{
    const Layout sourceLayout = layoutFor(member, sourceSide.rows);
    const Layout destLayout = layoutFor(member, destSide.rows);
    const Side source = checked(sourceSide, sourceLayout);
    const Side dest = checked(destSide, destLayout);

    QString block = openingRule() + lineFeed + lineFeed + titleLine(member.forwardTitle, source, dest) + lineFeed +
                    sectionRule() + lineFeed;
    if (source.failed() || dest.failed())
        return block + failureLines(source, dest) + sectionRule() + lineFeed;

    const QString headings = cellLine(member.cells, &Cell::heading) + cellLine(member.cells, &Cell::underline);
    block += headings;
    block += unmatchedRows(member, source, sourceLayout, dest, destLayout);
    block += sectionRule() + lineFeed + lineFeed + titleLine(member.reverseTitle, dest, source) + lineFeed +
             sectionRule() + lineFeed + headings;
    block += unmatchedRows(member, dest, destLayout, source, sourceLayout);
    return block;
}

QString objectCountBlock(const Side& source, const Side& dest)
{
    QString block = openingRule() + lineFeed;
    const QString word = QStringLiteral(" OBJECT COUNT IN ");
    for (const Side* side : {&source, &dest}) {
        block += countTitle(word, *side) + sectionRule() + lineFeed;
        const int cnt = side->rows.indexOf(QStringLiteral("CNT"));
        if (side->failed())
            block += failureLine(*side);
        else if (cnt < 0 || side->rows.rows.isEmpty())
            block += failureLine(Side{side->schema, side->label, {}, QStringLiteral("the count query gave no CNT")});
        else
            block += countLine(side->schema, 40, side->rows.rows.first().value(cnt));
        block += sectionRule() + lineFeed;
    }
    return block;
}

QString countByTypeBlock(const Side& source, const Side& dest)
{
    const QString word = QStringLiteral(" COUNT BY OBJECT TYPE IN ");
    QString block = openingRule() + lineFeed;
    for (const Side* side : {&source, &dest}) {
        block += countTitle(word, *side) + sectionRule() + lineFeed;
        const int type = side->rows.indexOf(QStringLiteral("object_type"));
        const int cnt = side->rows.indexOf(QStringLiteral("CNT"));
        if (side->failed())
            block += failureLine(*side);
        else if (type < 0 || cnt < 0)
            block += failureLine(Side{side->schema, side->label, {}, QStringLiteral("the count query gave no counts")});
        else
            for (const QVariantList& row : side->rows.rows)
                block += countLine(row.value(type), 32, row.value(cnt));
        block += (side == &source ? openingRule() : sectionRule()) + lineFeed;
    }
    return block;
}

} // namespace compare
