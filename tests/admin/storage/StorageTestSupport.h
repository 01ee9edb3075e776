// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include "core/ExcelExport.h"
#include "db/Connection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace storagetest {

// The text the server receives for a statement with named binds (':name' becomes '?').
inline QString sent(const QString& sql)
{
    static const QRegularExpression marker(QStringLiteral(":[a-z_]+"));
    return QString(sql).replace(marker, QStringLiteral("?"));
}

// A scripted server, a recording message-box harness and an open connection; workbooks are
// recorded instead of opened.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        server.clearEvents();
        m_previousOpener = Module1::setSpreadsheetOpener([this](const QUrl& url) {
            workbooks.append(url);
            return true;
        });
    }

    void TearDown() override
    {
        Module1::setSpreadsheetOpener(std::move(m_previousOpener));
        for (const QUrl& url : std::as_const(workbooks))
            QFile::remove(url.toLocalFile());
    }

    // The statements sent, without connection chatter.
    // What the window sent, without the question whether work is pending.
    QStringList statements() const
    {
        QStringList sent = server.statements();
        sent.removeAll(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"));
        return sent;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    QList<QUrl> workbooks;

private:
    Module1::DocumentOpener m_previousOpener;
};

} // namespace storagetest
