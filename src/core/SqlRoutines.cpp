// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlRoutines.h"

#include "FillRoutines.h"
#include "ErrorText.h"
#include "ObjectRoutines.h"
#include "PendingWork.h"
#include "StartupSettings.h"

#include "db/SqlLexer.h"

#include "widgets/ListView.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace Module1 {

using Module1::showError;

namespace {

// Column list of a table, by owner and name (binds :table_name, :owner).
const QString dbaColumnsSql = QStringLiteral(
    "SELECT column_name, data_type from SYS.DBA_TAB_COLUMNS where table_name = :table_name and owner = :owner "
    "order by column_id asc");
// Same columns, binds and order as dbaColumnsSql, so getSelectList can run either one with the
// same code. The ALL_ view lists only tables the session's user may access and needs no DBA
// rights.
const QString allColumnsSql = QStringLiteral(
    "SELECT column_name, data_type from SYS.ALL_TAB_COLUMNS where table_name = :table_name and owner = :owner "
    "order by column_id asc");

// The text of the db::Error that requireOpen throws for a null connection.
const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");

// Types the data grids show as they are; TIMESTAMP columns are turned into text.
const QStringList plainTypes = {
    QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("NUMBER"), QStringLiteral("DATE"),
    QStringLiteral("REAL"),     QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"), QStringLiteral("LONG"),
    QStringLiteral("INTEGER"),  QStringLiteral("CLOB"),
};

// Tests the ASCII range by hand because QChar::isUpper also accepts letters such as É, which
// quoteIdentifier has to put in quotes.
bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

} // namespace

bool isReservedWord(const QString& name)
{
    // Built once, on the first call. The lookup is case-sensitive, so "date" is not found while
    // "DATE" is.
    static const QSet<QString> words = [] {
        const char* const list[] = {
            "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
            "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT",
            "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM",
            "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT",
            "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL",
            "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON",
            "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES", "PUBLIC", "RAW", "RENAME",
            "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE",
            "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION",
            "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE",
            "WITH"};
        QSet<QString> set;
        for (const char* word : list)
            set.insert(QLatin1String(word));
        return set;
    }();
    return words.contains(name);
}

namespace {

// An identifier the server reads without quotes, in any case.
bool isUnquotedIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return pattern.match(name).hasMatch();
}

// Tests only that the pointer is set, and hands the same reference back.
const db::ConnectionPtr& requireOpen(const db::ConnectionPtr& conn)
{
    if (!conn)
        throw db::Error(closedMessage);
    return conn;
}

// The alias of a TIMESTAMP column shown as text; quoted only where the server needs it.
QString timestampAlias(const QString& columnName)
{
    // 27 characters plus the 3 of "_TS" make at most 30, the identifier limit of older Oracle
    // servers. The trim matters when the cut falls just after a blank inside a quoted name.
    const QString alias = columnName.left(27).trimmed() + QStringLiteral("_TS");
    return isUnquotedIdentifier(alias) ? alias : quoteIdentifier(alias);
}

// --- package outline

const QString outlineConditionsTemplate = QStringLiteral(" where owner = :owner  ") + QStringLiteral(" and name = :name  ")
    + QStringLiteral("%1") + QStringLiteral(" and type = :type  ");
// Tabs are removed and leading blanks trimmed before the first 9 characters are compared in upper
// case, so an indented "procedure" in any case matches. Nothing checks what follows the word, so a
// line starting with "procedure_count" passes too; popPackageOutline drops such rows.
const QString procedureTest = QStringLiteral(" and upper(substr(ltrim(replace(text,chr(9),'')),1,9)) = 'PROCEDURE'  ");
const QString functionTest = QStringLiteral(" and upper(substr(ltrim(replace(text,chr(9),'')),1,8)) = 'FUNCTION'  ");

