// SPDX-License-Identifier: GPL-3.0-or-later
// The result tabs of the SQL window: grid rows, text output and the plan text.
#include "sqleditor/frmSql.h"

#include "core/DialogRegistry.h"
#include "core/RecordDialogs.h"
#include "core/StoppedAction.h"
#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "core/StartupSettings.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/ResultText.h"
#include "sqleditor/RunTask.h"
#include "widgets/RecordsetModel.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QTableView>
#include <QToolBar>

#include <limits>

namespace {

// Rows asked for per round trip of "all records"; each block is taken in on the window thread
// while the worker reads the next one ahead. Text output writes each block into its editor on
// the window thread, so it takes smaller ones.
qsizetype fetchAllRows(bool intoText)
{
    return intoText ? 2000 : 10000;
}

} // namespace

qsizetype frmSql::blockSize()
{
    return Module1::settings.sqlrecords > 0 ? Module1::settings.sqlrecords : 100;
}

void frmSql::clearResult()
{
    releaseCellText();
    stopFetching();
    m_fillPace.restart();
    m_gridModel->setRecordset(nullptr);
    m_serverRs = nullptr;
    m_resultSql.clear();
    m_resultBinds.clear();
    m_rowsFromRun = false;
    m_resultQuery.reset();
    m_textRowsWritten = 0;
    endTextPage();
    tbrData->actions().at(1)->setEnabled(true);
    tbrData->actions().at(2)->setEnabled(true);
}

void frmSql::showOpeningRows(db::AsyncQuery& query)
{
    db::Recordset* rs = query.recordset();
    if (!rs || rs->fieldCount() == 0)
        return;
    m_rowsFromRun = true;
    m_serverRs = rs;
    m_gridModel->setRecordset(m_serverRs);
    // Rows read are shown on the display timer, the first block's too.
    connect(&query, &db::AsyncQuery::arrived, this, [this] { m_fillPace.rowsArrived(); });
}

void frmSql::keepRunRows()
{
    std::unique_ptr<db::AsyncQuery> query = m_run->takeQuery();
    if (!query)
        return;
    db::Recordset* rs = query->recordset();
    showResult(std::move(query), rs);
}

db::AsyncQuery* frmSql::rowsQuery() const
{
    if (m_resultQuery)
        return m_resultQuery.get();
    return m_rowsFromRun ? m_run->query() : nullptr;
}

void frmSql::showResult(std::unique_ptr<db::AsyncQuery> query, db::Recordset* rs)
{
    m_resultQuery = std::move(query);
    rs = rs && rs->fieldCount() > 0 ? rs : nullptr;
    connect(m_resultQuery.get(), &db::AsyncQuery::fetched, this, &frmSql::rowsFetched);
    // Rows read while a block is on its way are shown on the display timer (the first block's
    // already were while the run had them).
    if (!std::exchange(m_rowsFromRun, false))
        connect(m_resultQuery.get(), &db::AsyncQuery::arrived, this, [this] { m_fillPace.rowsArrived(); });
    connect(m_resultQuery.get(), &db::AsyncQuery::failed, this, [this](const db::Error& error) {
        const widgets::DeferredClose::Busy busy = m_closing.busy();
        m_heldClicks.drop();
        endFetchAll();
        m_fillPace.showNow();
        // A fetch stopped because the window closes needs no report; rows a Stop ended say so.
        if (!closeRequested() && error.isCancelled() && m_serverRs && m_serverRs->fetchError())
            showFetchEnd();
        else if (!closeRequested())
            failRun(error);
        endRun();
    });
    // Rows shown while they came stay where they are, with the user's place among them.
    if (rs != m_serverRs || !rs) {
        m_serverRs = rs;
        m_gridModel->setRecordset(m_serverRs);
    }
    m_fillPace.showNow();
    updateFetchButtons();
}

void frmSql::showRowCount()
{
    setPanel(4, Module1::recordsRetrievedText(m_serverRs ? m_serverRs->rowCount() : 0));
}

void frmSql::updateFetchButtons()
{
    // Rows that ended early come back only with a new run.
    if (!m_serverRs || (!m_serverRs->isComplete() && !m_serverRs->fetchError()))
        return;
    tbrData->actions().at(1)->setEnabled(false);
    tbrData->actions().at(2)->setEnabled(false);
    if (m_textRowsWritten >= m_serverRs->rowCount()) {
        tbrTextOut->actions().at(0)->setEnabled(false);
        tbrTextOut->actions().at(1)->setEnabled(false);
    }
}

void frmSql::showArrivedRows()
{
    if (db::AsyncQuery* query = rowsQuery())
        query->takeArrived();
    m_gridModel->rowsArrived();
    // The text output writes its page's rows as they come, as the grid shows them.
    if (m_serverRs && m_textTarget > m_textRowsWritten)
        writeTextRows(std::min(m_textTarget, m_serverRs->rowCount()));
    showRowCount();
    // A view clicked before the first row opens on it as soon as it shows.
    m_heldClicks.release();
}

