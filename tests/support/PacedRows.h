// SPDX-License-Identifier: GPL-3.0-or-later
// A SQLite database behind the real ODBC driver whose views hand their rows over at a pace the
// caller chooses (SqlitePace.cpp), a watch on a grid that notes when each row reached it, so a
// benchmark can tell how long a row the driver handed over waited unseen, and the check that a
// window shows every row handed over while the server holds the next one back.
#pragma once

#include "support/EventLoop.h"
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

#include <functional>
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
    qint64 rowsHanded() const { return ask(QStringLiteral("select handed_count()")).toLongLong(); }
    // The rows of PacePhase::held phases that wait now, and letting them go on.
    int rowsHeld() const { return ask(QStringLiteral("select held_count()")).toInt(); }
    void releaseHeld() const { ask(QStringLiteral("select release_held()")); }

    db::ConnectionPtr open() const
    {
        auto connection = db::Connection::create(std::make_shared<db::OdbcDriver>());
        connection->open(connectString());
        return connection;
    }

private:
    QVariant ask(const QString& sql) const
    {
        if (!m_counting)
            m_counting = open();
        return m_counting->openRecordset(sql)->value(0);
    }

    QTemporaryDir m_dir;
    mutable db::ConnectionPtr m_counting;
};

// The rows of a result whose server holds some back (PacePhase::held, FakeRule::holdFetchAt):
// the fetches waiting at a held row, the rows handed over since this was made, and letting the
// held ones go on.
struct HeldRows {
    std::function<int()> held;
    std::function<qint64()> handed;
    std::function<void()> release;

    static HeldRows of(FakeServer& server, const QString& sql)
    {
        return {[&server] { return server.fetchesHeld(); },
                [&server, sql, before = server.rowsSent(sql)] { return server.rowsSent(sql) - before; },
                [&server] { server.releaseFetches(); }};
    }
    static HeldRows of(const PacedSqlite& db)
    {
        return {[&db] { return db.rowsHeld(); }, [&db, before = db.rowsHanded()] { return db.rowsHanded() - before; },
                [&db] { db.releaseHeld(); }};
    }
};

// Lets the held rows go on one after the other until `done`: at each, every row handed over
// before it must show first (`shown`), while the next is held. A window that kept the rows read
// until its block was whole would never show them: the waits are long, so a slow machine
// passes, and how soon rows show is the benchmarks' to measure.
inline ::testing::AssertionResult showsEveryRowWhileTheNextIsHeld(const HeldRows& rows,
                                                                  const std::function<qsizetype()>& shown,
                                                                  const std::function<bool()>& done)
{
    constexpr int waitMs = 10'000;
    while (!done()) {
        if (!waitFor([&] { return done() || rows.held() > 0; }, waitMs))
            return ::testing::AssertionFailure() << "the rows neither ended nor reached a held one; " << shown()
                                                 << " shown";
        if (done())
            break;
        const qint64 handed = rows.handed();
        if (!waitFor([&] { return shown() >= handed; }, waitMs))
            return ::testing::AssertionFailure() << "row " << handed << " not shown while the next was held; "
                                                 << shown() << " are";
        rows.release();
        if (!waitFor([&] { return rows.handed() > handed; }, waitMs))
            return ::testing::AssertionFailure() << "row " << handed + 1 << " held after its release";
    }
    return ::testing::AssertionSuccess();
}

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

} // namespace test
