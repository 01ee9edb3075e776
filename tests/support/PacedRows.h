// SPDX-License-Identifier: GPL-3.0-or-later
// A SQLite database behind the real ODBC driver whose views hand their rows over at a pace the
// caller chooses (SqlitePace.cpp), and a watch on a grid that notes when each row reached it,
// so a test or a benchmark can tell how long a row the driver handed over waited unseen.
#pragma once

#include "support/FakeServer.h"

#include "db/Connection.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test {

// A SQLite file in a temporary folder whose connections load the pace extension. Its views
// have two columns: N (1, 2, ...) and HANDED, the steadyMicroseconds() at which the driver
// made the row.
class PacedSqlite {
public:
    static QString extensionPath() { return QStringLiteral(TAVIK_SQLITE_PACE); }

    QString file() const { return m_dir.filePath(QStringLiteral("paced.db")); }

    // Steps through results as they are read, outside any transaction: rows come as the driver
    // makes them.
    QString connectString() const
    {
        return QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;NoTXN=1;Timeout=2000;LoadExt=%2")
            .arg(file(), extensionPath());
    }

    // A view of the phases' rows, one phase after the other.
    void addView(const QString& name, const std::vector<PacePhase>& phases) const
    {
        QString pace = QStringLiteral("case");
        qsizetype upTo = 0;
        for (const PacePhase& phase : phases) {
            upTo += phase.rows;
            pace += QStringLiteral(" when n <= %1 then %2").arg(upTo).arg(phase.ms);
        }
        pace += QStringLiteral(" end");
        run(QStringList{QStringLiteral("create view %1 as with recursive c(n) as (select 1 union all select n + 1 "
                                       "from c where n < %2) select n, handed_at(%3) as handed from c")
                            .arg(name)
                            .arg(upTo)
                            .arg(pace)});
    }

    void run(const QStringList& statements) const
    {
        auto setup = db::Connection::create(std::make_shared<db::OdbcDriver>());
        setup->open(connectString());
        for (const QString& sql : statements)
            setup->execute(sql);
        setup->close();
    }

    // The rows the driver has made for the views of every connection of this process so far: the
    // difference around a fill is the rows handed over for it. The connection that asks stays
    // open, since SQLite lets go of the extension, and of its count, once no connection has it.
    qint64 rowsHanded() const
    {
        if (!m_counting)
            m_counting = open();
        return m_counting->openRecordset(QStringLiteral("select handed_count()"))->value(0).toLongLong();
    }

    db::ConnectionPtr open() const
    {
        auto connection = db::Connection::create(std::make_shared<db::OdbcDriver>());
        connection->open(connectString());
        return connection;
    }

private:
    QTemporaryDir m_dir;
    mutable db::ConnectionPtr m_counting;
};

// Watches a grid's rows as they come: for each row, when the grid took it in and, for rows
// of a paced view, when the driver handed it over (the row's HANDED column).
class RowsShown : public QObject {
public:
    explicit RowsShown(QTableView& view, int handedColumn = -1)
        : m_view(&view)
        , m_column(handedColumn)
    {
        watch(view.model());
    }

    // A model set on the view after this watch began (a window that binds a new one).
    void watch(QAbstractItemModel* model)
    {
        if (!model || model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { note(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { note(); });
        note();
    }

    qsizetype count() const { return qsizetype(m_shownUs.size()); }
    // When each row reached the grid (steadyMicroseconds), in row order.
    const std::vector<qint64>& shownAtUs() const { return m_shownUs; }
    // When the driver handed each row over, from its HANDED column.
    const std::vector<qint64>& handedAtUs() const { return m_handedUs; }
    // From each row's hand-over to the grid, in microseconds.
    const std::vector<qint64>& delaysUs() const { return m_delaysUs; }

private:
    // Rows only ever come after the ones there.
    void note()
    {
        const qint64 now = steadyMicroseconds();
        const int rows = m_model->rowCount();
        for (int row = int(m_shownUs.size()); row < rows; ++row) {
            m_shownUs.push_back(now);
            if (m_column < 0)
                continue;
            const qint64 handed = m_model->data(m_model->index(row, m_column)).toString().toLongLong();
            m_handedUs.push_back(handed);
            m_delaysUs.push_back(now - handed);
        }
    }

    QPointer<QTableView> m_view;
    QPointer<QAbstractItemModel> m_model;
    int m_column = 0;
    std::vector<qint64> m_shownUs;
    std::vector<qint64> m_handedUs;
    std::vector<qint64> m_delaysUs;
};

// The rows the grid took in, each within `boundMs` of the moment the driver handed it over
// (both in row order); the first row that came late is named.
inline ::testing::AssertionResult shownWithin(const std::vector<qint64>& handedUs, const std::vector<qint64>& shownUs,
                                              qint64 boundMs)
{
    for (std::size_t row = 0; row < std::min(handedUs.size(), shownUs.size()); ++row) {
        const qint64 delayMs = (shownUs[row] - handedUs[row]) / 1000;
        if (delayMs > boundMs)
            return ::testing::AssertionFailure() << "row " << row + 1 << " showed " << delayMs
                                                 << " ms after the driver handed it over";
    }
    return ::testing::AssertionSuccess();
}

} // namespace test
