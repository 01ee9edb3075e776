// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/frmFilterObject.h"

#include <QLineEdit>
#include <QRadioButton>

using browser::NameFilter;
using browser::ObjectType;

namespace {

// Each filter has two forms. nameCondition() gives SQL text with the value in quotes, so it
// doubles quotes and leaves wildcards alone. namePattern() gives a bind value, so it leaves quotes
// alone and puts a backslash before %, _ and the backslash itself. Both turn the text to upper
// case: o'k as EndsWith becomes '%O''K' in the one and %O'K in the other.
TEST(NameFilters, ConditionPatternAndRecoveryByOption)
{
    struct Case {
        NameFilter filter;
        const char* condition;
        const char* pattern;
    };
    const Case cases[] = {
        {{NameFilter::StartsWith, "emp"}, " LIKE 'EMP%'", "EMP%"},
        {{NameFilter::Includes, "emp_"}, " LIKE '%EMP_%'", "%EMP\\_%"},
        {{NameFilter::EndsWith, "o'k"}, " LIKE '%O''K'", "%O'K"},
        {{NameFilter::StartsWith, "a%b"}, " LIKE 'A%B%'", "A\\%B%"},
        {{NameFilter::EndsWith, "_100%"}, " LIKE '%_100%'", "%\\_100\\%"},
        {{NameFilter::Includes, "x\\y"}, " LIKE '%X\\Y%'", "%X\\\\Y%"},
        {{NameFilter::None, "ignored"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(browser::nameCondition(c.filter), QLatin1String(c.condition));
        EXPECT_EQ(browser::namePattern(c.filter), QString::fromUtf8(c.pattern));
    }

    struct Recovery {
        const char* condition;
        NameFilter::Option option;
        const char* text;
    };
    // Recovery reads the option from where the percent signs stand: at the end for StartsWith, at
    // the front for EndsWith, on both sides for Includes. The last entry shows that it does not
    // restore each text exactly, since LIKE and the blank are taken out of MY LIKES too, leaving
    // MYS.
    const Recovery recoveries[] = {
        {" LIKE 'EMP%'", NameFilter::StartsWith, "EMP"},
        {" LIKE '%EMP%'", NameFilter::Includes, "EMP"},
        {" LIKE '%EMP'", NameFilter::EndsWith, "EMP"},
        {"", NameFilter::None, ""},
        {" LIKE '%MY LIKES%'", NameFilter::Includes, "MYS"},
    };
    for (const Recovery& r : recoveries) {
        SCOPED_TRACE(r.condition);
        const NameFilter recovered = browser::recoverNameFilter(QLatin1String(r.condition));
        EXPECT_EQ(recovered.option, r.option);
        EXPECT_EQ(recovered.text, QLatin1String(r.text));
    }
}

TEST(NameFilters, FilteredListQueriesByType)
{
    const NameFilter starts{NameFilter::StartsWith, "EMP"};
    const NameFilter none{};
    // The strings are compared exactly, doubled blanks included. Values appear as :owner and
    // :pattern and never as literals, and the ESCAPE clause belongs to the backslashes that
    // namePattern() adds.
    EXPECT_EQ(browser::filteredListQuery(ObjectType::Function, starts, 10),
              "Select object_name, status  from SYS.ALL_OBJECTS where owner = :owner and object_type = 'FUNCTION'  "
              "AND object_name LIKE :pattern ESCAPE '\\' order by 1 asc ");
    // Without a filter neither the LIKE clause nor :pattern appears, so there is just the owner to
    // bind.
    EXPECT_EQ(browser::filteredListQuery(ObjectType::Table, none, 8),
              "Select table_name object_name,partitioned, 'NO' iot_type from sys.all_tables  where owner = :owner   "
              "order by 1 asc ");
    // The name clause has to come before GROUP BY, so it cannot simply be appended to the finished
    // query.
    EXPECT_EQ(browser::filteredListQuery(ObjectType::Package, starts, 10),
              "select object_name,min(status) status from SYS.ALL_OBJECTS where owner = :owner and object_type IN "
              "( 'PACKAGE','PACKAGE BODY')  AND object_name LIKE :pattern ESCAPE '\\' group by object_name order by 1 asc ");
    EXPECT_EQ(browser::filteredListQuery(ObjectType::DbLink, none, 10),
              "SELECT db_link object_name, owner status from sys.all_db_links where owner IN ('PUBLIC',:owner)    "
              "order by 1 asc ");
    // This list has no owner clause, so the filter starts the WHERE itself instead of joining on
    // with AND.
    EXPECT_EQ(browser::filteredListQuery(ObjectType::RollbackSegment, starts, 10),
              "select segment_name object_name, status from SYS.DBA_ROLLBACK_SEGS  WHERE segment_name "
              "LIKE :pattern ESCAPE '\\'  order by 1 asc ");
    // An empty query is the answer for jobs even when a filter is given.
    EXPECT_TRUE(browser::filteredListQuery(ObjectType::Job, starts, 10).isEmpty());
}

class FilterCommand : public test::DetailFixture {};

TEST_F(FilterCommand, TypedTextReachesTheListQueryAsABindAndCancelKeepsTheFilter)
{
    Form1& window = openDetails();
    select(ObjectType::Index, QStringLiteral("IX1"));
    // The answer must be queued before the button click, because the click opens the dialog
    // modally and the lambda runs while it is open.
    ui.answerNextModal([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optFilter(1)"))->setChecked(true);
        // The text would change the statement if it were pasted in between quotes unescaped, so it
        // shows whether the value travels as a bind.
        dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->setText(QStringLiteral("x' or 'a'='a"));
        static_cast<browser::frmFilterObject&>(dialog).on_cmdOK_clicked();
        return dialog.result();
    });
    window.tbrIdx_ButtonClick(5);
    const test::FakeEvent* list = server.lastMatching(QStringLiteral("from sys\\.all_indexes"));
    ASSERT_NE(list, nullptr);
    // The named placeholders have become question marks by the time the statement reaches the
    // server, so the binds below are checked by position.
    EXPECT_EQ(list->sql, "Select index_name object_name, partitioned, 'NO' iot_type from sys.all_indexes  where owner = ?  "
                         "AND index_name LIKE ? ESCAPE '\\' order by 1 asc ");
    EXPECT_EQ(list->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("%X' OR 'A'='A%")}));
    // The stored condition is the quoted form, so its quotes are doubled while the bind above has
    // them single.
    EXPECT_EQ(window.listFilter(ObjectType::Index)->condition, QStringLiteral(" LIKE '%X'' OR ''A''=''A%'"));

    const QString before = window.listFilter(ObjectType::Index)->query;
    QString presetText;
    ui.answerNextModal([&presetText](QDialog& dialog) {
        presetText = dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->text();
        static_cast<browser::frmFilterObject&>(dialog).on_cmdCancel_clicked();
        return dialog.result();
    });
    window.tbrIdx_ButtonClick(5);
    // The dialog is preset from the stored condition, not from the typed text. Quotes, blanks and
    // percent signs are gone, which turns X' OR 'A'='A into XORA=A.
    EXPECT_EQ(presetText, QStringLiteral("XORA=A"));
    EXPECT_EQ(window.listFilter(ObjectType::Index)->query, before);
}

TEST_F(FilterCommand, EmptyTextIsRefusedAndSynonymOwnersAreBound)
{
    Form1& window = openDetails();
    ui.answerNextModal([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optFilter(0)"))->setChecked(true);
        static_cast<browser::frmFilterObject&>(dialog).on_cmdOK_clicked();
        // OK with an empty field must not finish the dialog, so the lambda then cancels it to let
        // the modal call return.
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
        static_cast<browser::frmFilterObject&>(dialog).on_cmdCancel_clicked();
        return dialog.result();
    });
    window.tbrSeq_ButtonClick(4);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Please populate the condition field")});

    ui.answerNextModal([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optSyn(3)"))->setChecked(true);
        dialog.findChild<QRadioButton*>(QStringLiteral("optFilter(0)"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtNameFilter"))->setText(QStringLiteral("dba_"));
        static_cast<browser::frmSynonymFilter&>(dialog).on_cmdOK_clicked();
        return dialog.result();
    });
    window.tbrSyn_ButtonClick(3);
    const test::FakeEvent* list = server.lastMatching(QStringLiteral("from sys\\.all_synonyms"));
    ASSERT_NE(list, nullptr);
    // With this owner choice PUBLIC is fixed in the statement, while the schema is bound as the
    // table owner ahead of the name pattern.
    EXPECT_EQ(list->sql, "Select synonym_name object_name, owner status from sys.all_synonyms    WHERE owner in ('PUBLIC') "
                         "AND TABLE_OWNER IN (?) AND synonym_name like ? ESCAPE '\\'");
    // The typed dba_ becomes DBA\_%, so the underscore matches itself and the added percent sign
    // stays a wildcard.
    EXPECT_EQ(list->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("DBA\\_%")}));
}

} // namespace
