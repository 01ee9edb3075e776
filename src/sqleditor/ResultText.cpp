// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ResultText.h"

#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "sqleditor/StatementPrep.h"

#include <QLocale>

#include <array>

namespace sqleditor {

namespace {

// Turns query rows, plan rows and run times into text, and builds the SQL that produces a plan.
// The text output and the plan both go through fixedWidth, so columns line up without looking at
// the data first. The plan's two halves depend on each other: planText finds its fields by the
// names that the planQuery of explainStatements gives as column aliases. Nothing here keeps state
// or touches the server.
constexpr int textColumnWidth = 20;

// Pads or cuts to exactly `width` characters. The last argument turns the cutting on: with width
// 20, a 5-letter name gets 15 blanks and a 30-letter one loses its last 10 letters instead of
// pushing later columns out of line.
QString fixedWidth(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

struct PlanColumn {
    const char* name;
    int width;
};
// Order and widths of the plan line. The widths add up to 190, the line length the header
// promises, and the names have to match the aliases in planQuery.
constexpr std::array<PlanColumn, 8> planColumns{{{"parent_id", 20},
                                                 {"id", 20},
                                                 {"level", 20},
                                                 {"query_plan", 40},
                                                 {"object_name", 30},
                                                 {"cardinality", 20},
                                                 {"bytes", 20},
                                                 {"cost", 20}}};

} // namespace

QString textOutputCell(const QVariant& value)
{
    return fixedWidth(Module1::valueText(value), textColumnWidth);
}

QString textOutputHeader(const QList<db::FieldInfo>& fields)
{
    QString names;
    for (const db::FieldInfo& field : fields)
        names += fixedWidth(field.name, textColumnWidth);
    // Three fields, for example, give 60 characters of names, LF, 60 underscores, LF.
    return names + QLatin1Char('\n') + QString(fields.size() * textColumnWidth, QLatin1Char('_'))
        + QLatin1Char('\n');
}

QString textOutputRow(const db::Recordset& rs, qsizetype row)
{
    QString line;
    line.reserve(rs.fieldCount() * textColumnWidth + 1);
    for (int field = 0; field < rs.fieldCount(); ++field)
        line += textOutputCell(rs.value(row, field));
    return line + QLatin1Char('\n');
}

QString planText(const db::Recordset& plan)
{
    // Field positions are looked up once, while the header line is written, and then reused for
    // each row.
    std::array<int, planColumns.size()> fieldOf{};
    QString text;
    for (std::size_t i = 0; i < planColumns.size(); ++i) {
        fieldOf[i] = plan.fieldIndex(QLatin1String(planColumns[i].name));
        text += fixedWidth(QLatin1String(planColumns[i].name), planColumns[i].width);
    }
    text += QLatin1Char('\n');
    for (qsizetype row = 0; row < plan.rowCount(); ++row) {
        for (std::size_t i = 0; i < planColumns.size(); ++i) {
            // A negative index marks a field the plan lacks; its column is filled with blanks, so
            // the ones after it stay in place.
            const QString value = fieldOf[i] < 0 ? QString() : Module1::valueText(plan.value(row, fieldOf[i]));
            text += fixedWidth(value, planColumns[i].width);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString explainStatementId(const QDateTime& now)
{
    // The 17 digits run from year to millisecond and make an id of 20 characters with the prefix.
    return QStringLiteral("TVK") + now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

ExplainStatements explainStatements(const QString& statementId, const QString& statement)
{
    ExplainStatements s;
    s.statementId = statementId;
    s.deletePlan = QStringLiteral("DELETE FROM PLAN_TABLE WHERE statement_id = :id");
    // Both values go in with one arg() call, which does not scan inserted text again. With two
    // chained calls, a "%1" or "%2" inside the user's statement, as in LIKE '%1', could be taken
    // for a placeholder.
    s.explain = QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' FOR %2").arg(doubleQuotes(statementId), statement);
    // The inner SELECT narrows PLAN_TABLE to one statement id before CONNECT BY runs. Step ids
    // start again at 0 in each plan, so without it rows of other plans would be joined into this
    // tree.
    s.planQuery = QStringLiteral(
        "SELECT rtrim(substr(operation || ' ' || options || ' ' || optimizer, 1, 500)) query_plan, level, id, "
        "parent_id, nvl(object_name, ' ') object_name, nvl(to_char(cardinality), ' ') cardinality, "
        "nvl(to_char(bytes), ' ') bytes, nvl(to_char(cost), ' ') cost "
        "FROM (SELECT * FROM PLAN_TABLE WHERE statement_id = :id) "
        "START WITH id = 0 CONNECT BY PRIOR id = parent_id");
    return s;
}

QString elapsedText(qint64 milliseconds)
{
    if (milliseconds < 1000)
        return QString::number(milliseconds) + QStringLiteral(" msec");
    QLocale locale;
    // Without this option a run of 1234567 ms could show a group separator; with it the number
    // reads 1234.567, with the decimal sign of the locale. The 'g' format drops trailing zeros, so
    // 1000 ms gives "1 sec".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(milliseconds) / 1000.0, 'g', 12) + QStringLiteral(" sec");
}

} // namespace sqleditor
