// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DdlGenerator.h"
#include "core/MainWindowServices.h"
#include "core/StartupSettings.h"
#include "db/Connection.h"
#include "describe/DescribeCatalogue.h"
#include "describe/frmObjDetail.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts show as text in failure messages, line breaks escaped.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << QString(text).replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

namespace test {

// Records what the describe window asks of the main window.
class MainWindowRecorder final : public MainWindowServices {
public:
    // The calls with empty bodies leave no trace; a test that needs to observe one has to add a
    // field for it, as the two recorded calls do.
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override {}
    void popupTableMenu(SchemaBrowserWindow& target, const QPoint&) override
    {
        // The name is read during the call, so the list keeps what was selected when the menu was
        // asked for, even if the selection changes later.
        tableMenuTargets << target.selectedTableName();
    }
    void setSqlMenuEnabled(bool enabled) override { sqlMenuEnabled = enabled; }

    QStringList tableMenuTargets;
    // Starts as true, so a false value proves that the window switched the menu off; a true value
    // alone does not prove a call.
    bool sqlMenuEnabled = true;
};

// A DDL generator that names what it was asked for.
class NamingDdl final : public browser::DdlGenerator {
public:
    // The result goes out through str, whose former content is replaced. For SCOTT and EMP it is
    // "TABLE SCOTT.EMP", which shows both the method chosen and the arguments passed. The
    // connection is not used, so no statement for the DDL reaches the fake server.
    void crTableStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&,
                    const QString&) const override
    {
        str = "TABLE " + s + '.' + n;
    }
    void crIndexStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&,
                    const QString&) const override
    {
        str = "INDEX " + s + '.' + n;
    }
    // The methods with empty bodies leave str as the caller passed it, so nothing is added to the
    // DDL for constraints and grants.
    void crPKConstraintStr(const QString&, const QString&, QString&, const db::ConnectionPtr&) const override {}
    void crUKConstraintStr(const QString&, const QString&, QString&, const db::ConnectionPtr&) const override {}
    void crFKConstraintStr(const QString&, const QString&, QString&, const db::ConnectionPtr&) const override {}
    void crTableGrant(const QString&, const QString&, QString&, const db::ConnectionPtr&) const override {}
    void crViewStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "VIEW " + s + '.' + n;
    }
    void crFunctionStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "FUNCTION " + s + '.' + n;
    }
    void crProcedureStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "PROCEDURE " + s + '.' + n;
    }
    void crPackageStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "PACKAGE " + s + '.' + n;
    }
    // Unlike the neighbouring object types, a trigger yields no text here: str keeps its former
    // content.
    void crTriggerStr(const QString&, const QString&, QString&, const db::ConnectionPtr&) const override {}
    void crTypeStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "TYPE " + s + '.' + n;
    }
    void crSequenceStr(const QString& s, const QString& n, QString& str, const db::ConnectionPtr&) const override
    {
        str = "SEQUENCE " + s + '.' + n;
    }
    void crMDObjectSchema(const QString&, const QString&, const QString&, QString&,
                          const db::ConnectionPtr&) const override
    {
    }
};

// A describe window over the fake server on the editor's connection scott@orcl.
class DescribeFixture : public ::testing::Test {
protected:
    static constexpr const char* usersSql = "SELECT  username FROM sys.all_users order by username ASC";

    void SetUp() override
    {
        // Module1 holds these values for the whole process, so they are saved before the defaults
        // are set and put back in TearDown. Otherwise one test's settings would leak into the
        // next.
        m_savedSettings = Module1::settings;
        m_savedRowLimit = Module1::rowLimit;
        Module1::settings = Module1::defaultStartupSettings();
        Module1::setMainWindow(&mainWindow);
        conn = db::Connection::create();
        // The fake server is a member and so already exists when the connection is opened.
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        server.on(usersSql).columns({"USERNAME"}).rows({{"ALLEN"}, {"SCOTT"}});
    }

    void TearDown() override
    {
        // The windows go first, while the connection, the main window recorder and the settings
        // they may use are still in place. Only after pending events are settled is the recorder
        // withdrawn from Module1, which would otherwise keep a pointer to a destroyed member.
        windows.clear();
        test::settle();
        Module1::setMainWindow(nullptr);
        Module1::settings = m_savedSettings;
        Module1::rowLimit = m_savedRowLimit;
    }

    // The list queries of the window's catalogue for an owner.
    static describe::SqlCatalogue catalogueFor(const QString& owner)
    {
        describe::CatalogueInputs inputs;
        inputs.owner = owner;
        return describe::buildSqlCatalogue({}, inputs);
    }

    // Answers a list query with object names (and a second column when given).
    void serveList(const QString& sql, const QStringList& names, const char* second = nullptr,
                   const QStringList& values = {})
    {
        // Taken by reference, so the columns and rows are added to the server's own rule and not
        // to a copy.
        auto& rule = server.on(sql);
        if (second) {
            rule.columns({"OBJECT_NAME", QString::fromLatin1(second)});
            // The names set the number of rows. value(i) gives an empty string past the end, so a
            // shorter values list leaves the second column blank in the remaining rows.
            for (qsizetype i = 0; i < names.size(); ++i)
                rule.row({names[i], values.value(i)});
        } else {
            rule.columns({"OBJECT_NAME"});
            for (const QString& name : names)
                rule.row({name});
        }
    }

    // Opens a window as scott on orcl and keeps it in windows until TearDown. The returned pointer
    // does not own the window and is null when frmObjDetail::open returns none, so tests should
    // check it before use.
    describe::frmObjDetail* open(const QString& owner, const QString& name, const QString& typeWord,
                                 bool viaPublicSynonym = false)
    {
        describe::frmObjDetail* window = describe::frmObjDetail::open(
            owner, name, typeWord, viaPublicSynonym, "scott", "orcl", conn, ddl, nullptr);
        if (window) {
            // The unique_ptr below owns the window. If Qt also deleted it on close, it would be
            // destroyed twice, and a test could not look at it after closing.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            windows.emplace_back(window);
        }
        return window;
    }

    // Statements sent after `from` (an index into server.events()).
    QStringList statementsSince(qsizetype from) const
    {
        QStringList texts;
        const auto& events = server.events();
        // Take server.events().size() before an action and pass it as from to get just the
        // statements that action caused. Other kinds of event count towards the index but are left
        // out of the result.
        for (qsizetype i = from; i < events.size(); ++i) {
            if (events[i].kind == FakeEvent::Kind::Statement)
                texts << events[i].sql;
        }
        return texts;
    }

    // Members are destroyed in reverse order, so windows left over go before the generator, the
    // connection and the recorder, and the server goes after them. Keep windows below whatever
    // they use.
    FakeServer server;
    UiHarness ui;
    MainWindowRecorder mainWindow;
    db::ConnectionPtr conn;
    std::shared_ptr<const browser::DdlGenerator> ddl = std::make_shared<NamingDdl>();
    std::vector<std::unique_ptr<describe::frmObjDetail>> windows;

private:
    StartupSettings m_savedSettings;
    qint32 m_savedRowLimit = 0;
};

} // namespace test