void frmSql::fetchRows(qsizetype rows)
{
    if (!m_serverRs || !m_resultQuery || m_resultQuery->isBusy())
        return;
    // A fetch of all records keeps the worker reading the next block while this one is taken in.
    if (!m_resultQuery->fetchMore(rows, m_fetchingAll ? rows : 0)) {
        // Nothing more will come: the rows are complete or the cursor ended with an error.
        endFetchAll();
        showFetchEnd();
        rowsFetched();
    }
    button(stopButton)->setEnabled(isBusy());
}

void frmSql::rowsFetched()
{
    const bool moreToCome = m_fetchingAll && !m_serverRs->isComplete() && !m_serverRs->fetchError();
    if (moreToCome)
        m_fillPace.rowsArrived();
    else
        m_fillPace.showNow();
    if (m_textTarget > m_textRowsWritten)
        writeTextRows(std::min(m_textTarget, m_serverRs->rowCount()));
    updateFetchButtons();
    if (moreToCome) {
        fetchRows(fetchAllRows(m_fetchAllIntoText));
        return;
    }
    if (m_fetchingAll) {
        endFetchAll();
        showFetchEnd();
    } else if (m_textTarget > 0) {
        continueTextPage();
    }
    endRun();
}

void frmSql::startFetchAll(bool textOutput)
{
    if (!m_serverRs || m_fetchingAll)
        return;
    m_fetchingAll = true;
    m_fetchAllIntoText = textOutput;
    if (textOutput)
        m_textTarget = std::numeric_limits<qsizetype>::max();
    setPanel(2, QStringLiteral("Fetching..."));
    m_fillPace.restart();
    fetchRows(fetchAllRows(m_fetchAllIntoText));
}

void frmSql::stopFetching()
{
    // Nothing the person asked for while the rows came is carried out after a Stop.
    m_heldClicks.drop();
    // The query's first rows are coming: the Stop of the rows ends the run.
    if (m_run->isBringingRows()) {
        m_run->stop();
        return;
    }
    const bool fetching = m_fetchingAll || (m_resultQuery && m_resultQuery->isBusy());
    const bool endsTheRows = m_resultQuery && m_resultQuery->cancel();
    if (!fetching)
        return;
    endFetchAll();
    if (m_serverRs)
        m_fillPace.showNow();
    if (endsTheRows) {
        // The rows read before the cancel come in as it lands; no further set can follow them.
        tbrData->actions().at(1)->setEnabled(false);
        tbrData->actions().at(2)->setEnabled(false);
    }
    setPanel(2, endsTheRows ? Module1::rowsCutText() : QStringLiteral("Stopped."));
}

void frmSql::letGoOfFetches()
{
    // Every click held waits for rows still coming: nothing it asked for has been sent. The
    // hold ends with nothing left to carry out.
    m_heldClicks.drop();
    m_heldClicks.resume();
}

void frmSql::endFetchAll()
{
    m_fetchingAll = false;
    endTextPage();
    updateFetchButtons();
    button(stopButton)->setEnabled(isBusy());
}

void frmSql::showFetchEnd()
{
    if (!m_serverRs)
        return;
    if (m_serverRs->isComplete())
        setPanel(2, QStringLiteral("Query Complete."));
    else if (const auto& error = m_serverRs->fetchError())
        setPanel(2, error->isCancelled() ? Module1::rowsCutText() : QStringLiteral("Error..."));
}

void frmSql::writeTextPage(const QString& caption)
{
    // Rows that have all been written leave nothing to write, not even a caption.
    if (!m_serverRs
        || (m_textRowsWritten >= m_serverRs->rowCount() && (m_serverRs->isComplete() || m_serverRs->fetchError())))
        return;
    m_textCaption = caption;
    m_textTarget = m_textRowsWritten + blockSize();
    continueTextPage();
}

void frmSql::continueTextPage()
{
    if (!m_serverRs || m_textTarget == 0) {
        endTextPage();
        return;
    }
    writeTextRows(std::min(m_textTarget, m_serverRs->rowCount()));
    if (m_textRowsWritten < m_textTarget && !m_serverRs->isComplete() && !m_serverRs->fetchError())
        fetchRows(m_textTarget - m_serverRs->rowCount());
    else
        endTextPage();
}

void frmSql::endTextPage()
{
    m_textTarget = 0;
    m_textCaption.reset();
}

void frmSql::writeTextRows(qsizetype upTo)
{
    // Only the new rows are appended: the text written stays as it is.
    QString block;
    if (m_textRowsWritten < upTo && m_textCaption) {
        block = QLatin1Char('\n') + *m_textCaption + QLatin1Char('\n') + sqleditor::textOutputHeader(m_serverRs->fields());
        m_textCaption.reset();
    }
    for (; m_textRowsWritten < upTo; ++m_textRowsWritten)
        block += sqleditor::textOutputRow(*m_serverRs, m_textRowsWritten);
    if (!block.isEmpty())
        txtTextOutput->appendText(block);
    updateFetchButtons();
}

