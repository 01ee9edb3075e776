// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlEditorFixture.h"

#include "core/DescribeOpener.h"
#include "support/FakeServer.h"

namespace {

// The question mark is escaped because the pattern is a regular expression and has to match the
// literal bind marker. Both patterns serve twice: to choose the canned reply and to find the
// logged lookup afterwards.
const QString typeQuery = QStringLiteral("select object_type from all_objects where object_name = \\?");
const QString synonymQuery = QStringLiteral("from sys.all_synonyms s, sys.all_objects o");

// Runs describe requests through a real window and connection against a fake server. The opener
// only stores what it is handed, so a test reads the outcome from `requests` and the reported
// failures from `ui`.
class Describe : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so Module1 must not keep it past the test; TearDown
        // takes it out again.
        Module1::setDescribeOpener(
            [this](const DescribeRequest& request, QWidget*) { requests.push_back(request); });
        conn = db::Connection::create();
        // The first test reads this string back from the request: the DSN as alias "orcl", the Uid
        // as user "scott".
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
        // Drops what connecting and opening the window logged, so later searches see the lookups
        // of the test itself.
        server.clearEvents();
    }

    void TearDown() override
    {
        Module1::setDescribeOpener(nullptr);
        SqlWindowTest::TearDown();
    }

    // Puts the caret into `word` within a statement and asks the window to describe it.
    void describeAt(const QString& word)
    {
        // The text before the word is 14 characters long, so caret 15 lies just behind the word's
        // first character, whatever its length.
        const QString text = QStringLiteral("select * from ") + word + QStringLiteral(" where 1 = 1");
        editor()->setText(text);
        editor()->setCaretPosition(15);
        // The argument is an output: its starting value must be replaced by the word at the caret,
        // in the case it was typed and with a trailing dot kept.
        QString passed = QStringLiteral("ignored");
        window->getObjType(passed);
        EXPECT_EQ(passed, word);
    }

    void type(const QString& objectType)
    {
        server.onRegex(typeQuery).columns({QStringLiteral("OBJECT_TYPE")}).row({objectType});
    }

    // Declared before `conn`, so it is destroyed after the fixture's reference to the connection
    // is gone.
    test::FakeServer server;
    db::ConnectionPtr conn;
    std::vector<DescribeRequest> requests;
};

