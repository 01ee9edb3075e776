// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datatools/frmSaveText.h"
#include "datatools/frmSingleRecordView.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/Input.h"
#include "support/TypedDates.h"
#include "support/UiHarness.h"
#include "widgets/ExactTextEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace test {

inline constexpr int typedField = 1;

// A record of SCOTT.EMP whose second field, of `type`, holds `stored`, read for writing with its
// changed columns checked; a person types over that field in the record editor or in Edit Text and
// writes it.
class RecordOnServer {
protected:
    void open(const char* field, db::DataType type, const QVariant& stored)
    {
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
        m_field = QString::fromLatin1(field);
        const QString select = QStringLiteral("SELECT EMPNO,%1,ROWID FROM SCOTT.EMP").arg(m_field);
        server.on(select)
            .typedColumns({{"EMPNO", db::DataType::Numeric}, {field, type}, {"ROWID", db::DataType::VarChar}})
            .row({7369, stored, "AAAR1"});
        rs = conn->openRecordset(select);
        rs->fetchAll();
        rs->setUpdateTarget(QStringLiteral("SCOTT.EMP"));
        rs->setWriteOptions(db::WriteOptions{true, true});
        server.clearEvents();
    }

    // Selects what the box holds and types the text over it, as a person does.
    static void typeOver(QWidget& box, const QString& text)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        test::typeKeys(&box, text);
    }

    // Types `text` over the field in the record editor and presses "Update record".
    void writeInTheRecordEditor(const QString& text)
    {
        frmSingleRecordView dialog;
        dialog.setRs(*rs);
        dialog.setDbc(conn);
        dialog.show();
        QLineEdit& box = *dialog.txt(typedField + 1);
        typeOver(box, text);
        test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSRV, 3); });
        m_boxText = box.text();
    }

    // Types `text` over the field in Edit Text and presses "Save and Commit"; the box first shows
    // `shown`.
    void writeInEditText(const QString& text, const QString& shown)
    {
        frmSaveText dialog;
        dialog.setRs(*rs, typedField);
        dialog.show();
        EXPECT_EQ(dialog.rtbSaveText->exactText(), shown);
        typeOver(*dialog.rtbSaveText, text);
        test::fromEventLoop([&] { test::clickToolButton(*dialog.tbrSaveText, 1); });
    }

    QStringList updates() const
    {
        return server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE")));
    }

    // Nothing was written for a refused text, the user read why, and the field kept `stored`.
    void expectRefused(const QString& message, const QVariant& stored) const
    {
        EXPECT_EQ(updates(), QStringList());
        EXPECT_EQ(ui.messages(), QStringList{message});
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
        EXPECT_EQ(rs->value(0, typedField), stored);
    }

    // One UPDATE of the field went out, checked against its value as read, and was committed.
    void expectOneUpdate() const
    {
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        EXPECT_EQ(updates(), QStringList{QStringLiteral("UPDATE SCOTT.EMP SET \"%1\" = ? WHERE ROWID = ? AND \"%1\" = ?")
                                             .arg(m_field)});
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
    }

    test::FakeServer server;
    test::OdbcBinding binding;
    test::UiHarness ui;
    db::ConnectionPtr conn = db::Connection::create();
    std::unique_ptr<db::Recordset> rs;
    QString m_field;
    QString m_boxText;   // the record editor's box after the write
};

} // namespace test
