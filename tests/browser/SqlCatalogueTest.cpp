// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/SqlCatalogue.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>

// GoogleTest finds PrintTo through the namespace of the argument's type. QString is a global type,
// so this overload has to stay outside namespace browser to be picked up in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace browser {
namespace {

using L = ObjectList;

// Ties one text of the catalogue to its expected records. The tests loop over these entries, read
// the built text through the member pointer and look up the wanted text by name.
struct Member {
    const char* name;
    QString SqlCatalogue::*text;
    std::optional<ObjectList> nameFrom; // the list naming the object; none for list queries
};

// Name and pointer of a row must mean the same field: one selects the expected text, the other the
// actual one. The third value decides which tests expect the text to change when a selection is
// missing or replaced.
constexpr Member kMembers[] = {
    {"tableList", &SqlCatalogue::tableList, {}},
    {"tableColumns", &SqlCatalogue::tableColumns, L::Table},
    {"tableIndexColumns", &SqlCatalogue::tableIndexColumns, L::Table},
    {"tableConstraints", &SqlCatalogue::tableConstraints, L::Table},
    {"tableData", &SqlCatalogue::tableData, L::Table},
    {"tableReferences", &SqlCatalogue::tableReferences, L::Table},
    {"tableTriggers", &SqlCatalogue::tableTriggers, L::Table},
    {"tableGrants", &SqlCatalogue::tableGrants, L::Table},
    {"tableDetails", &SqlCatalogue::tableDetails, L::Table},
    {"tableUsedBy", &SqlCatalogue::tableUsedBy, L::Table},
    {"tableHistograms", &SqlCatalogue::tableHistograms, L::Table},
    {"viewList", &SqlCatalogue::viewList, {}},
    {"viewColumns", &SqlCatalogue::viewColumns, L::View},
    {"viewData", &SqlCatalogue::viewData, L::View},
    {"viewGrants", &SqlCatalogue::viewGrants, L::View},
    {"viewUses", &SqlCatalogue::viewUses, L::View},
    {"viewUsedBy", &SqlCatalogue::viewUsedBy, L::View},
    {"synonymList", &SqlCatalogue::synonymList, {}},
    {"synonymDetails", &SqlCatalogue::synonymDetails, L::Synonym},
    {"publicSynonymData", &SqlCatalogue::publicSynonymData, L::Synonym},
    {"synonymData", &SqlCatalogue::synonymData, L::Synonym},
    {"functionList", &SqlCatalogue::functionList, {}},
    {"functionGrants", &SqlCatalogue::functionGrants, L::Function},
    {"indexList", &SqlCatalogue::indexList, {}},
    {"indexDetails", &SqlCatalogue::indexDetails, L::Index},
    {"indexSummary", &SqlCatalogue::indexSummary, L::Index},
    {"indexPartitions", &SqlCatalogue::indexPartitions, L::Index},
    {"triggerList", &SqlCatalogue::triggerList, {}},
    {"triggerDetails", &SqlCatalogue::triggerDetails, L::Trigger},
    {"triggerGrants", &SqlCatalogue::triggerGrants, L::Trigger},
    {"sequenceList", &SqlCatalogue::sequenceList, {}},
    {"sequenceDetails", &SqlCatalogue::sequenceDetails, L::Sequence},
    {"sequenceGrants", &SqlCatalogue::sequenceGrants, L::Sequence},
    {"userList", &SqlCatalogue::userList, {}},
    {"userDetails", &SqlCatalogue::userDetails, L::User},
    {"userPrivileges", &SqlCatalogue::userPrivileges, L::User},
    {"userObjectCounts", &SqlCatalogue::userObjectCounts, L::User},
    {"tablespaceList", &SqlCatalogue::tablespaceList, {}},
    {"tablespaceDetails", &SqlCatalogue::tablespaceDetails, L::Tablespace},
    {"procedureList", &SqlCatalogue::procedureList, {}},
    {"procedureUses", &SqlCatalogue::procedureUses, L::Procedure},
    {"procedureUsedBy", &SqlCatalogue::procedureUsedBy, L::Procedure},
    {"procedureGrants", &SqlCatalogue::procedureGrants, L::Procedure},
    {"packageList", &SqlCatalogue::packageList, {}},
    {"packageUses", &SqlCatalogue::packageUses, L::Package},
    {"packageUsedBy", &SqlCatalogue::packageUsedBy, L::Package},
    {"packageGrants", &SqlCatalogue::packageGrants, L::Package},
    {"javaClassList", &SqlCatalogue::javaClassList, {}},
    {"javaDataList", &SqlCatalogue::javaDataList, {}},
    {"javaSourceList", &SqlCatalogue::javaSourceList, {}},
    {"javaResourceList", &SqlCatalogue::javaResourceList, {}},
    {"javaObjectDetails", &SqlCatalogue::javaObjectDetails, L::JavaObject},
    {"mviewList", &SqlCatalogue::mviewList, {}},
    {"mviewColumns", &SqlCatalogue::mviewColumns, L::MaterializedView},
    {"mviewData", &SqlCatalogue::mviewData, L::MaterializedView},
    {"mviewGrants", &SqlCatalogue::mviewGrants, L::MaterializedView},
    {"mviewUses", &SqlCatalogue::mviewUses, L::MaterializedView},
    {"mviewUsedBy", &SqlCatalogue::mviewUsedBy, L::MaterializedView},
    {"dbLinkList", &SqlCatalogue::dbLinkList, {}},
    {"dbLinkDetails", &SqlCatalogue::dbLinkDetails, L::DbLink},
    {"typeList", &SqlCatalogue::typeList, {}},
    {"typeGrants", &SqlCatalogue::typeGrants, L::Type},
    {"rollbackSegmentList", &SqlCatalogue::rollbackSegmentList, {}},
    {"rollbackSegmentDetails", &SqlCatalogue::rollbackSegmentDetails, L::RollbackSegment},
    {"directoryList", &SqlCatalogue::directoryList, {}},
    {"directoryDetails", &SqlCatalogue::directoryDetails, L::Directory},
    {"operatorList", &SqlCatalogue::operatorList, {}},
    {"operatorBindings", &SqlCatalogue::operatorBindings, L::Operator},
    {"operatorArguments", &SqlCatalogue::operatorArguments, L::Operator},
    {"libraryList", &SqlCatalogue::libraryList, {}},
    {"libraryDetails", &SqlCatalogue::libraryDetails, L::Library},
    {"queueList", &SqlCatalogue::queueList, {}},
    {"queueDetails", &SqlCatalogue::queueDetails, L::Queue},
    {"queueStorageTable", &SqlCatalogue::queueStorageTable, L::Queue},
    {"clusterList", &SqlCatalogue::clusterList, {}},
    {"clusterDetails", &SqlCatalogue::clusterDetails, L::Cluster},
    {"constraintList", &SqlCatalogue::constraintList, {}},
    {"constraintDetails", &SqlCatalogue::constraintDetails, L::Constraint},
    {"constraintColumns", &SqlCatalogue::constraintColumns, L::Constraint},
    {"policyList", &SqlCatalogue::policyList, {}},
    {"policyDetails", &SqlCatalogue::policyDetails, L::Policy},
    {"contextList", &SqlCatalogue::contextList, {}},
    {"contextDetails", &SqlCatalogue::contextDetails, L::Context},
    {"consumerGroupList", &SqlCatalogue::consumerGroupList, {}},
    {"consumerGroupDetails", &SqlCatalogue::consumerGroupDetails, L::ConsumerGroup},
    {"consumerGroupPrivileges", &SqlCatalogue::consumerGroupPrivileges, L::ConsumerGroup},
    {"indexTypeList", &SqlCatalogue::indexTypeList, {}},
    {"indexTypeDetails", &SqlCatalogue::indexTypeDetails, L::IndexType},
    {"indexTypeOperators", &SqlCatalogue::indexTypeOperators, L::IndexType},
    {"jobList", &SqlCatalogue::jobList, {}},
    {"jobDetails", &SqlCatalogue::jobDetails, L::Job},
    {"jobRunning", &SqlCatalogue::jobRunning, L::Job},
    {"profileList", &SqlCatalogue::profileList, {}},
    {"profileDetails", &SqlCatalogue::profileDetails, L::Profile},
    {"dimensionList", &SqlCatalogue::dimensionList, {}},
    {"dimensionDetails", &SqlCatalogue::dimensionDetails, L::Dimension},
    {"dimensionLevels", &SqlCatalogue::dimensionLevels, L::Dimension},
    {"dimensionHierarchies", &SqlCatalogue::dimensionHierarchies, L::Dimension},
    {"summaryList", &SqlCatalogue::summaryList, {}},
    {"summaryDetails", &SqlCatalogue::summaryDetails, L::Summary},
    {"summaryAggregates", &SqlCatalogue::summaryAggregates, L::Summary},
    {"summaryDetailTables", &SqlCatalogue::summaryDetailTables, L::Summary},
    {"externalTableList", &SqlCatalogue::externalTableList, {}},
    {"externalTableDetails", &SqlCatalogue::externalTableDetails, L::ExternalTable},
    {"externalTableLocations", &SqlCatalogue::externalTableLocations, L::ExternalTable},
    {"queueTableList", &SqlCatalogue::queueTableList, {}},
    {"queueTableDetails", &SqlCatalogue::queueTableDetails, L::QueueTable},
};

// A member missing from the table above would go untested.
static_assert(sizeof(SqlCatalogue) == std::size(kMembers) * sizeof(QString));
// The size check above works because SqlCatalogue holds nothing but QString fields. This count has
// to be raised by hand together with a new field and its row.
static_assert(std::size(kMembers) == 107);

// For these lists a missing selection leaves the detail texts of the previous build in place.
// Together with kListBoxes they cover the 32 lists of baseSelections().
constexpr L kListViews[] = {
    L::Table,     L::View,      L::Synonym,   L::Function,  L::Index,
    L::Trigger,   L::Sequence,  L::User,      L::Tablespace, L::Procedure,
    L::Package,   L::DbLink,    L::Type,      L::RollbackSegment, L::Constraint,
    L::ExternalTable, L::QueueTable,
};

// For these lists a missing selection counts as an empty name, and the detail texts are rebuilt
// around it. Job is the exception, since an empty entry is not a job number.
constexpr L kListBoxes[] = {
    L::MaterializedView, L::JavaObject, L::Directory, L::Operator, L::Library,
    L::Queue,            L::Cluster,    L::Policy,    L::Context,  L::ConsumerGroup,
    L::IndexType,        L::Job,        L::Profile,   L::Dimension, L::Summary,
};

// The selections the expected texts were written for (catalogue/README.md).
std::map<ObjectList, QString> baseSelections()
{
    // repasted() searches the expected texts for these names in quotes, so a name changed here
    // must change in the records too. The job entry has to be a whole number, or its queries would
    // not be built.
    return {
        {L::Table, "EMP"},          {L::View, "EMP_VIEW"},      {L::Synonym, "EMP_SYN"},
        {L::Function, "GET_SAL"},   {L::Index, "PK_EMP"},       {L::Trigger, "EMP_TRG"},
        {L::Sequence, "EMP_SEQ"},   {L::User, "ALLEN"},         {L::Tablespace, "USERS"},
        {L::Procedure, "RAISE_SAL"}, {L::Package, "EMP_PKG"},   {L::DbLink, "REMOTE.WORLD"},
        {L::Type, "ADDRESS_T"},     {L::RollbackSegment, "RBS01"},
        {L::Constraint, "FK_DEPTNO"}, {L::ExternalTable, "EMP_EXT"},
        {L::QueueTable, "EMP_QT"},  {L::MaterializedView, "EMP_MV"},
        {L::JavaObject, "Hello"},   {L::Directory, "DATA_DIR"}, {L::Operator, "EQ_OP"},
        {L::Library, "EXT_LIB"},    {L::Queue, "EMP_Q"},        {L::Cluster, "EMP_CLU"},
        {L::Policy, "EMP_POL"},     {L::Context, "EMP_CTX"},
        {L::ConsumerGroup, "BATCH_GROUP"}, {L::IndexType, "TEXT_IT"}, {L::Job, "42"},
        {L::Profile, "DEFAULT"},    {L::Dimension, "TIME_DIM"}, {L::Summary, "SAL_SUM"},
    };
}

QString baseName(ObjectList list)
{
    // at() throws for a list without a selection, so a forgotten entry cannot pass as an empty
    // name.
    return baseSelections().at(list);
}

// Gives a complete set of inputs, which a test then alters in the one respect it is about. Only
// the privilege flag and the version vary here, because they choose between the wordings of a
// query.
CatalogueInputs baseInputs(int dba, const QString& dbmsVersion)
{
    CatalogueInputs inputs;
    inputs.dbmsVersion = dbmsVersion;
    inputs.dba = dba;
    inputs.schema = "SCOTT";
    inputs.javaKind = "JAVA SOURCE";
    inputs.selections = baseSelections();
    return inputs;
}

// Which wording is expected: Dba for a non-zero dba input, All for zero.
enum class Form { Dba, All };
// Which function built the catalogue: Tabbed stands for buildSqlCatalogue with its selections,
// Tree for buildSqlCatalogueFor with one given name.
enum class Mode { Tabbed, Tree };

// The hand-written texts of catalogue/*.txt.
class ExpectedTexts {
public:
    static const ExpectedTexts& get()
    {
        // Built on the first call and kept for the whole run, so the files are read once. Reading
        // errors are only collected here; the coverage test reports them.
        static const ExpectedTexts texts;
        return texts;
    }

