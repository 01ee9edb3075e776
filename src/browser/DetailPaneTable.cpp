// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailPaneTable.h"

#include <array>

namespace browser::panes {

namespace {

using enum Kind;
using T = ObjectType;

// Holds the layout of the detail panes as two constant tables and gives read-only access to them.
// One table lists the tab captions for each object type, the other lists the controls and the tab
// each belongs to. Three things join them: the strip name that stripName() finds for a type, the
// `parent` text of a control, and the position of a caption, which is the control's page number.
// The compiler checks none of these links, so a change in one table usually needs a matching
// change in the other.
constexpr unsigned S = Sorting;
constexpr unsigned NV = NameValue;

// Pages are counted from 0 in caption order: in the table strip "Column" is 0 and "Data" is 3,
// which is why TableDataGrid stands on page 3. A caption inserted in the middle shifts the later
// ones, and the page numbers in `controls` must follow. The array size is kObjectTypeCount: an
// entry too many does not compile, but one too few does, and leaves a last entry whose `tabs` is
// null.
constexpr std::array<StripEntry, kObjectTypeCount> strips{{
    {T::Table, "Column|Index|Constraint|Data|DDL|Partition|Subpart|Ref Integ|Trigger|Grant|Detail|Objects Depend On|Histogr"},
    {T::View, "Columns|DDL|Data|Grants|Objects Used|Objects Depend On"},
    {T::Synonym, "Detail|Data|Code"},
    {T::Function, "PL/SQL Code|Objects Used|Grants"},
    {T::Index, "Details|Stats|Partitions|DDL"},
    {T::Trigger, "PL/SQL Code|Detail|Grant"},
    {T::Sequence, "Details|Granted To|DDL"},
    {T::User, "Detail|Grants|Object Count"},
    {T::Tablespace, "Detail|Space"},
    {T::Procedure, "PL/SQL Code|Objects Depend On|Objects Used|Grant"},
    {T::Package, "PL/SQL Code|Objects Depend On|Objects Used|Grant"},
    {T::Java, "Details|Source"},
    {T::MaterializedView, "Columns|Definition|Data|Grant|Objects Used|Objects Depend On"},
    {T::DbLink, "Detail"},
    {T::Type, "PL/SQL Code|Grant"},
    {T::RollbackSegment, "Detail"},
    {T::Directory, "Detail"},
    {T::Operator, "Detail"},
    {T::Library, "Detail"},
    {T::Queue, "Detail|Stats|Schedules"},
    {T::Cluster, "Detail"},
    {T::Constraint, "Detail|Columns"},
    {T::Policy, "Detail"},
    {T::Context, "Detail"},
    {T::ConsumerGroup, "Detail|Grants"},
    {T::IndexType, "Detail|Operator"},
    {T::Job, "Detail|Running Jobs"},
    {T::Profile, "Detail"},
    {T::Dimension, "Detail|Level|Hierarchy"},
    {T::Summary, "Detail|Aggregates|Detail Tables"},
    {T::ExternalTable, "Details|File Location"},
    {T::QueueTable, "Detail"},
}};

// A row that stops after its kind gets no flags, a stretch of 1 and no text. Controls can nest:
// tbPkgSpecDetail is first listed as a control of tbPackage and then serves as the parent of two
// code panes, with pages counted in its own captions. Stretch values are relative within a page:
// the package list has 1 and the strip below it 4, so they take one fifth and four fifths. On the
// pages laid out side by side, both controls carry the SideBySide flag.
constexpr ControlEntry controls[] = {
    // tbTable
    {"tbTable", 0, "msfgTabCol", Grid, S},
    {"tbTable", 1, "msfgIndex", Grid, S},
    {"tbTable", 1, "msfgIndexTableDetail", Grid, NV},
    {"tbTable", 2, "msfgCons", Grid, S},
    {"tbTable", 3, "TableDataGrid", DataGrid},
    {"tbTable", 4, "txtTabScript", CodePane},
    {"tbTable", 5, "msfgTablePart", Grid, S},
    {"tbTable", 6, "msfgTableSubPart", Grid, S},
    {"tbTable", 7, "msfgTabRef", Grid, S},
    {"tbTable", 8, "msfgTTrig", Grid, S},
    {"tbTable", 8, "txtTTrig2", CodePane},
    {"tbTable", 9, "msfgGrant", Grid, S},
    {"tbTable", 10, "msfgTableStat", Grid, S | NV},
    {"tbTable", 11, "msfgTuseby", Grid, S},
    {"tbTable", 12, "msfgTabHist", Grid},
    // tbView
    {"tbView", 0, "msfgViewCol", Grid, S},
    {"tbView", 1, "txtViewScript", CodePane},
    {"tbView", 2, "ViewDataGrid", DataGrid},
    {"tbView", 3, "msfgVGrant", Grid, S},
    {"tbView", 4, "msfgVUses", Grid, S},
    {"tbView", 5, "msfgVUseBy", Grid, S},
    // tbSyn
    {"tbSyn", 0, "msfgSynDtl", Grid, S | NV},
    {"tbSyn", 1, "SynDataDataGrid", DataGrid},
    {"tbSyn", 2, "rtbSynCode", CodePane},
    // tbProc (functions)
    {"tbProc", 0, "txtProc", CodePane},
    {"tbProc", 1, "msfgFuncDep", Grid, S},
    {"tbProc", 2, "msfgFuncGrant", Grid, S},
    // tbInd
    {"tbInd", 0, "msfgIdxCol", Grid, S | NV},
    {"tbInd", 1, "msfgIdxStat", Grid, S | NV},
    {"tbInd", 2, "msfgIndexPart", Grid, S},
    {"tbInd", 3, "rtbIdxText", RichText},
    // tbTrig
    {"tbTrig", 0, "txtTrig", CodePane},
    {"tbTrig", 1, "msfgTrigDtl", Grid, S | NV},
    {"tbTrig", 2, "msfgTrigGrant", Grid, S},
    // tbSeq
    {"tbSeq", 0, "msfgSeqDtl", Grid, S | NV},
    {"tbSeq", 1, "msfgSeqGrant", Grid, S},
    {"tbSeq", 2, "txtSeqDDL", CodePane},
    // tbUser
    {"tbUser", 0, "msfgUserDtl", Grid, S | NV},
    {"tbUser", 1, "msfgUserGrant", Grid, S},
    {"tbUser", 2, "msfgObject", Grid, S | SideBySide},
    {"tbUser", 2, "cht", Chart, SideBySide},
    // tbTblspace
    {"tbTblspace", 0, "msfgTblspaceDtl", Grid, S | NV},
    {"tbTblspace", 1, "msfgTblspSpace", Grid, S},
    // tbProcedure
    {"tbProcedure", 0, "txtProcedureCode", CodePane},
    {"tbProcedure", 1, "msfgProcedureUses", Grid, S},
    {"tbProcedure", 2, "msfgProcedureUsedBy", Grid, S},
    {"tbProcedure", 3, "msfgProcedureGrant", Grid, S},
    // tbPackage: the member list above the package header and body
    {"tbPackage", 0, "lstProcedurePackage", ListView, NoFlags, 1},
    {"tbPackage", 0, "tbPkgSpecDetail", InnerStrip, NoFlags, 4, "Package Specification|Package Body"},
    {"tbPkgSpecDetail", 0, "txtPackage", CodePane},
    {"tbPkgSpecDetail", 1, "txtPackageBody", CodePane},
    {"tbPackage", 1, "msfgPackageUsedBy", Grid, S},
    {"tbPackage", 2, "msfgPackageUses", Grid, S},
    {"tbPackage", 3, "msfgPackageGrant", Grid, S},
    // tbJavaClass
    {"tbJavaClass", 0, "msfgNGDtl", Grid, S | NV},
    {"tbJavaClass", 1, "txtJavaCode", CodePane},
    // tbMV
    {"tbMV", 0, "msfgMVCols", Grid, S},
    {"tbMV", 1, "txtMVDefn", CodePane},
    {"tbMV", 2, "DataGridMVData", DataGrid},
    {"tbMV", 3, "msfgMVGrant", Grid, S},
    {"tbMV", 4, "msfgMVUses", Grid, S},
    {"tbMV", 5, "msfgMVUseby", Grid, S},
    // tbDblnk, tbType, tbRollBS
    {"tbDblnk", 0, "msfgDblnkDtl", Grid, S | NV | NoFixedCol},
    {"tbType", 0, "SSTab1", InnerStrip, NoFlags, 1, "Type Specification|Type Body"},
    {"SSTab1", 0, "txtTypeSpec", CodePane},
    {"SSTab1", 1, "txtTypeBody", CodePane},
    {"tbType", 1, "msfgTypeGrant", Grid, S},
    {"tbRollBS", 0, "msfgRBSDtl", Grid, S | NV | NoFixedCol},
    // second strip
    {"tbDirectory", 0, "msfgDirectoryDetail", Grid, S | NV},
    {"tbOperator", 0, "Frame1", Frame, NoFlags, 1, "Binding"},
    {"Frame1", 0, "msfgOperBind", Grid, S},
    {"tbOperator", 0, "Frame2", Frame, NoFlags, 1, "Arguments"},
    {"Frame2", 0, "msfgOperArg", Grid, S},
    {"tbLibrary", 0, "msfgLibraryDetail", Grid, S | NV},
    {"tbQueue", 0, "msfgQueueDetail", Grid, S | NV | SideBySide},
    {"tbQueue", 0, "msfgQTDetail", Grid, S | NV | SideBySide},
    {"tbQueue", 1, "msfgQueueStats", Grid, S | NV},
    {"tbQueue", 2, "msfgQueSchedule", Grid, S | NV},
    {"tbCluster", 0, "msfgClusterDetail", Grid, S | NV},
    {"tbConstraint", 0, "msfgConstraintDetail", Grid, S | NV},
    {"tbConstraint", 1, "msfgConstraintColumns", Grid, S},
    {"tbPolicy", 0, "msfgPolicyDetail", Grid, S},
    {"tbContext", 0, "msfgContextDetail", Grid, S},
    {"tbConsumerGroup", 0, "msfgCGDetail", Grid, S},
    {"tbConsumerGroup", 1, "msfgCGGrant", Grid, S},
    {"tbIndexType", 0, "msfgIndexTypeDetail", Grid, S | NV},
    {"tbIndexType", 1, "msfgIndexTypeOperator", Grid, S},
    {"tbJob", 0, "msfgJobDtl", Grid},
    {"tbJob", 1, "msfgJobRun", Grid},
    {"tbProfile", 0, "msfgProfileDetail", Grid, S},
    {"tbDimension", 0, "msfgDimensionDetail", Grid, S | NV},
    {"tbDimension", 1, "msfgDimensionLevel", Grid, S},
    {"tbDimension", 2, "msfgDimensionHier", Grid, S},
    {"tbSummary", 0, "msfgSummaryDetail", Grid, S | NV},
    {"tbSummary", 1, "msfgSummaryAggregate", Grid, S},
    {"tbSummary", 2, "msfgSummaryDetailTable", Grid, S},
    {"tbExtTab", 0, "msfgExtTabDtl", Grid, NV},
    {"tbExtTab", 1, "msfgExtTabLoc", Grid},
    {"tbQueTab", 0, "msfgQueTabDtl", Grid, NV},
};

} // namespace

// The span points at a constant with static lifetime, so callers may keep it. The same is true of
// detailControls().
std::span<const StripEntry> detailStrips()
{
    return strips;
}

// The size of the span comes from the array itself, so a new row needs no count to be updated.
std::span<const ControlEntry> detailControls()
{
    return controls;
}

// Splits at each '|' and keeps empty parts, so the index in the result is the page number even if
// a caption is blank: "A||B" gives three entries with "B" at 2. A text without '|' gives one
// caption. The text is read as Latin-1, so a caption with other characters would need a different
// conversion.
QStringList tabCaptions(const char* tabs)
{
    return QString::fromLatin1(tabs).split(QLatin1Char('|'));
}

// The name comes from the object type's own record and not from `strips`, so it is kept in one
// place. It has to equal the `parent` text of the type's controls letter for letter.
const char* stripName(ObjectType type)
{
    return objectTypeInfo(type).detailStrip;
}

} // namespace browser::panes