// Declaration lines of a unit's procedures and functions: name candidate, line, kind.
QString packageOutlineSql()
{
    // The template's %1 takes the keyword test. The binds :owner, :name and :type stay in the text
    // and so occur in all four branches of the query.
    const QString procedureConditions = outlineConditionsTemplate.arg(procedureTest);
    const QString functionConditions = outlineConditionsTemplate.arg(functionTest);
    // Position 10 is the first after the 9 letters of PROCEDURE. For "PROCEDURE add_row(p_id
    // number)" the trimmed rest is "add_row(p_id number)", its parenthesis is at 8, and the first
    // 7 characters give "add_row".
    const QString proceduresWithParentheses =
        QStringLiteral("select replace(trim(substr(trim(substr(text,10)),1 , instr(trim(substr(text,10)),'(' )-1)),"
                       "chr(10),'') text, line, typ ")
        + QStringLiteral(" from ( ") + QStringLiteral(" select trim(text) text, line, 'PROCEDURE' typ from all_source ")
        + procedureConditions + QStringLiteral(" )  ") + QStringLiteral(" where instr(trim(substr(text,10)),'(' ) > 0  ");
    // Takes the whole rest of a line that has no parenthesis after the keyword: "procedure
    // refresh;" gives "refresh;", and memberName removes the semicolon later. The outer test for
    // no parenthesis keeps this branch apart from the one above.
    const QString proceduresWithout =
        QStringLiteral(" select text, line, typ from  ") + QStringLiteral(" (  ")
        + QStringLiteral(" select replace(trim(substr(trim(text),10)),chr(10),'') text, line, 'PROCEDURE' typ from "
                         "all_source  ")
        + procedureConditions + QStringLiteral(" )  ") + QStringLiteral(" where instr(text,'(' ) = 0  ");
    // As for procedures, but cut from position 9, since FUNCTION has 8 letters: "FUNCTION total(x
    // number)" gives "total".
    const QString functionsWithParentheses =
        QStringLiteral(" select replace(trim(substr(trim(substr(text,9)),1 , instr(trim(substr(text,9)),'(' )-1)),"
                       "chr(10),'') text, line,typ  ")
        + QStringLiteral(" from (  ")
        + QStringLiteral(" select trim(replace(text,chr(9),'')) text, line, 'FUNCTION' typ from all_source  ")
        + functionConditions + QStringLiteral(" )  ") + QStringLiteral(" where instr(trim(substr(text,9)),'(' ) > 0  ");
    // The return clause is still in the text here: "function today return date;" yields "today
    // return date;", which memberName cuts to "today".
    const QString functionsWithout =
        QStringLiteral(" select text, line, typ from  ") + QStringLiteral(" (  ")
        + QStringLiteral(" select replace(trim(substr(trim(replace(text,chr(9),'')),9)),chr(10),'') text, line, "
                         "'FUNCTION' typ from all_source  ")
        + functionConditions + QStringLiteral(" )  ") + QStringLiteral(" where instr(text,'(' ) = 0  ");
    const QString unionSeparator = QStringLiteral(" Union  ");
    // The outer select lets the order by cover all four branches, so the outline follows the
    // source. The column order text, line, typ is what popPackageOutline reads by position 0, 1
    // and 2.
    return QStringLiteral("select * from (") + proceduresWithParentheses + unionSeparator + proceduresWithout
        + unionSeparator + functionsWithParentheses + unionSeparator + functionsWithout
        + QStringLiteral(") order by line asc ");
}

// The member name of an outline row: no ";" or tabs, up to the first blank.
QString memberName(const QString& candidate)
{
    QString name = candidate;
    // Semicolons go before the search for a blank, so "refresh; -- note" ends up as "refresh".
    name.remove(QLatin1Char(';')).remove(QLatin1Char('\t'));
    name = name.trimmed();
    const qsizetype blank = name.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return blank < 0 ? name : name.left(blank);
}

// --- helpers for stripTrailingSemicolon

