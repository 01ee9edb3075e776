// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/DescribeCatalogue.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>

// Compares the SQL texts built by buildSqlCatalogue with hand-written ones read from data files. A
// table of member pointers lets the tests walk the fields of SqlCatalogue, baseInputs supplies the
// owner and selections those texts assume, and expected looks a text up by field name and optional
// variant. A small scanner checks in addition that a text can be nested in another query. Further
// tests vary one input at a time: the Java kind, missing selections, the server version and
// unusual owners. Here QString gets a readable form in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace describe {
namespace {

// Ties a field of SqlCatalogue to its name in the data files and to the list whose selection feeds
// it. The name must match the record header exactly, because expected builds its key from it.
struct Entry {
    const char* name;
    // A member pointer, so that the same entry reads its field from whichever catalogue a test has
    // built, as in catalogue.*entry.text.
    QString SqlCatalogue::*text;
    const char* list; // the list naming the object; nullptr for list queries
};

using S = SqlCatalogue;

// A new field of SqlCatalogue needs a row here, a record in the data files and a higher count in
// the assertion below. The third column decides which texts the test for missing selections
// expects to stay as they were; a detail query with nullptr there would be left out of that check.
constexpr Entry kEntries[] = {
    {"tableListSql", &S::tableListSql, nullptr},
    {"viewListSql", &S::viewListSql, nullptr},
    {"synonymListSql", &S::synonymListSql, nullptr},
    {"functionListSql", &S::functionListSql, nullptr},
    {"indexListSql", &S::indexListSql, nullptr},
    {"triggerListSql", &S::triggerListSql, nullptr},
    {"sequenceListSql", &S::sequenceListSql, nullptr},
    {"userListSql", &S::userListSql, nullptr},
    {"tablespaceListSql", &S::tablespaceListSql, nullptr},
    {"procedureListSql", &S::procedureListSql, nullptr},
    {"packageListSql", &S::packageListSql, nullptr},
    {"javaClassListSql", &S::javaClassListSql, nullptr},
    {"javaDataListSql", &S::javaDataListSql, nullptr},
    {"javaResourceListSql", &S::javaResourceListSql, nullptr},
    {"javaSourceListSql", &S::javaSourceListSql, nullptr},
    {"mviewListSql", &S::mviewListSql, nullptr},
    {"dbLinkListSql", &S::dbLinkListSql, nullptr},
    {"typeListSql", &S::typeListSql, nullptr},
    {"rollbackSegmentListSql", &S::rollbackSegmentListSql, nullptr},
    {"directoryListSql", &S::directoryListSql, nullptr},
    {"operatorListSql", &S::operatorListSql, nullptr},
    {"libraryListSql", &S::libraryListSql, nullptr},
    {"queueListSql", &S::queueListSql, nullptr},
    {"clusterListSql", &S::clusterListSql, nullptr},
    {"constraintListSql", &S::constraintListSql, nullptr},
    {"policyListSql", &S::policyListSql, nullptr},
    {"contextListSql", &S::contextListSql, nullptr},
    {"consumerGroupListSql", &S::consumerGroupListSql, nullptr},
    {"indexTypeListSql", &S::indexTypeListSql, nullptr},
    {"jobListSql", &S::jobListSql, nullptr},
    {"profileListSql", &S::profileListSql, nullptr},
    {"dimensionListSql", &S::dimensionListSql, nullptr},
    {"summaryListSql", &S::summaryListSql, nullptr},
    {"tableColumnsSql", &S::tableColumnsSql, "lstTab"},
    {"tableIndexColumnsSql", &S::tableIndexColumnsSql, "lstTab"},
    {"tableConstraintsSql", &S::tableConstraintsSql, "lstTab"},
    {"tableReferencesSql", &S::tableReferencesSql, "lstTab"},
    {"tableTriggersSql", &S::tableTriggersSql, "lstTab"},
    {"tableGrantsSql", &S::tableGrantsSql, "lstTab"},
    {"tableStatisticsSql", &S::tableStatisticsSql, "lstTab"},
    {"tableUsedBySql", &S::tableUsedBySql, "lstTab"},
    {"viewColumnsSql", &S::viewColumnsSql, "lstView"},
    {"viewGrantsSql", &S::viewGrantsSql, "lstView"},
    {"viewUsesSql", &S::viewUsesSql, "lstView"},
    {"viewUsedBySql", &S::viewUsedBySql, "lstView"},
    {"mviewColumnsSql", &S::mviewColumnsSql, "lstMV"},
    {"mviewGrantsSql", &S::mviewGrantsSql, "lstMV"},
    {"mviewUsesSql", &S::mviewUsesSql, "lstMV"},
    {"mviewUsedBySql", &S::mviewUsedBySql, "lstMV"},
    {"synonymDetailSql", &S::synonymDetailSql, "lstSyn"},
    {"synonymDataSql", &S::synonymDataSql, "lstSyn"},
    {"functionGrantsSql", &S::functionGrantsSql, "lstFunction"},
    {"procedureUsesSql", &S::procedureUsesSql, "lstProcedure"},
    {"procedureUsedBySql", &S::procedureUsedBySql, "lstProcedure"},
    {"procedureGrantsSql", &S::procedureGrantsSql, "lstProcedure"},
    {"packageUsesSql", &S::packageUsesSql, "lstPackage"},
    {"packageUsedBySql", &S::packageUsedBySql, "lstPackage"},
    {"packageGrantsSql", &S::packageGrantsSql, "lstPackage"},
    {"typeGrantsSql", &S::typeGrantsSql, "lstType"},
    {"triggerGrantsSql", &S::triggerGrantsSql, "lstTrig"},
    {"triggerDetailSql", &S::triggerDetailSql, "lstTrig"},
    {"sequenceDetailSql", &S::sequenceDetailSql, "lstSeq"},
    {"sequenceGrantsSql", &S::sequenceGrantsSql, "lstSeq"},
    {"userDetailSql", &S::userDetailSql, "lstUser"},
    {"userRolesSql", &S::userRolesSql, "lstUser"},
    {"userObjectCountsSql", &S::userObjectCountsSql, "lstUser"},
    {"tablespaceDetailSql", &S::tablespaceDetailSql, "lstTblspace"},
    {"rollbackSegmentDetailSql", &S::rollbackSegmentDetailSql, "lstRBS"},
    {"indexDetailSql", &S::indexDetailSql, "lstIdx"},
    {"indexStatisticsSql", &S::indexStatisticsSql, "lstIdx"},
    {"indexPartitionsSql", &S::indexPartitionsSql, "lstIdx"},
    {"dbLinkDetailSql", &S::dbLinkDetailSql, "lstDbLink"},
    {"javaObjectDetailSql", &S::javaObjectDetailSql, "lstJavaClass"},
    {"queueDetailSql", &S::queueDetailSql, "lstQue"},
    {"queueTableDetailSql", &S::queueTableDetailSql, "lstQue"},
    {"libraryDetailSql", &S::libraryDetailSql, "lstLib"},
    {"directoryDetailSql", &S::directoryDetailSql, "lstDir"},
    {"operatorBindingsSql", &S::operatorBindingsSql, "lstOper"},
    {"operatorArgumentsSql", &S::operatorArgumentsSql, "lstOper"},
    {"clusterDetailSql", &S::clusterDetailSql, "lstCluster"},
    {"constraintDetailSql", &S::constraintDetailSql, "lstConstraint"},
    {"constraintColumnsSql", &S::constraintColumnsSql, "lstConstraint"},
    {"policyDetailSql", &S::policyDetailSql, "lstPolicy"},
    {"contextDetailSql", &S::contextDetailSql, "lstContext"},
    {"consumerGroupDetailSql", &S::consumerGroupDetailSql, "lstConsumerGroup"},
    {"consumerGroupGrantsSql", &S::consumerGroupGrantsSql, "lstConsumerGroup"},
    {"indexTypeDetailSql", &S::indexTypeDetailSql, "lstIndexType"},
    {"indexTypeOperatorsSql", &S::indexTypeOperatorsSql, "lstIndexType"},
    {"profileDetailSql", &S::profileDetailSql, "lstProfile"},
    {"dimensionDetailSql", &S::dimensionDetailSql, "lstDimension"},
    {"dimensionLevelsSql", &S::dimensionLevelsSql, "lstDimension"},
    {"dimensionHierarchiesSql", &S::dimensionHierarchiesSql, "lstDimension"},
    {"summaryDetailSql", &S::summaryDetailSql, "lstSummary"},
    {"summaryAggregatesSql", &S::summaryAggregatesSql, "lstSummary"},
    {"summaryDetailTablesSql", &S::summaryDetailTablesSql, "lstSummary"},
};

// An entry missing from the table above would go untested.
static_assert(sizeof(SqlCatalogue) == std::size(kEntries) * sizeof(QString));
// The assertion before this one compares two sizes that grow together; this one fixes the number
// itself, so adding or removing a field has to be confirmed here.
static_assert(std::size(kEntries) == 95);

// The inputs the expected texts were written for (catalogue/README.md).
CatalogueInputs baseInputs()
{
    CatalogueInputs inputs;
    // The apostrophe makes each text that names the owner show its quoting. Changing this value
    // means rewriting the expected texts.
    inputs.owner = "O'BRIEN";
    inputs.javaKind = "JAVA CLASS";
    // One selection for each list named in kEntries. The synonym has mixed case and a double quote
    // in it, so its texts show how such a name is carried into the SQL.
    const std::pair<const char*, const char*> selections[] = {
        {"lstTab", "EMP"},          {"lstView", "EMP_V"},         {"lstSyn", "Emp\"Syn"},
        {"lstFunction", "GET_SAL"}, {"lstIdx", "PK_EMP"},         {"lstTrig", "EMP_TRG"},
        {"lstSeq", "EMP_SEQ"},      {"lstUser", "ALLEN"},         {"lstTblspace", "USERS"},
        {"lstProcedure", "RAISE_SAL"}, {"lstPackage", "EMP_PKG"}, {"lstJavaClass", "Hello"},
        {"lstMV", "EMP_MV"},        {"lstDbLink", "REMOTE"},      {"lstType", "ADDR_T"},
        {"lstRBS", "RBS01"},        {"lstDir", "DATA_DIR"},       {"lstOper", "EQ_OP"},
        {"lstLib", "EXT_LIB"},      {"lstQue", "EMP_Q"},          {"lstCluster", "EMP_CLU"},
        {"lstConstraint", "FK_DEPT"}, {"lstPolicy", "EMP_POL"},   {"lstContext", "EMP_CTX"},
        {"lstConsumerGroup", "BATCH"}, {"lstIndexType", "TEXT_IT"}, {"lstProfile", "DEFAULT"},
        {"lstDimension", "TIME_DIM"}, {"lstSummary", "SAL_SUM"},
    };
    for (const auto& [list, name] : selections)
        inputs.selections.insert(list, QString::fromUtf8(name));
    return inputs;
}

// The hand-written texts of catalogue/*.txt, by "<entry>" or "<entry> <variant>".
const std::map<QString, QString>& expectedTexts()
{
    // The lambda runs on the first call only, so the files are read once and later calls share the
    // map. Failures met while reading are therefore reported in whichever test asks first.
    static const std::map<QString, QString> texts = [] {
        std::map<QString, QString> records;
        const QDir dir(QStringLiteral(TAVIK_TEST_DATA_DIR "/catalogue"));
        for (const QString& file : dir.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            QFile in(dir.filePath(file));
            // ADD_FAILURE does not leave the function. Reading the unopened file then gives no
            // bytes, which split into one empty line, so the file adds no records and the loop
            // goes on to the next.
            if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
                ADD_FAILURE() << "cannot read " << file.toStdString();
            const QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // A record is a header line starting with @ followed by one line of text. Other
                // lines between records are passed over, so they can hold remarks.
                if (!lines[i].startsWith('@'))
                    continue;
                // The text line has to end in a bar, which marks where the text stops and keeps
                // blanks before it visible. On a bad record only the header is consumed, so the
                // following line is still examined as a possible header.
                if (i + 1 >= lines.size() || !lines[i + 1].endsWith('|')) {
                    ADD_FAILURE() << "bad record " << lines[i].toStdString();
                    continue;
                }
                QString text = lines[i + 1];
                // Removes just the closing bar; blanks before it belong to the expected text and
                // take part in the comparison.
                text.chop(1);
                // emplace leaves an existing record alone, so after a duplicate is reported the
                // first text stays in force.
                if (!records.emplace(lines[i].mid(1), text).second)
                    ADD_FAILURE() << "duplicate record " << lines[i].toStdString();
                // Steps over the text line, so a text that itself begins with @ is not taken for a
                // header.
                ++i;
            }
        }
        return records;
    }();
    return texts;
}

