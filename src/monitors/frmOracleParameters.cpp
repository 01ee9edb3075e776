// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmOracleParameters.h"

#include "core/ExcelExport.h"
#include "monitors/ServerFigures.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

// Lists the database and NLS parameters in two tabs and exports the visible one to Excel. A
// refresh queues both queries through fillKept, which shows each result and keeps a copy of it in
// a member. The export reads that copy instead of the list or the server, so it writes the rows of
// the last successful load.
frmOracleParameters::frmOracleParameters(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmOracleParameters"));
    setWindowTitle(QStringLiteral("Oracle Parameters"));
    buildControls();
}

// Destroying the unique_ptr members needs the complete db::Recordset type, so the destructor is
// defined here and not in the class.
frmOracleParameters::~frmOracleParameters() = default;

QString frmOracleParameters::parameterSql()
{
    return QStringLiteral("Select name \" Parameter Name \", value \" Parameter Value \", description \" Description \","
                          " isdefault \" Default Flag \", isadjusted \" Adjusted Flag \", isses_modifiable \" Session"
                          " Modifiable Flag \", issys_modifiable \" System Modifiable Flag \" FROM sys.v_$parameter"
                          " order by name asc");
}

QString frmOracleParameters::nlsSql()
{
    return QStringLiteral("SELECT * FROM SYS.V_$NLS_PARAMETERS ORDER BY 1 ASC");
}

void frmOracleParameters::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrOracleParam = makeToolbar("tbrOracleParam", {QStringLiteral("Refresh"), QStringLiteral("Export to Excel"), QString(),
                                                    QStringLiteral("Close")});
    layout->addWidget(tbrOracleParam);
    tbParam = named(new QTabWidget(this), "tbParam");
    layout->addWidget(tbParam, 1);
    lvDbParam = makeListView(tbParam, "lvDbParam");
    lvNlsParam = makeListView(tbParam, "lvNlsParam");
    // Tab order matters: ButtonClick takes index 0 for the database parameters and any other for
    // the NLS ones.
    tbParam->addTab(lvDbParam, QStringLiteral("Database Parameters"));
    tbParam->addTab(lvNlsParam, QStringLiteral("NLS Parameters"));
    resize(1000, 700);
}

void frmOracleParameters::refreshScreen()
{
    runLoad([this] { displayParameters(); });
}

void frmOracleParameters::displayParameters()
{
    // The two queries have separate callbacks, so a refusal of one leaves the other list intact.
    fillKept(lvDbParam, QStringLiteral("v$parameter"), parameterSql(), m_parameters);
    fillKept(lvNlsParam, QStringLiteral("v$nls_parameters"), nlsSql(), m_nlsParameters);
}

// Fills the list and keeps the rows for the export; a refusal keeps no rows.
void frmOracleParameters::fillKept(widgets::ListView* list, const QString& view, const QString& sql,
                                   std::unique_ptr<db::Recordset>& kept)
{
    // kept is captured by reference and written when the answer arrives, so it must refer to a
    // member of the window, never to a local variable.
    queueQuery(
        sql, {},
        [list, &kept](const db::Recordset& rs) {
            setPaneMessage(list, {});
            Module1::popListViewFromResult(*list, rs);
            // The export may come long after this callback, so it needs its own copy of the rows.
            kept = monitors::copyResult(rs);
        },
        [list, view, &kept](const db::Error& error) {
            // List and kept rows are dropped together; otherwise the export could write rows that
            // are no longer on screen.
            list->clearItems();
            kept.reset();
            setPaneMessage(list, view + QStringLiteral(": ") + error.description());
        });
}

void frmOracleParameters::ButtonClick(int index)
{
    if (index == 1) {
        refreshScreen();
    } else if (index == 2) {
        // The pointer is null before the first successful load and after a refusal; the button
        // then does nothing.
        const db::Recordset* rows = tbParam->currentIndex() == 0 ? m_parameters.get() : m_nlsParameters.get();
        if (rows)
            Module1::exportResultToExcel(*rows, this);
    } else if (index == 4) {
        close();
    }
}