    // Goes from the most specific record to the most general and returns the first hit. For Tree,
    // Dba and a new server it tries "tree dba v9", "tree dba", "tree both v9" and "tree both",
    // then the same four without "tree". A tree record for both forms therefore wins over a plain
    // one for the exact form.
    std::optional<QString> find(const QString& member, Form form, bool newServer, Mode mode) const
    {
        // Tree falls back to the plain records, so only texts that differ there need a record of
        // their own. Tabbed never sees a tree record.
        const QStringList modes = mode == Mode::Tree ? QStringList{"tree", ""} : QStringList{""};
        const QString formKey = form == Form::Dba ? "dba" : "all";
        // "v9" stands for every major version above 8, so 10 and later use it as well.
        const QString variant = newServer ? "v9" : "v8";
        for (const QString& m : modes) {
            for (const QString& f : {formKey, QStringLiteral("both")}) {
                for (const QString& v : {variant, QString()}) {
                    if (const auto it = records_.find(key(member, f, v, m)); it != records_.end())
                        return it->second;
                }
            }
        }
        return std::nullopt;
    }

    const QStringList& problems() const { return problems_; }
    // Each name once, in order of first appearance, including names that kMembers does not know.
    const QStringList& members() const { return members_; }

private:
    ExpectedTexts()
    {
        // The macro must expand to a string literal, since the compiler joins it with the folder
        // name.
        const QDir dir(QStringLiteral(TAVIK_TEST_DATA_DIR "/catalogue"));
        // Sorted by name, so the order of loading and of the reported problems stays the same from
        // run to run.
        const QStringList files = dir.entryList({"*.txt"}, QDir::Files, QDir::Name);
        // Names the real cause once, ahead of the many missing texts that would follow from it.
        if (files.isEmpty())
            problems_ << "no expected texts in " + dir.path();
        for (const QString& file : files)
            load(dir.filePath(file));
    }

