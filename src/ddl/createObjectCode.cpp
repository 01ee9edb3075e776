// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "core/StartupSettings.h"
#include "createObject.h"

#include <QStringList>

using namespace ddl::detail;

namespace {

// Turns rows of Oracle's data dictionary into the statements that recreate views, stored code,
// triggers, packages, sequences, external tables, comments and grants. Each public method queries
// by owner and object name, passes the rows to a helper or lays them out itself, and leaves the
// result in str. When the main query finds no row, the column comment and grant methods set str to
// a single blank, while the others leave it as the caller passed it. Nothing is caught here, so a
// database error reaches the caller.
Module1::BindValues nameAndOwner(const QString& name, const QString& owner)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}};
}

// ALL_SOURCE holds one row per line of code, so the order by is what puts a unit back together.
// The type is bound too, because a package and its body share one name and owner.
const QString sourceQuery = QStringLiteral(
    "select text from sys.all_source where name = :name and owner = :owner and type = :type order by line");

// Returns the lines of one stored unit, or no rows when the dictionary shows none. The type has to
// be spelled as ALL_SOURCE spells it, in capitals and with the blank in "PACKAGE BODY".
std::unique_ptr<db::Recordset> sourceLines(const db::ConnectionPtr& conn, const QString& tabschema,
                                           const QString& tabName, const QString& type)
{
    auto binds = nameAndOwner(tabName, tabschema);
    // The query has a third placeholder beyond the two shared ones.
    binds.append({QStringLiteral("type"), type});
    return dictionary(conn, sourceQuery, binds);
}

// "CREATE OR REPLACE " and the stored lines as they are, LF made CR LF, then the "/" line
// that runs the unit in a script.
QString sourceText(const db::Recordset& lines)
{
    // Stored source begins at the kind of unit, as in "FUNCTION F RETURN NUMBER", so the words
    // before it have to be supplied.
    QString out = QStringLiteral("CREATE OR REPLACE ");
    // Nothing is put between rows, since the line ends come with the stored text.
    for (qsizetype row = 0; row < lines.rowCount(); ++row)
        out += withCrLf(text(lines, row, QStringLiteral("text")));
    return withSlash(out);
}

// Shared path of functions, procedures and types. It assigns str only when lines were found, so a
// missing unit leaves the caller's earlier text in place.
void storedCode(const QString& tabschema, const QString& tabName, QString& str, const db::ConnectionPtr& conn,
                const QString& type)
{
    const auto lines = sourceLines(conn, tabschema, tabName, type);
    if (lines->rowCount() > 0)
        str = sourceText(*lines);
}

// The view's name and its column list; an object view's columns are its type's attributes,
// so it names the type and takes no column list.
QString viewHead(const QString& tabName, const db::Recordset& view, const db::Recordset& cols)
{
    // A null field becomes one blank. The view_type test below trims it, so null and blank both
    // mean an ordinary view.
    const auto orBlank = [&view](const QString& field) {
        return isNull(view, 0, field) ? QStringLiteral(" ") : text(view, 0, field);
    };
    QString head = QStringLiteral("CREATE OR REPLACE VIEW  ") + sqlName(tabName);
    // A filled view_type marks an object view. With type owner HR, type T and oid_text ID, the
    // head ends in OF HR.T WITH OBJECT IDENTIFIER (ID), apart from what sqlName does to the names.
    const QString viewType = orBlank(QStringLiteral("view_type"));
    if (!trimBlanks(viewType).isEmpty())
        return head + QStringLiteral(" OF ") + sqlName(orBlank(QStringLiteral("view_type_owner"))) + u'.'
               + sqlName(viewType) + QStringLiteral(" WITH OBJECT IDENTIFIER (") + orBlank(QStringLiteral("oid_text"))
               + u')' + crlf;
    // Oracle pairs this list with the view's select list by position, so cols must arrive in
    // column_id order, as crViewStr reads it. Names A and B give two lines with a comma after the
    // first only.
    QStringList lines;
    for (qsizetype row = 0; row < cols.rowCount(); ++row)
        lines.append(QStringLiteral("   ") + sqlName(text(cols, row, QStringLiteral("column_name"))));
    // No blank line before AS: SQL*Plus would end the statement there.
    return head + crlf + u'(' + crlf + lines.join(u',' + crlf) + crlf + u')' + crlf;
}

