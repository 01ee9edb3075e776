// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmServerTuning.h"

#include "monitors/ServerFigures.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

using widgets::named;

// Builds a tuning window with two grids above three charts and fills them from v$librarycache and
// v$controlfile_record_section. The constructor creates the controls once. After that, opening the
// window and the Refresh button both go through refreshScreen, which queues the five fills inside
// a single load. The static functions ending in Sql only return query text. The control file
// percentages are worked out twice: in controlFileRows for the grid and by the database for the
// chart.
frmServerTuning::frmServerTuning(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmServerTuning"));
    setWindowTitle(QStringLiteral("Library Cache, Control Files..."));
    buildControls();
}

QString frmServerTuning::libraryCacheSql()
{
    // The ratios come back as text with a percent sign, cut rather than rounded to one decimal:
    // 0.98765 gives 98.7% and 0.9999 gives 99.9%, so 100% means that no request missed.
    return QStringLiteral(" SELECT namespace, gets ,gethits Get_Hits,to_char(trunc(gethitratio*100,1))||'%' Get_Hit_Ratio,"
                          " pins ,pinhits Pin_Hits, to_char(trunc(pinhitratio*100,1))||'%' pin_hit_Ratio "
                          "  FROM v$librarycache ");
}

QString frmServerTuning::controlFileSql()
{
    // controlFileRows reads the total and the used records by position, as columns 2 and 3 counted
    // from 0, so the order of this select list matters.
    return QStringLiteral(" SELECT type ,record_size,records_total \" Total # Records \" ,records_used \" Used # Records \""
                          " FROM v$controlfile_record_section ");
}

QString frmServerTuning::getHitChartSql()
{
    // Unlike the grid's query, this one leaves the ratio a number, without the percent sign, so
    // that it can be plotted.
    return QStringLiteral(" SELECT lower(namespace) namespace, trunc(gethitratio*100,1) Get_Hit_Ratio  FROM "
                          " v$librarycache order by 1 asc ");
}

QString frmServerTuning::pinHitChartSql()
{
    return QStringLiteral(" SELECT lower(namespace) namespace, trunc(pinhitratio*100,1) Pin_Hit_Ratio  FROM"
                          " v$librarycache order by 1 asc");
}

QString frmServerTuning::controlFileChartSql()
{
    // Leaving out sections with no used records also keeps a total of zero out of the division.
    return QStringLiteral(" SELECT lower(type) type, round(records_used/records_total*100,1) \" Used (%) \" FROM"
                          " v$controlfile_record_section where records_used > 0 order by type asc");
}

std::unique_ptr<db::Recordset> frmServerTuning::controlFileRows(const db::Recordset& sections)
{
    QStringList fields;
    for (const db::FieldInfo& field : sections.fields())
        fields << field.name;
    fields << QStringLiteral(" Used (%) ");
    QList<QVariantList> rows;
    for (qsizetype row = 0; row < sections.rowCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < sections.fieldCount(); ++i)
            values << sections.value(row, i);
        const double total = sections.value(row, 2).toDouble();
        // For example, 37 used of 292 gives 126.7, rounded to 127 and shown as 12.7; 146 of 292
        // gives 50.0, shown as 50 once the trailing .0 is removed.
        const double used = sections.value(row, 3).toDouble();
        // Oracle's round: half away from zero, one decimal.
        values << (total > 0 ? QVariant(QString::number(std::round(used / total * 1000) / 10, 'f', 1)
                                            .remove(QRegularExpression(QStringLiteral("\\.0$"))))
                             : QVariant(QString()));
        rows << values;
    }
    return monitors::resultOf(fields, rows);
}

void frmServerTuning::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The blank entry counts too, which makes Close button 3 in ButtonClick; adding an entry
    // before it shifts that number.
    tbrServTuning = makeToolbar("tbrServTuning", {QStringLiteral("Refresh"), QString(), QStringLiteral("Close")});
    layout->addWidget(tbrServTuning);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    // The layout has six columns, so that two grids of three columns and three charts of two
    // columns share the full width.
    grid->addWidget(named(new QLabel(QStringLiteral("Library Cache"), this), "Label1"), 0, 0, 1, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("Control File"), this), "Label2"), 0, 3, 1, 3);
    msfgLibraryCache = makeGrid(this, "msfgLibraryCache");
    msfgControlFile = makeGrid(this, "msfgControlFile");
    grid->addWidget(msfgLibraryCache, 1, 0, 1, 3);
    grid->addWidget(msfgControlFile, 1, 3, 1, 3);
    const std::pair<const char*, const char*> charts[] = {
        {"cht1", "Get Hit Ratio (%)"}, {"cht2", "Pin Hit Ratio (%)"}, {"cht3", "Control File Used (%)"}};
    // Matches the charts table by index, so both must keep the same order; the last chart, i = 2,
    // lands in columns 4 and 5.
    widgets::RecordsetChart** members[] = {&cht1, &cht2, &cht3};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QLatin1String(charts[i].second), this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        grid->addWidget(label, 2, i * 2, 1, 2);
        *members[i] = named(new widgets::RecordsetChart(this), charts[i].first);
        (*members[i])->setLegend(false);
        grid->addWidget(*members[i], 3, i * 2, 1, 2);
    }
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(1100, 720);
}

void frmServerTuning::refreshScreen()
{
    runLoad([this] {
        fillGrid(msfgLibraryCache, QStringLiteral("v$librarycache"), libraryCacheSql());
        fillPane(msfgControlFile, QStringLiteral("v$controlfile_record_section"), controlFileSql(), {},
                 [this](const db::Recordset& rs) { Module1::popGridFromResult(*msfgControlFile, *controlFileRows(rs)); });
        fillChart(cht1, QStringLiteral("v$librarycache"), getHitChartSql());
        fillChart(cht2, QStringLiteral("v$librarycache"), pinHitChartSql());
        fillChart(cht3, QStringLiteral("v$controlfile_record_section"), controlFileChartSql());
    });
}

void frmServerTuning::ButtonClick(int index)
{
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}