TEST_F(Describe, AnOwnerQualifiedNameOpensTheDescribeWindowOnItsType)
{
    type(QStringLiteral("TABLE"));
    describeAt(QStringLiteral("scott.emp"));
    ASSERT_EQ(requests.size(), 1u);
    const DescribeRequest& request = requests.front();
    // Owner and name arrive in upper case although typed in lower case, while the login user below
    // keeps its spelling.
    EXPECT_EQ(request.owner, QStringLiteral("SCOTT"));
    EXPECT_EQ(request.name, QStringLiteral("EMP"));
    EXPECT_EQ(request.typeWord, QStringLiteral("TABLE"));
    EXPECT_FALSE(request.viaPublicSynonym);
    EXPECT_EQ(request.user, QStringLiteral("scott"));
    EXPECT_EQ(request.alias, QStringLiteral("orcl"));
    EXPECT_EQ(request.connection, conn);
    EXPECT_EQ(request.slot, 1);
    const test::FakeEvent* lookup = server.lastMatching(typeQuery);
    ASSERT_NE(lookup, nullptr);
    // The statement takes the name first, then the owner, then the name twice more. The order
    // matters, as the values are bound by position.
    EXPECT_EQ(lookup->binds, (QVariantList{"EMP", "SCOTT", "EMP", "EMP"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Describe, NamesSplitAtTheFirstDotAndDefaultToTheLoginUser)
{
    // "Emp" has no dot, so the owner comes from the login, SCOTT. "a.b.c" is cut once: owner A,
    // and the rest, B.C, stays together as the name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Emp", "EMP", "SCOTT"},
        {"a.b.c", "B.C", "A"},
    };
    type(QStringLiteral("VIEW"));
    for (const auto& [word, name, owner] : cases) {
        SCOPED_TRACE(word);
        describeAt(QString::fromUtf8(word));
        EXPECT_EQ(server.lastMatching(typeQuery)->binds,
                  (QVariantList{QString::fromUtf8(name), QString::fromUtf8(owner), QString::fromUtf8(name),
                                QString::fromUtf8(name)}));
    }
    EXPECT_EQ(requests.size(), 2u);
}

// One name can be an index, a trigger or a body beside a table, view or unit, or a tablespace or
// user beside an object; the server lists them in no particular order.
TEST_F(Describe, ANameOfSeveralKindsOpensTheKindAPersonMeans)
{
    struct Case {
        QStringList listed;
        const char* opened;
    };
    // Neither the first nor the last row may simply win: INDEX before TABLE opens TABLE, and
    // MATERIALIZED VIEW wins from between TABLE and INDEX. TABLESPACE beats USER but loses to
    // SEQUENCE, and an INDEX with no rival is still opened.
    const Case cases[] = {
        {{"INDEX", "TABLE"}, "TABLE"},
        {{"TRIGGER", "VIEW"}, "VIEW"},
        {{"PACKAGE BODY", "PACKAGE"}, "PACKAGE"},
        {{"TABLE", "MATERIALIZED VIEW", "INDEX"}, "MATERIALIZED VIEW"},
        {{"USER", "TABLESPACE", "SEQUENCE"}, "SEQUENCE"},
        {{"USER", "TABLESPACE"}, "TABLESPACE"},
        {{"INDEX"}, "INDEX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.join(',').toStdString());
        QList<QVariantList> rows;
        for (const QString& type : c.listed)
            rows.append({type});
        // The reply is limited to one lookup, so that the next case is answered by its own rows
        // and not by these.
        server.onRegex(typeQuery).times(1).columns({QStringLiteral("OBJECT_TYPE")}).rows(rows);
        // Without this the size check would count earlier cases and front() would return the first
        // one's request.
        requests.clear();
        describeAt(QStringLiteral("orders"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().typeWord, QLatin1String(c.opened));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Describe, ANameOnlyAPublicSynonymResolvesOpensItsTarget)
{
    // Columns without a row make the lookup succeed with an empty result, which is what leads on
    // to the synonym query.
    server.onRegex(typeQuery).columns({QStringLiteral("OBJECT_TYPE")});
    server.onRegex(synonymQuery)
        .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_OWNER")})
        .row({QStringLiteral("TABLE"), QStringLiteral("DUAL"), QStringLiteral("SYS")});
    describeAt(QStringLiteral("dual"));
    ASSERT_EQ(requests.size(), 1u);
    // Owner and name come from the synonym's row, so the owner is SYS and not the login user
    // SCOTT.
    EXPECT_EQ(requests.front().owner, QStringLiteral("SYS"));
    EXPECT_EQ(requests.front().name, QStringLiteral("DUAL"));
    EXPECT_TRUE(requests.front().viaPublicSynonym);
    EXPECT_EQ(server.lastMatching(synonymQuery)->binds, QVariantList{QStringLiteral("DUAL")});
}

TEST_F(Describe, WhatCannotBeDescribedIsReportedAndOpensNothing)
{
    // Clearing at the end lets each call expect exactly one message. A failed ASSERT leaves only
    // this lambda, not the test around it.
    const auto unable = [this] {
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown().first().text, QStringLiteral("Unable to identify the object"));
        EXPECT_EQ(ui.shown().first().title, QStringLiteral("Tavik: Sql Windown Message"));
        EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
        ui.clear();
    };
    {
        test::FakeServer nothing;
        auto other = db::Connection::create();
        other->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        window->setDbc(other);
        describeAt(QStringLiteral("nosuch"));
        unable();
        // An owner with nothing behind the dot is reported just like an unknown name.
        describeAt(QStringLiteral("scott."));
        unable();
        // The window gets its first connection back before the block ends and destroys the second
        // server.
        window->setDbc(conn);
    }
    // Here the lookup does find a row, but a body without its PACKAGE is not opened, unlike a lone
    // INDEX.
    type(QStringLiteral("PACKAGE BODY"));
    describeAt(QStringLiteral("pkg"));
    unable();
    EXPECT_TRUE(requests.empty());
}

TEST_F(Describe, AFailingLookupShowsTheServersError)
{
    server.onRegex(typeQuery).error(QStringLiteral("ORA-00942: table or view does not exist"));
    describeAt(QStringLiteral("emp"));
    // Exactly one message: the server's error is not followed by a second one saying that the
    // object could not be identified.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("ORA-00942")));
    EXPECT_TRUE(requests.empty());
}

} // namespace