// Returns the text recorded for an entry. A missing record is reported as a failure and yields an
// empty string, so the caller's comparison still runs and the test can go on to other entries.
QString expected(const char* entry, const QString& variant = {})
{
    // The name and the variant are joined by one blank: sequenceDetailSql with the variant empty
    // looks for the header "@sequenceDetailSql empty".
    const QString key = variant.isEmpty() ? QString::fromLatin1(entry) : QString::fromLatin1(entry) + ' ' + variant;
    const auto found = expectedTexts().find(key);
    if (found == expectedTexts().end()) {
        ADD_FAILURE() << "no expected text for " << key.toStdString();
        return {};
    }
    return found->second;
}

// Whether the text can stand inside "SELECT count(*) cnt FROM (" and ")": quotes and
// brackets closed, no terminator.
bool standsAsInlineView(const QString& text)
{
    int depth = 0;
    // Holds the character that opened the current quoted stretch; null means the scan is outside
    // quotes. Only the same character can close it, so a double quote inside a '...' literal is
    // plain content.
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                // A doubled quote is an escaped one, so both characters are skipped and the
                // stretch stays open. In 'O''BRIEN' the pair after O is passed over and the last
                // quote closes the literal.
                if (i + 1 < text.size() && text[i + 1] == quote)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if ((c == ')' && --depth < 0) || c == ';') {
            // depth is lowered only for a closing bracket, since the test for the character comes
            // first. Going below zero fails at once: for "a)(b" the counts balance, but the first
            // bracket would close the surrounding inline view.
            return false;
        }
    }
    return quote.isNull() && depth == 0;
}