// The sequence as its dictionary row describes it, restarting at the next number it would give.
QString sequenceText(const db::Recordset& seq)
{
    // Row 0 is read without a check, so the caller must have made sure that it exists.
    QString out = QStringLiteral("CREATE SEQUENCE ") + sqlName(text(seq, 0, QStringLiteral("SEQUENCE_NAME"))) + crlf;
    // With a cache, LAST_NUMBER lies past the numbers already set aside in memory, so the new
    // sequence may leave a gap.
    out += QStringLiteral(" START WITH ") + text(seq, 0, QStringLiteral("LAST_NUMBER")) + crlf;
    out += QStringLiteral(" INCREMENT BY ") + text(seq, 0, QStringLiteral("INCREMENT_BY")) + crlf;
    out += QStringLiteral(" MINVALUE ") + text(seq, 0, QStringLiteral("MIN_VALUE")) + crlf;
    out += QStringLiteral(" MAXVALUE ") + text(seq, 0, QStringLiteral("MAX_VALUE")) + crlf;
    // Oracle stores 0 for a sequence without a cache, but CACHE 0 is not valid syntax. Both 0 and
    // an empty value therefore become NOCACHE, while 20 gives CACHE 20.
    const QString cache = text(seq, 0, QStringLiteral("CACHE_SIZE"));
    out += (cache.isEmpty() || cache == u"0" ? QStringLiteral(" NOCACHE") : QStringLiteral(" CACHE ") + cache) + crlf;
    // Only Y turns the option on; an empty or different value falls back to NOCYCLE, which is also
    // Oracle's default. The ORDER flag works the same way.
    out += (text(seq, 0, QStringLiteral("CYCLE_FLAG")) == u"Y" ? QStringLiteral(" CYCLE") : QStringLiteral(" NOCYCLE"))
           + crlf;
    // No line break here, because the semicolon follows the last clause directly.
    out += text(seq, 0, QStringLiteral("ORDER_FLAG")) == u"Y" ? QStringLiteral(" ORDER") : QStringLiteral(" NOORDER");
    return out + u';';
}

// Fetches what columnType is given to work out a type. Defaults and nullability are not read, as
// the external table text writes neither.
const QString externalColumnQuery = QStringLiteral(
    "select column_name, data_type, data_length, data_precision, data_scale, char_used, char_length, "
    "data_type_owner from SYS.ALL_TAB_COLUMNS where table_name = :name and owner = :owner order by column_id");
// An external table can read several files, and each is a row here.
const QString externalLocationQuery = QStringLiteral(
    "select directory_name, location from sys.all_external_locations where table_name = :name and owner = :owner");

// Writes the type without inner blanks: the word VARCHAR2 with the arguments 20 gives
// VARCHAR2(20). Without arguments the word stands alone, since an empty pair of parentheses would
// not parse.
QString columnTypeText(const db::Recordset& cols, qsizetype row, const QString& owner)
{
    const ColumnType type = columnType(cols, row, owner);
    return type.arguments.isEmpty() ? type.word : type.word + u'(' + type.arguments + u')';
}

