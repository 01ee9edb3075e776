// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemaComparison.h"

#include "db/Command.h"
#include "db/Recordset.h"

#include <exception>

namespace compare {

Side readSide(const SideSource& source, const OwnerQuery& query)
{
    Side side{source.schema, source.label, {}, {}};
    if (!source.connection) {
        side.error = QStringLiteral("no connection chosen");
        return side;
    }
    try {
        db::Command command(source.connection);
        command.setCommandText(query.text());
        command.addParameter(QStringLiteral("owner"), db::DataType::VarChar, db::Direction::Input,
                             source.schema.size(), source.schema);
        const auto recordset = command.execute();
        recordset->fetchAll();
        for (const db::FieldInfo& field : recordset->fields())
            side.rows.fields << field.name;
        const int fieldCount = recordset->fieldCount();
        side.rows.rows.reserve(recordset->rowCount());
        for (qsizetype row = 0; row < recordset->rowCount(); ++row) {
            QVariantList values;
            values.reserve(fieldCount);
            for (int field = 0; field < fieldCount; ++field)
                values << recordset->value(row, field);
            side.rows.rows << values;
        }
    } catch (const db::Error& error) {
        // A Stop ends the whole comparison, which the window reports once.
        if (error.isCancelled())
            throw;
        side.error = error.description();
    } catch (const std::exception& error) {
        side.error = QString::fromLocal8Bit(error.what());
    }
    return side;
}

ReportBlock runReport(Report report, const SideSource& source, const SideSource& dest)
{
    Side sourceSide;
    Side destSide;
    if (isCountReport(report)) {
        const CountQueries& queries = countQueries(report);
        sourceSide = readSide(source, queries.source);
        destSide = readSide(dest, queries.dest);
    } else {
        const DiffMember& member = diffMember(report);
        sourceSide = readSide(source, member.sourceQuery);
        destSide = readSide(dest, member.destQuery);
    }
    const bool failed = sourceSide.failed() || destSide.failed();
    switch (report) {
    case Report::ObjectCount:
        return {objectCountBlock(sourceSide, destSide), failed};
    case Report::CountByType:
        return {countByTypeBlock(sourceSide, destSide), failed};
    default:
        return {differenceBlock(diffMember(report), sourceSide, destSide), failed};
    }
}

} // namespace compare
