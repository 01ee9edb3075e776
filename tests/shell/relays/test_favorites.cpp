// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayFakes.h"

#include "core/TextFile.h"
#include "core/ToolDialog.h"
#include "core/UserFiles.h"
#include "shell/FavoritesMenus.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using relaytest::FakeBrowser;
using relaytest::FakeEditor;

// Checks the favourites menus together with what lies behind them: the table and count in Module1,
// the list file and one statement file per favourite. The constructor redirects the user directory
// to a temporary folder and the destructor restores the globals, because they outlive the test.
// setFavorites brings table, files and menu items into agreement; a test then triggers an item and
// checks that they still agree or that nothing changed. The fake server has to be alive wherever a
// test opens a connection.
class FavoritesTest : public ::testing::Test {
protected:
    FavoritesTest()
        : m_savedDirectory(Module1::userDirectory)
        , m_savedUser(Module1::winUserName)
        , m_savedTable(Module1::favTable)
        , m_savedCount(Module1::favCount)
    {
        // The old values were saved in the initialiser list, before this body overwrites them. The
        // menus member is already built by now, so captions are refreshed later, in setFavorites.
        Module1::userDirectory = m_dir.path();
        Module1::winUserName = QStringLiteral("tester");
        // The folder must exist before setFavorites writes statement files into it.
        QDir().mkpath(Module1::favoritesFolder());
        // Loading a favourite opens a window of this name through the registry, so without this
        // entry there would be nothing to put the text into.
        ctx.windows().registerWindow(QStringLiteral("frmSql"), [](QWidget* parent) {
            return new FakeEditor(QStringLiteral("frmSql"), parent);
        });
    }

    ~FavoritesTest() override
    {
        Module1::userDirectory = m_savedDirectory;
        Module1::winUserName = m_savedUser;
        Module1::favTable = m_savedTable;
        Module1::favCount = m_savedCount;
    }

    // Favourites "name@file" with their statement files, as start-up reads them.
    void setFavorites(const QStringList& names)
    {
        Module1::favTable = {};
        Module1::favCount = 0;
        QStringList lines;
        for (const QString& name : names) {
            const QString file = name + QStringLiteral(".sql");
            core::textfile::writeLines(Module1::favoritesFolder() + u'/' + file,
                                       {QStringLiteral("select '%1' from dual").arg(name)});
            Module1::favTable.at(static_cast<std::size_t>(++Module1::favCount)) = {name, file};
            lines.append(name + u'@' + file);
        }
        core::textfile::writeLines(Module1::favoritesFile(), lines);
        // Clears what an earlier call left in the menus. Going from three favourites to one, items
        // 2 and 3 would otherwise stay visible. Item 1 remains shown even for an empty list.
        for (int i = 1; i <= 25; ++i)
            for (const QString& array : {QStringLiteral("mnufavsql"), QStringLiteral("mnudelfavsql")}) {
                item(array, i)->setText(QString());
                item(array, i)->setVisible(i == 1);
            }
        menus.refreshCaptions();
    }

    QAction* item(const QString& array, int index) const
    {
        return ctx.menus()->findChild<QAction*>(QStringLiteral("%1(%2)").arg(array).arg(index));
    }

    // The captions of the visible items of both submenus, checked to be the same.
    QStringList visibleCaptions() const
    {
        QStringList captions;
        for (int i = 1; i <= 25; ++i) {
            // A mismatch between the submenus is recorded as a failure, but the loop goes on, so
            // the caller still gets the whole list.
            EXPECT_EQ(item(QStringLiteral("mnufavsql"), i)->isVisible(),
                      item(QStringLiteral("mnudelfavsql"), i)->isVisible());
            if (item(QStringLiteral("mnufavsql"), i)->isVisible()) {
                captions.append(item(QStringLiteral("mnufavsql"), i)->text());
                EXPECT_EQ(captions.last(), item(QStringLiteral("mnudelfavsql"), i)->text());
            }
        }
        return captions;
    }

    static bool statementExists(const QString& name)
    {
        return QFile::exists(Module1::favoritesFolder() + u'/' + name + QStringLiteral(".sql"));
    }

    // Declared first and so destroyed last: the folder outlasts the menus and the context that
    // work with it.
    QTemporaryDir m_dir;
    QString m_savedDirectory;
    QString m_savedUser;
    decltype(Module1::favTable) m_savedTable;
    qint32 m_savedCount;
    test::FakeServer server;
    test::UiHarness ui;
    relaytest::FakeContext ctx;
    shell::FavoritesMenus menus{ctx};
};

