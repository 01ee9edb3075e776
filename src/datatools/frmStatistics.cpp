// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmStatistics.h"

#include "core/ErrorText.h"
#include "core/StoppedAction.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "widgets/Named.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <functional>

using widgets::named;

namespace datatools {

namespace {

// Rounds a plain decimal text ("-12.34567", "1e-07" already expanded) to `places` decimals,
// half to even, working on its digits so that a decimal tie stays a tie.
QString roundDecimalText(QString text, int places)
{
    // The sign is set aside so that the digits are rounded by size alone and both signs round
    // alike. It is put back on every return.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Text with no more than the wanted decimals goes back unpadded, so 2.5 stays 2.5. Past this
    // point there is at least one digit to drop, which the call to front() below relies on.
    if (fraction.size() <= places)
        return (negative ? QStringLiteral("-") : QString()) + text;
    const QString rest = fraction.mid(places);
    // Whole part and kept decimals form one string of digits, so a carry can run across the
    // decimal point.
    QString digits = whole + fraction.left(places);
    const QChar first = rest.front();
    const bool beyondHalf = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool lastOdd = (digits.back().digitValue() % 2) == 1;
    // With four places, 0.00015 keeps 00001 and drops 5: a tie after an odd digit, so it goes up
    // to 0.0002. 0.00025 is a tie after an even digit and stays 0.0002, while 0.000251 lies beyond
    // the half and becomes 0.0003.
    const bool up = first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyondHalf || lastOdd));
    if (up) {
        // The carry turns trailing nines into zeros and raises the digit before them. When all are
        // nines, as in 9.99995, the digits 99999 become 00000 and a 1 goes in front.
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    // The point is placed by counting from the right, so a digit gained by the carry falls in the
    // whole part: 100000 becomes 10.0000.
    const QString result = digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places);
    return (negative ? QStringLiteral("-") : QString()) + result;
}

} // namespace

double roundStatistic(double value)
{
    // Infinity and NaN have no decimal digits to work on, so they pass through unchanged.
    if (!std::isfinite(value))
        return value;
    // The shortest text that reads back as the same double holds the decimal digits without binary
    // noise, and the 'f' format keeps an exponent out of it. Both are needed for the digit-wise
    // rounding.
    const QString exact = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return roundDecimalText(exact, 4).toDouble();
}

QString statisticText(double value)
{
    // Negative zero compares equal to 0 as well, so -0.00001, which rounds to -0.0, is shown as a
    // plain 0.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// For the values 2, 4 and 6 the mean is 4 and s is 2. With k = 4 the power sum is 16 + 0 + 16 = 32
// and the denominator is 2 * 16 = 32, which gives 1.
std::optional<double> standardizedMoment(double powerSum, double n, double stdDev, int k)
{
    double scale = 1;
    for (int i = 0; i < k; ++i)
        scale *= stdDev;
    const double denominator = (n - 1) * scale;
    // The denominator is zero for a single value or when s is 0, as with equal values. It is
    // infinite when the power overflows. Neither gives a usable quotient.
    if (denominator == 0 || !std::isfinite(denominator))
        return std::nullopt;
    return powerSum / denominator;
}

} // namespace datatools

namespace {

// The position in this list is the index of a statistic everywhere: in chkStat, in m_boxes, in the
// box names and in the method table of calculate(). A change of order has to be made in all of
// them.
const char* const statCaptions[] = {"Average", "Standard Deviation", "Variance", "Std Error",
                                    "Maximum", "Minimum",            "Kurtosis", "Skewness"};

std::optional<double> number(const QVariant& value)
{
    // Null is ruled out before the conversion, because AVG and STDDEV return it when there are no
    // values, and that must not pass for a number such as 0.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? std::optional(result) : std::nullopt;
}

} // namespace

