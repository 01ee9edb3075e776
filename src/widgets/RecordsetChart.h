// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChartView>
#include <QStringList>

namespace db {
class Recordset;
}

namespace widgets {

// A chart filled from a query's result, as a bound chart control would draw it:
// rows of a text and a number give one category per row (one bar, or one slice, each);
// one row of numbers gives one category with one series per column, named by its alias
// (one slice per column in a pie). NULL counts as 0.
class RecordsetChart : public QChartView {
    Q_OBJECT

public:
    enum class Type { Bar, Pie };

    explicit RecordsetChart(QWidget* parent = nullptr);

    Type chartType() const { return m_type; }
    void setChartType(Type type) { m_type = type; }
    // The legend, shown or hidden, on the right or at the bottom.
    void setLegend(bool shown, Qt::Alignment place = Qt::AlignRight);
    // The label of the single category of a one-row chart.
    void setCategoryLabel(const QString& label) { m_categoryLabel = label; }

    // Draws the result. A result without rows changes nothing and returns false.
    bool setRecordset(const db::Recordset& rs);

    // What is drawn, for the window's own checks: the series (bar sets or slices) by name
    // with their values, one value per category.
    QStringList seriesNames() const { return m_seriesNames; }
    QList<QList<double>> seriesValues() const { return m_seriesValues; }
    QStringList categories() const { return m_categories; }

private:
    void draw();

    Type m_type = Type::Bar;
    QString m_categoryLabel;
    QStringList m_categories;
    QStringList m_seriesNames;
    QList<QList<double>> m_seriesValues;
};

} // namespace widgets
