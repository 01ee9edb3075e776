// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainMenus.h"
#include "shell/MenuCaptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the menu tree that buildMainMenus puts on a QMenuBar, and the caption table that
// translates it. The fixture builds a new bar for each test and finds entries by object name; the
// same names key the captions, so a renamed object breaks both lookups. Tests declared with plain
// TEST query Languages and the shell functions without a bar. The last test joins the two halves
// by applying captions to a built bar. QMenuBar is a widget, so a QApplication must exist before
// the fixture is constructed.
class MainMenusTest : public ::testing::Test {
protected:
    void SetUp() override { shell::buildMainMenus(bar.get()); }

    // Searches nested menus too and gives null for an unknown name, so a missing entry has to be
    // caught before it is dereferenced.
    QAction* item(const char* name) const { return bar->findChild<QAction*>(QLatin1String(name)); }
    QMenu* menu(const char* name) const { return bar->findChild<QMenu*>(QLatin1String(name)); }

    // Titles come in bar order, so comparing the whole list checks order as well as visibility.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (QAction* action : bar->actions())
            if (action->isVisible())
                titles.append(action->text());
        return titles;
    }

    // Created with the fixture object, before SetUp uses it; destroying it also deletes the child
    // menus and actions.
    std::unique_ptr<QMenuBar> bar = std::make_unique<QMenuBar>();
};

// A count of 0 means a listed name was never built; 2 would make lookup by name ambiguous.
TEST_F(MainMenusTest, EveryNameIsOneObjectOfTheBar)
{
    const QStringList names = shell::mainMenuNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "names repeat";
    for (const QString& name : names)
        EXPECT_EQ(bar->findChildren<QObject*>(name).size(), 1) << name.toStdString();
}

TEST_F(MainMenusTest, ElevenMenusShowOnTheBarAndFifteenAreHidden)
{
    EXPECT_EQ(visibleTitles(), (QStringList{"File", "Edit", "View", "Favorites", "SQL and PL/SQL", "Create Object",
                                            "Debug", "Tools", "Database and DBA", "Window", "Help"}));
    for (const char* hidden : {"mnuTable", "mnubutton", "viewmenu", "synonymmenu", "functionmenu", "indexmenu",
                               "triggerMenu", "sequencemenu", "tablespacemenu", "proceduremenu", "packagemenu",
                               "typetypemenu", "databaselinkmenu", "rollbacksegmentmenu", "newtab"}) {
        // Asserted first because the next line dereferences the menu.
        ASSERT_NE(menu(hidden), nullptr) << hidden;
        EXPECT_FALSE(menu(hidden)->menuAction()->isVisible()) << hidden;
    }
    // 11 visible plus 15 hidden menus, so an extra hidden menu fails here even though the lists
    // above would miss it.
    EXPECT_EQ(bar->actions().size(), 26);
}

// The number in a name is an identifier, not a position: fileop(7) is the sixth entry because
// there is no fileop(6).
TEST_F(MainMenusTest, ItemsKeepOrderShortcutsAndInitialStates)
{
    QStringList fileItems;
    for (QAction* action : menu("file")->actions())
        fileItems.append(action->objectName());
    EXPECT_EQ(fileItems, (QStringList{"fileop(1)", "fileop(2)", "fileop(3)", "fileop(4)", "fileop(5)", "fileop(7)",
                                      "fileop(8)", "fileop(10)", "fileop(11)", "fileop(12)"}));
    // Separators are named actions too and take up a place in the list.
    EXPECT_TRUE(item("fileop(4)")->isSeparator());

    // An empty shortcut string means the item must have none, as it gives an empty QKeySequence.
    const struct {
        const char* item;
        const char* shortcut;
    } shortcuts[] = {
        {"fileop(1)", "Ctrl+N"},     {"fileop(7)", "Ctrl+S"},       {"editop(3)", ""},
        {"mnuReplace", "Ctrl+H"},    {"mnuRunSQLPLSQL", "F9"},      {"mnuCurrentSQL", "Ctrl+Shift+F9"},
        {"murunscript", "Shift+F9"}, {"mnuFindColumns", "Ctrl+Q"},  {"mnuContinue", "Ctrl+F8"},
        {"mnuStepOut", "Ctrl+Shift+F8"}, {"SchemaBrowser", ""},
    };
    for (const auto& row : shortcuts)
        EXPECT_EQ(item(row.item)->shortcut(), QKeySequence(QLatin1String(row.shortcut))) << row.item;

    EXPECT_TRUE(item("mnutoolbar")->isCheckable());
    EXPECT_TRUE(item("mnutoolbar")->isChecked());
    ASSERT_NE(item("mnuSQLAdvisor"), nullptr);
    // The parent shows that the action belongs to the submenu, not directly to the menu above it.
    EXPECT_EQ(item("mnuSQLAdvisor")->parent(), menu("mnuAdvisor"));
    EXPECT_EQ(item("mnyNetworkToolFTP")->parent(), menu("mnuNetworkTool"));
    EXPECT_EQ(item("tblspm(4)")->text(), "List Objects Owned by Tablespace");
}

