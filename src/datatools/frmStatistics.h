// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace datatools {

// Rounds to 4 decimal places, a tie going to the even digit; the decimal text the server
// sent is rounded, so 1.23455 gives 1.2346 and 2.00005 gives 2.
double roundStatistic(double value);
// The shortest decimal text that reads back as the same double, without trailing zeros.
QString statisticText(double value);
// The standardized k-th moment: sum((x - mean)^k) / ((n - 1) * s^k); none when undefined.
std::optional<double> standardizedMoment(double powerSum, double n, double stdDev, int k);

} // namespace datatools

// Descriptive statistics of one NUMBER column, computed by aggregate queries on the server.
class frmStatistics final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmStatistics(QWidget* parent = nullptr);

    void setDbc(const db::ConnectionPtr& dbd) override;

    void loadSchemas();
    void loadTables();
    void loadColumns();
    void calculate();
    void calcAverage();
    void calcStdDev();
    void calcVariance();
    void calcStdError();
    void calcMaximum();
    void calcMinimum();
    void calcKurtosis();
    void calcSkewness();

    QComboBox* cmbSchema;
    QComboBox* cmbTable;
    QComboBox* cmbColumn;
    std::array<QCheckBox*, 8> chkStat{};
    QLineEdit* txtAvg;
    QLineEdit* txtStdev;
    QLineEdit* txtVar;
    QLineEdit* txtStdError;
    QLineEdit* txtMaximum;
    QLineEdit* txtMinimum;
    QLineEdit* txtKurtosis;
    QLineEdit* txtSkewness;
    QPushButton* cmdSelAll;
    QPushButton* cmdUnSelAll;
    QPushButton* cmdCalc;
    QPushButton* cmdCancel;

private:
    void on_cmbSchema_activated();
    void on_cmbTable_activated();
    void on_chkStat_clicked();
    void setAllTicks(bool ticked);
    // The source as it stands after FROM: schema.table, each name quoted as needed.
    QString source() const;
    QString column() const;
    // The first row of a query, or none after a failure (shown once per calculation run).
    std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& binds = {});
    void fillList(QComboBox* combo, const QString& sql, const QVariantList& binds);
    void calcMoment(QLineEdit* box, int k);

    std::array<QLineEdit*, 8> m_boxes{};
    bool m_errorShown = false;
    // The user stopped a statement: the rest of this calculation is not sent.
    bool m_stopped = false;
};