TEST_F(FavoritesTest, OpeningTheMenuNumbersTheFavorites)
{
    setFavorites({QStringLiteral("emps"), QStringLiteral("depts")});
    // Changes the table without touching the menus, so the third caption can only come from the
    // refresh when the menu opens.
    Module1::favTable.at(3) = {QStringLiteral("added"), QStringLiteral("added.sql")};
    Module1::favCount = 3;
    // Emitted by hand, which runs the refresh without putting a menu on the screen.
    emit ctx.menus()->findChild<QMenu*>(QStringLiteral("mnufavorite"))->aboutToShow();
    EXPECT_EQ(visibleCaptions(),
              (QStringList{QStringLiteral("1. emps"), QStringLiteral("2. depts"), QStringLiteral("3. added")}));
}

TEST_F(FavoritesTest, DeletingAFavoriteRewritesTheListAndTheMenus)
{
    struct Case {
        QStringList before;
        int deleted;
        QStringList listAfter;
        QStringList captionsAfter;
    };
    // Covers an entry in the middle, the last one and the only one. Captions after a delete are
    // bare names without numbers, and an emptied list keeps one visible item with no text.
    const Case cases[] = {
        {{"a", "b", "c"}, 2, {"a@a.sql", "c@c.sql"}, {"a", "c"}},
        {{"a", "b", "c"}, 3, {"a@a.sql", "b@b.sql"}, {"a", "b"}},
        {{"a"}, 1, {}, {""}},
    };
    ctx.activate(new FakeBrowser);
    for (const Case& c : cases) {
        setFavorites(c.before);
        // Read before the delete, because the ".old" file must afterwards hold exactly this
        // earlier list.
        const QStringList listBefore = core::textfile::readLines(Module1::favoritesFile());
        ui.answerNext(platform::ui::Answer::Yes);
        ctx.trigger(QStringLiteral("mnudelfavsql(%1)").arg(c.deleted));

        EXPECT_FALSE(statementExists(c.before.at(c.deleted - 1)));
        EXPECT_EQ(Module1::favCount, c.before.size() - 1);
        EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile()), c.listAfter);
        EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile() + QStringLiteral(".old")), listBefore);
        EXPECT_EQ(visibleCaptions(), c.captionsAfter);
        // Later entries move down and the last used slot is cleared: deleting 2 of a, b, c puts c
        // in slot 2 and must leave slot 3 empty.
        EXPECT_TRUE(Module1::favTable.at(static_cast<std::size_t>(c.before.size())).name.isEmpty());
    }
    EXPECT_EQ(ui.messages(), (QStringList{"Delete the favorite \"b\"?", "Delete the favorite \"c\"?",
                                          "Delete the favorite \"a\"?"}));
}

TEST_F(FavoritesTest, DeletingAFavoriteAsksFirstAndNoKeepsIt)
{
    ctx.activate(new FakeBrowser);
    setFavorites({QStringLiteral("a"), QStringLiteral("b")});
    ui.answerNext(platform::ui::Answer::No);
    ctx.trigger(QStringLiteral("mnudelfavsql(2)"));

    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Delete the favorite \"b\"?")});
    EXPECT_TRUE(statementExists(QStringLiteral("b")));
    EXPECT_EQ(Module1::favCount, 2);
    EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile()), (QStringList{"a@a.sql", "b@b.sql"}));
    // The numbers come from the refresh in setFavorites; a completed delete would have replaced
    // them with bare names.
    EXPECT_EQ(visibleCaptions(), (QStringList{"1. a", "2. b"}));
}

