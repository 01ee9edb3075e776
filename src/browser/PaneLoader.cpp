// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneLoader.h"

#include "BrowserFill.h"
#include "DdlGenerator.h"
#include "DetailPanes.h"
#include "Form1.h"
#include "SynonymTarget.h"
#include "TableDataViewer.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/formatClass.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/RecordsetChart.h"
#include "widgets/WaitCursor.h"

#include <QTableView>
#include <QTextEdit>

#include <Qsci/qscilexer.h>

namespace browser {

namespace {

// Turns a value into a complete SQL string literal, outer quotes included, so callers put the
// result into a statement without quotes of their own. It serves the statements handed to grid(),
// which has no parameter for bind values.
QString lit(const QString& value)
{
    return QLatin1Char('\'') + sqlLiteralText(value) + QLatin1Char('\'');
}

// Picks one of two view names by the dba setting: any non-zero value selects the second. The
// chosen name goes into one shared statement text, so both views must offer the columns that the
// statement names.
QString dictionary(const char* allView, const char* dbaView)
{
    return QLatin1String(Module1::settings.dba != 0 ? dbaView : allView);
}

} // namespace

// Lists a tablespace's files with sizes in units of 1,000,000 bytes. The outer join keeps a file
// without free-space rows, and nvl then counts it as fully used. For a file that can extend, the
// ceiling is the larger of maxbytes and bytes: with 100,000,000 bytes, 40,000,000 of them free,
// and a limit of 400,000,000, it shows 60 used, 340 still available and 85 percent free. Without
// autoextend the same file shows 40 and 40. The nullif keeps a zero ceiling from dividing by zero.
// The caller must bind :tablespace.
QString tablespaceFilesSql()
{
    // Temp files are numbered apart from data files: each kind is matched with its own free
    // space, and the file views give each file's own extension limit.
    return QStringLiteral(
        "select substr(d.tablespace_name,1,15) Table_Space, d.file_id File_ID, "
        "round(d.max_bytes/1000000,3) MAX_File_Size_MB, "
        "round(d.bytes/1000000,3) Current_File_Size_MB, "
        "round(decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0))/1000000,3) Used_MB, "
        "round((d.max_bytes-decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0)))/1000000,3) Max_Free_Bytes_MB, "
        "trunc((d.max_bytes-decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0)))/nullif(d.max_bytes,0),2)*100 "
        "Percent_Free, "
        "decode(d.autoextensible,'YES','Yes','No') Auto_Extend, substr(d.file_name,1,55) File_Name "
        "from (select 'DATA' kind, file_id, bytes, decode(autoextensible,'YES',greatest(maxbytes,bytes),bytes) "
        "max_bytes, autoextensible, file_name, tablespace_name from sys.dba_data_files "
        "union all select 'TEMP' kind, file_id, bytes, decode(autoextensible,'YES',greatest(maxbytes,bytes),bytes) "
        "max_bytes, autoextensible, file_name, tablespace_name from sys.dba_temp_files) d, "
        "(select 'DATA' kind, file_id, sum(bytes) freebytes from sys.dba_free_space group by file_id "
        "union all select 'TEMP' kind, file_id, sum(bytes_free) freebytes from v$temp_space_header group by file_id) f "
        "where d.kind = f.kind(+) and d.file_id = f.file_id(+) and d.tablespace_name = :tablespace "
        "order by d.kind, d.file_id");
}

// Joins the unit's stored lines in line order and adds no separators, so line breaks appear only
// where the stored text has them. A unit without rows gives an empty string, which unitSourceText
// relies on to tell that there is nothing to show.
QString unitSourceLines(const QString& owner, const QString& name, const QString& type, const db::ConnectionPtr& conn,
                        int dba)
{
    // Only the view name is pasted into the statement, because an identifier can't be a bind
    // value. Owner, name and type are bound and need no quoting.
    const QString sql = QStringLiteral("SELECT text FROM %1 WHERE owner = :owner AND name = :name AND type = :type "
                                       "ORDER BY line")
                            .arg(dba != 0 ? QStringLiteral("sys.dba_source") : QStringLiteral("sys.all_source"));
    const auto rs = Module1::openQuery(sql, conn,
                                       {{QStringLiteral("owner"), owner},
                                        {QStringLiteral("name"), name},
                                        {QStringLiteral("type"), type}});
    // A first pass adds up the lengths so that the text is allocated once, instead of growing
    // repeatedly while a long unit is put together.
    qsizetype size = 0;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        size += rs->value(row, 0).toString().size();
    QString text;
    text.reserve(size);
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        text += rs->value(row, 0).toString();
    return text;
}

// The dictionary stores a unit from its type word onwards, so the lead makes it a runnable
// statement: "FUNCTION F ..." becomes "CREATE OR REPLACE FUNCTION F ...", with two spaces before
// FUNCTION for ExtraBlank. An empty source stays empty and gets no lead, which lets callers tell a
// missing unit from a present one.
QString unitSourceText(const QString& owner, const QString& name, const QString& type, SourceLead lead,
                       const db::ConnectionPtr& conn, int dba)
{
    const QString lines = unitSourceLines(owner, name, type, conn, dba);
    if (lines.isEmpty())
        return {};
    return (lead == SourceLead::ExtraBlank ? QStringLiteral("CREATE OR REPLACE  ") : QStringLiteral("CREATE OR REPLACE "))
           + lines;
}

void setPaneText(platform::CodeEditor& pane, const QString& text)
{
    // The pointer is kept here because the pane no longer knows its lexer once it is detached. A
    // pane that had none is left without one.
    QsciLexer* lexer = pane.lexer();
    // Without a lexer the editor takes the text as it is; the colouring returns for the
    // lines in view only.
    if (lexer)
        pane.setLexer(nullptr);
    pane.setText(text);
    if (lexer)
        pane.setLexer(lexer);
}

// Keeps a reference to the form and reads the schema, connection, catalogue and panes through it
// at each use, so the form must outlive the loader.
PaneLoader::PaneLoader(Form1& form)
    : m_form(form)
{
}

// Answers true for types whose load fills its panes in one call without looking at the tab number.
// A type whose loader starts to depend on the tab must leave this list. False does not prove the
// opposite: Operator, for one, also fills both its grids whatever the tab.
bool PaneLoader::loadsAllTabs(ObjectType type)
{
    switch (type) {
    case ObjectType::Trigger:
    case ObjectType::Sequence:
    case ObjectType::Tablespace:
    case ObjectType::DbLink:
    case ObjectType::Type:
    case ObjectType::RollbackSegment:
    case ObjectType::Cluster:
    case ObjectType::Context:
    case ObjectType::Profile:
        return true;
    default:
        return false;
    }
}

// Runs the reader and puts its result into the named pane. The reader finishes before the pane is
// touched. If it throws, the pane is emptied, so that it doesn't go on showing the previous
// object's text, and the exception travels on to loadDetail, which reports it. Readers may call
// fillCodePane for another pane, as loadPackage and loadType do.
void PaneLoader::fillCodePane(const char* name, const std::function<QString()>& read)
{
    platform::CodeEditor& pane = codePane(name);
    try {
        setPaneText(pane, read());
    } catch (...) {
        pane.setText(QString());
        throw;
    }
}

// Returns an empty string when the form has no DDL generator, so the trigger pane is then blank
// and no error is raised.
QString PaneLoader::triggerText(const QString& owner, const QString& name)
{
    QString text;
    if (const DdlGenerator* ddl = m_form.ddlGenerator())
        ddl->crTriggerStr(owner, name, text, conn());
    return text;
}

// Entry point for filling the detail panes of one object: it sends each type to its loader, and
// types without a case of their own go to loadOtherType. The loaders let exceptions through, and
// those derived from std::exception end here as a message on the form. Panes filled before the
// failure keep their new content.
void PaneLoader::loadDetail(ObjectType type, const QString& name, int tab)
{
    try {
        // Declared inside the try block so that it is destroyed before the catch clause runs, and
        // the wait cursor is over by the time the error message appears.
        widgets::WaitCursor wait;
        switch (type) {
        case ObjectType::Table: loadTable(name, tab); break;
        case ObjectType::View: loadView(name, tab); break;
        case ObjectType::MaterializedView: loadMaterializedView(name, tab); break;
        case ObjectType::Synonym: loadSynonym(name, tab); break;
        case ObjectType::Function: loadFunction(name, tab); break;
        case ObjectType::Procedure: loadProcedure(name, tab); break;
        case ObjectType::Package: loadPackage(name, tab); break;
        case ObjectType::Type: loadType(name); break;
        case ObjectType::Trigger: loadTrigger(name); break;
        case ObjectType::Index: loadIndex(name, tab); break;
        case ObjectType::Sequence: loadSequence(name); break;
        // No name is passed on: the catalogue's statements follow the selection fed into
        // SqlCatalogue, so that selection must be up to date before the load starts.
        case ObjectType::User: loadUser(tab); break;
        case ObjectType::Tablespace: loadTablespace(name); break;
        case ObjectType::Java: loadJava(name, tab); break;
        case ObjectType::Queue: loadQueue(name, tab); break;
        case ObjectType::DbLink: loadDbLink(name); break;
        default: loadOtherType(type, tab); break;
        }
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
    }
}

// --- tables

void PaneLoader::loadTable(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    // Cleared for every tab, not just the data tab, so column details of the table shown before
    // are dropped as soon as another load begins.
    m_form.tableDataColumns.clear();
    const QString owner = lit(schema());
    switch (tab) {
    case 0: {
        grid("msfgTabCol", cat.tableColumns);
        widgets::FlexGrid& columns = flexGrid("msfgTabCol");
        // Widths are in twips, 1440 to the inch, so 1000 is about 0.7 inch. The first entry spells
        // out std::pair because the bare braces after it give the compiler no element type to
        // deduce. The widths are set after the fill, on the columns the statement has just
        // produced.
        for (const auto [col, twips] : {std::pair{2, 1000}, {3, 800}, {4, 800}, {5, 600}, {7, 4000}})
            columns.setColWidth(col, twips);
        break;
    }
    case 1: grid("msfgIndex", cat.tableIndexColumns); break;
    case 2: grid("msfgCons", cat.tableConstraints); break;
    case 3: {
        // The filter is restored before lmsfgdata is called, so that it is in place when the rows
        // are read. The string goes in empty, and nothing here uses it afterwards.
        m_form.restoreTableFilter();
        QString sql;
        m_form.lmsfgdata(sql);
        break;
    }
    case 4: fillCodePane("txtTabScript", [&] { return tableScript(name); }); break;
    case 5:
        // The three values go into one arg() call, which replaces all the markers in a single
        // pass. With chained calls, a name that contains "%3" would itself be taken for a marker
        // and be filled with the next value.
        grid("msfgTablePart", QStringLiteral("SELECT * FROM %1 WHERE table_owner = %2 and table_name = %3 "
                                             "order by partition_position")
                                  .arg(dictionary("SYS.ALL_TAB_PARTITIONS", "SYS.dba_TAB_PARTITIONS"), owner, lit(name)));
        break;
    case 6:
        grid("msfgTableSubPart", QStringLiteral("SELECT * FROM %1 WHERE table_owner = %2 and table_name = %3")
                                     .arg(dictionary("SYS.ALL_TAB_SUBPARTITIONS", "SYS.DBA_TAB_SUBPARTITIONS"), owner,
                                          lit(name)));
        break;
    case 7: grid("msfgTabRef", cat.tableReferences); break;
    case 8:
        // Emptied before the trigger list is loaded, so that a trigger text from the table shown
        // before doesn't stand beside the new list. This load puts no text back.
        codePane("txtTTrig2").setText(QString());
        grid("msfgTTrig", cat.tableTriggers);
        break;
    case 9: grid("msfgGrant", cat.tableGrants); break;
    case 10: portrait("msfgTableStat", cat.tableDetails); break;
    case 11: grid("msfgTuseby", cat.tableUsedBy); break;
    case 12: {
        grid("msfgTabHist", cat.tableHistograms);
        widgets::FlexGrid& histograms = flexGrid("msfgTabHist");
        for (const auto [col, twips] : {std::pair{1, 2000}, {2, 3000}, {3, 3000}})
            histograms.setColWidth(col, twips);
        break;
    }
    default: break;
    }
}

// Builds one script in the order table, indexes, constraints, grants. Each index or constraint
// piece brings its own leading line break, so table T with pieces A and B and grants G gives
// "T\n\nA\nB\nG". Without a DDL generator the script is empty and no query is run.
QString PaneLoader::tableScript(const QString& name)
{
    const DdlGenerator* ddl = m_form.ddlGenerator();
    if (!ddl)
        return {};
    const QString owner = schema();
    QString table;
    ddl->crTableStr(owner, name, table, conn(), QStringLiteral("Y"));
    QString keys;
    // Shared by the index and constraint queries, so both statements must keep the bind names
    // :owner and :name.
    const Module1::BindValues binds{{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
    const auto indexes = Module1::openQuery(
        QStringLiteral("SELECT index_name from sys.all_indexes where table_owner = :owner and table_name = :name"),
        conn(), binds);
    for (qsizetype row = 0; row < indexes->rowCount(); ++row) {
        QString piece;
        ddl->crIndexStr(owner, indexes->value(row, 0).toString(), piece, conn(), QStringLiteral("Y"));
        // Indexes for which the generator produces no text are skipped, so they leave no blank
        // lines in the script.
        if (!piece.isEmpty())
            keys += QLatin1Char('\n') + piece;
    }
    const auto constraints = Module1::openQuery(
        QStringLiteral("select distinct t.constraint_name , decode(t.constraint_type,'P','PRIMARY KEY','U','UNIQUE KEY',"
                       "'R','FOREIGN KEY','C','CHECK') constraint_type from SYS.ALL_CONSTRAINTS t "
                       "WHERE t.owner = :owner and t.table_name = :name"),
        conn(), binds);
    for (qsizetype row = 0; row < constraints->rowCount(); ++row) {
        const QString constraint = constraints->value(row, 0).toString();
        const QString kind = constraints->value(row, 1).toString();
        QString piece;
        // Only primary, foreign and unique keys have a generator call here. A CHECK row, or a type
        // the decode turns into null, matches no branch, leaves the piece empty and adds nothing
        // to the script.
        if (kind == QLatin1String("PRIMARY KEY"))
            ddl->crPKConstraintStr(owner, constraint, piece, conn());
        else if (kind == QLatin1String("FOREIGN KEY"))
            ddl->crFKConstraintStr(owner, constraint, piece, conn());
        else if (kind == QLatin1String("UNIQUE KEY"))
            ddl->crUKConstraintStr(owner, constraint, piece, conn());
        if (!piece.isEmpty())
            keys += QLatin1Char('\n') + piece;
    }
    QString grants;
    ddl->crTableGrant(owner, name, grants, conn());
    return table + QLatin1Char('\n') + keys + QLatin1Char('\n') + grants;
}

// --- views, materialized views, synonyms

void PaneLoader::loadView(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: {
        grid("msfgViewCol", cat.viewColumns);
        widgets::FlexGrid& columns = flexGrid("msfgViewCol");
        for (const auto [col, twips] : {std::pair{2, 1000}, {3, 800}, {4, 800}, {5, 4000}})
            columns.setColWidth(col, twips);
        break;
    }
    case 1:
        fillCodePane("txtViewScript", [&] {
            QString text;
            QString grants;
            if (const DdlGenerator* ddl = m_form.ddlGenerator()) {
                ddl->crViewStr(schema(), name, text, conn());
                ddl->crTableGrant(schema(), name, grants, conn());
            }
            // The space and the line break are added in every case, so without a DDL generator the
            // pane holds just those two characters and is not strictly empty.
            return QLatin1Char(' ') + text + QLatin1Char('\n') + grants;
        });
        break;
    case 2: {
        m_form.restoreViewFilter();
        QString sql;
        m_form.lviewdata(sql);
        break;
    }
    case 3: grid("msfgVGrant", cat.viewGrants); break;
    case 4: grid("msfgVUses", cat.viewUses); break;
    case 5: grid("msfgVUseBy", cat.viewUsedBy); break;
    default: break;
    }
}

void PaneLoader::loadMaterializedView(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: {
        grid("msfgMVCols", cat.mviewColumns);
        widgets::FlexGrid& columns = flexGrid("msfgMVCols");
        for (const auto [col, twips] : {std::pair{2, 1000}, {3, 800}, {4, 800}, {5, 4000}})
            columns.setColWidth(col, twips);
        break;
    }
    case 1:
        fillCodePane("txtMVDefn", [&] {
            QString text;
            if (const DdlGenerator* ddl = m_form.ddlGenerator())
                ddl->crMDObjectSchema(QStringLiteral("MATERIALIZED_VIEW"), schema(), name, text, conn());
            // The generator's text is used only if it holds more than white space. A missing
            // generator takes the same path as an empty result, down to the dictionary query
            // below.
            if (!text.trimmed().isEmpty())
                return text;
            // The fallback shows the stored defining query alone, without a CREATE statement
            // around it. If the view isn't found either, the pane ends up empty.
            const auto rs = Module1::openQuery(
                QStringLiteral("Select query view_text from %1 where mview_name = :name and owner = :owner")
                    .arg(dictionary("SYS.ALL_MVIEWS", "SYS.DBA_MVIEWS")),
                conn(), {{QStringLiteral("name"), name}, {QStringLiteral("owner"), schema()}});
            return rs->rowCount() > 0 ? rs->value(0, 0).toString() : QString();
        });
        break;
    case 2: {
        QString sql;
        m_form.lmvdata(sql);
        break;
    }
    case 3: grid("msfgMVGrant", cat.mviewGrants); break;
    case 4: grid("msfgMVUses", cat.mviewUses); break;
    case 5: grid("msfgMVUseby", cat.mviewUsedBy); break;
    default: break;
    }
}

void PaneLoader::loadSynonym(const QString& name, int tab)
{
    switch (tab) {
    case 0:
        // The owner is bound separately because the list can hold public synonyms, whose owner is
        // PUBLIC and not the schema chosen on the form.
        portrait("msfgSynDtl", m_form.sqlCatalogue().synonymDetails,
                 {{QStringLiteral("owner"), listedOwner(ObjectType::Synonym, name)}});
        break;
    case 1:
        try {
            const auto target = readSynonymTarget(conn(), listedOwner(ObjectType::Synonym, name), name);
            // Thrown inside the try block on purpose: a missing synonym then goes through the same
            // clearing of the grid as a failed read, and loadDetail shows this text as the
            // message.
            if (!target)
                throw std::runtime_error("The synonym was not found in the dictionary.");
            m_form.lsyndata(synonymTargetSelect(*target));
        } catch (...) {
            // The grid never shows another synonym's rows under this one's name.
            m_form.tableDataViewer().clearSynonymData();
            throw;
        }
        break;
    case 2: fillCodePane("rtbSynCode", [&] { return synonymTargetDdl(name); }); break;
    default: break;
    }
}

// Finds the owner under which a listed synonym or link must be looked up. The form's own answer
// comes first, and only Unknown reaches the fallbacks below.
QString PaneLoader::listedOwner(ObjectType type, const QString& name)
{
    switch (m_form.listedOwner(type)) {
    case objectactions::ListedOwner::Public: return QStringLiteral("PUBLIC");
    case objectactions::ListedOwner::Schema: return schema();
    case objectactions::ListedOwner::Unknown: break;
    }
    if (type != ObjectType::DbLink)
        return schema(); // the tree lists the schema's own synonyms alone
    // The schema's own link wins over a public one of the same name: a count of 1 gives the
    // schema, a count of 0 gives PUBLIC. PUBLIC is therefore an assumption drawn from the missing
    // private link and is not itself looked up.
    const auto own = Module1::openQuery(
        QStringLiteral("SELECT count(*) cnt from sys.all_db_links where db_link = :name and owner = :owner"), conn(),
        {{QStringLiteral("name"), name}, {QStringLiteral("owner"), schema()}});
    return own->rowCount() > 0 && own->value(0, 0).toLongLong() > 0 ? schema() : QStringLiteral("PUBLIC");
}

void PaneLoader::loadDbLink(const QString& name)
{
    portrait("msfgDblnkDtl", m_form.sqlCatalogue().dbLinkDetails,
             {{QStringLiteral("owner"), listedOwner(ObjectType::DbLink, name)}});
}

// Shows the DDL of the object a synonym points to, not of the synonym itself. Type, owner and name
// come from the same statement that fills the details tab. No generator or no synonym row gives an
// empty text, while a synonym whose object has no type raises an error.
QString PaneLoader::synonymTargetDdl(const QString& name)
{
    const DdlGenerator* ddl = m_form.ddlGenerator();
    if (!ddl)
        return {};
    const auto rs = Module1::openQuery(m_form.sqlCatalogue().synonymDetails, conn(),
                                       {{QStringLiteral("owner"), listedOwner(ObjectType::Synonym, name)}});
    if (rs->rowCount() == 0)
        return {};
    // A column the statement doesn't return reads as an empty string. The column names must
    // therefore match the catalogue's statement: if "object type" were renamed there, each synonym
    // would end in the error below.
    const auto field = [&rs](const char* column) {
        const int index = rs->fieldIndex(QLatin1String(column));
        return index < 0 ? QString() : Module1::valueText(rs->value(0, index));
    };
    // Upper case, because the comparisons below are exact. A type that matches none of them leaves
    // the text, and so the pane, empty.
    const QString type = field("object type").toUpper();
    const QString owner = field("table_owner");
    const QString target = field("table_name");
    if (type.isEmpty())
        throw std::runtime_error("The synonym's object was not found in the dictionary.");
    QString text;
    if (type == QLatin1String("TABLE"))
        ddl->crTableStr(owner, target, text, conn(), QStringLiteral("Y"));
    else if (type == QLatin1String("VIEW"))
        ddl->crViewStr(owner, target, text, conn());
    else if (type == QLatin1String("PACKAGE"))
        ddl->crPackageStr(owner, target, text, conn());
    else if (type == QLatin1String("SEQUENCE"))
        ddl->crMDObjectSchema(QStringLiteral("SEQUENCE"), owner, target, text, conn());
    else if (type == QLatin1String("FUNCTION"))
        ddl->crFunctionStr(owner, target, text, conn());
    else if (type == QLatin1String("PROCEDURE"))
        ddl->crProcedureStr(owner, target, text, conn());
    else if (type == QLatin1String("TRIGGER"))
        ddl->crTriggerStr(owner, target, text, conn());
    else if (type == QLatin1String("TYPE"))
        ddl->crTypeStr(owner, target, text, conn());
    return text;
}

// --- program units

void PaneLoader::showSource(const char* pane, const QString& name, const QString& type, SourceLead lead)
{
    // A unit without lines (dropped since the list was filled) clears its pane rather than
    // leave another unit's text under its name.
    fillCodePane(pane, [&] { return unitSourceText(schema(), name, type, lead, conn(), Module1::settings.dba); });
}

void PaneLoader::loadFunction(const QString& name, int tab)
{
    switch (tab) {
    case 0: showSource("txtProc", name, QStringLiteral("FUNCTION"), SourceLead::ExtraBlank); break;
    case 1:
        grid("msfgFuncDep",
             QStringLiteral("SELECT Referenced_Owner Owner, Referenced_name Name, Referenced_Type type, "
                            "referenced_link_name, dependency_type from %1 where name = %2 and owner = %3")
                 .arg(dictionary("SYS.all_DEPENDENCIES", "SYS.DBA_DEPENDENCIES"), lit(name), lit(schema())));
        break;
    case 2: grid("msfgFuncGrant", m_form.sqlCatalogue().functionGrants); break;
    default: break;
    }
}

void PaneLoader::loadProcedure(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: showSource("txtProcedureCode", name, QStringLiteral("PROCEDURE"), SourceLead::Plain); break;
    case 1: grid("msfgProcedureUses", cat.procedureUses); break;
    case 2: grid("msfgProcedureUsedBy", cat.procedureUsedBy); break;
    case 3: grid("msfgProcedureGrant", cat.procedureGrants); break;
    default: break;
    }
}