    // Header words are split at spaces and so contain none, which keeps the joined key
    // unambiguous. An absent variant or mode is an empty part, and load() and find() must both
    // pass it that way.
    static QString key(const QString& member, const QString& form, const QString& variant,
                       const QString& mode)
    {
        return member + ' ' + form + ' ' + variant + ' ' + mode;
    }

    // A record is two lines: "@member form", optionally followed by v8 or v9 and by tree, then the
    // text on a single line closed by "|". Blank lines and lines starting with "#" may stand
    // between records.
    void load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            problems_ << "cannot read " + path;
            return;
        }
        // The Text flag above has already turned CRLF into a plain line feed, so no carriage
        // return can end up before the split and spoil the test for the closing bar.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList header = line.mid(1).split(' ', Qt::SkipEmptyParts);
            // The order of the conditions matters: the size test guards header[1], and the index
            // test guards lines[i + 1].
            const bool wellFormed = line.startsWith('@') && header.size() >= 2
                                    && QStringList{"dba", "all", "both"}.contains(header[1])
                                    && i + 1 < lines.size() && lines[i + 1].endsWith('|');
            if (!wellFormed) {
                // Line numbers are reported from 1. Only the header is skipped, so the text line
                // below it is examined next as a header and is normally reported too.
                problems_ << QString("%1:%2: bad record").arg(path).arg(i + 1);
                continue;
            }
            // The two optional words may come in either order. Left out, they become empty
            // strings, which find() treats as valid for both versions or both modes.
            const QString variant = header.contains("v8") ? "v8" : header.contains("v9") ? "v9" : "";
            const QString mode = header.contains("tree") ? "tree" : "";
            // Advancing i here consumes the text line, so it is never taken for a header or a
            // comment, even if it starts with "#".
            QString text = lines[++i];
            // Only the bar goes. Blanks in front of it belong to the text and take part in the
            // comparison.
            text.chop(1);
            // emplace does not overwrite, so the first record stays and the second is reported.
            if (!records_.emplace(key(header[0], header[1], variant, mode), text).second)
                problems_ << "duplicate record " + line;
            if (!members_.contains(header[0]))
                members_ << header[0];
        }
    }

    std::map<QString, QString> records_;
    QStringList problems_;
    QStringList members_;
};