// --- result toolbars

bool frmSql::waitsForRows(int index) const
{
    switch (index) {
    case 1:
    case 5:
        // The views open on the rows shown; before the first row, once the run has ended.
        return m_run->isRunning() && (!m_serverRs || m_serverRs->rowCount() == 0);
    case 2:
        // A set asked for while another comes follows it.
        return m_run->isRunning() || (!m_fetchingAll && m_resultQuery && m_resultQuery->isBusy());
    case 3:
        return m_run->isRunning();
    default:
        return false;
    }
}

void frmSql::tbrData_ButtonClick(int index)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // The rows the click acts on are still coming: it is carried out once they are in.
    if (waitsForRows(index)) {
        // A view needs only the row it opens on; the fetches wait for the rows before theirs.
        const bool view = index == 1 || index == 5;
        m_heldClicks.hold([this, index] { tbrData_ButtonClick(index); },
                          view ? std::function<bool()>([this, index] { return !waitsForRows(index); })
                               : std::function<bool()>());
        return;
    }
    try {
        switch (index) {
        case 1:
            if (m_serverRs) {
                if (auto dialog = Module1::dialogRegistry().create(QStringLiteral("frmSRV"), this))
                    showRecordDialog(*dialog);
            }
            break;
        case 5:
            if (m_serverRs)
                showCellText();
            break;
        case 2:
            // A statement without rows has nothing to fetch, and its count of rows changed stays.
            if (!m_serverRs)
                break;
            if (!m_fetchingAll)
                fetchRows(blockSize());
            showRowCount();
            break;
        case 3:
            startFetchAll(false);
            break;
        case 4:
            stopFetching();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        failRun(error);
    }
}

void frmSql::moveToCurrentRow()
{
    const QModelIndex current = SqlDataGrid->currentIndex();
    if (current.isValid() && current.row() < m_serverRs->rowCount())
        m_serverRs->move(current.row());
}

void frmSql::showRecordDialog(QDialog& dialog)
{
    // The record view starts on the grid's current row and shares the result with the grid.
    const QModelIndex current = SqlDataGrid->currentIndex();
    moveToCurrentRow();
    if (auto* viewer = dynamic_cast<RecordsetViewer*>(&dialog))
        viewer->setRs(*m_serverRs);
    const db::Recordset* shown = m_serverRs;
    platform::ui::showModal(dialog);
    // Another result may have come meanwhile.
    if (m_serverRs != shown)
        return;
    if (m_serverRs->position() >= 0 && m_serverRs->position() < m_serverRs->rowCount())
        SqlDataGrid->setCurrentIndex(m_gridModel->index(int(m_serverRs->position()), std::max(current.column(), 0)));
}

void frmSql::showCellText()
{
    FieldTextDialog* viewer = Module1::sharedFieldText();
    auto* dialog = dynamic_cast<QDialog*>(viewer);
    if (!dialog)
        return;
    // The cell of the grid's current row and column; the editor and the grid stay usable.
    moveToCurrentRow();
    viewer->setRs(*m_serverRs, std::max(SqlDataGrid->currentIndex().column(), 0));
    viewer->hideSaveButton();
    dialog->setWindowTitle(QStringLiteral("Display Data in Selected Cell"));
    dialog->show();
    dialog->raise();
}

void frmSql::releaseCellText()
{
    if (!m_serverRs)
        return;
    if (FieldTextDialog* viewer = Module1::sharedFieldText(false))
        viewer->releaseRecordset(*m_serverRs);
}

void frmSql::tbrTextOut_ButtonClick(int index)
{
    const widgets::DeferredClose::Busy busy = m_closing.busy();
    // A page asked for while rows come follows them.
    if ((index == 1 || index == 2) && isBusy()) {
        m_heldClicks.hold([this, index] { tbrTextOut_ButtonClick(index); });
        return;
    }
    try {
        switch (index) {
        case 1:
            writeTextPage(QString());
            showRowCount();
            break;
        case 2:
            if (m_serverRs
                && (m_textRowsWritten < m_serverRs->rowCount()
                    || (!m_serverRs->isComplete() && !m_serverRs->fetchError()))) {
                m_textCaption = QString();
                m_textTarget = std::numeric_limits<qsizetype>::max();
                writeTextRows(m_serverRs->rowCount());
                startFetchAll(true);
            }
            break;
        case 3:
            stopFetching();
            break;
        case 4:
            txtTextOutput->clear();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        failRun(error);
    }
    txtTextOutput->setFocus();
}

void frmSql::Toolbar1_ButtonClick(int index)
{
    if (index != 1 || !m_planRs || m_planRs->fieldCount() == 0)
        return;
    QGuiApplication::clipboard()->setText(sqleditor::planText(*m_planRs));
}