void PaneLoader::loadPackage(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: {
        // A stopped read of the declaration part empties the body pane too.
        fillCodePane("txtPackageBody", [&] {
            // The declaration pane is filled from inside the body pane's reader. If this read
            // fails, the inner fillCodePane empties txtPackage and throws on, and the outer one
            // then empties txtPackageBody. If only the body's read fails, the declaration stays on
            // view.
            showSource("txtPackage", name, QStringLiteral("PACKAGE"), SourceLead::Plain);
            const QString body = unitSourceText(schema(), name, QStringLiteral("PACKAGE BODY"), SourceLead::Plain, conn(),
                                                Module1::settings.dba);
            // A package without a body shows the bare lead, ready to be typed after. Types differ:
            // loadType leaves the body pane empty.
            return body.isEmpty() ? QStringLiteral("CREATE OR REPLACE ") : body;
        });
        break;
    }
    case 1: grid("msfgPackageUsedBy", cat.packageUsedBy); break;
    case 2: grid("msfgPackageUses", cat.packageUses); break;
    case 3: grid("msfgPackageGrant", cat.packageGrants); break;
    default: break;
    }
}

void PaneLoader::loadType(const QString& name)
{
    grid("msfgTypeGrant", m_form.sqlCatalogue().typeGrants);
    // A stopped read of the declaration part empties the body pane too.
    fillCodePane("txtTypeBody", [&] {
        // Nested for the same reason as in loadPackage, and it must run before the body is read,
        // so that a type without a body still shows its declaration.
        showSource("txtTypeSpec", name, QStringLiteral("TYPE"), SourceLead::ExtraBlank);
        return unitSourceText(schema(), name, QStringLiteral("TYPE BODY"), SourceLead::Plain, conn(), Module1::settings.dba);
    });
}