TEST(DescribeCatalogue, EveryEntryHasItsHandWrittenText)
{
    // Built on an empty previous catalogue, so each text must come from the inputs and none can be
    // carried over.
    const SqlCatalogue catalogue = buildSqlCatalogue({}, baseInputs());
    for (const Entry& entry : kEntries) {
        EXPECT_EQ(catalogue.*entry.text, expected(entry.name)) << entry.name;
        EXPECT_TRUE(standsAsInlineView(catalogue.*entry.text)) << entry.name;
    }
}

TEST(DescribeCatalogue, TheJavaDetailNamesTheChosenKindAndEachKindHasItsListQuery)
{
    const std::pair<const char*, QString SqlCatalogue::*> kinds[] = {
        {"JAVA CLASS", &S::javaClassListSql},
        {"JAVA DATA", &S::javaDataListSql},
        {"JAVA RESOURCE", &S::javaResourceListSql},
        {"JAVA SOURCE", &S::javaSourceListSql},
    };
    for (const auto& [kind, listSql] : kinds) {
        CatalogueInputs inputs = baseInputs();
        inputs.javaKind = kind;
        const SqlCatalogue catalogue = buildSqlCatalogue({}, inputs);
        // The data files keep the JAVA CLASS text under the plain entry name, because baseInputs
        // uses that kind. The other kinds are found under a variant, such as "javaObjectDetailSql
        // JAVA DATA".
        const QString variant = QLatin1String(kind) == QLatin1String("JAVA CLASS") ? QString() : QString(kind);
        EXPECT_EQ(catalogue.javaObjectDetailSql, expected("javaObjectDetailSql", variant)) << kind;
        // Has to stop the test on null, because the next line dereferences the pointer.
        ASSERT_NE(javaListSql(catalogue, kind), nullptr) << kind;
        EXPECT_EQ(*javaListSql(catalogue, kind), catalogue.*listSql) << kind;
    }
    // An empty kind and one in lower case both give null, so the kind is matched with its case.
    // The catalogue is a temporary; the pointer may be compared here but not kept.
    EXPECT_EQ(javaListSql(SqlCatalogue{}, QString()), nullptr);
    EXPECT_EQ(javaListSql(SqlCatalogue{}, "java class"), nullptr);
}