// A missing record is a non-fatal failure and yields an empty string, so the calling loop goes on
// and reports the other members as well.
QString expected(const Member& member, Form form, bool newServer, Mode mode = Mode::Tabbed)
{
    const auto text = ExpectedTexts::get().find(member.name, form, newServer, mode);
    if (!text) {
        ADD_FAILURE() << "no expected text for " << member.name;
        return {};
    }
    return *text;
}

// The text with the value `from` pasted differently: `toLiteral` between single quotes,
// `toIdentifier` between double quotes (each already escaped).
QString repasted(QString text, const QString& from, const QString& toLiteral,
                 const QString& toIdentifier)
{
    // The quotes are part of the search, so only a complete value matches: replacing EMP changes
    // "EMP" but leaves "EMP_VIEW" alone.
    text.replace('"' + from + '"', '"' + toIdentifier + '"');
    return text.replace('\'' + from + '\'', '\'' + toLiteral + '\'');
}

// Whether the text can stand between "SELECT count(*) cnt FROM (" and ")": quotes and
// brackets closed, no statement terminator.
bool standsAsInlineView(const QString& text)
{
    int depth = 0;
    // The quote character that is still open, or a null QChar outside quotes. Brackets and
    // semicolons count only outside.
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                // A doubled quote is an escaped one and does not close the text: in 'O''Neil' the
                // scan skips the pair and ends at the last quote.
                if (i + 1 < text.size() && text[i + 1] == quote)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            // ")" is handled below by lowering the depth inside the condition. A result below zero
            // means the text would close the bracket it is wrapped in, so ")(" is rejected
            // although its brackets are equal in number.
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return false;
        } else if (c == ';') {
            return false;
        }
    }
    return quote.isNull() && depth == 0;
}