// Fills the code, details and grants panes together, which is why loadsAllTabs lists triggers and
// no tab number is taken.
void PaneLoader::loadTrigger(const QString& name)
{
    fillCodePane("txtTrig", [&] { return triggerText(schema(), name); });
    portrait("msfgTrigDtl", m_form.sqlCatalogue().triggerDetails);
    grid("msfgTrigGrant", m_form.sqlCatalogue().triggerGrants);
}

// --- indexes and sequences

void PaneLoader::loadIndex(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: portrait("msfgIdxCol", cat.indexDetails); break;
    case 1: portrait("msfgIdxStat", cat.indexSummary); break;
    case 2: grid("msfgIndexPart", cat.indexPartitions); break;
    case 3: {
        QString text;
        if (const DdlGenerator* ddl = m_form.ddlGenerator())
            ddl->crIndexStr(schema(), name, text, conn(), QStringLiteral("Y"));
        // This tab shows its text in a QTextEdit, so setPaneText and the lexers don't apply. The
        // colouring is done by formatClass on text that is already in the box, so the text must be
        // set first and the key words loaded before txtFind runs.
        QTextEdit* box = m_form.detailPanes()->richTextBox();
        box->setPlainText(text);
        formatClass colours;
        colours.setKeyWords();
        colours.txtFind(*box, QStringLiteral("16711680"));
        break;
    }
    default: break;
    }
}

