// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbTestSupport.h"

#include "db/Connection.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh SQLite database file per test, reached through the real ODBC driver manager and
// the SQLite ODBC driver. StepAPI=1 makes the driver step through a result instead of
// reading it whole at execute; the short lock timeout turns a lock wait into a quick error.
class OdbcSqlite : public ::testing::Test {
protected:
    QString connectString(const QString& extra = {}) const
    {
        return QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;Timeout=2000").arg(m_dir.filePath("test.db"))
            + extra;
    }

    db::ConnectionPtr open(const QString& extra = {})
    {
        auto connection = db::Connection::create(m_driver);
        connection->open(connectString(extra));
        return connection;
    }

    // Runs each statement and commits them.
    static void run(db::Connection& connection, const QStringList& statements)
    {
        for (const QString& sql : statements)
            connection.execute(sql);
        connection.commitTrans();
    }

    static std::unique_ptr<db::Recordset> query(db::Connection& connection, const QString& sql)
    {
        auto recordset = connection.openRecordset(sql);
        recordset->fetchAll();
        return recordset;
    }

    std::shared_ptr<db::OdbcDriver> m_driver = std::make_shared<db::OdbcDriver>();

private:
    QTemporaryDir m_dir;
};
