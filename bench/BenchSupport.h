// SPDX-License-Identifier: GPL-3.0-or-later
// What several benchmarks need: this process's memory figures and a SQLite table of counted
// rows reached through the ODBC driver.
#pragma once

#include "db/Connection.h"
#include "db/OdbcDriver.h"

#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>

namespace benchsupport {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it is not there.
inline long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

inline long residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// The most memory this process ever held.
inline long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// "insert into <table> ..." of `rows` rows, the select list reading the row number as x (1..rows).
inline QString countedRowsInsert(const QString& table, const QString& selectList, qint64 rows)
{
    return QStringLiteral("insert into %1 with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < %2) select %3 from c")
        .arg(table)
        .arg(rows)
        .arg(selectList);
}

// A SQLite database file in a temporary folder. The driver steps through a result only with
// StepAPI=1.
class SqliteDatabase {
public:
    explicit SqliteDatabase(QString fileName = QStringLiteral("bench.db"))
        : m_fileName(std::move(fileName))
    {
    }

    QString file() const { return m_dir.filePath(m_fileName); }
    QString connectString() const { return QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1").arg(file()); }

    // A new connection with its transaction begun.
    db::ConnectionPtr open() const
    {
        auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(connectString());
        conn->beginTrans();
        return conn;
    }

private:
    QTemporaryDir m_dir;
    QString m_fileName;
};

} // namespace benchsupport