// Checks both directions: each member has a text for each form and version, and each record
// belongs to a member. Tree needs no check of its own, because find() falls back to the Tabbed
// records tested here.
TEST(CatalogueExpectedTexts, CoverEveryMemberInEveryFormAndVersion)
{
    const ExpectedTexts& texts = ExpectedTexts::get();
    EXPECT_TRUE(texts.problems().isEmpty()) << texts.problems().join('\n').toStdString();
    QStringList known;
    for (const Member& member : kMembers) {
        known << member.name;
        for (const Form form : {Form::Dba, Form::All}) {
            for (const bool newServer : {false, true})
                EXPECT_TRUE(texts.find(member.name, form, newServer, Mode::Tabbed))
                    << member.name << (form == Form::Dba ? " dba" : " all")
                    << (newServer ? " v9" : " v8");
        }
    }
    // Catches records left behind by a renamed member and misspelled names, which no lookup would
    // ever touch.
    for (const QString& name : texts.members())
        EXPECT_TRUE(known.contains(name)) << "record of unknown member " << name.toStdString();
}

// The first two fields are inputs; the last two say which expected text they must lead to.
struct FormCase {
    int dba;
    const char* dbmsVersion;
    Form form;
    bool newServer;
};

// Stands in the same namespace as FormCase so that GoogleTest finds it by the argument's type.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << "dba " << c.dba << ", DBMS VERSION '" << c.dbmsVersion << "'";
}

// GoogleTest wants unique names made of letters, digits and underscores. Several cases share form
// and version, so the index is appended: the first one is "DbaAbove8_0".
std::string formCaseName(const ::testing::TestParamInfo<FormCase>& info)
{
    return std::string(info.param.form == Form::Dba ? "Dba" : "All")
           + (info.param.newServer ? "Above8_" : "UpTo8_") + std::to_string(info.index);
}

class CatalogueTexts : public ::testing::TestWithParam<FormCase> {};

// Compares the complete texts character by character, starting from an empty catalogue so that
// nothing can be left over from an earlier build.
TEST_P(CatalogueTexts, EveryMemberHasTheTextOfItsFormAndVersion)
{
    const FormCase& c = GetParam();
    SqlCatalogue catalogue;
    buildSqlCatalogue(catalogue, baseInputs(c.dba, c.dbmsVersion));
    for (const Member& member : kMembers)
        EXPECT_EQ(catalogue.*member.text, expected(member, c.form, c.newServer)) << member.name;
}