// Follows the order of Oracle's grammar: the columns, then the type, default directory, access
// parameters and locations inside the ORGANIZATION EXTERNAL parentheses, and the reject limit
// after them. ext must hold a row, while cols and locations are simply walked.
QString externalTableText(const db::Recordset& ext, const db::Recordset& cols, const db::Recordset& locations,
                          const QString& owner)
{
    QString out = QStringLiteral("CREATE TABLE ") + sqlName(text(ext, 0, QStringLiteral("TABLE_NAME"))) + crlf
                  + QStringLiteral("(") + crlf;
    for (qsizetype row = 0; row < cols.rowCount(); ++row) {
        out += QStringLiteral("   ") + sqlName(text(cols, row, QStringLiteral("column_name"))) + u'\t'
               + columnTypeText(cols, row, owner);
        // The last column takes no comma: of three columns, rows 0 and 1 get one and row 2 does
        // not.
        if (row + 1 < cols.rowCount())
            out += u',';
        out += crlf;
    }
    // The first parenthesis closes the column list. The second opens the external clause and stays
    // open until after LOCATION.
    out += QStringLiteral(")") + crlf + QStringLiteral("ORGANIZATION EXTERNAL") + crlf + QStringLiteral("(") + crlf;
    out += QStringLiteral("  TYPE ") + text(ext, 0, QStringLiteral("TYPE_NAME")) + crlf;
    out += QStringLiteral("  DEFAULT DIRECTORY ") + sqlName(text(ext, 0, QStringLiteral("DEFAULT_DIRECTORY_NAME"))) + crlf;
    // The clause is optional in Oracle, so a null value drops it whole. The parameters go in
    // unquoted, as they are written in the access driver's own language and are not a string
    // literal.
    if (!isNull(ext, 0, QStringLiteral("ACCESS_PARAMETERS")))
        out += QStringLiteral("  ACCESS PARAMETERS") + crlf + QStringLiteral("  (")
               + withCrLf(text(ext, 0, QStringLiteral("ACCESS_PARAMETERS"))) + u')' + crlf;
    // Each file becomes a directory and a quoted name, such as DATA_DIR:'a.csv'. The directory is
    // an identifier and goes through sqlName, but the file name sits inside a literal and goes
    // through quoteLiteralBody.
    QStringList places;
    for (qsizetype row = 0; row < locations.rowCount(); ++row)
        places.append(sqlName(text(locations, row, QStringLiteral("directory_name"))) + QStringLiteral(":'")
                      + quoteLiteralBody(text(locations, row, QStringLiteral("location"))) + u'\'');
    out += QStringLiteral("  LOCATION (") + places.join(QStringLiteral(", ")) + u')' + crlf + u')' + crlf;
    // The dictionary keeps the limit as text, either a number or UNLIMITED, and both can be
    // written as they stand.
    out += QStringLiteral("REJECT LIMIT ") + text(ext, 0, QStringLiteral("REJECT_LIMIT"));
    return out + u';';
}

} // namespace

void createObject::crViewStr(const QString& tabschema, const QString& tabName, QString& str,
                             const db::ConnectionPtr& dbdatabase) const
{
    const auto binds = nameAndOwner(tabName, tabschema);
    // The stored view text is only the query, so column names given in the original CREATE VIEW
    // are not in it. They are read here for the head to list.
    const auto cols = dictionary(dbdatabase,
                                 QStringLiteral("select column_name from SYS.ALL_TAB_COLUMNS where table_name = :name "
                                                "and owner = :owner order by column_id"),
                                 binds);
    const auto view = dictionary(dbdatabase,
                                 QStringLiteral("select text, oid_text, view_type_owner, view_type from ALL_VIEWS "
                                                "where view_name = :name and owner = :owner"),
                                 binds);
    // The view's own row decides whether there is anything to write, and viewHead reads row 0 of
    // it.
    if (view->rowCount() == 0)
        return;
    str = viewHead(tabName, *view, *cols) + QStringLiteral("AS ") + crlf + text(*view, 0, QStringLiteral("text"))
          + u';';
}

void createObject::crFunctionStr(const QString& tabschema, const QString& tabName, QString& str,
                                 const db::ConnectionPtr& dbdatabase) const
{
    storedCode(tabschema, tabName, str, dbdatabase, QStringLiteral("FUNCTION"));
}

void createObject::crProcedureStr(const QString& tabschema, const QString& tabName, QString& str,
                                  const db::ConnectionPtr& dbdatabase) const
{
    storedCode(tabschema, tabName, str, dbdatabase, QStringLiteral("PROCEDURE"));
}