TEST(DescribeCatalogue, AListViewWithoutSelectionKeepsItsTextsWhileAListBoxNamesNothing)
{
    const SqlCatalogue previous = buildSqlCatalogue({}, baseInputs());
    CatalogueInputs inputs = baseInputs();
    inputs.owner = "SCOTT";
    // nullopt and a missing key must act alike: the texts depending on that list are taken from
    // the previous catalogue. An empty QString is different, as it is a present value and builds
    // texts for an empty name.
    inputs.selections.insert("lstTab", std::nullopt); // list view, nothing selected
    inputs.selections.remove("lstIdx");               // list view, nothing selected
    inputs.selections.insert("lstSeq", QString());    // list box, nothing selected
    const SqlCatalogue catalogue = buildSqlCatalogue(previous, inputs);

    for (const Entry& entry : kEntries) {
        if (entry.list && (QLatin1String(entry.list) == QLatin1String("lstTab")
                           || QLatin1String(entry.list) == QLatin1String("lstIdx")))
            EXPECT_EQ(catalogue.*entry.text, previous.*entry.text) << entry.name;
    }
    // The list queries follow the new owner even though the table texts were kept, so keeping a
    // text is decided for each list and not for the catalogue as a whole.
    EXPECT_EQ(catalogue.tableListSql,
              "Select table_name object_name,partitioned from sys.all_tables  where owner = 'SCOTT' order by 1 asc");
    // The recorded "empty" texts were written for O'BRIEN, so the owner is put back before
    // comparing while the selections stay as changed above.
    CatalogueInputs oBrien = inputs;
    oBrien.owner = "O'BRIEN";
    const SqlCatalogue sameOwner = buildSqlCatalogue(previous, oBrien);
    EXPECT_EQ(sameOwner.sequenceDetailSql, expected("sequenceDetailSql", "empty"));
    EXPECT_EQ(sameOwner.sequenceGrantsSql, expected("sequenceGrantsSql", "empty"));
}