// The flags -1 and 7 show that anything but zero selects the Dba form. Version 10.2 must count as
// above 8, which a comparison as text would get wrong, since "1" sorts before "8".
INSTANTIATE_TEST_SUITE_P(
    FormsAndVersions, CatalogueTexts,
    ::testing::Values(FormCase{1, "9.2.0.1.0", Form::Dba, true},
                      FormCase{0, "9.2.0.1.0", Form::All, true},
                      FormCase{1, "08.01.0700", Form::Dba, false},
                      FormCase{0, "08.01.0700", Form::All, false},
                      FormCase{-1, "10.2.0.1.0", Form::Dba, true},
                      FormCase{7, "", Form::Dba, false},   // no version: 8 and below
                      FormCase{0, "10", Form::All, false}), // no "." either
    formCaseName);

// The base selections stay filled while DEPT is passed as the name. A detail query that still read
// its list would show EMP or another base name and fail.
TEST(CatalogueForOneName, NamesTheObjectInEveryDetailQueryAndReadsNoList)
{
    for (const FormCase& c : {FormCase{1, "9.2.0.1.0", Form::Dba, true},
                              FormCase{0, "8.1.7", Form::All, false}}) {
        SqlCatalogue catalogue;
        buildSqlCatalogueFor(catalogue, baseInputs(c.dba, c.dbmsVersion), "DEPT");
        for (const Member& member : kMembers) {
            const QString& text = catalogue.*member.text;
            if (!member.nameFrom)
                EXPECT_EQ(text, expected(member, c.form, c.newServer)) << member.name;
            else if (member.nameFrom == L::Job)
                EXPECT_TRUE(text.isEmpty()) << member.name; // DEPT is no job number
            else
                EXPECT_EQ(text, repasted(expected(member, c.form, c.newServer, Mode::Tree),
                                         baseName(*member.nameFrom), "DEPT", "DEPT"))
                    << member.name;
        }
    }
}

// The catalogue is built twice, first with the Dba form and then with the All form and one
// selection removed. Details of that list must equal the first build, while the remaining texts
// must have moved to the second.
TEST(CatalogueSelections, AListViewWithoutSelectionKeepsItsDetailQueries)
{
    for (const L list : kListViews) {
        SqlCatalogue catalogue;
        buildSqlCatalogue(catalogue, baseInputs(1, "9.2.0.1.0"));
        // A copy, because the second build writes into the same catalogue.
        const SqlCatalogue before = catalogue;

        CatalogueInputs inputs = baseInputs(0, "9.2.0.1.0");
        inputs.selections.erase(list);
        buildSqlCatalogue(catalogue, inputs);
        for (const Member& member : kMembers) {
            // An optional without a value equals no list, so list queries always fall on the
            // rebuilt side, including the one of the list that lost its selection.
            const QString want = member.nameFrom == list ? before.*member.text
                                                         : expected(member, Form::All, true);
            EXPECT_EQ(catalogue.*member.text, want) << member.name;
        }
    }
}

// Same two builds as for the list views, but here the details are rebuilt with nothing between the
// quotes: "SCOTT"."EMP_MV" becomes "SCOTT"."".
TEST(CatalogueSelections, AListBoxWithoutSelectionNamesNoObject)
{
    for (const L list : kListBoxes) {
        // An entry holding an empty string and no entry at all must give the same result.
        for (const bool listed : {false, true}) {
            SqlCatalogue catalogue;
            buildSqlCatalogue(catalogue, baseInputs(1, "9.2.0.1.0"));
            const SqlCatalogue before = catalogue;

            CatalogueInputs inputs = baseInputs(0, "9.2.0.1.0");
            if (listed)
                inputs.selections[list] = QString();
            else
                inputs.selections.erase(list);
            buildSqlCatalogue(catalogue, inputs);
            for (const Member& member : kMembers) {
                QString want = expected(member, Form::All, true);
                if (member.nameFrom == list) {
                    want = list == L::Job ? before.*member.text // no job number: kept
                                          : repasted(want, baseName(list), "", "");
                }
                EXPECT_EQ(catalogue.*member.text, want) << member.name;
            }
        }
    }
}

// With no earlier build to keep, list view and job details stay empty, while a list box query is
// still written with an empty name. List queries do not depend on a selection.
TEST(CatalogueSelections, ANewCatalogueWithoutSelectionsLeavesListViewDetailsEmpty)
{
    CatalogueInputs inputs = baseInputs(1, "9.2.0.1.0");
    inputs.selections.clear();
    SqlCatalogue catalogue;
    buildSqlCatalogue(catalogue, inputs);
    EXPECT_TRUE(catalogue.tableColumns.isEmpty());
    EXPECT_TRUE(catalogue.externalTableDetails.isEmpty());
    EXPECT_TRUE(catalogue.jobDetails.isEmpty());
    EXPECT_EQ(catalogue.mviewData, R"(SELECT * from "SCOTT"."")");
    EXPECT_FALSE(catalogue.tableList.isEmpty());
}