// A PL/SQL block or stored unit. Its final ";" belongs to it, whether the unit ends with END
// or, as a call spec, a library or an AGGREGATE / PIPELINED USING function, with another clause.
bool isPlsqlUnit(const QString& statement)
{
    // Kinds not listed here, such as a view or a table, are plain SQL to stripTrailingSemicolon
    // and lose their final semicolon.
    static const QStringList units = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                      QStringLiteral("PACKAGE"),   QStringLiteral("TRIGGER"),
                                      QStringLiteral("TYPE"),      QStringLiteral("LIBRARY")};
    return db::startsAnonymousBlock(statement) || units.contains(db::createdKind(statement));
}

// Where the statement ends when what follows it is only blanks, comments, ";" and a "/" line
// (the SQL*Plus run command); whether a ";" or "/" was among them.
struct StatementEnd {
    // The offset just past the last character kept, so sql.left(end) is the statement.
    qsizetype end = 0;
    bool terminated = false;
};

// Tells a run slash from a division sign by walking back to the line break or the start of the
// text: the slash in "a /" fails on the "a", one that is alone on its line or only indented
// passes.
bool onlyBlanksBefore(const QString& sql, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'); --i)
        if (sql[i] != QLatin1Char(' ') && sql[i] != QLatin1Char('\t'))
            return false;
    return true;
}

// Walks the lexer's spans from the last to the first and moves the end back over everything that
// may trail a statement. Working on spans keeps a ";" or "/" inside a literal, quoted name or
// comment from counting as a terminator.
StatementEnd statementEnd(const QString& sql)
{
    const std::vector<db::SqlSpan> spans = db::SqlLexer::spans(sql);
    // Starts at the full length, so text that ends in a literal or in ordinary code comes back
    // whole and unterminated.
    StatementEnd result{sql.size(), false};
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        if (span->kind == db::SqlSpan::Kind::LineComment || span->kind == db::SqlSpan::Kind::BlockComment) {
            // A trailing comment is dropped from the statement but does not count as a terminator.
            result.end = span->start;
            continue;
        }
        if (span->kind != db::SqlSpan::Kind::Code)
            return result;
        // For "select 1 from dual;" followed by a "/" line and a last line break, 22 characters in
        // all, the end moves from 22 down to 18 and the scan stops at the "l" of dual. A semicolon
        // does not stop it, so several terminators in a row all go.
        for (qsizetype i = span->end() - 1; i >= span->start; --i) {
            const QChar c = sql[i];
            const bool runSlash = c == QLatin1Char('/') && onlyBlanksBefore(sql, i);
            if (c == QLatin1Char(';') || runSlash)
                result.terminated = true;
            else if (!c.isSpace())
                return result;
            result.end = i;
        }
    }
    return result;
}

} // namespace

QString getSelectList(const QString& owner, const QString& tableName, const db::ConnectionPtr& conn)
{
    // Both queries return the name in column 0 and the type in column 1, already in column order.
    const auto rs = openQuery(settings.dba != 0 ? dbaColumnsSql : allColumnsSql, conn,
                              {{QStringLiteral("table_name"), tableName}, {QStringLiteral("owner"), owner}});
    QString list;
    for (qsizetype r = 0; r < rs->rowCount(); ++r) {
        const QString name = valueText(rs->value(r, 0));
        const QString type = valueText(rs->value(r, 1));
        // The whole type name must match, so "TIMESTAMP(6)" falls through to the test below.
        if (plainTypes.contains(type)) {
            list += quoteIdentifier(name) + QLatin1Char(',');
            continue;
        }
        const qsizetype timestamp = type.indexOf(QStringLiteral("TIMESTAMP"));
        // Types in neither group, such as BLOB, are left out of the list. A column CHANGED of type
        // TIMESTAMP(6) becomes to_char( CHANGED,'DD-MON-YYYY hh24:mi:ssxff') CHANGED_TS.
        if (timestamp >= 0 && timestamp < 9) {
            list += QStringLiteral(" to_char( ") + quoteIdentifier(name) + QLatin1Char(',') + timestampTextFormat(type)
                + QStringLiteral(") ") + timestampAlias(name) + QStringLiteral(" ,");
        }
    }
    if (list.trimmed().isEmpty())
        return {};
    // Each entry above ends with a comma, so one character off the end is enough.
    list.chop(1);
    return list;
}

