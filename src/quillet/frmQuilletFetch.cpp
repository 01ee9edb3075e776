// SPDX-License-Identifier: GPL-3.0-or-later
// Quillet's result grid: rows of the query cursor moved into the result recordset, a block
// at a time or all of them, with Stop.
#include "quillet/frmQuillet.h"

#include "core/StoppedAction.h"
#include "platform/Ui.h"
#include "quillet/QuilletGlobals.h"
#include "widgets/RecordsetModel.h"

#include <QLabel>
#include <QTimer>
#include <QToolBar>

#include <limits>

void frmQuillet::cloneFieldList(const db::Recordset& source, db::Recordset& target)
{
    QStringList names;
    for (const db::FieldInfo& field : source.fields())
        names << field.name;
    names = widgets::RecordsetModel::uniqueNames(names);
    for (int i = 0; i < source.fieldCount(); ++i) {
        // The type stays, so an export keeps dates with their time; any value may still go in.
        db::FieldInfo field = source.field(i);
        field.name = names.at(i);
        field.nullable = true;
        target.appendField(field);
    }
    target.open();
}

void frmQuillet::copyRowBlock(qint32 count)
{
    if (!rsCursor) {
        platform::ui::msgBox(this, QStringLiteral("There are no rows to retrieve: run a query first."));
        return;
    }
    // A query that brought no row has none left to copy.
    if (!rsResult || !rsResult->isOpen()) {
        showRowCount();
        return;
    }
    // A set asked for while another comes follows it.
    m_rowsWanted = std::max<qint64>(m_rowsWanted, m_rowsRetrieved) + count;
    pumpRows();
}

void frmQuillet::copyAllRows()
{
    if (!rsCursor || !rsResult || !rsResult->isOpen())
        return;
    retrievingAll = true;
    m_rowsWanted = std::numeric_limits<qint32>::max();
    // What an earlier Stop said is over: these rows are on their way.
    setPanel(2, QString());
    m_rowsShown.restart();
    pumpRows();
}

void frmQuillet::stopRetrieval()
{
    // Nothing the person asked for while the rows came is carried out after a Stop.
    m_heldClicks.drop();
    // The query's first rows are coming: their Stop ends the run.
    if (m_run->isBringingRows()) {
        m_run->stop();
        return;
    }
    const bool fetching = retrievingAll || (m_cursorQuery && m_cursorQuery->isBusy());
    retrievingAll = false;
    const bool endsTheRows = m_cursorQuery && m_cursorQuery->cancel();
    if (!fetching) {
        m_rowsWanted = m_rowsRetrieved;
        return;
    }
    showEveryRowRead();
    if (endsTheRows)
        setFetchButtonsEnabled(false);
    setPanel(2, endsTheRows ? Module1::rowsCutText() : QStringLiteral("Stopped."));
}

void frmQuillet::showEveryRowRead()
{
    if (rsCursor && rsResult) {
        if (db::AsyncQuery* query = cursorQuery())
            query->takeArrived();
        m_rowsWanted = qint64(m_rowsRetrieved) + rsCursor->rowCount();
        takeAvailableRows();
    }
    m_rowsShown.showNow();
}

void frmQuillet::rowsEnded(const db::Error& error)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    retrievingAll = false;
    showEveryRowRead();
    // A Stop ends the rows' coming; the fetch did not fail.
    if (!error.isCancelled()) {
        platform::ui::msgBox(this, error.description());
        return;
    }
    const bool forGood = rsCursor && rsCursor->fetchError();
    if (forGood)
        setFetchButtonsEnabled(false);
    setPanel(2, forGood ? Module1::rowsCutText() : QStringLiteral("Stopped."));
}

void frmQuillet::setFetchButtonsEnabled(bool enabled)
{
    Toolbar1->actions().at(0)->setEnabled(enabled);
    Toolbar1->actions().at(1)->setEnabled(enabled);
}