void PaneLoader::loadSequence(const QString& name)
{
    portrait("msfgSeqDtl", m_form.sqlCatalogue().sequenceDetails);
    grid("msfgSeqGrant", m_form.sqlCatalogue().sequenceGrants);
    fillCodePane("txtSeqDDL", [&] {
        QString text;
        QString grants;
        if (const DdlGenerator* ddl = m_form.ddlGenerator()) {
            ddl->crMDObjectSchema(QStringLiteral("SEQUENCE"), schema(), name, text, conn());
            // The table routine is used for the sequence's grants as well, with the sequence's
            // name in place of a table's.
            ddl->crTableGrant(schema(), name, grants, conn());
        }
        return text + QLatin1Char('\n') + grants;
    });
}

// --- database-wide objects

void PaneLoader::loadUser(int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: portrait("msfgUserDtl", cat.userDetails); break;
    case 1: grid("msfgUserGrant", cat.userPrivileges); break;
    case 2:
        grid("msfgObject", cat.userObjectCounts);
        flexGrid("msfgObject").setColWidth(0, 3000);
        // The chart runs the object count statement again on a recordset of its own, since the
        // grid doesn't hand back the rows it has read.
        loadUserObjectChart();
        break;
    default: break;
    }
}

void PaneLoader::loadUserObjectChart()
{
    widgets::RecordsetChart& chart = *m_form.detailPanes()->chart();
    // Hidden before the read, so a failed query or a result the chart doesn't accept leaves no
    // chart of another schema on view.
    chart.hide();
    // Errors are reported here and go no further, so a chart that can't be drawn doesn't end the
    // load of the grid that was filled before it.
    try {
        const auto rs = conn()->openRecordset(m_form.sqlCatalogue().userObjectCounts);
        // The condition does all the work: it fetches blocks of up to 1000 rows until the
        // recordset is complete, so that the chart gets the whole result. 2,500 rows take three
        // fetches. The second test ends the loop if a fetch brings nothing.
        while (!rs->isComplete() && rs->fetchMore(1000) > 0) {
        }
        if (chart.setRecordset(*rs))
            chart.show();
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
    }
}

