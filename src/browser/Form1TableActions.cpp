// SPDX-License-Identifier: GPL-3.0-or-later
// The table toolbar and the row toolbars of the table pane's index, constraint and trigger tabs.
#include "Form1.h"

#include "browser/DetailPanes.h"
#include "core/ErrorText.h"
#include "core/ObjectRoutines.h"
#include "core/SqlRoutines.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"

using browser::ObjectType;

// Handles the table toolbar and the small toolbars that act on one row of the table pane's detail
// grids. The main handler works on the current table through m_actions, after building the SQL
// catalogue for it. The row handlers take the names from their grid with selectedRow, build the
// DROP, ENABLE or DISABLE statement themselves and send it through m_actions.runDdl. They then
// call loadDetail, so the grids show what the database holds now.
void Form1::tbarTable_ButtonClick(int index)
{
    try {
        if (index == 7) {
            openDialog(QStringLiteral("frmCrTable"));
            // If the window is on its way out after the dialog call, the handler stops before it
            // reads lists or builds a catalogue.
            if (platform::ui::windowGoing(this))
                return;
        }
        const QString table = currentObjectName(ObjectType::Table);
        if (table.isEmpty())
            return;
        if (m_treeMode)
            buildSqlCatalogueFor(table);
        else
            buildSqlCatalogue();
        switch (index) {
        case 1:
            // Dropping works on every selected table; the other buttons use just the current one.
            m_actions.dropTables(selectedNames(ObjectType::Table));
            refillList(ObjectType::Table);
            break;
        case 2:
            // A truncated table still exists, so the list needs no refill.
            m_actions.truncateTable(table);
            break;
        case 9:
            filterList(ObjectType::Table);
            break;
        default:
            // Numbers without a case of their own arrive here. openTableDialog gets them all, but
            // only button 8 with a true result refills the list.
            if (m_actions.openTableDialog(index, table) && index == 8)
                refillList(ObjectType::Table);
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

namespace {

// Column 0 and 1 of the grid's selected data row; nothing on the header row or a blank name.
std::optional<std::pair<QString, QString>> selectedRow(const widgets::FlexGrid& grid)
{
    const int row = grid.row();
    // The range is tested before the cell is read, so textMatrix never gets a row outside the
    // grid. With one fixed row and four rows in total, rows 1 to 3 pass and row 0, the header,
    // gives nothing.
    if (row < grid.fixedRows() || row >= grid.rows() || grid.textMatrix(row, 0).trimmed().isEmpty())
        return std::nullopt;
    // The texts are returned as copies and stay valid when loadDetail fills the grid again. A grid
    // with one column gives an empty second text.
    return std::pair{grid.textMatrix(row, 0), grid.cols() > 1 ? grid.textMatrix(row, 1) : QString()};
}

} // namespace

void Form1::tbrTableIndex_ButtonClick(int index)
{
    const auto row = selectedRow(*m_panes->grid(QStringLiteral("msfgIndex")));
    if (!row || index != 1)
        return;
    // In this grid column 0 is the owner and column 1 the index. The owner from the row is used
    // because an index may belong to a schema other than its table's.
    const auto& [owner, indexName] = *row;
    try {
        if (m_actions.ask(QStringLiteral("Drop index ") + owner + QLatin1Char('.') + indexName + QLatin1Char('?')))
            m_actions.runDdl(QStringLiteral("the drop"), QStringLiteral("DROP INDEX ") + Module1::quoteIdentifier(owner)
                                                   + QLatin1Char('.') + Module1::quoteIdentifier(indexName));
        // Runs after a refused question too; the reload then just shows the same rows.
        loadDetail(ObjectType::Table);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrTableConstraint_ButtonClick(int index)
{
    const auto row = selectedRow(*m_panes->grid(QStringLiteral("msfgCons")));
    if (!row || index < 1 || index > 3)
        return;
    // Here column 0 is the constraint and column 1 its table, since a constraint is changed
    // through ALTER TABLE.
    const auto& [constraint, table] = *row;
    const QString target = QStringLiteral("ALTER TABLE ") + qualifiedName(table);
    const QString name = Module1::quoteIdentifier(constraint);
    try {
        if (index == 1) {
            if (m_actions.ask(QStringLiteral("Drop constraint ") + table + QLatin1Char('.') + constraint + QLatin1Char('?')))
                m_actions.runDdl(QStringLiteral("the drop"), target + QStringLiteral(" DROP CONSTRAINT ") + name);
        } else {
            // Only 2 and 3 get here: 2 enables and 3 disables. Neither asks first, because the
            // other button undoes it.
            m_actions.runDdl(QStringLiteral("the change"),
                   target + (index == 2 ? QStringLiteral(" ENABLE CONSTRAINT ") : QStringLiteral(" DISABLE CONSTRAINT "))
                       + name);
        }
        loadDetail(ObjectType::Table);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrTableTrigger_ButtonClick(int index)
{
    const auto row = selectedRow(*m_panes->grid(QStringLiteral("msfgTTrig")));
    if (!row || index < 1 || index > 3)
        return;
    // A reference into the local row, not into the grid, so it holds for the whole handler.
    const QString& trigger = row->first;
    try {
        if (index == 1) {
            if (m_actions.ask(QStringLiteral("Drop trigger ") + trigger + QLatin1Char('?')))
                m_actions.runDdl(QStringLiteral("the drop"), QStringLiteral("DROP TRIGGER ") + qualifiedName(trigger));
        } else {
            // Triggers are altered by their own name, so unlike constraints they need no table in
            // the statement.
            m_actions.runDdl(QStringLiteral("the change"), QStringLiteral("ALTER TRIGGER ") + qualifiedName(trigger)
                                                     + (index == 2 ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE")));
        }
        loadDetail(ObjectType::Table);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}
