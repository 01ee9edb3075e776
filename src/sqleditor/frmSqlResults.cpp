// SPDX-License-Identifier: GPL-3.0-or-later
// The result tabs of the SQL window: grid rows, text output and the plan text.
#include "sqleditor/frmSql.h"

#include "core/DialogRegistry.h"
#include "core/StartupSettings.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/ResultText.h"
#include "sqleditor/RunTask.h"
#include "widgets/RecordsetModel.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

qsizetype blockSize()
{
    return Module1::settings.sqlrecords > 0 ? Module1::settings.sqlrecords : 100;
}

// Rows fetched per step of "all records", and the longest a step may keep the window busy.
constexpr qsizetype fetchStepRows = 500;
constexpr qint64 fetchStepMilliseconds = 20;

} // namespace

void frmSql::clearResult()
{
    stopFetching();
    m_gridModel->setRecordset(nullptr);
    m_serverRs.reset();
    m_serverCommand.reset();
    m_textRowsWritten = 0;
    tbrData->actions().at(1)->setEnabled(true);
    tbrData->actions().at(2)->setEnabled(true);
}

void frmSql::showResult(std::shared_ptr<db::Command> command, std::unique_ptr<db::Recordset> rs)
{
    m_serverCommand = std::move(command);
    m_serverRs = std::move(rs);
    m_gridModel->setRecordset(m_serverRs && m_serverRs->fieldCount() > 0 ? m_serverRs.get() : nullptr);
    updateFetchButtons();
}

void frmSql::showRowCount()
{
    setPanel(4, QStringLiteral("Records Retrieved: %1").arg(m_serverRs ? m_serverRs->rowCount() : 0));
}

void frmSql::updateFetchButtons()
{
    if (!m_serverRs || !m_serverRs->isComplete())
        return;
    tbrData->actions().at(1)->setEnabled(false);
    tbrData->actions().at(2)->setEnabled(false);
    if (m_textRowsWritten >= m_serverRs->rowCount()) {
        tbrTextOut->actions().at(0)->setEnabled(false);
        tbrTextOut->actions().at(1)->setEnabled(false);
    }
}

void frmSql::copyRowBlock(qsizetype rows)
{
    if (!m_serverRs || m_serverRs->fieldCount() == 0)
        return;
    m_serverRs->fetchMore(rows);
    m_gridModel->rowsArrived();
    updateFetchButtons();
}

void frmSql::startFetchAll(bool textOutput)
{
    if (!m_serverRs || m_serverRs->fieldCount() == 0 || m_fetchingAll)
        return;
    m_fetchingAll = true;
    m_fetchAllIntoText = textOutput;
    button(stopButton)->setEnabled(true);
    setPanel(2, QStringLiteral("Fetching..."));
    m_fetchTimer->start();
}

void frmSql::fetchAllStep()
{
    QElapsedTimer step;
    step.start();
    try {
        while (!m_serverRs->isComplete() && step.elapsed() < fetchStepMilliseconds)
            if (m_serverRs->fetchMore(fetchStepRows) == 0)
                break;
    } catch (const std::exception& error) {
        stopFetching();
        failRun(error);
        return;
    }
    m_gridModel->rowsArrived();
    if (m_fetchAllIntoText)
        writeTextRows(m_serverRs->rowCount());
    showRowCount();
    if (m_serverRs->isComplete()) {
        stopFetching();
        setPanel(2, QStringLiteral("Query Complete."));
    }
}

void frmSql::stopFetching()
{
    if (!m_fetchingAll)
        return;
    m_fetchTimer->stop();
    m_fetchingAll = false;
    updateFetchButtons();
    endRun();
}

void frmSql::writeTextPage(const QString& caption)
{
    if (!m_serverRs || m_serverRs->fieldCount() == 0)
        return;
    const qsizetype upTo = m_textRowsWritten + blockSize();
    if (m_serverRs->rowCount() < upTo && !m_serverRs->isComplete())
        m_serverRs->fetchMore(upTo - m_serverRs->rowCount());
    if (m_textRowsWritten >= m_serverRs->rowCount())
        return;
    txtTextOutput->appendText(QLatin1Char('\n') + caption + QLatin1Char('\n')
                              + sqleditor::textOutputHeader(m_serverRs->fields()));
    writeTextRows(std::min(upTo, m_serverRs->rowCount()));
    m_gridModel->rowsArrived();
}

void frmSql::writeTextRows(qsizetype upTo)
{
    QString block;
    for (; m_textRowsWritten < upTo; ++m_textRowsWritten)
        block += sqleditor::textOutputRow(*m_serverRs, m_textRowsWritten);
    if (!block.isEmpty())
        txtTextOutput->appendText(block);
    updateFetchButtons();
}

// --- result toolbars

void frmSql::tbrData_ButtonClick(int index)
{
    if (index != 4 && m_run->isRunning())
        return;
    try {
        switch (index) {
        case 1:
        case 5:
            if (m_serverRs && m_serverRs->fieldCount() > 0) {
                const QString name = index == 1 ? QStringLiteral("frmSRV") : QStringLiteral("frmSaveText");
                if (auto dialog = Module1::dialogRegistry().create(name, this))
                    platform::ui::showModal(*dialog);
            }
            break;
        case 2:
            if (!m_fetchingAll)
                copyRowBlock(blockSize());
            showRowCount();
            break;
        case 3:
            startFetchAll(false);
            showRowCount();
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

void frmSql::tbrTextOut_ButtonClick(int index)
{
    if (index != 3 && (m_run->isRunning() || m_fetchingAll))
        return;
    try {
        switch (index) {
        case 1:
            writeTextPage(QString());
            showRowCount();
            break;
        case 2:
            if (m_serverRs && m_serverRs->fieldCount() > 0
                && (m_textRowsWritten < m_serverRs->rowCount() || !m_serverRs->isComplete())) {
                txtTextOutput->appendText(QStringLiteral("\n\n") + sqleditor::textOutputHeader(m_serverRs->fields()));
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