void PaneLoader::loadTablespace(const QString& name)
{
    portrait("msfgTblspaceDtl", m_form.sqlCatalogue().tablespaceDetails);
    // Calls the free loadMSFlexGrid and not grid(), because the statement needs its :tablespace
    // value bound.
    loadMSFlexGrid(flexGrid("msfgTblspSpace"), tablespaceFilesSql(), conn(), {{QStringLiteral("tablespace"), name}});
}

void PaneLoader::loadJava(const QString& name, int tab)
{
    if (tab == 0) {
        portrait("msfgNGDtl", m_form.sqlCatalogue().javaObjectDetails);
        return;
    }
    platform::CodeEditor& pane = codePane("txtJavaCode");
    // Emptied before the kind is checked, so classes, data and resources show a blank pane, and so
    // does a source whose read fails.
    pane.setText(QString());
    if (m_form.cmbJavaType->currentText() != QLatin1String("JAVA SOURCE"))
        return;
    // Oracle holds an empty string as null, so nvl turns an empty source line into a single blank.
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT nvl(text,' ') text from sys.all_source where owner = :owner and name = :name "
                       "and type = 'JAVA SOURCE' order by line asc"),
        conn(), {{QStringLiteral("owner"), schema()}, {QStringLiteral("name"), name}});
    QString text;
    for (qsizetype row = 0; row < rs->rowCount(); ++row) {
        const QString line = rs->value(row, 0).toString();
        text += line;
        // A line break is added only to lines that carry none of their own: "class A {" gets one,
        // while a line that already ends in a break is left alone and isn't doubled.
        if (!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')))
            text += QLatin1Char('\n');
    }
    setPaneText(pane, text);
}