// The job number is pasted without quotes, so escaping cannot protect the query and the entry
// itself has to be checked. Blanks around the digits and leading zeros are accepted and pasted
// unchanged; signs, fractions, inner blanks and further text are refused.
TEST(CatalogueJobs, OnlyWholeNumbersArePasted)
{
    struct JobCase {
        const char* entry;
        const char* pasted; // nullptr: both job queries keep their text
    };
    // The last entry is an Arabic-Indic digit. Unicode counts it as a digit, but only 0 to 9 are
    // accepted.
    const JobCase cases[] = {
        {"42", "42"},  {" 42 ", " 42 "}, {"007", "007"}, {"", nullptr},
        {"4a", nullptr}, {"-1", nullptr}, {"+3", nullptr}, {"1.5", nullptr},
        {"1 2", nullptr}, {"42; drop table emp", nullptr}, {"\u0663", nullptr},
    };
    for (const JobCase& c : cases) {
        // The entry arrives as a selection in one mode and as the name argument in the other; both
        // ways must apply the same check.
        for (const Mode mode : {Mode::Tabbed, Mode::Tree}) {
            SCOPED_TRACE(std::string("entry '") + c.entry + (mode == Mode::Tree ? "' tree" : "'"));
            SqlCatalogue catalogue;
            // A marker text tells a query that was kept from one that was emptied.
            catalogue.jobDetails = catalogue.jobRunning = "previous";
            CatalogueInputs inputs = baseInputs(0, "9.2.0.1.0");
            inputs.selections[L::Job] = QString::fromUtf8(c.entry);
            if (mode == Mode::Tree)
                buildSqlCatalogueFor(catalogue, inputs, QString::fromUtf8(c.entry));
            else
                buildSqlCatalogue(catalogue, inputs);

            if (c.pasted) {
                // The sys.dba_ view is expected although the inputs ask for the All form: the job
                // queries have one wording for both.
                EXPECT_EQ(catalogue.jobDetails,
                          QString("Select * from sys.dba_jobs where schema_user = 'SCOTT' and job = ")
                              + c.pasted);
                EXPECT_EQ(catalogue.jobRunning,
                          QString("Select * from sys.dba_jobs_running where job = ") + c.pasted);
            } else {
                EXPECT_EQ(catalogue.jobDetails, "previous");
                EXPECT_EQ(catalogue.jobRunning, "previous");
            }
        }
    }
}

// Schema, Java kind and object names all get quotes of both kinds or of the kind that matters to
// them. In a literal only single quotes are doubled, in an identifier only double quotes.
TEST(CatalogueEscaping, QuotesAreDoubledWhereverAValueIsPasted)
{
    const QString suffix = R"('s "x")";
    for (const auto& [dba, form] : {std::pair{1, Form::Dba}, std::pair{0, Form::All}}) {
        CatalogueInputs inputs = baseInputs(dba, "9.2.0.1.0");
        inputs.schema = R"(O'Neil "Q")";
        inputs.javaKind = "JAVA 'X'";
        // Taken by reference, so the selections themselves change: EMP becomes EMP's "x". The job
        // is left out because it would no longer be a whole number and its queries would stay
        // empty.
        for (auto& [list, name] : inputs.selections) {
            if (list != L::Job)
                name += suffix;
        }
        SqlCatalogue catalogue;
        buildSqlCatalogue(catalogue, inputs);

        for (const Member& member : kMembers) {
            // The wanted text is made from the plain record by replacing the schema first and then
            // the object name, each with its two escaped spellings written out by hand rather than
            // taken from the code under test.
            QString want = repasted(expected(member, form, true), "SCOTT", R"(O''Neil "Q")",
                                    R"(O'Neil ""Q"")");
            if (member.nameFrom && member.nameFrom != L::Job) {
                const QString name = baseName(*member.nameFrom);
                want = repasted(want, name, name + R"(''s "x")", name + R"('s ""x"")");
            }
            // Limited to the one query expected to take the Java kind from the inputs, so the same
            // words in another text would have to stay as they are.
            if (member.text == &SqlCatalogue::javaObjectDetails)
                want.replace("'JAVA SOURCE'", "'JAVA ''X'''");
            EXPECT_EQ(catalogue.*member.text, want) << member.name;
            // A quote that was not doubled would end its string early and usually leave another
            // one open, which this check notices independently of the records.
            EXPECT_TRUE(standsAsInlineView(catalogue.*member.text)) << member.name;
        }
    }
}