// ALL_TRIGGERS keeps the header, the condition and the body in separate fields, and this method
// joins them again in that order. The body goes through withSlash, since it is PL/SQL and its
// inner semicolons do not end the statement.
void createObject::crTriggerStr(const QString& tabschema, const QString& tabName, QString& str,
                                const db::ConnectionPtr& dbdatabase) const
{
    const auto trigger = dictionary(dbdatabase,
                                    QStringLiteral("select trigger_body text, when_clause, description "
                                                   "from SYS.ALL_TRIGGERS where trigger_name = :name and owner = :owner"),
                                    nameAndOwner(tabName, tabschema));
    if (trigger->rowCount() == 0)
        return;
    const QString body = withCrLf(text(*trigger, 0, QStringLiteral("text")));
    const QString when = text(*trigger, 0, QStringLiteral("when_clause"));
    // The parentheses are supplied here, so a clause new.id > 0 becomes WHEN (new.id > 0). An
    // empty clause drops the whole part, because WHEN () would not parse.
    const QString whenPart = when.isEmpty() ? QString() : QStringLiteral(" WHEN (") + when + QStringLiteral(") ") + crlf;
    // The description already starts with the trigger's name, followed by its timing, event and
    // table, so tabName is used only to find the row.
    str = QStringLiteral("CREATE OR REPLACE TRIGGER ") + crlf + u' ' + text(*trigger, 0, QStringLiteral("description"))
          + u' ' + whenPart + u' ' + withSlash(body);
}

// Writes the specification first and the body after it, because a body cannot compile without its
// specification. Each part has its own CREATE OR REPLACE and its own "/" line, so a script runs
// them as two statements.
void createObject::crPackageStr(const QString& tabschema, const QString& tabName, QString& str,
                                const db::ConnectionPtr& dbdatabase) const
{
    const auto packageHead = sourceLines(dbdatabase, tabschema, tabName, QStringLiteral("PACKAGE"));
    const auto body = sourceLines(dbdatabase, tabschema, tabName, QStringLiteral("PACKAGE BODY"));
    // Without a specification nothing is written, even if body lines were found.
    if (packageHead->rowCount() == 0)
        return;
    QString out = sourceText(*packageHead) + crlf + crlf;
    // A package may have no body, for example when it only declares constants; the text then ends
    // after the specification and two line breaks.
    if (body->rowCount() > 0)
        out += sourceText(*body);
    str = out;
}

void createObject::crTypeStr(const QString& tabschema, const QString& tabName, QString& str,
                             const db::ConnectionPtr& dbdatabase) const
{
    storedCode(tabschema, tabName, str, dbdatabase, QStringLiteral("TYPE"));
}

void createObject::crSequenceStr(const QString& tabschema, const QString& tabName, QString& str,
                                 const db::ConnectionPtr& dbdatabase) const
{
    // This dictionary view calls its owner column sequence_owner, but the placeholder is still
    // :owner, so the shared bind pairs fit.
    const auto seq = dictionary(dbdatabase,
                                QStringLiteral("select * from sys.all_sequences where sequence_name = :name "
                                               "and sequence_owner = :owner"),
                                nameAndOwner(tabName, tabschema));
    if (seq->rowCount() > 0)
        str = sequenceText(*seq);
}

void createObject::crExtTabStr(const QString& tabschema, const QString& tabName, QString& str,
                               const db::ConnectionPtr& dbdatabase) const
{
    const auto binds = nameAndOwner(tabName, tabschema);
    const auto ext = dictionary(
        dbdatabase, QStringLiteral("select * from sys.all_external_tables where table_name = :name and owner = :owner"),
        binds);
    // An ordinary table has no row here, so str stays as it is and the two further queries are not
    // run.
    if (ext->rowCount() == 0)
        return;
    const auto cols = dictionary(dbdatabase, externalColumnQuery, binds);
    const auto locations = dictionary(dbdatabase, externalLocationQuery, binds);
    str = externalTableText(*ext, *cols, *locations, tabschema);
}