QString timestampTextFormat(const QString& dataType)
{
    // "TIMESTAMP(6) WITH TIME ZONE" gets the TZR format. "TIMESTAMP(6) WITH LOCAL TIME ZONE" gets
    // the one without, as Oracle shows such values in the session's own time zone.
    const bool zoned = dataType.endsWith(QLatin1String(" WITH TIME ZONE")) && !dataType.contains(QLatin1String("LOCAL"));
    return zoned ? QStringLiteral("'DD-MON-YYYY hh24:mi:ssxff TZR'") : QStringLiteral("'DD-MON-YYYY hh24:mi:ssxff'");
}

QString quoteIdentifier(const QString& name)
{
    // The empty test must come first because name[0] needs a character. EMP_1 passes, while emp,
    // 1EMP and DATE go on to be quoted.
    const bool plain = !name.isEmpty() && isAsciiUpper(name[0])
        && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
               return isAsciiUpper(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
                   || c == QLatin1Char('$') || c == QLatin1Char('#');
           })
        && !isReservedWord(name);
    if (plain)
        return name;
    QString quoted = name;
    // Doubling keeps an embedded quote from ending the identifier: A"B becomes "A""B".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString sequenceNoMaximum(int serverMajorVersion)
{
    // Returned as text because 27 or 28 digits do not fit a 64-bit integer.
    return QString(serverMajorVersion >= 12 ? 28 : 27, u'9');
}

QString compileErrorLine(const QString& line, const QString& position, const QString& text)
{
    return QStringLiteral("Line ") + line + QStringLiteral("  Column  ") + position + QStringLiteral(" Error:  ") + text
        + QLatin1Char('\n');
}

// Closing the question ends the method, No skips the compilation but still lists the unit's
// current errors, and Yes compiles first and then lists them.
void recompileObject(const QString& objectType, const QString& objectName, const QString& owner,
                     const db::ConnectionPtr& conn, QWidget* parent)
{
    try {
        // Checked before the question, so a missing connection is reported without asking the user
        // anything.
        requireOpen(conn);
        const auto answer = platform::ui::msgBox(
            parent, QStringLiteral("Recompile ") + objectType + QStringLiteral("  ") + owner + QLatin1Char('.') + objectName
                + QLatin1Char('?'),
            platform::ui::Buttons::YesNo, platform::ui::Icon::Question);
        if (answer == platform::ui::Answer::Closed)
            return;
        // A qualified name counts from its first dot on.
        const QString name = objectName.contains(QLatin1Char('.')) ? objectName.section(QLatin1Char('.'), 1) : objectName;
        if (answer == platform::ui::Answer::Yes) {
            // ALTER is DDL and commits the session's open transaction in Oracle, so pending work
            // is settled first. A refusal here also skips the error list.
            if (!confirmPendingWork(conn, QStringLiteral("compiling ") + owner + QLatin1Char('.') + name, parent))
                return;
            // Owner and name are quoted separately; quoting them as one string would make the dot
            // part of a single identifier.
            conn->execute(QStringLiteral("ALTER ") + objectType + QStringLiteral("  ") + quoteIdentifier(owner)
                          + QLatin1Char('.') + quoteIdentifier(name) + QStringLiteral("  COMPILE"));
        }
        const QString errors = unitErrorLines(conn, owner, name, objectType, QString(), settings.dba != 0);
        if (!errors.isEmpty())
            platform::ui::msgBox(parent, errors);
    } catch (const std::exception& e) {
        showError(parent, e);
    }
}

