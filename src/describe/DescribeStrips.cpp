// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/DescribeStrips.h"

namespace describe {

namespace {

using S = SqlCatalogue;
using F = Filler;

// Rows are found by position, so their order matters: openTargetOf holds the same indexes, for
// example 4 for the row with lstIdx. The last field is a pointer to a SqlCatalogue member, not a
// text, so it needs a catalogue to be read through and follows whichever build that catalogue came
// from. The Java row has nullptr there because its query depends on the chosen kind, which
// javaListSql resolves.
constexpr std::array<StripEntry, 16> firstStrip = {{
    {"Table", "tbTable", "lstTab", F::Table, &S::tableListSql},
    {"View", "tbView", "lstView", F::Status, &S::viewListSql},
    {"Synonym", "tbSyn", "lstSyn", F::Owner, &S::synonymListSql},
    {"Function", "tbProc", "lstFunction", F::Status, &S::functionListSql},
    {"Index", "tbInd", "lstIdx", F::Table, &S::indexListSql},
    {"Trigger", "tbTrig", "lstTrig", F::Counted, &S::triggerListSql},
    {"Sequence", "tbSeq", "lstSeq", F::Counted, &S::sequenceListSql},
    {"Schema", "tbUser", "lstUser", F::Counted, &S::userListSql},
    {"Tblsp", "tbTblspace", "lstTblspace", F::Status, &S::tablespaceListSql},
    {"Procedure", "tbProcedure", "lstProcedure", F::Status, &S::procedureListSql},
    {"Package", "tbPackage", "lstPackage", F::Status, &S::packageListSql},
    {"Java", "tbJavaClass", "lstJavaClass", F::Java, nullptr},
    {"Mat View", "tbMV", "lstMV", F::Counted, &S::mviewListSql},
    {"Dblinks", "tbDblnk", "lstDbLink", F::Owner, &S::dbLinkListSql},
    {"Type", "tbType", "lstType", F::Status, &S::typeListSql},
    {"RB Seg", "tbRollBS", "lstRBS", F::Counted, &S::rollbackSegmentListSql},
}};

// Jobs has a list and a query but a null second field, and the two closing rows hold only a
// caption. They bring the strip to 16 rows, so both strips share one array type. Code that walks
// the rows has to test the pointers before using them.
constexpr std::array<StripEntry, 16> secondStrip = {{
    {"Directory", "tbDirectory", "lstDir", F::Counted, &S::directoryListSql},
    {"Operator", "tbOperator", "lstOper", F::Counted, &S::operatorListSql},
    {"Library", "tbLibrary", "lstLib", F::Counted, &S::libraryListSql},
    {"Queue", "tbQueue", "lstQue", F::Counted, &S::queueListSql},
    {"Cluster", "tbCluster", "lstCluster", F::Counted, &S::clusterListSql},
    {"Constr", "tbConstraint", "lstConstraint", F::Status, &S::constraintListSql},
    {"Policy", "tbPolicy", "lstPolicy", F::Counted, &S::policyListSql},
    {"Context", "tbContext", "lstContext", F::Counted, &S::contextListSql},
    {"Cons Grp", "tbConsumerGroup", "lstConsumerGroup", F::Counted, &S::consumerGroupListSql},
    {"IndexTyp", "tbIndexType", "lstIndexType", F::Counted, &S::indexTypeListSql},
    {"Jobs", nullptr, "lstJobs", F::Counted, &S::jobListSql},
    {"Profile", "tbProfile", "lstProfile", F::Counted, &S::profileListSql},
    {"Dimens", "tbDimension", "lstDimension", F::Counted, &S::dimensionListSql},
    {"Summary", "tbSummary", "lstSummary", F::Counted, &S::summaryListSql},
    {"Tab 14", nullptr, nullptr, F::None, nullptr},
    {"Tab 15", nullptr, nullptr, F::None, nullptr},
}};

} // namespace

// The reference is to constant static data, so it stays valid for the whole run.
const std::array<StripEntry, 16>& stripEntries(int strip)
{
    // Only 2 selects the second strip; any other number, 0 included, gives the first.
    return strip == 2 ? secondStrip : firstStrip;
}

// Matches the text as given first, then its upper-cased form against a second list. "undo" gives
// 10, while "valid" gives 0 because the first list is case-sensitive.
int describeStatusImage(const QString& status)
{
    static const std::pair<const char*, int> exact[] = {
        {"INVALID", 2}, {"VALID", 1}, {"PUBLIC", 8}, {"P", 5}, {"R", 6}, {"U", 7},
    };
    // Keys here must be in capitals, since they are compared with upper-cased text.
    static const std::pair<const char*, int> upperCased[] = {{"PERMANENT", 8}, {"TEMPORARY", 9}, {"UNDO", 10}};
    for (const auto& [text, image] : exact) {
        if (status == QLatin1String(text))
            return image;
    }
    const QString upper = status.toUpper();
    for (const auto& [text, image] : upperCased) {
        if (upper == QLatin1String(text))
            return image;
    }
    // Empty and unknown texts end here.
    return 0;
}

// Case is ignored, so "yes" gives 3; an empty text gives 0.
int describePartitionedImage(const QString& partitioned)
{
    return partitioned.toUpper() == QLatin1String("YES") ? 3 : 0;
}

// The word must match exactly, capitals included: "Table" yields nullopt.
std::optional<OpenTarget> openTargetOf(const QString& typeWord)
{
    // Each number is the row's index in firstStrip and the name is that row's list, so moving a
    // row there means changing both tables. Index 11, the Java row, has no word here.
    static const std::pair<const char*, OpenTarget> words[] = {
        {"TABLE", {0, "lstTab"}},
        {"VIEW", {1, "lstView"}},
        {"SYNONYM", {2, "lstSyn"}},
        {"FUNCTION", {3, "lstFunction"}},
        {"INDEX", {4, "lstIdx"}},
        {"TRIGGER", {5, "lstTrig"}},
        {"SEQUENCE", {6, "lstSeq"}},
        {"USER", {7, "lstUser"}},
        {"TABLESPACE", {8, "lstTblspace"}},
        {"PROCEDURE", {9, "lstProcedure"}},
        {"PACKAGE", {10, "lstPackage"}},
        {"MATERIALIZED VIEW", {12, "lstMV"}},
        {"DATABASE LINK", {13, "lstDbLink"}},
        {"TYPE", {14, "lstType"}},
    };
    for (const auto& [word, target] : words) {
        if (typeWord == QLatin1String(word))
            return target;
    }
    return std::nullopt;
}

} // namespace describe
