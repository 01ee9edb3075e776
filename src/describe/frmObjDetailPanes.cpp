// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/frmObjDetail.h"

#include "browser/BrowserFill.h"
#include "browser/DdlGenerator.h"
#include "browser/PaneLoader.h"
#include "browser/SynonymTarget.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/StartupSettings.h"
#include "datatools/DataGrid.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/RecordsetChart.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <stdexcept>

namespace describe {

namespace {

using Binds = Module1::BindValues;

// Put before a unit's stored source to make a statement that can be run: with "PROCEDURE p IS ..."
// the text becomes " CREATE OR REPLACE PROCEDURE p IS ...". The blank at the end keeps the words
// apart.
const QString sourcePrefix = QStringLiteral(" CREATE OR REPLACE ");

// Leaves the running load by an exception, which the loader's own catch turns into a message.
// Marked noreturn, so code after a call can rely on the condition that was tested.
[[noreturn]] void fail(const char* message)
{
    throw std::runtime_error(message);
}

// Copies the pairs, in their order, into the type that the query routines take. An empty list
// gives an empty set of values, which is what a portrait call without binds passes on.
Binds bindValues(const QList<std::pair<QString, QVariant>>& binds)
{
    Binds values;
    for (const auto& [marker, value] : binds)
        values.append({marker, value});
    return values;
}

} // namespace

// --- helpers

QString frmObjDetail::owner() const
{
    return m_schema;
}

int frmObjDetail::currentTab(const char* set) const
{
    // Gives the zero-based index of the open tab, or -1 when the set has no tabs; the loaders
    // switch on it. The set has to be registered in m_detailSets, since an unknown name would give
    // a null pointer here.
    return m_detailSets.value(QLatin1String(set))->currentIndex();
}

widgets::FlexGrid& frmObjDetail::flexGrid(const char* name) const
{
    // The name must be a key of m_grids: the pointer found is dereferenced at once. The names at
    // the callers are plain literals, so a renamed grid has to be changed there too.
    return *m_grids.value(QLatin1String(name));
}

QTextEdit& frmObjDetail::codePane(const char* name) const
{
    // The same rule as for flexGrid: the pane must have been registered under this exact name
    // before a loader runs.
    return *m_codePanes.value(QLatin1String(name));
}

void frmObjDetail::grid(const char* name, const QString& sql)
{
    // For statements that need no bind values; one with markers goes through gridBound.
    browser::loadMSFlexGrid(flexGrid(name), sql, m_connection);
}

void frmObjDetail::gridBound(const char* name, const QString& sql, const QList<std::pair<QString, QVariant>>& binds)
{
    // Each marker in the statement needs its pair in binds, named without the colon: ":owner" is
    // matched by "owner".
    browser::loadMSFlexGrid(flexGrid(name), sql, m_connection, bindValues(binds));
}

void frmObjDetail::portrait(const char* name, const QString& sql, const QList<std::pair<QString, QVariant>>& binds)
{
    // Lays a record out as names and values down the grid, where grid() shows rows and columns. It
    // suits details of one object.
    browser::loadMsFlexGridPortrait(flexGrid(name), sql, m_connection, bindValues(binds));
}

QString frmObjDetail::listedOwnerName(const char* listName) const
{
    // Public synonyms and links are stored under the owner PUBLIC, so the window's schema would
    // not find them. For other rows the window's schema is the owner.
    return listedOwner(listName) == objectactions::ListedOwner::Public ? QStringLiteral("PUBLIC") : owner();
}

void frmObjDetail::setCodeText(QTextEdit& pane, const QString& text, bool coloured)
{
    // Hidden while it takes the text, so a long unit repaints once.
    const bool shown = pane.isVisible();
    pane.setVisible(false);
    pane.setPlainText(text);
    // Colouring runs while the pane is still hidden, so its changes are not painted one by one.
    // Empty text is skipped because there is nothing to colour.
    if (coloured && !text.isEmpty())
        m_format.txtFind(pane);
    pane.setVisible(shown);
}

void frmObjDetail::fillCodePanes(std::initializer_list<const char*> panes, const std::function<void()>& fill)
{
    // Runs the fill and, if it throws, empties the named panes so that they don't go on showing
    // the previous object's code under the new selection.
    try {
        fill();
    } catch (...) {
        for (const char* pane : panes)
            codePane(pane).clear();
        // Passes the same exception on, so the caller's handler still gets the original message
        // after the panes are cleared.
        throw;
    }
}

QString frmObjDetail::unitSource(const QString& name, const QString& type) const
{
    // Reads from the window's schema. Callers take an empty result to mean that no such unit was
    // found, which is how a missing package body is recognised.
    return browser::unitSourceLines(owner(), name, type, m_connection, 0);
}

void frmObjDetail::showLoadError(const std::exception& error)
{
    Module1::showError(this, error);
}

void frmObjDetail::getDDLDate(const QString& objectName)
{
    // Handlers may call this before they have checked the selection; without a name it does
    // nothing.
    if (objectName.isEmpty())
        return;
    try {
        // The name and owner are bound, so quotes or lower case in a name need no treatment.
        // Several objects can share a name, as a package and its body do; the first row returned
        // then supplies the dates.
        const auto rs = Module1::openQuery(
            QStringLiteral("SELECT created, last_ddl_time FROM sys.all_objects WHERE object_name = :name AND owner = :owner"),
            m_connection, {{QStringLiteral("name"), objectName}, {QStringLiteral("owner"), owner()}});
        // Without a row the panel is left as it was, the same as after a failed read.
        if (rs->rowCount() == 0)
            return;
        setStatusPanelText(5, QStringLiteral("Created: ") + Module1::valueText(rs->value(0, 0))
                                  + QStringLiteral("    Last DDL: ") + Module1::valueText(rs->value(0, 1)));
    } catch (const std::exception&) {
        // The dates are a courtesy: the panel keeps what it showed.
    }
}

// --- tables, indexes, views, materialized views

void frmObjDetail::lstTab_Click()
{
    // The check here keeps an empty click from starting a load. The name is not passed on:
    // loadTableDetail reads the selection again for itself.
    const QString name = selectedName("lstTab");
    if (name.isEmpty())
        return;
    getDDLDate(name);
    loadTableDetail();
}

void frmObjDetail::loadTableDetail()
{
    // Emptied before anything is read, so a load that fails leaves no columns of the table shown
    // before.
    tableDataColumns.clear();
    try {
        widgets::WaitCursor wait;
        // Comes before the switch, because most tabs take their statement straight from the
        // catalogue and must find it already built.
        buildSqlCatalogue();
        const QString name = selectedName("lstTab");
        const QList<std::pair<QString, QVariant>> binds = {{QStringLiteral("owner"), owner()},
                                                           {QStringLiteral("name"), name}};
        // Loads the open tab and no other, so a click costs the queries of one pane.
        switch (currentTab("tbTable")) {
        case 0: {
            grid("msfgTabCol", m_catalogue.tableColumnsSql);
            const int widths[] = {1000, 800, 800, 600, 4000};
            // The widths start at column 2: i = 0 sets column 2 to 1000, and i = 4 sets column 6
            // to 4000. A further width needs both the array and the loop bound changed.
            for (int i = 0; i < 5; ++i)
                flexGrid("msfgTabCol").setColWidth(i + 2, widths[i]);
            break;
        }
        case 1: grid("msfgIndex", m_catalogue.tableIndexColumnsSql); break;
        case 2: grid("msfgCons", m_catalogue.tableConstraintsSql); break;
        case 3: {
            // A load of the data tab starts without a filter, so a condition written for one table
            // is not applied to the next.
            tableDataFilter.clear();
            QString sql;
            lmsfgdata(sql);
            break;
        }
        case 4:
            // A script cannot be generated without a name; the exception goes to the catch below,
            // which shows the message.
            if (name.isEmpty())
                fail("No table is selected.");
            // Without a generator the text stays empty and setCodeText empties the pane. If
            // generating throws, fillCodePanes clears it before the error is shown.
            fillCodePanes({"txtTabScript"}, [&] {
                QString text;
                if (m_ddl)
                    m_ddl->crTableStr(owner(), name, text, m_connection, QString());
                setCodeText(codePane("txtTabScript"), text);
            });
            break;
        case 5:
            if (name.isEmpty())
                fail("No table is selected.");
            // This statement is written out here and carries markers, so it needs the binds; the
            // catalogue's statements on the other tabs are passed without any. The order by
            // position lists partitions in their sequence within the table.
            gridBound("msfgTablePart",
                      QStringLiteral("SELECT * FROM sys.all_tab_partitions WHERE table_owner = :owner AND table_name = "
                                     ":name ORDER BY partition_position"),
                      binds);
            break;
        case 6:
            if (name.isEmpty())
                fail("No table is selected.");
            // Takes the same two values as the partitions above: the table's owner and name.
            gridBound("msfgTableSubPart",
                      QStringLiteral("SELECT * FROM sys.all_tab_subpartitions WHERE table_owner = :owner AND "
                                     "table_name = :name"),
                      binds);
            break;
        case 7: grid("msfgTabRef", m_catalogue.tableReferencesSql); break;
        case 8: grid("msfgTTrig", m_catalogue.tableTriggersSql); break;
        case 9: grid("msfgGrant", m_catalogue.tableGrantsSql); break;
        case 10: portrait("msfgTableStat", m_catalogue.tableStatisticsSql); break;
        case 11: grid("msfgTuseby", m_catalogue.tableUsedBySql); break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstIdx_Click()
{
    loadIndexDetail();
}

void frmObjDetail::loadIndexDetail()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        const QString name = selectedName("lstIdx");
        // Returns from inside the try block; the wait cursor is an object of this block, so it
        // ends with it.
        if (name.isEmpty())
            return;
        // The dates are read here and not in the click handler, so any call of this loader brings
        // the status panel up to date as well.
        getDDLDate(name);
        switch (currentTab("tbInd")) {
        case 0: portrait("msfgIdxCol", m_catalogue.indexDetailSql); break;
        case 1: portrait("msfgIdxStat", m_catalogue.indexStatisticsSql); break;
        case 2: grid("msfgIndexPart", m_catalogue.indexPartitionsSql); break;
        case 3:
            // A failure while the index script is generated empties the pane first and is then
            // shown by the catch below.
            fillCodePanes({"rtbIdxText"}, [&] {
                QString text;
                if (m_ddl)
                    m_ddl->crIndexStr(owner(), name, text, m_connection, QString());
                setCodeText(codePane("rtbIdxText"), text);
            });
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstView_Click()
{
    const QString name = selectedName("lstView");
    if (name.isEmpty())
        return;
    getDDLDate(name);
    loadViewDetail();
}

void frmObjDetail::loadViewDetail()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        const QString name = selectedName("lstView");
        // A name made of blanks counts as no selection, so no query is sent for it.
        if (name.trimmed().isEmpty())
            return;
        switch (currentTab("tbView")) {
        case 0: {
            grid("msfgViewCol", m_catalogue.viewColumnsSql);
            const int widths[] = {1000, 800, 800, 4000};
            // Four widths go to columns 2 to 5, so the last one, 4000, belongs to column 5. The
            // table's grid has one column more before its wide one.
            for (int i = 0; i < 4; ++i)
                flexGrid("msfgViewCol").setColWidth(i + 2, widths[i]);
            break;
        }
        case 1:
            // The generator fills text by reference, and the pane is written after it returns, so
            // an exception on the way cannot leave half a script in view.
            fillCodePanes({"txtViewScript"}, [&] {
                QString text;
                if (m_ddl)
                    m_ddl->crViewStr(owner(), name, text, m_connection);
                setCodeText(codePane("txtViewScript"), u' ' + text);
            });
            break;
        case 2: {
            QString sql;
            lviewdata(sql);
            break;
        }
        case 3: grid("msfgVGrant", m_catalogue.viewGrantsSql); break;
        case 4: grid("msfgVUses", m_catalogue.viewUsesSql); break;
        case 5: grid("msfgVUseBy", m_catalogue.viewUsedBySql); break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstMV_Click()
{
    // Needs no check of its own, since getDDLDate ignores an empty name.
    getDDLDate(selectedName("lstMV"));
    loadMViewDetail();
}

void frmObjDetail::loadMViewDetail()
{
    widgets::WaitCursor wait;
    buildSqlCatalogue();
    const QString name = selectedName("lstMV");
    switch (currentTab("tbMV")) {
    case 0: {
        grid("msfgMVCols", m_catalogue.mviewColumnsSql);
        const int widths[] = {1000, 800, 800, 4000};
        // The same layout as the view's columns: entry i sets column i + 2, from 1000 in column 2
        // to 4000 in column 5.
        for (int i = 0; i < 4; ++i)
            flexGrid("msfgMVCols").setColWidth(i + 2, widths[i]);
        break;
    }
    case 1: {
        QString text;
        try {
            // This read has its own handler, so a definition that fails to load does not end the
            // whole call; text is then still empty.
            const auto rs = Module1::openQuery(
                QStringLiteral("SELECT query view_text FROM sys.all_mviews WHERE mview_name = :name AND owner = :owner"),
                m_connection, {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner()}});
            if (rs->rowCount() > 0)
                text = Module1::valueText(rs->value(0, 0));
        } catch (const std::exception&) {
            // A definition that cannot be read leaves the pane empty.
        }
        // Runs after success and failure alike, so an absent or unreadable definition clears the
        // previous one. The last argument leaves the query uncoloured.
        setCodeText(codePane("txtMVDefn"), text, false);
        break;
    }
    case 2: {
        QString sql;
        lmvdata(sql);
        break;
    }
    case 3: grid("msfgMVGrant", m_catalogue.mviewGrantsSql); break;
    case 4: grid("msfgMVUses", m_catalogue.mviewUsesSql); break;
    case 5: grid("msfgMVUseby", m_catalogue.mviewUsedBySql); break;
    default: break;
    }
}

// --- PL/SQL units

void frmObjDetail::lstFunction_Click()
{
    const QString name = selectedName("lstFunction");
    if (name.isEmpty())
        return;
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        switch (currentTab("tbProc")) {
        case 0:
            // The pane is written after the source has been read in full; if that read throws,
            // fillCodePanes empties it before the message appears.
            fillCodePanes({"txtProc"}, [&] {
                const QString lines = unitSource(name, "FUNCTION");
                if (!lines.isEmpty())
                    setCodeText(codePane("txtProc"), sourcePrefix + u' ' + lines);
            });
            break;
        case 1:
            // Lists what the function refers to: the function is the dependent object in the WHERE
            // clause, and the referenced columns are the ones shown.
            gridBound("msfgFuncDep",
                      QStringLiteral("SELECT Referenced_Owner Owner, Referenced_name Name, Referenced_Type type, "
                                     "referenced_link_name, dependency_type FROM sys.all_dependencies "
                                     "WHERE name = :name AND owner = :owner"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner()}});
            break;
        case 2: grid("msfgFuncGrant", m_catalogue.functionGrantsSql); break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstProcedure_Click()
{
    const QString name = selectedName("lstProcedure");
    if (name.isEmpty())
        return;
    // The dates come first and swallow their own errors, so a failure there cannot keep the detail
    // from loading.
    getDDLDate(name);
    loadProcedureDetail();
}

void frmObjDetail::loadProcedureDetail()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        switch (currentTab("tbProcedure")) {
        case 0:
            fillCodePanes({"txtProcedureCode"}, [&] {
                // The selection is read inside the fill, so the source belongs to the procedure
                // selected when the load runs.
                const QString lines = unitSource(selectedName("lstProcedure"), "PROCEDURE");
                if (!lines.isEmpty())
                    setCodeText(codePane("txtProcedureCode"), sourcePrefix + lines);
            });
            break;
        case 1: grid("msfgProcedureUses", m_catalogue.procedureUsesSql); break;
        case 2: grid("msfgProcedureUsedBy", m_catalogue.procedureUsedBySql); break;
        case 3: grid("msfgProcedureGrant", m_catalogue.procedureGrantsSql); break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstPackage_Click()
{
    const QString name = selectedName("lstPackage");
    if (name.isEmpty())
        return;
    getDDLDate(name);
    // The positions count from 1, and 1 means "search from the start". They are reset for every
    // package clicked, because offsets found in one package's code mean nothing in another's.
    specFindPos = bodyFindPos = specFindFrom = bodyFindFrom = 1;
    try {
        lstProcedurePackage->clear();
        // The dictionary view holds a row per argument, so DISTINCT is needed: a member with three
        // arguments would otherwise be listed three times. Overloads of one name likewise give a
        // single entry.
        Module1::popList(QStringLiteral("SELECT DISTINCT object_name FROM sys.all_arguments WHERE package_name = :name "
                                        "AND owner = :owner ORDER BY object_name"),
                         *lstProcedurePackage, m_connection,
                         {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner()}});
    } catch (const std::exception& error) {
        showLoadError(error);
        // The package's code is not loaded after a failed member list, so the user sees one
        // message and not a second from the next load.
        return;
    }
    loadPackageDetail();
}

void frmObjDetail::loadPackageDetail()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        switch (currentTab("tbPackage")) {
        case 0:
            // Both panes are named, so a failure while the body is read also clears the
            // declaration just set; otherwise a new declaration could stand beside the old
            // package's body.
            fillCodePanes({"txtPackage", "txtPackageBody"}, [&] {
                const QString name = selectedName("lstPackage");
                const QString declaration = unitSource(name, "PACKAGE");
                if (declaration.isEmpty())
                    return;
                setCodeText(codePane("txtPackage"), sourcePrefix + declaration);
                // A package without a body shows an empty body pane.
                const QString body = unitSource(name, "PACKAGE BODY");
                setCodeText(codePane("txtPackageBody"), body.isEmpty() ? QString() : sourcePrefix + body);
            });
            break;
        case 1: grid("msfgPackageUsedBy", m_catalogue.packageUsedBySql); break;
        case 2: grid("msfgPackageUses", m_catalogue.packageUsesSql); break;
        case 3: grid("msfgPackageGrant", m_catalogue.packageGrantsSql); break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstProcedurePackage_Click()
{
    const QListWidgetItem* item = lstProcedurePackage->currentItem();
    // The list may have no current item, for example after it has been cleared and refilled for
    // another package.
    if (!item || item->text().isEmpty())
        return;
    const QString member = item->text();
    // Tab 1 of the inner set is the body and any other index counts as the declaration. This one
    // choice decides the pane and both positions.
    const bool body = tbPkgSpecDetail->currentIndex() == 1;
    // References, so the assignments below update the members of the pane in view; the search in
    // the other pane keeps its own place.
    int& findPos = body ? bodyFindPos : specFindPos;
    int& findFrom = body ? bodyFindFrom : specFindFrom;
    // 0 records that the last search in this pane found nothing. Further clicks then do nothing
    // there until lstPackage_Click sets the position back to 1.
    if (findPos <= 0)
        return;
    QTextEdit& pane = codePane(body ? "txtPackageBody" : "txtPackage");
    // findFrom counts from 1 and indexOf from 0, hence the subtraction. Case is ignored because
    // the dictionary usually holds names in upper case while the source keeps the case it was
    // typed in.
    const qsizetype found = pane.toPlainText().indexOf(member, findFrom - 1, Qt::CaseInsensitive);
    // Stored counting from 1, which frees 0 for "not found": a match at index 40 is kept as 41.
    findPos = found < 0 ? 0 : int(found) + 1;
    if (found < 0)
        return;
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(int(found));
    // Moving with KeepAnchor selects the text between the two positions. For a three-letter member
    // found at 40 the selection runs from 40 to 43.
    cursor.setPosition(int(found + member.size()), QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection shows in the pane once it is set back; the
    // pane also scrolls to it.
    pane.setTextCursor(cursor);
    // The next search begins behind this match, so repeated clicks step through the occurrences.
    // With findPos 41 and three letters findFrom is 44, and the next search starts at index 43.
    findFrom = findPos + int(member.size());
}

void frmObjDetail::lstType_Click()
{
    try {
        buildSqlCatalogue();
        const QString name = selectedName("lstType");
        if (name.isEmpty())
            return;
        getDDLDate(name);
        grid("msfgTypeGrant", m_catalogue.typeGrantsSql);
        widgets::WaitCursor wait;
        // Both panes are cleared before either is read, so a type without a body, or a read that
        // throws, leaves no code of the type shown before.
        codePane("txtTypeSpec").clear();
        codePane("txtTypeBody").clear();
        const QString declaration = unitSource(name, "TYPE");
        if (declaration.isEmpty())
            return;
        // Unlike functions, procedures and packages, the type's source is shown as stored, without
        // the CREATE OR REPLACE prefix.
        setCodeText(codePane("txtTypeSpec"), u' ' + declaration);
        const QString body = unitSource(name, "TYPE BODY");
        // No else branch is needed, because the body pane was already emptied above.
        if (!body.isEmpty())
            setCodeText(codePane("txtTypeBody"), body);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

QString frmObjDetail::triggerCode(const QString& name, bool owned) const
{
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT trigger_body text, when_clause, description, table_owner, table_name "
                       "FROM sys.all_triggers WHERE trigger_name = :name AND owner = :owner"),
        m_connection, {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner()}});
    // An empty result stands for "no such trigger"; both callers test for it and raise their own
    // error.
    if (rs->rowCount() == 0)
        return {};
    // Oracle keeps the condition without its parentheses, so they are put back below. A
    // description "t1 BEFORE INSERT ON a FOR EACH ROW" and a condition "new.x > 0" give "... FOR
    // EACH ROW WHEN (new.x > 0)" followed by the body. Without a condition the WHEN part is left
    // out.
    const QString when = Module1::valueText(rs->value(0, 1)).trimmed();
    const QString code = QStringLiteral(" CREATE OR REPLACE TRIGGER ") + u' ' + Module1::valueText(rs->value(0, 2))
                         + u' ' + (when.isEmpty() ? QString() : QStringLiteral("WHEN (") + when + u')') + u' '
                         + Module1::valueText(rs->value(0, 0));
    // The pane shows the plain text. The editor asks for the owned form, in which the owner, the
    // trigger's name and its table are handed on so that the statement does not depend on the
    // login schema.
    if (!owned)
        return code;
    return objectactions::ownedTriggerText(
        code, owner(), name,
        objectactions::TriggerTarget{Module1::valueText(rs->value(0, 3)), Module1::valueText(rs->value(0, 4))});
}

void frmObjDetail::lstTrig_Click()
{
    const QString name = selectedName("lstTrig");
    getDDLDate(name);
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        QTextEdit& pane = codePane("txtTrig");
        // The clearing covers the reading of the code alone: a later failure in the detail or
        // grants grid leaves the trigger's code in view.
        fillCodePanes({"txtTrig"}, [&] {
            const QString code = triggerCode(name, false);
            if (code.isEmpty())
                fail("The trigger was not found.");
            pane.setPlainText(code);
        });
        portrait("msfgTrigDtl", m_catalogue.triggerDetailSql);
        // Colouring follows the detail grid, so if that load throws, the code is already there,
        // only without colours.
        m_format.txtFind(pane);
        grid("msfgTrigGrant", m_catalogue.triggerGrantsSql);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

// --- other object types

void frmObjDetail::lstSeq_Click()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        getDDLDate(selectedName("lstSeq"));
        // Both grids load on a click, since this type has no tabs to choose between here. The
        // detail comes first, so an exception there leaves the grants unread.
        portrait("msfgSeqDtl", m_catalogue.sequenceDetailSql);
        grid("msfgSeqGrant", m_catalogue.sequenceGrantsSql);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstUser_Click()
{
    loadUserDetail();
}

void frmObjDetail::loadUserDetail()
{
    try {
        buildSqlCatalogue();
        widgets::WaitCursor wait;
        switch (currentTab("tbUser")) {
        case 0: portrait("msfgUserDtl", m_catalogue.userDetailSql); break;
        case 1: grid("msfgUserGrant", m_catalogue.userRolesSql); break;
        case 2:
            // The counts are read twice, once for this grid and once by loadUserObjectChart, which
            // runs the same catalogue statement for the chart.
            grid("msfgObject", m_catalogue.userObjectCountsSql);
            flexGrid("msfgObject").setColWidth(0, 3000);
            loadUserObjectChart();
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::loadUserObjectChart()
{
    // Has its own catch, so a chart that cannot be drawn is reported here and the grid loaded
    // before it stays as it is.
    try {
        // Built again so that this method can also be called by itself, without loadUserDetail
        // before it.
        buildSqlCatalogue();
        const auto rs = Module1::openQuery(m_catalogue.userObjectCountsSql, m_connection);
        if (rs->rowCount() == 0)
            return; // the chart keeps what it showed
        cht->setRecordset(*rs);
        cht->setLegend(false);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstTblspace_Click()
{
    const QString name = selectedName("lstTblspace");
    if (name.isEmpty())
        return;
    getDDLDate(name);
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        // The detail is loaded before the files; if it throws, the file grid is not touched.
        portrait("msfgTblspaceDtl", m_catalogue.tablespaceDetailSql);
        loadTablespaceFiles();
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::loadTablespaceFiles()
{
    // Reads the selection itself and catches nothing: an exception passes to the caller, and
    // lstTblspace_Click shows it.
    gridBound("msfgTblspSpace", browser::tablespaceFilesSql(),
              {{QStringLiteral("tablespace"), selectedName("lstTblspace")}});
}

void frmObjDetail::lstSyn_Click()
{
    widgets::WaitCursor wait;
    const QString name = selectedName("lstSyn");
    if (name.trimmed().isEmpty())
        return;
    buildSqlCatalogue();
    getDDLDate(name);
    // A read that fails, is stopped or finds nothing empties its pane and says so: the pane never
    // shows the synonym selected before under the name now selected.
    try {
        switch (currentTab("tbSyn")) {
        case 0:
            // The owner is bound from the listed row, so a public synonym is looked up under
            // PUBLIC and not under the window's schema.
            portrait("msfgSynDtl", m_catalogue.synonymDetailSql,
                     {{QStringLiteral("owner"), listedOwnerName("lstSyn")}});
            break;
        case 1:
            try {
                // The synonym's own target: the bare name would be resolved in the login user's schema.
                const auto target = browser::readSynonymTarget(m_connection, listedOwnerName("lstSyn"), name);
                // No target means that the dictionary has no such synonym. Throwing inside the
                // inner try sends this case through the same clearing as a failed read.
                if (!target)
                    throw std::runtime_error("The synonym was not found in the dictionary.");
                // The select is built from the target just read and handed to lsyndata ready made,
                // where the table and view tabs pass an empty text.
                QString sql = browser::synonymTargetSelect(*target);
                lsyndata(sql);
            } catch (...) {
                // The data grid is not a code pane, so fillCodePanes cannot clear it; this does
                // the same job by hand and passes the exception on to the outer catch.
                dataGrid("SynDataDataGrid").clear();
                throw;
            }
            break;
        case 2:
            // The script is written without colouring. A target that is missing makes
            // synonymTargetDdl throw, which empties the pane and shows the message.
            fillCodePanes({"rtbSynCode"}, [&] {
                QString text;
                synonymTargetDdl(text);
                setCodeText(codePane("rtbSynCode"), text, false);
            });
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::synonymTargetDdl(QString& text) const
{
    // Uses the statement and bind of the detail tab, so the script belongs to the same object that
    // the detail shows. The catalogue must be built already, which lstSyn_Click sees to.
    const auto rs = Module1::openQuery(m_catalogue.synonymDetailSql, m_connection,
                                       {{QStringLiteral("owner"), listedOwnerName("lstSyn")}});
    if (rs->rowCount() == 0)
        throw std::runtime_error("The synonym's object was not found in the dictionary.");
    // Tested after the row count, so a missing target is reported even without a generator. With a
    // row but no generator the text stays empty.
    if (!m_ddl)
        return;
    // Upper case makes the comparisons below independent of how the query spells the type: "Table"
    // and "TABLE" both reach crTableStr. The column is found by its alias, blank included.
    const QString type = Module1::valueText(rs->value(0, QStringLiteral("object type"))).toUpper();
    const QString targetOwner = Module1::valueText(rs->value(0, QStringLiteral("table_owner")));
    const QString targetName = Module1::valueText(rs->value(0, QStringLiteral("table_name")));
    const browser::DdlGenerator& ddl = *m_ddl;
    // The object is generated under its own owner and name, not the synonym's. A type without a
    // branch, such as a materialized view, leaves the text empty, so the pane is emptied too.
    if (type == QLatin1String("TABLE"))
        ddl.crTableStr(targetOwner, targetName, text, m_connection, QString());
    else if (type == QLatin1String("VIEW"))
        ddl.crViewStr(targetOwner, targetName, text, m_connection);
    else if (type == QLatin1String("PACKAGE"))
        ddl.crPackageStr(targetOwner, targetName, text, m_connection);
    else if (type == QLatin1String("SEQUENCE"))
        ddl.crSequenceStr(targetOwner, targetName, text, m_connection);
    else if (type == QLatin1String("FUNCTION"))
        ddl.crFunctionStr(targetOwner, targetName, text, m_connection);
    else if (type == QLatin1String("PROCEDURE") || type == QLatin1String("TRIGGER"))
        ddl.crProcedureStr(targetOwner, targetName, text, m_connection);
    else if (type == QLatin1String("TYPE"))
        ddl.crTypeStr(targetOwner, targetName, text, m_connection);
}

void frmObjDetail::lstDbLink_Click()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        const QString name = selectedName("lstDbLink");
        if (name.trimmed().isEmpty())
            return;
        getDDLDate(name);
        // Links can be public as well, so the owner follows the listed row, as it does for
        // synonyms.
        portrait("msfgDblnkDtl", m_catalogue.dbLinkDetailSql,
                 {{QStringLiteral("owner"), listedOwnerName("lstDbLink")}});
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstJavaClass_Click()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        const QString name = selectedName("lstJavaClass");
        // Tested after the catalogue is built and before any query, so blanks in place of a name
        // leave the detail grid unchanged.
        if (name.trimmed().isEmpty())
            return;
        getDDLDate(name);
        portrait("msfgNGDtl", m_catalogue.javaObjectDetailSql);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstRBS_Click()
{
    try {
        widgets::WaitCursor wait;
        buildSqlCatalogue();
        const QString name = selectedName("lstRBS");
        if (name.trimmed().isEmpty())
            return;
        getDDLDate(name);
        portrait("msfgRBSDtl", m_catalogue.rollbackSegmentDetailSql);
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstQue_Click()
{
    try {
        buildSqlCatalogue();
        const QString name = selectedName("lstQue");
        if (name.trimmed().isEmpty())
            return;
        getDDLDate(name);
        switch (currentTab("tbQueue")) {
        case 0: {
            widgets::FlexGrid& queue = flexGrid("msfgQueueDetail");
            widgets::FlexGrid& table = flexGrid("msfgQTDetail");
            // Both grids are loaded before the loop, because the captions overwrite a heading cell
            // that the load has to have set up first.
            portrait("msfgQueueDetail", m_catalogue.queueDetailSql);
            portrait("msfgQTDetail", m_catalogue.queueTableDetailSql);
            for (auto [grid, caption, commentRow, height] :
                 {std::tuple{&queue, "Queue Name Value", 10, 1250}, {&table, "Queue Table Value", 11, 1000}}) {
                // Text, alignment and font apply to the current cell, so the row and column are
                // chosen first: row 0, column 1 is the heading of the value column.
                grid->setRow(0);
                grid->setCol(1);
                grid->setText(QLatin1String(caption));
                grid->setCellAlignment(Qt::AlignCenter);
                grid->setCellFontBold(true);
                grid->setColWidth(1, 3500);
                // The row exists only when the query returned that many fields. Rows count from 0,
                // so row 10 needs at least 11 rows; with fewer, the height is left alone.
                if (commentRow < grid->rows())
                    grid->setRowHeight(commentRow, height);
            }
            break;
        }
        case 1:
            // The (+) makes this an outer join, so a queue without a row in the statistics view
            // still appears, with empty figures.
            gridBound("msfgQueueStats",
                      QStringLiteral("SELECT v.waiting, v.ready, v.expired, v.total_wait, v.average_wait "
                                     "FROM sys.all_queues q, sys.v_$aq v WHERE q.qid = v.qid(+) "
                                     "AND q.owner = :owner AND q.name = :name"),
                      {{QStringLiteral("owner"), owner()}, {QStringLiteral("name"), name}});
            break;
        default: break; // "Schedules" has nothing to show
        }
    } catch (const std::exception& error) {
        showLoadError(error);
    }
}

void frmObjDetail::lstDir_Click()
{
    lstOtherType_Click(QStringLiteral("lstDir"));
}

void frmObjDetail::lstDimension_Click()
{
    lstOtherType_Click(QStringLiteral("lstDimension"));
}

// The types shown in grids alone: per list, the detail set and each tab's pane and entry.
void frmObjDetail::lstOtherType_Click(const QString& listName)
{
    struct Pane {
        const char* grid;
        // A pointer to a member and not the text itself: the table below is built once, while the
        // catalogue is rebuilt for each click, and the pointer picks up the text current at that
        // moment.
        QString SqlCatalogue::*sql;
        // True loads the pane through portrait as names and values, false through grid as rows and
        // columns.
        bool nameValue;
    };
    struct Type {
        const char* list;
        const char* set;
        // When this is set the open tab is not consulted and entry 0 of tabs is loaded, so the
        // panes of such a type all belong in that first entry.
        bool allTabs; // the set's panes all load at once
        // The outer index is the tab and the inner list holds the panes loaded together on it. The
        // operator type uses this to load its bindings and arguments on one tab.
        std::vector<std::vector<Pane>> tabs;
    };
    using S = SqlCatalogue;
    // Built on the first call and kept. The inner lists must follow the order of the tabs in their
    // set: for constraints, tab 0 is the detail and tab 1 the columns. A new type needs a row here
    // and a click handler that passes its list name.
    static const std::vector<Type> types = {
        {"lstCluster", "tbCluster", true, {{{"msfgClusterDetail", &S::clusterDetailSql, true}}}},
        {"lstConstraint", "tbConstraint", false,
         {{{"msfgConstraintDetail", &S::constraintDetailSql, true}},
          {{"msfgConstraintColumns", &S::constraintColumnsSql, false}}}},
        {"lstConsumerGroup", "tbConsumerGroup", false,
         {{{"msfgCGDetail", &S::consumerGroupDetailSql, false}}, {{"msfgCGGrant", &S::consumerGroupGrantsSql, false}}}},
        {"lstContext", "tbContext", true, {{{"msfgContextDetail", &S::contextDetailSql, false}}}},
        {"lstDimension", "tbDimension", false,
         {{{"msfgDimensionDetail", &S::dimensionDetailSql, true}},
          {{"msfgDimensionLevel", &S::dimensionLevelsSql, false}},
          {{"msfgDimensionHier", &S::dimensionHierarchiesSql, false}}}},
        {"lstDir", "tbDirectory", false, {{{"msfgDirectoryDetail", &S::directoryDetailSql, true}}}},
        {"lstIndexType", "tbIndexType", false,
         {{{"msfgIndexTypeDetail", &S::indexTypeDetailSql, true}},
          {{"msfgIndexTypeOperator", &S::indexTypeOperatorsSql, false}}}},
        {"lstLib", "tbLibrary", false, {{{"msfgLibraryDetail", &S::libraryDetailSql, true}}}},
        {"lstOper", "tbOperator", false,
         {{{"msfgOperBind", &S::operatorBindingsSql, false}, {"msfgOperArg", &S::operatorArgumentsSql, false}}}},
        {"lstPolicy", "tbPolicy", false, {{{"msfgPolicyDetail", &S::policyDetailSql, false}}}},
        {"lstProfile", "tbProfile", true, {{{"msfgProfileDetail", &S::profileDetailSql, false}}}},
        {"lstSummary", "tbSummary", false,
         {{{"msfgSummaryDetail", &S::summaryDetailSql, true}},
          {{"msfgSummaryAggregate", &S::summaryAggregatesSql, false}},
          {{"msfgSummaryDetailTable", &S::summaryDetailTablesSql, false}}}},
    };
    for (const Type& type : types) {
        if (listName != QLatin1String(type.list))
            continue;
        try {
            widgets::WaitCursor wait;
            buildSqlCatalogue();
            const QString name = selectedName(type.list);
            if (name.trimmed().isEmpty())
                return;
            getDDLDate(name);
            const int tab = type.allTabs ? 0 : currentTab(type.set);
            // Covers an index of -1 from a set without tabs, and tabs that have no panes in the
            // table. The dates have been refreshed by then.
            if (tab < 0 || tab >= int(type.tabs.size()))
                return;
            // The panes load in the order listed; an exception skips the rest and goes to the
            // catch below.
            for (const Pane& pane : type.tabs.at(std::size_t(tab))) {
                if (pane.nameValue)
                    portrait(pane.grid, m_catalogue.*pane.sql);
                else
                    grid(pane.grid, m_catalogue.*pane.sql);
            }
            // Sizes for single grids are set once their data is loaded. Row 17 of the summary
            // detail is the eighteenth, so it is sized when the grid has more than 17 rows; the
            // aggregate's wide column applies to tab 1 alone.
            if (listName == QLatin1String("lstLib"))
                flexGrid("msfgLibraryDetail").setColWidth(1, 4000);
            else if (listName == QLatin1String("lstSummary") && tab == 0 && flexGrid("msfgSummaryDetail").rows() > 17)
                flexGrid("msfgSummaryDetail").setRowHeight(17, 4000);
            else if (listName == QLatin1String("lstSummary") && tab == 1)
                flexGrid("msfgSummaryAggregate").setColWidth(6, 4000);
        } catch (const std::exception& error) {
            showLoadError(error);
        }
        // A list name occurs once in the table, so the search ends here, whether the load
        // succeeded or its error was shown.
        return;
    }
}

QString frmObjDetail::constraintTable(const QString& constraintOwner, const QString& constraintName) const
{
    // A blank name cannot match a constraint, so no query is sent for it.
    if (constraintName.trimmed().isEmpty())
        return {};
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT table_name FROM sys.all_constraints WHERE constraint_name = :name AND owner = :owner"),
        m_connection, {{QStringLiteral("name"), constraintName}, {QStringLiteral("owner"), constraintOwner}});
    // A constraint name is unique within its owner in Oracle, so the first row is the answer. An
    // empty string means that it was not found; a failed query throws to the caller.
    return rs->rowCount() == 0 ? QString() : Module1::valueText(rs->value(0, 0));
}

} // namespace describe