void createObject::crTableComment(const QString& tabschema, const QString& tabName, QString& str,
                                  const db::ConnectionPtr& dbdatabase) const
{
    const auto comment = dictionary(dbdatabase,
                                    QStringLiteral("select comments, table_type from sys.all_tab_comments "
                                                   "where owner = :owner and table_name = :name"),
                                    nameAndOwner(tabName, tabschema));
    if (comment->rowCount() == 0)
        return;
    // There is no COMMENT ON VIEW: a view's comment is a table comment, named with its owner.
    const bool view = text(*comment, 0, QStringLiteral("table_type")) == u"VIEW";
    // Table EMP gives Comment on TABLE  EMP is '...'; while view V of HR gives Comment on TABLE
    // HR.V is '...'; with the comment text passed through quoteLiteralBody because it stands
    // inside quotes.
    str = QStringLiteral("Comment on ") + (view ? QStringLiteral("TABLE") : text(*comment, 0, QStringLiteral("table_type")))
          + QStringLiteral("  ") + (view ? sqlName(tabschema) + u'.' + sqlName(tabName) : sqlName(tabName))
          + QStringLiteral(" is '") + quoteLiteralBody(text(*comment, 0, QStringLiteral("comments")))
          + QStringLiteral("';");
}

void createObject::crTableColComment(const QString& tabschema, const QString& tabName, QString& str,
                                     const db::ConnectionPtr& dbdatabase) const
{
    const auto comments = dictionary(dbdatabase,
                                     QStringLiteral("select comments, column_name from sys.all_col_comments "
                                                    "where owner = :owner and table_name = :name"),
                                     nameAndOwner(tabName, tabschema));
    if (comments->rowCount() == 0) {
        str = QStringLiteral(" ");
        return;
    }
    // The loop appends, so text left from an earlier call has to go first.
    str.clear();
    // COMMENT ON COLUMN takes one column at a time, so each row becomes a statement of its own.
    // The leading line feed separates them and also makes the whole text start with an empty line.
    for (qsizetype row = 0; row < comments->rowCount(); ++row)
        str += QStringLiteral("\nComment on Column ") + sqlName(tabName) + u'.'
               + sqlName(text(*comments, row, QStringLiteral("column_name")))
               + QStringLiteral(" is '") + quoteLiteralBody(text(*comments, row, QStringLiteral("comments")))
               + QStringLiteral("';");
}

void createObject::crTableGrant(const QString& tabschema, const QString& tabName, QString& str,
                                const db::ConnectionPtr& dbdatabase) const
{
    // The DBA view covers the grants of the whole database but needs extra rights; the ALL view
    // shows what the current user may see. They name the owner column differently, owner against
    // table_schema, and the same placeholders let one bind list serve both.
    const QString sql = Module1::settings.dba != 0
                            ? QStringLiteral("select privilege, table_name, grantee, grantable from dba_tab_privs "
                                             "where owner = :owner and table_name = :name")
                            : QStringLiteral("select privilege, table_name, grantee, grantable from all_tab_privs "
                                             "where table_schema = :owner and table_name = :name");
    const auto grants = dictionary(dbdatabase, sql, nameAndOwner(tabName, tabschema));
    if (grants->rowCount() == 0) {
        str = QStringLiteral(" ");
        return;
    }
    str.clear();
    // One statement per row: SELECT on EMP for SCOTT with grantable YES gives Grant SELECT ON EMP
    // to SCOTT WITH GRANT OPTION; and any other grantable value drops the option.
    for (qsizetype row = 0; row < grants->rowCount(); ++row) {
        // PUBLIC is a keyword here and not a user, so it is written bare instead of going through
        // sqlName.
        const QString grantee = text(*grants, row, QStringLiteral("grantee"));
        str += QStringLiteral("\nGrant ") + text(*grants, row, QStringLiteral("privilege")) + QStringLiteral(" ON ")
               + sqlName(tabName) + QStringLiteral(" to ") + (grantee == u"PUBLIC" ? grantee : sqlName(grantee))
               + (text(*grants, row, QStringLiteral("grantable")) == u"YES" ? QStringLiteral(" WITH GRANT OPTION")
                                                                             : QString())
               + u';';
    }
}