TEST_F(FavoritesTest, AFavoriteThatCannotBeDeletedStaysEverywhere)
{
    ctx.activate(new FakeBrowser);
    setFavorites({QStringLiteral("a"), QStringLiteral("b")});
    // With its statement file gone the favourite cannot be deleted, so count, list file and
    // captions must all stay as they were.
    QFile::remove(Module1::favoritesFolder() + QStringLiteral("/a.sql"));
    ctx.trigger(QStringLiteral("mnudelfavsql(1)"));
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(Module1::favCount, 2);
    EXPECT_EQ(core::textfile::readLines(Module1::favoritesFile()), (QStringList{"a@a.sql", "b@b.sql"}));
    EXPECT_EQ(visibleCaptions(), (QStringList{"1. a", "2. b"}));

    // The empty item of an empty list deletes nothing either.
    setFavorites({});
    ctx.trigger(QStringLiteral("mnudelfavsql(1)"));
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(FavoritesTest, AFileNameReachingOutsideTheFolderIsRefused)
{
    // Empty and dot names are refused, as is anything with a slash or a backslash, whatever the
    // platform's own separator is.
    for (const char* file : {"", "..", ".", "../victim.sql", "sub/x.sql", "..\\victim.sql", "/tmp/victim.sql"})
        EXPECT_THROW(shell::favoriteStatementPath(QString::fromLatin1(file)), std::runtime_error) << file;
    // Two dots inside a plain file name are allowed; only names that lead out of the folder are
    // turned away.
    EXPECT_EQ(shell::favoriteStatementPath(QStringLiteral("my..query.sql")),
              Module1::favoritesFolder() + QStringLiteral("/my..query.sql"));

    const QString victim = m_dir.filePath(QStringLiteral("victim.sql"));
    core::textfile::writeLines(victim, {QStringLiteral("keep me")});
    // The browser gets a live connection so that the load cannot fail merely for want of one; the
    // file name has to be the reason.
    ctx.activate(new FakeBrowser)->setDbc(relaytest::fakeConnection());
    Module1::favTable.at(1) = {QStringLiteral("evil"), QStringLiteral("../victim.sql")};
    Module1::favCount = 1;
    ctx.trigger(QStringLiteral("mnudelfavsql(1)"));
    ctx.trigger(QStringLiteral("mnufavsql(1)"));
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_EQ(Module1::favCount, 1);
    EXPECT_TRUE(ctx.opened.isEmpty());
    // One message for the refused delete and one for the refused load.
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(FavoritesTest, LoadingOpensANewSqlWindowOnTheActiveConnection)
{
    setFavorites({QStringLiteral("emps"), QStringLiteral("depts")});
    auto* browser = ctx.activate(new FakeBrowser);
    const db::ConnectionPtr connection = relaytest::fakeConnection();
    browser->setDbc(connection);
    browser->setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("ORCL"));
    browser->setTag(QStringLiteral("3"));
    auto* sqlMenu = ctx.menus()->findChild<QMenu*>(QStringLiteral("sqlwin"));
    // Disabled beforehand, so finding it enabled later shows that loading a favourite did it.
    sqlMenu->menuAction()->setEnabled(false);

    ctx.trigger(QStringLiteral("mnufavsql(2)"));
    ASSERT_EQ(ctx.opened.size(), 1);
    auto* window = dynamic_cast<FakeEditor*>(ctx.opened.first().data());
    ASSERT_NE(window, nullptr);
    // The file was written line by line, so the loaded text ends with a line break.
    EXPECT_EQ(window->codeEditor()->text(), QStringLiteral("select 'depts' from dual\n"));
    EXPECT_EQ(window->tag(), QStringLiteral("3"));
    db::ConnectionPtr handed;
    // Fills handed with the new window's connection, which must be the very one the browser has
    // and not a second session.
    window->setExtDbC(handed);
    EXPECT_EQ(handed, connection);
    EXPECT_TRUE(sqlMenu->menuAction()->isEnabled());

    // Without an active window nothing opens.
    ctx.setActive(nullptr);
    ctx.trigger(QStringLiteral("mnufavsql(1)"));
    EXPECT_EQ(ctx.opened.size(), 1);
}

TEST_F(FavoritesTest, AddHandsTheSqlWindowsTextToTheFavoritesDialog)
{
    ctx.activate(new FakeBrowser);
    ctx.trigger(QStringLiteral("mnuaddfavorite"));
    // With a browser active there is no SQL text to add, so no dialog may be created.
    EXPECT_EQ(ctx.dialogParent()->findChild<ToolDialog*>(QStringLiteral("frmFavorite")), nullptr);

    auto* editor = ctx.activate(new FakeEditor(QStringLiteral("frmSql")));
    editor->codeEditor()->setText(QStringLiteral("select * from emp"));
    ctx.trigger(QStringLiteral("mnuaddfavorite"));
    auto* dialog = ctx.dialogParent()->findChild<ToolDialog*>(QStringLiteral("frmFavorite"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->str(), QStringLiteral("select * from emp"));
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is visible yet missing from this list, so it was opened without blocking the main
    // window.
    EXPECT_TRUE(ui.shown().isEmpty());
}

} // namespace