void frmQuillet::showRetrievedRows()
{
    // Rows read while a block is on its way are shown too.
    if (db::AsyncQuery* query = cursorQuery(); query && rsCursor && rsResult) {
        query->takeArrived();
        takeAvailableRows();
    }
    m_gridModel->rowsArrived();
    showRowCount();
}

void frmQuillet::pumpRows()
{
    if (!rsCursor || !rsResult)
        return;
    takeAvailableRows();
    const bool wantMore = m_rowsRetrieved < m_rowsWanted && !rsCursor->isComplete() && !rsCursor->fetchError();
    if (!wantMore)
        retrievingAll = false;
    // While every row comes, the grid and the count are shown a few times a second, not at
    // each block: painting them per block would cost more than the rows.
    if (retrievingAll)
        m_rowsShown.rowsArrived();
    else
        m_rowsShown.showNow();
    // The next block comes from the server's worker; the window stays live meanwhile and
    // the rows are copied when it arrives. Retrieving all, the worker reads the block after
    // it while this one is shown. While the user is asked whether the session ends, the next
    // of the sets asked for waits; a retrieve of all goes on.
    if (wantMore && m_cursorQuery && !m_cursorQuery->isBusy() && (retrievingAll || !m_heldClicks.isPaused())) {
        if (retrievingAll)
            m_cursorQuery->fetchMore(allRowsBlock, allRowsBlock);
        else
            m_cursorQuery->fetchMore(blockRows);
    }
}

void frmQuillet::takeAvailableRows()
{
    // A NULL arrives in the result as the empty text.
    const qsizetype wanted = std::min<qsizetype>(m_rowsWanted - m_rowsRetrieved, rsCursor->rowCount());
    if (wanted <= 0)
        return;
    // The result has its columns once the query's first row has come.
    if (!rsResult->isOpen()) {
        cloneFieldList(*rsCursor, *rsResult);
        m_gridModel->setRecordset(rsResult.get());
    }
    rsResult->takeRows(*rsCursor, wanted, db::Recordset::NullsAs::EmptyText);
    m_rowsRetrieved += qint32(wanted);
}

void frmQuillet::showRowCount()
{
    setPanel(4, Module1::recordsRetrievedText(m_rowsRetrieved));
}

void frmQuillet::dropCursor()
{
    stopRetrieval();
    m_rowsFromRun = false;
    rsCursor = nullptr;
    m_cursorQuery.reset();   // cancels a fetch still on its way
}

db::ConnectionPtr frmQuillet::fetchConnection() const
{
    return Module1::editorConn;
}

void frmQuillet::letGoOfFetches()
{
    m_heldClicks.drop();
    // A set asked for behind the one on its way is not asked for; every row of a retrieve of
    // all is, and goes on.
    if (!retrievingAll && !m_run->isRunning() && rsCursor) {
        const qint64 onItsWay = m_cursorQuery && m_cursorQuery->isBusy() ? blockRows : 0;
        m_rowsWanted = std::min(m_rowsWanted, qint64(m_rowsRetrieved) + rsCursor->rowCount() + onItsWay);
    }
    // The hold ends with nothing left to carry out.
    m_heldClicks.resume();
}

void frmQuillet::resumeFetches()
{
    m_heldClicks.resume();
    // The sets asked for behind the one that was on its way.
    if (!m_heldClicks.isPaused() && !m_run->isRunning())
        pumpRows();
}

void frmQuillet::Toolbar1_ButtonClick(int index)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // While a statement runs (the query's first rows still coming), a retrieve is carried out
    // once it has ended; the Stop acts at once.
    if (index != 3 && m_run->isRunning()) {
        m_heldClicks.hold([this, index] { Toolbar1_ButtonClick(index); });
        return;
    }
    switch (index) {
    case 1:
        copyRowBlock(blockRows);
        break;
    case 2:
        copyAllRows();
        break;
    case 3:
        // The rows copied so far are shown; the fetch on its way is cancelled.
        stopRetrieval();
        pumpRows();
        break;
    default:
        break;
    }
}