TEST_F(MainMenusTest, FavoriteArraysShowOnlyTheirFirstEmptyEntry)
{
    for (const char* array : {"mnufavsql", "mnudelfavsql"}) {
        // Entries are numbered from 1. With i = 1 the name is mnufavsql(1), the one entry that
        // must be visible although its text is empty.
        for (int i = 1; i <= shell::favoriteMenuSize; ++i) {
            const QAction* entry = bar->findChild<QAction*>(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i));
            ASSERT_NE(entry, nullptr) << array << i;
            EXPECT_EQ(entry->isVisible(), i == 1) << array << i;
            EXPECT_TRUE(entry->text().isEmpty());
        }
        // Caps favoriteMenuSize at 25: with a larger value the loop would require entry 26, and
        // this line would contradict it.
        EXPECT_EQ(bar->findChild<QAction*>(QStringLiteral("%1(26)").arg(QLatin1String(array))), nullptr);
    }
}

TEST(MenuCaptionsTable, EveryCaptionedItemHasACaptionInEachLanguage)
{
    const QStringList items = Languages::captionedItems();
    EXPECT_EQ(items.size(), 95);
    // Same total after removing duplicates, so no item is listed twice.
    EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), 95);
    const QStringList treeNames = shell::mainMenuNames();
    for (const QString& item : items) {
        // A captioned item outside the tree could never be found on the bar.
        EXPECT_TRUE(treeNames.contains(item)) << item.toStdString();
        // The tree carries the English captions.
        EXPECT_EQ(Languages::menuCaption(item, "English"), shell::fixedMenuCaption(item)) << item.toStdString();
        for (const QString& language : Languages::languageNames()) {
            const QString caption = Languages::menuCaption(item, language);
            EXPECT_FALSE(caption.isEmpty()) << item.toStdString() << " " << language.toStdString();
            // Qt reads an ampersand in menu text as a mnemonic marker, so captions must be free of
            // it.
            EXPECT_FALSE(caption.contains('&')) << item.toStdString();
        }
    }
}

// Covers translated captions, items whose caption is still English in some language, items outside
// the table that use the tree's caption, and an unknown item, which gives an empty string.
TEST(MenuCaptionsTable, SpotChecksPerLanguage)
{
    const struct {
        const char* item;
        const char* language;
        const char* caption;
    } cases[] = {
        {"file", "English", "File"},
        {"mnuViewImages", "English", "Download Binary Data"},
        {"mnuFreeSpace", "English", "Storage Manager"},
        {"edit", "French", "Éditez"},
        {"fileop(7)", "French", "Économiser Le Dossier As"},
        {"mnuViewImages", "French", "View Image"},
        {"mnuBackup", "French", "Backup Statistics"},
        {"fileop(1)", "Spanish", "Nueva Conexión"},
        {"editop(1)", "Spanish", "Corte"},
        {"mnuservermonitor", "Spanish", "Server Monitor"},
        {"mnurefresh", "German", "Erneuern Sie DatenbanksuchroutinecListe"},
        {"fileop(3)", "German", "Schließen Sie Alle Anschlüsse"},
        {"About", "German", "Über TAVIK"},
        {"file", "Portugese", "Lima"},
        {"mnuFreeSpace", "Portugese", "Free Space"},
        {"sqlwin", "Portugese", "SQL and PL/SQL"},
        // Same in every language.
        {"mnusqlplus", "German", "SQL*Plus"},
        {"mnuTempObjects", "French", "Temporary Objects"},
        // Outside the table: the tree's caption in every language.
        {"mnuplsqldebugger", "French", "PL/SQL Debugger"},
        {"mnuExecStoredProc", "Spanish", "Stored Procedure Helper"},
        {"mnuCompareSchema", "German", "Compare Schemas"},
        {"mnuDBOverview", "Portugese", "Database Objects Overview"},
        {"mnuLatchMonitor", "French", "Latch Monitor"},
        {"nosuchitem", "English", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Languages::menuCaption(row.item, row.language), QString::fromUtf8(row.caption))
            << row.item << " in " << row.language;
}

// Matching is exact, including case. The key is spelled "Portugese", so the usual spelling counts
// as unknown and falls back to English.
TEST(MenuCaptionsTable, OnlyTheFiveExactNamesSelectALanguageOthersReadEnglish)
{
    EXPECT_TRUE(Languages::isLanguage("Portugese"));
    for (const char* other : {"Portuguese", "english", "FRENCH", "", "Klingon"}) {
        EXPECT_FALSE(Languages::isLanguage(other)) << other;
        EXPECT_EQ(Languages::menuCaption("file", other), "File") << other;
        EXPECT_EQ(Languages::menuCaption("Help", other), "Help") << other;
    }
}

TEST_F(MainMenusTest, FrenchCaptionsOnTheBarAndBackToEnglishForAnUnknownLanguage)
{
    Languages::applyMenuCaptions(bar.get(), "French");
    EXPECT_EQ(visibleTitles(), (QStringList{"Dossier", "Éditez", "Vue", "Favorites", "SQL et PL/SQL", "Créez L'Objet",
                                            "Corrigez", "Outils", "Base de données et DBA", "Fenêtre", "Aide"}));
    EXPECT_EQ(item("fileop(1)")->text(), "Nouveau Raccordement");
    // Replacing the text must leave the shortcut alone.
    EXPECT_EQ(item("fileop(1)")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(menu("mnuNetworkTool")->title(), "Outils De Réseau");
    // Not in the caption table, so it keeps the tree's caption.
    EXPECT_EQ(item("mnuplsqldebugger")->text(), "PL/SQL Debugger");

    // An unknown name applied over French must actively restore English; leaving the bar untouched
    // would keep "Dossier".
    Languages::applyMenuCaptions(bar.get(), "Portuguese");
    EXPECT_EQ(menu("file")->title(), "File");
    EXPECT_EQ(item("fileop(12)")->text(), "Exit");
}

} // namespace