void PaneLoader::loadQueue(const QString& name, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (tab) {
    case 0: {
        portrait("msfgQueueDetail", cat.queueDetails);
        portrait("msfgQTDetail", cat.queueStorageTable);
        widgets::FlexGrid& queue = flexGrid("msfgQueueDetail");
        // Headings and sizes are set after both fills, so that they apply to the loaded grids. Row
        // 10 here and row 11 of the table grid are fixed positions: if the columns of either
        // catalogue statement change order, the tall row must be moved too.
        queue.setTextMatrix(0, 1, QStringLiteral("Queue Name Value"));
        queue.setRowHeight(10, 1250);
        queue.setColWidth(1, 3500);
        widgets::FlexGrid& table = flexGrid("msfgQTDetail");
        table.setColWidth(1, 3500);
        table.setTextMatrix(0, 1, QStringLiteral("Queue Table Value"));
        table.setRowHeight(11, 1000);
        break;
    }
    case 1:
        // The outer join keeps a queue that has no row in the statistics view, so the pane then
        // shows empty figures instead of no record at all.
        portrait("msfgQueueStats",
                 QStringLiteral("SELECT aq.waiting, aq.ready,aq.expired,aq.total_wait,aq.average_wait from SYS.V_$AQ aq, "
                                "SYS.ALL_QUEUES q where q.qid = aq.qid(+) and q.owner = %1 and q.name = %2")
                     .arg(lit(schema()), lit(name)));
        break;
    case 2:
        portrait("msfgQueSchedule",
                 QStringLiteral("SELECT * from SYS.DBA_QUEUE_SCHEDULES q where  q.schema = %1 and q.qname = %2")
                     .arg(lit(schema()), lit(name)));
        break;
    default: break;
    }
}

