// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RecordsetChart.h"

#include "db/Recordset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QPieSeries>
#include <QValueAxis>

namespace widgets {

namespace {

// Draws a recordset as a bar or pie chart. setRecordset reduces the rows to categories plus two
// parallel lists, series names and series values, and labelledRows decides whether rows or columns
// become the points. draw then rebuilds the chart from those members alone, without going back to
// the recordset. A null counts as 0 in the values.
double number(const QVariant& value)
{
    return value.isValid() ? value.toDouble() : 0.0;
}

// A first column of text labels the rows; a single row of numbers is one row of series.
bool labelledRows(const db::Recordset& rs)
{
    // With a single column there would be no value left to go with the label.
    if (rs.fieldCount() < 2)
        return false;
    if (rs.rowCount() > 1)
        return true;
    // Only a single row is judged by its content: a first value of North makes it a label, while
    // 12 or a null makes every column a series.
    const QVariant& first = rs.value(0, 0);
    bool numeric = false;
    first.toString().toDouble(&numeric);
    return first.isValid() && !numeric;
}

} // namespace

RecordsetChart::RecordsetChart(QWidget* parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
}

void RecordsetChart::setLegend(bool shown, Qt::Alignment place)
{
    chart()->legend()->setVisible(shown);
    chart()->legend()->setAlignment(place);
}

bool RecordsetChart::setRecordset(const db::Recordset& rs)
{
    // An empty result returns before anything is cleared, so the chart drawn earlier stays.
    if (rs.rowCount() == 0 || rs.fieldCount() == 0)
        return false;
    m_categories.clear();
    m_seriesNames.clear();
    m_seriesValues.clear();
    // Labelled rows use the first two columns only: label and value. Otherwise the first row gives
    // one series per column, so A = 3 and B = 5 become two series of one value under a shared
    // category.
    if (labelledRows(rs)) {
        QList<double> values;
        for (qsizetype row = 0; row < rs.rowCount(); ++row) {
            const QVariant& label = rs.value(row, 0);
            m_categories.append(label.isValid() ? label.toString() : QString());
            values.append(number(rs.value(row, 1)));
        }
        m_seriesNames.append(rs.field(1).name);
        m_seriesValues.append(values);
    } else {
        m_categories.append(m_categoryLabel);
        for (int field = 0; field < rs.fieldCount(); ++field) {
            m_seriesNames.append(rs.field(field).name);
            m_seriesValues.append(QList<double>{number(rs.value(0, field))});
        }
    }
    draw();
    return true;
}

void RecordsetChart::draw()
{
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);
    if (m_type == Type::Pie) {
        auto* pie = new QPieSeries;
        // One series over several categories gives a slice per category. In the other case each
        // series gives one slice from its first value.
        if (m_seriesNames.size() == 1 && m_categories.size() > 1) {
            for (qsizetype i = 0; i < m_categories.size(); ++i)
                pie->append(m_categories[i], m_seriesValues[0][i]);
        } else {
            for (qsizetype i = 0; i < m_seriesNames.size(); ++i)
                pie->append(m_seriesNames[i], m_seriesValues[i].value(0));
        }
        c->addSeries(pie);
        return;
    }
    auto* bars = new QBarSeries;
    double top = 0;
    for (qsizetype i = 0; i < m_seriesNames.size(); ++i) {
        auto* set = new QBarSet(m_seriesNames[i]);
        for (double value : m_seriesValues[i]) {
            set->append(value);
            top = std::max(top, value);
        }
        bars->append(set);
    }
    // The series and each axis must be in the chart before attachAxis can link them.
    c->addSeries(bars);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(m_categories);
    c->addAxis(categoryAxis, Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    auto* valueAxis = new QValueAxis;
    // Leaves a tenth of headroom above the tallest bar: a top of 50 gives 0 to 55. When no value
    // is above 0 the range is 0 to 1, so it never collapses to nothing.
    valueAxis->setRange(0, top > 0 ? top * 1.1 : 1);
    c->addAxis(valueAxis, Qt::AlignLeft);
    bars->attachAxis(valueAxis);
}

} // namespace widgets