// Only the widgets and their connections are made here. The schema list needs a connection and is
// filled by setDbc().
frmStatistics::frmStatistics(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Statistical Analysis of Data"));

    auto* heading = new QLabel(QStringLiteral("Statistical Analysis"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(QFont(QStringLiteral("MS Sans Serif"), 14));
    const auto combo = [this](const char* name) {
        auto* box = named(new QComboBox(this), name);
        // A name may be typed as well as picked, since the queries read the current text. NoInsert
        // keeps typed text out of the list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    cmbSchema = combo("cmbSchema");
    cmbTable = combo("cmbTable");
    cmbColumn = combo("cmbColumn");
    auto* pickers = new QGridLayout;
    pickers->addWidget(new QLabel(QStringLiteral("Schema"), this), 0, 0);
    pickers->addWidget(new QLabel(QStringLiteral("Object"), this), 0, 1);
    pickers->addWidget(new QLabel(QStringLiteral("Column"), this), 0, 2);
    pickers->addWidget(cmbSchema, 1, 0);
    pickers->addWidget(cmbTable, 1, 1);
    pickers->addWidget(cmbColumn, 1, 2);

    const char* const boxNames[] = {"txtAvg",     "txtStdev",   "txtVar",      "txtStdError",
                                    "txtMaximum", "txtMinimum", "txtKurtosis", "txtSkewness"};
    auto* stats = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        chkStat[i] = named(new QCheckBox(QString::fromLatin1(statCaptions[i]), this),
                           QStringLiteral("chkStat%1").arg(i).toLatin1().constData());
        m_boxes[i] = named(new QLineEdit(this), boxNames[i]);
        m_boxes[i]->setReadOnly(true);
        // A result box stays hidden until its statistic is ticked; on_chkStat_clicked() shows it.
        m_boxes[i]->setVisible(false);
        // The first six statistics run down the left pair of columns and the last two start again
        // at the top right: index 7 gets row 1, with its tick in column 2 and its box in column 3.
        const int row = i < 6 ? i : i - 6;
        const int column = i < 6 ? 0 : 2;
        stats->addWidget(chkStat[i], row, column);
        stats->addWidget(m_boxes[i], row, column + 1);
        connect(chkStat[i], &QCheckBox::clicked, this, &frmStatistics::on_chkStat_clicked);
    }
    // These are second names for the same eight widgets: the calculations write through them,
    // while clearing and showing go through m_boxes.
    txtAvg = m_boxes[0];
    txtStdev = m_boxes[1];
    txtVar = m_boxes[2];
    txtStdError = m_boxes[3];
    txtMaximum = m_boxes[4];
    txtMinimum = m_boxes[5];
    txtKurtosis = m_boxes[6];
    txtSkewness = m_boxes[7];

    cmdSelAll = named(new QPushButton(QStringLiteral("Select All"), this), "cmdSelAll");
    cmdUnSelAll = named(new QPushButton(QStringLiteral("Unselect All"), this), "cmdUnSelAll");
    cmdCalc = named(new QPushButton(QStringLiteral("Calculate"), this), "cmdCalc");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    for (auto* button : {cmdSelAll, cmdUnSelAll, cmdCalc, cmdCancel})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pickers);
    layout->addLayout(stats);
    layout->addLayout(buttons);

    // The activated signal comes from a user's choice, not from changes made in code, so filling a
    // list does not set off the next query.
    connect(cmbSchema, &QComboBox::activated, this, &frmStatistics::on_cmbSchema_activated);
    connect(cmbTable, &QComboBox::activated, this, &frmStatistics::on_cmbTable_activated);
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(cmdUnSelAll, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(cmdCalc, &QPushButton::clicked, this, &frmStatistics::calculate);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmStatistics::setDbc(const db::ConnectionPtr& dbd)
{
    // The base class takes the connection first, because loadSchemas() already queries through it.
    ToolDialog::setDbc(dbd);
    loadSchemas();
}

// Rows are appended to what the list holds, so a caller that wants a fresh list clears it
// beforehand. The binds must come in the order of the question marks.
void frmStatistics::fillList(QComboBox* combo, const QString& sql, const QVariantList& binds)
{
    try {
        db::Command command(connection());
        command.setCommandText(sql);
        for (const QVariant& bind : binds)
            command.addParameter({}, db::DataType::VarChar, db::Direction::Input, 0, bind);
        const auto rs = command.execute();
        // All rows are read before the first is added, so a failure while reading adds nothing to
        // the list.
        rs->fetchAll();
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            combo->addItem(Module1::valueText(rs->value(row, 0)));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmStatistics::loadSchemas()
{
    fillList(cmbSchema, QStringLiteral("select username object_name from sys.all_users order by 1 asc"), {});
}

void frmStatistics::loadTables()
{
    fillList(cmbTable,
             QStringLiteral("select table_name object_name from sys.all_tables where owner = ? order by 1 asc"),
             {cmbSchema->currentText()});
}

void frmStatistics::loadColumns()
{
    // Only NUMBER columns are offered, as the statistics are numeric aggregates. The table is
    // bound before the owner, following the question marks.
    fillList(cmbColumn,
             QStringLiteral("select column_name from sys.all_tab_columns where data_type = 'NUMBER'"
                            " and table_name = ? and owner = ? order by 1 asc"),
             {cmbTable->currentText(), cmbSchema->currentText()});
}

void frmStatistics::on_cmbSchema_activated()
{
    // The old tables belong to the previous schema, and loadTables() would append to them.
    cmbTable->clear();
    cmbTable->setEditText({});
    loadTables();
}

void frmStatistics::on_cmbTable_activated()
{
    cmbColumn->clear();
    cmbColumn->setEditText({});
    loadColumns();
}

void frmStatistics::on_chkStat_clicked()
{
    for (int i = 0; i < 8; ++i)
        m_boxes[i]->setVisible(chkStat[i]->isChecked());
}

void frmStatistics::setAllTicks(bool ticked)
{
    for (auto* box : chkStat)
        box->setChecked(ticked);
    // setChecked() does not emit clicked, so the boxes have to be shown or hidden by a direct
    // call.
    on_chkStat_clicked();
}

QString frmStatistics::source() const
{
    return Module1::quoteIdentifier(cmbSchema->currentText()) + QLatin1Char('.')
        + Module1::quoteIdentifier(cmbTable->currentText());
}

// Names cannot be bound as parameters, so the column goes into the SQL text as a quoted
// identifier.
QString frmStatistics::column() const
{
    return Module1::quoteIdentifier(cmbColumn->currentText());
}

std::optional<QVariantList> frmStatistics::firstRow(const QString& sql, const QVariantList& binds)
{
    // After a stop nothing more is sent until calculate() resets the flag.
    if (m_stopped)
        return std::nullopt;
    try {
        db::Command command(connection());
        command.setCommandText(sql);
        // Binds go out as doubles; the one in use is the mean that calcMoment() passes.
        for (const QVariant& bind : binds)
            command.addParameter({}, db::DataType::Double, db::Direction::Input, 0, bind);
        const auto rs = command.execute();
        if (rs->rowCount() == 0)
            return std::nullopt;
        QVariantList row;
        for (int field = 0; field < rs->fieldCount(); ++field)
            row << rs->value(0, field);
        return row;
    } catch (const std::exception& error) {
        // A Stop ends the calculation, which says so once; it is no failure of the query.
        m_stopped = Module1::isStopped(error);
        if (!m_errorShown && !m_stopped)
            Module1::showError(this, error);
        m_errorShown = true;
        return std::nullopt;
    }
}

void frmStatistics::calculate()
{
    const widgets::WaitCursor wait;
    // Both flags belong to a single run. A stop left over from the last one would make every
    // firstRow() return at once.
    m_errorShown = false;
    m_stopped = false;
    // Unticked boxes are cleared too, so no figure from an earlier column can reappear when its
    // box is shown again.
    for (auto* box : m_boxes)
        box->clear();
    const std::array<void (frmStatistics::*)(), 8> calculations = {
        &frmStatistics::calcAverage, &frmStatistics::calcStdDev,  &frmStatistics::calcVariance,
        &frmStatistics::calcStdError, &frmStatistics::calcMaximum, &frmStatistics::calcMinimum,
        &frmStatistics::calcKurtosis, &frmStatistics::calcSkewness};
    // An error shown on the way is a box the window may go under: nothing more is asked then.
    for (int i = 0; i < 8 && !m_stopped && !platform::ui::windowGoing(this); ++i) {
        if (!chkStat[i]->isChecked())
            continue;
        (this->*calculations[i])();
        // A stop is reported under the caption of the statistic it interrupted, and the loop
        // condition then ends the run. After an ordinary query error the loop goes on to the next
        // ticked statistic.
        if (m_stopped)
            platform::ui::msgBox(this, Module1::stoppedText(chkStat[i]->text()), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information, windowTitle());
    }
}

void frmStatistics::calcAverage()
{
    // Both placeholders are filled in one pass, so a percent sign inside a name is not taken for a
    // placeholder. A null average leaves the box empty.
    const auto row = firstRow(QStringLiteral("SELECT AVG(%1) avrg FROM %2").arg(column(), source()));
    if (const auto average = row ? number(row->at(0)) : std::nullopt)
        txtAvg->setText(datatools::statisticText(datatools::roundStatistic(*average)));
}

void frmStatistics::calcStdDev()
{
    const auto row = firstRow(QStringLiteral("SELECT STDDEV(%1) stdev FROM %2").arg(column(), source()));
    if (const auto stdDev = row ? number(row->at(0)) : std::nullopt)
        txtStdev->setText(datatools::statisticText(datatools::roundStatistic(*stdDev)));
}

void frmStatistics::calcVariance()
{
    const auto row = firstRow(QStringLiteral("SELECT STDDEV(%1) stdev FROM %2").arg(column(), source()));
    // Rounding comes after squaring. A deviation of 1.23456 gives 1.5241, whereas squaring the
    // rounded 1.2346 would give 1.5242.
    if (const auto stdDev = row ? number(row->at(0)) : std::nullopt)
        txtVar->setText(datatools::statisticText(datatools::roundStatistic(*stdDev * *stdDev)));
}

void frmStatistics::calcStdError()
{
    // The standard error of the mean: s / sqrt(n), n counting the values, not the rows.
    const auto row = firstRow(QStringLiteral("SELECT STDDEV(%1) stdev, COUNT(%1) cnt FROM %2").arg(column(), source()));
    if (!row)
        return;
    const auto stdDev = number(row->at(0));
    const auto n = number(row->at(1));
    // The count is checked before it divides. A deviation of 3 over 7 values gives 1.13389...,
    // shown as 1.1339.
    if (stdDev && n && *n > 0)
        txtStdError->setText(datatools::statisticText(datatools::roundStatistic(*stdDev / std::sqrt(*n))));
}

void frmStatistics::calcMaximum()
{
    // The value goes to valueText() as received, without the rounding to four decimals that the
    // averages and deviations get.
    if (const auto row = firstRow(QStringLiteral("SELECT MAX(%1) maximum FROM %2").arg(column(), source())))
        txtMaximum->setText(Module1::valueText(row->at(0)));
}

void frmStatistics::calcMinimum()
{
    if (const auto row = firstRow(QStringLiteral("SELECT MIN(%1) minimum FROM %2").arg(column(), source())))
        txtMinimum->setText(Module1::valueText(row->at(0)));
}

// Two statements are needed: the first gets mean, deviation and count, the second sums the powers
// of the distances from that mean. If any of these is missing, the box stays empty.
void frmStatistics::calcMoment(QLineEdit* box, int k)
{
    const auto row = firstRow(
        QStringLiteral("SELECT AVG(%1) avrg, STDDEV(%1) std, COUNT(%1) cnt FROM %2").arg(column(), source()));
    if (!row)
        return;
    const auto mean = number(row->at(0));
    const auto stdDev = number(row->at(1));
    const auto n = number(row->at(2));
    if (!mean || !stdDev || !n)
        return;
    // The mean is bound unrounded. SUM skips nulls just as COUNT of the column does, so both cover
    // the same values.
    const auto sumRow =
        firstRow(QStringLiteral("SELECT SUM(POWER(%1 - ?, %2)) skn FROM %3").arg(column()).arg(k).arg(source()), {*mean});
    const auto sum = sumRow ? number(sumRow->at(0)) : std::nullopt;
    if (!sum)
        return;
    // Moments are shown with up to 15 significant digits, not rounded to four decimals.
    if (const auto moment = datatools::standardizedMoment(*sum, *n, *stdDev, k))
        box->setText(QString::number(*moment, 'g', 15));
}

void frmStatistics::calcKurtosis()
{
    // Nothing is subtracted from the fourth moment, so normally distributed data comes out near 3,
    // not near 0.
    calcMoment(txtKurtosis, 4);
}

void frmStatistics::calcSkewness()
{
    // The odd power keeps the sign of each distance: a long tail upwards gives a positive figure.
    // The values 1, 1 and 4 sum to -1 - 1 + 8 = 6, which gives about 0.577.
    calcMoment(txtSkewness, 3);
}