// Handles the types that need little more than one statement for each tab. Where a type has
// several tabs, the last branch takes every remaining tab number, so a further tab would show that
// branch's grid until it gets a test of its own. A type without a case loads nothing.
void PaneLoader::loadOtherType(ObjectType type, int tab)
{
    const SqlCatalogue& cat = m_form.sqlCatalogue();
    switch (type) {
    case ObjectType::RollbackSegment: portrait("msfgRBSDtl", cat.rollbackSegmentDetails); break;
    case ObjectType::Directory: portrait("msfgDirectoryDetail", cat.directoryDetails); break;
    case ObjectType::Library:
        portrait("msfgLibraryDetail", cat.libraryDetails);
        flexGrid("msfgLibraryDetail").setColWidth(1, 4000);
        break;
    case ObjectType::QueueTable:
        portrait("msfgQueTabDtl", cat.queueTableDetails);
        flexGrid("msfgQueTabDtl").setRowHeight(10, 1000);
        break;
    case ObjectType::ExternalTable:
        if (tab == 0) {
            portrait("msfgExtTabDtl", cat.externalTableDetails);
            flexGrid("msfgExtTabDtl").setRowHeight(9, 1500);
        } else {
            grid("msfgExtTabLoc", cat.externalTableLocations);
        }
        break;
    case ObjectType::Cluster: portrait("msfgClusterDetail", cat.clusterDetails); break;
    case ObjectType::Constraint:
        if (tab == 0)
            portrait("msfgConstraintDetail", cat.constraintDetails);
        else
            grid("msfgConstraintColumns", cat.constraintColumns);
        break;
    case ObjectType::Dimension:
        if (tab == 0)
            portrait("msfgDimensionDetail", cat.dimensionDetails);
        else if (tab == 1)
            grid("msfgDimensionLevel", cat.dimensionLevels);
        else
            grid("msfgDimensionHier", cat.dimensionHierarchies);
        break;
    case ObjectType::Summary:
        if (tab == 0) {
            portrait("msfgSummaryDetail", cat.summaryDetails);
            // Like the other fixed row numbers here, 17 is tied to the position of one field in
            // the details statement and must follow if that order changes.
            flexGrid("msfgSummaryDetail").setRowHeight(17, 4000);
        } else if (tab == 1) {
            grid("msfgSummaryAggregate", cat.summaryAggregates);
            flexGrid("msfgSummaryAggregate").setColWidth(6, 4000);
        } else {
            grid("msfgSummaryDetailTable", cat.summaryDetailTables);
        }
        break;
    case ObjectType::IndexType:
        if (tab == 0)
            portrait("msfgIndexTypeDetail", cat.indexTypeDetails);
        else
            grid("msfgIndexTypeOperator", cat.indexTypeOperators);
        break;
    case ObjectType::Operator:
        // Both grids are filled in one call whatever the tab, so switching between bindings and
        // arguments finds each of them loaded.
        grid("msfgOperBind", cat.operatorBindings);
        grid("msfgOperArg", cat.operatorArguments);
        break;
    case ObjectType::Policy: grid("msfgPolicyDetail", cat.policyDetails); break;
    case ObjectType::Context: grid("msfgContextDetail", cat.contextDetails); break;
    case ObjectType::ConsumerGroup:
        // The pane and the statement are picked by two separate tests, which must stay the same,
        // or one tab's rows would land in the other's grid.
        grid(tab == 0 ? "msfgCGDetail" : "msfgCGGrant", tab == 0 ? cat.consumerGroupDetails : cat.consumerGroupPrivileges);
        break;
    case ObjectType::Job: grid(tab == 0 ? "msfgJobDtl" : "msfgJobRun", tab == 0 ? cat.jobDetails : cat.jobRunning); break;
    case ObjectType::Profile: grid("msfgProfileDetail", cat.profileDetails); break;
    default: break;
    }
}