// sqlLiteralText only doubles single quotes and leaves the enclosing ones to the caller, so two
// quotes become four. sqlQuotedIdentifier doubles double quotes and adds the enclosing pair
// itself, even around an empty name.
TEST(CatalogueEscaping, LiteralTextAndQuotedIdentifiers)
{
    const std::pair<QString, QString> literals[] = {
        {"", ""}, {"EMP", "EMP"}, {"O'Neil", "O''Neil"}, {"''", "''''"}, {R"(a"b)", R"(a"b)"},
    };
    for (const auto& [value, text] : literals)
        EXPECT_EQ(sqlLiteralText(value), text);

    const std::pair<QString, QString> identifiers[] = {
        {"EMP", R"("EMP")"}, {"", R"("")"}, {R"(a"b)", R"("a""b")"}, {"it's", R"("it's")"},
    };
    for (const auto& [name, identifier] : identifiers)
        EXPECT_EQ(sqlQuotedIdentifier(name), identifier);
}

TEST(CatalogueProperties, EveryTextIsFilledAndStandsAsAnInlineView)
{
    // Matches what an unfilled template would leave behind: a percent sign with a digit, or a
    // curly bracket.
    const QRegularExpression placeholder(R"(%\d|[{}])");
    for (const int dba : {0, 1}) {
        for (const char* version : {"8.1.7", "11.2.0.4.0"}) {
            for (const Mode mode : {Mode::Tabbed, Mode::Tree}) {
                SqlCatalogue catalogue;
                const CatalogueInputs inputs = baseInputs(dba, version);
                // The name is a digit so that the job queries are filled as well; with a word they
                // would stay empty and fail the first check.
                if (mode == Mode::Tree)
                    buildSqlCatalogueFor(catalogue, inputs, "7");
                else
                    buildSqlCatalogue(catalogue, inputs);
                for (const Member& member : kMembers) {
                    const QString& text = catalogue.*member.text;
                    EXPECT_FALSE(text.isEmpty()) << member.name;
                    EXPECT_FALSE(text.contains(placeholder)) << member.name;
                    EXPECT_TRUE(standsAsInlineView(text)) << member.name;
                }
            }
        }
    }
}

// Zero means no usable version and is treated like 8 and below by the builders. Leading zeros and
// blanks around the number are allowed; a missing dot, a sign, a letter or an inner blank is not.
// The last entry does not fit into a 32-bit int and also gives zero.
TEST(CatalogueVersion, MajorVersionIsTheWholeNumberBeforeTheFirstDot)
{
    const std::pair<const char*, int> cases[] = {
        {"08.01.0700", 8}, {"9.2.0.1.0", 9}, {"10.2.0.1.0", 10}, {" 11 .2", 11},
        {"10", 0},         {".5", 0},        {"a.1", 0},         {"", 0},
        {"+9.1", 0},       {"-9.1", 0},      {"1 2.3", 0},       {"99999999999.1", 0},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(serverMajorVersion(text), version) << "'" << text << "'";
}

// A sequence created without MAXVALUE gets the server's largest value: 28 nines from 12c on.
TEST(CatalogueVersion, SequenceShowsNoneForItsServersOwnLargestValue)
{
    // decode shows NONE when the stored maximum equals the constant, so the constant must match
    // the connected server: 27 nines for 11.2, one more for 12.1. The entry for 19 makes sure that
    // later versions keep the longer one.
    const std::pair<const char*, const char*> cases[] = {
        {"11.2.0.4.0", "decode(max_value,999999999999999999999999999,'NONE',max_value)"},
        {"12.1.0.2.0", "decode(max_value,9999999999999999999999999999,'NONE',max_value)"},
        {"19.0.0.0.0", "decode(max_value,9999999999999999999999999999,'NONE',max_value)"},
    };
    for (const auto& [version, decode] : cases) {
        SqlCatalogue catalogue;
        buildSqlCatalogue(catalogue, baseInputs(0, version));
        // Only this expression is searched for, since the rest of the query is compared in full by
        // CatalogueTexts.
        EXPECT_TRUE(catalogue.sequenceDetails.contains(QLatin1String(decode))) << version;
    }
}

} // namespace
} // namespace browser