TEST(DescribeCatalogue, SequenceShowsNoneForItsServersOwnLargestValue)
{
    // The literal for 19.0.0.0.0 is one digit longer than the one for 10.2.0.1.0, and an unknown
    // version gets the shorter one. Each sample includes the comma before and after the number, so
    // the shorter literal cannot match as a part of the longer.
    const std::pair<const char*, const char*> cases[] = {
        {"", " , decode(max_value,999999999999999999999999999,'NONE',max_value)  \"Maximum Value\""},
        {"10.2.0.1.0", " , decode(max_value,999999999999999999999999999,'NONE',max_value)  \"Maximum Value\""},
        {"19.0.0.0.0", " , decode(max_value,9999999999999999999999999999,'NONE',max_value)  \"Maximum Value\""},
    };
    for (const auto& [version, decode] : cases) {
        CatalogueInputs inputs = baseInputs();
        inputs.dbmsVersion = version;
        EXPECT_TRUE(buildSqlCatalogue({}, inputs).sequenceDetailSql.contains(QLatin1String(decode))) << version;
    }
}

TEST(DescribeCatalogue, OwnersThatNameNoSchemaStillGiveWholeTexts)
{
    // Covers lower case, an empty owner, quotes that are already doubled, and brackets mixed with
    // quotes. With its quotes doubled the last owner reads as a single literal, 'x'') or
    // (''1''=''1', so the scanner ignores its brackets. Only the form of the texts is checked
    // here, as no expected texts are compared.
    for (const char* owner : {"scott", "", "A'B''C", "x') or ('1'='1"}) {
        CatalogueInputs inputs = baseInputs();
        inputs.owner = owner;
        const SqlCatalogue catalogue = buildSqlCatalogue({}, inputs);
        for (const Entry& entry : kEntries)
            EXPECT_TRUE(standsAsInlineView(catalogue.*entry.text)) << owner << ": " << entry.name;
    }
}

} // namespace
} // namespace describe