// --- helpers

void PaneLoader::grid(const char* name, const QString& sql)
{
    // Goes through the form's own member and passes neither connection nor bind values, so the
    // statement must be complete, with its values written in as literals.
    m_form.loadMSFlexGrid(flexGrid(name), sql);
}

// Counterpart of grid() for single-record details: it uses the portrait fill and can pass bind
// values, which the synonym and link details need for their owner.
void PaneLoader::portrait(const char* name, const QString& sql, const Module1::BindValues& binds)
{
    loadMsFlexGridPortrait(flexGrid(name), sql, conn(), binds);
}

// The result is dereferenced at once, so the name must be that of a grid the detail panes hold,
// and the panes must already exist. The compiler doesn't check these names: a renamed grid has to
// be changed in each call.
widgets::FlexGrid& PaneLoader::flexGrid(const char* name) const
{
    return *m_form.detailPanes()->grid(QLatin1String(name));
}

// The same condition holds as for flexGrid: the name must belong to an existing code pane.
platform::CodeEditor& PaneLoader::codePane(const char* name) const
{
    return *m_form.detailPanes()->codePane(QLatin1String(name));
}

// Read from the form at each call and not stored, so one load sees a change of schema from its
// next statement on.
QString PaneLoader::schema() const
{
    return m_form.schemaText();
}

// Returns the form's own connection by reference, so it stays valid only as long as the form does.
const db::ConnectionPtr& PaneLoader::conn() const
{
    return m_form.conn();
}

} // namespace browser