// Copies every span except line comments, relying on the lexer to tell a real "--" from one inside
// a literal, quoted name or block comment.
QString stripLineComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    db::SqlLexer lexer(sql);
    db::SqlSpan span;
    bool afterComment = false;
    while (lexer.next(span)) {
        if (span.kind == db::SqlSpan::Kind::LineComment) {
            // Remembered until the next kept span, whose leading CR LF is the break that ended the
            // comment.
            afterComment = true;
            continue;
        }
        QStringView text = QStringView(sql).sliced(span.start, span.length);
        // After a CR LF only the LF stays.
        if (afterComment && text.startsWith(u"\r\n"))
            text = text.sliced(1);
        out += text;
        afterComment = false;
    }
    return out;
}

QString stripTrailingSemicolon(const QString& sql)
{
    // The semicolon is cut off even where it belongs to the unit and is put back below, so blanks,
    // comments and a "/" line after it go in the same step.
    const StatementEnd end = statementEnd(sql);
    if (!end.terminated)
        return sql;
    const QString statement = sql.left(end.end);
    // A block "BEGIN x; END;" with a "/" line is cut to "BEGIN x; END" and gets its semicolon
    // back. One closed by the "/" alone gets a semicolon as well.
    return isPlsqlUnit(statement) ? statement + QLatin1Char(';') : statement;
}

bool sqlPlusEndsEarly(QStringView statement)
{
    // A literal broken over two lines as 'a; and b' makes this true, while 'a;b' on one line does
    // not. Trimming each line also removes the CR of a CR LF break.
    for (const QStringView line : statement.trimmed().split(u'\n')) {
        if (line.trimmed().endsWith(u';'))
            return true;
    }
    return false;
}

QString sqlPlusSetLine(QLatin1String name, QLatin1String value)
{
    return QStringLiteral("SET %1 %2").arg(name, value);
}

// With plainAmpersands the text stands between SET DEFINE OFF and SET DEFINE ON. The closing value
// is the fixed `after`, not whatever the session had before.
QString sqlPlusWrapped(const QString& text, const SqlPlusSetting& setting)
{
    const QString crlf = QStringLiteral("\r\n");
    return sqlPlusSetLine(setting.name, setting.during) + crlf + text + crlf
        + sqlPlusSetLine(setting.name, setting.after);
}

void popPackageOutline(const QString& unitName, const QString& owner, const db::ConnectionPtr& conn,
                       widgets::ListView& listView, const QString& sourceType, int procedureImage, int functionImage)
{
    constexpr int outlineColumnTwips = 2100;
    try {
        // Cleared before the query runs, so a failure leaves an empty list instead of the members
        // of the unit shown before.
        listView.clearItems();
        listView.clearColumnHeaders();
        const auto rs = openQuery(packageOutlineSql(), conn,
                                  {{QStringLiteral("owner"), owner},
                                   {QStringLiteral("name"), unitName},
                                   {QStringLiteral("type"), sourceType}});
        listView.addColumnHeader(QStringLiteral("Procs/Funcs"), outlineColumnTwips);
        for (qsizetype r = 0; r < rs->rowCount(); ++r) {
            const QString name = memberName(valueText(rs->value(r, 0)));
            // Such rows are not declarations: a line "procedure_count number;" passes the query's
            // keyword test and yields "_count". An unquoted Oracle name cannot start with an
            // underscore, so no ordinary member is lost.
            if (name.startsWith(QLatin1Char('_')))
                continue;
            // The kind is the constant each branch of the outline query selects, not text from the
            // source, so an exact comparison is enough.
            const bool procedure = valueText(rs->value(r, 2)) == QStringLiteral("PROCEDURE");
            QTreeWidgetItem* item = listView.addItem(name.toUpper() + QLatin1Char('(') + valueText(rs->value(r, 1))
                                                     + QLatin1Char(')'));
            listView.setItemSmallIcon(item, procedure ? procedureImage : functionImage);
        }
    } catch (const std::exception& e) {
        showError(&listView, e);
    }
}

} // namespace Module1
