// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/SqlCatalogue.h"

#include <QString>

#include <array>
#include <optional>

namespace browser {

// The object types of the browser in the order of its two tab strips: the value is
// strip * 16 + tab, so the first strip's numbers are the tab indices other windows use.
enum class ObjectTypeTab : int {
    // first strip, tbMain
    Table = 0,
    View,
    Synonym,
    Function,
    Index,
    Trigger,
    Sequence,
    User,
    Tablespace,
    Procedure,
    Package,
    Java,
    MaterializedView,
    DbLink,
    Type,
    RollbackSegment,
    // second strip, tbMain2
    Directory = 16,
    Operator,
    Library,
    Queue,
    Cluster,
    Constraint,
    Policy,
    Context,
    ConsumerGroup,
    IndexType,
    Job,
    Profile,
    Dimension,
    Summary,
    ExternalTable,
    QueueTable,
};
using ObjectType = ObjectTypeTab;

inline constexpr int kTabsPerStrip = 16;
inline constexpr int kObjectTypeCount = 2 * kTabsPerStrip;

enum class TypeStrip { Main = 0, More = 1 }; // tbMain, tbMain2

constexpr TypeStrip stripOf(ObjectType type) {
    return static_cast<int>(type) < kTabsPerStrip ? TypeStrip::Main : TypeStrip::More;
}
constexpr int tabOf(ObjectType type) { return static_cast<int>(type) % kTabsPerStrip; }
constexpr int indexOf(ObjectType type) { return static_cast<int>(type); }
constexpr ObjectType objectTypeAt(TypeStrip strip, int tab) {
    return static_cast<ObjectType>(static_cast<int>(strip) * kTabsPerStrip + tab);
}

// How a type's object list is built and filled.
enum class ListKind {
    ListView,      // status image from the status column (setupDBObjectLstView)
    ListViewOwner, // owner image from the status column (PUBLIC's picture or none)
    ListViewTable, // partition/organisation image (setupDBObjectLstViewTable)
    ListBox,       // names only (setupDBObjectView)
};

struct ObjectTypeInfo {
    ObjectType type;
    const char* caption;     // tab text
    const char* listName;    // objectName of the object list
    ListKind kind;
    bool statusImages;       // list views: whether the list carries ImageList4 pictures
    bool sortedList;         // list boxes that keep their entries sorted
    QString SqlCatalogue::*listQuery; // nullptr for Java: the list depends on cmbJavaType
    bool filterable;         // has a ListFilter pair
    const char* detailStrip; // objectName of the detail tab strip
    ObjectList selection;    // the catalogue input fed from this list's selection
};

inline constexpr std::array<ObjectTypeInfo, kObjectTypeCount> kObjectTypes{{
    {ObjectType::Table, "Table", "lstTab", ListKind::ListViewTable, true, false, &SqlCatalogue::tableList, true, "tbTable", ObjectList::Table},
    {ObjectType::View, "View", "lstView", ListKind::ListView, true, false, &SqlCatalogue::viewList, true, "tbView", ObjectList::View},
    {ObjectType::Synonym, "Synonym", "lstSyn", ListKind::ListViewOwner, true, false, &SqlCatalogue::synonymList, true, "tbSyn", ObjectList::Synonym},
    {ObjectType::Function, "Function", "lstFunction", ListKind::ListView, true, false, &SqlCatalogue::functionList, true, "tbProc", ObjectList::Function},
    {ObjectType::Index, "Index", "lstIdx", ListKind::ListViewTable, true, false, &SqlCatalogue::indexList, true, "tbInd", ObjectList::Index},
    {ObjectType::Trigger, "Trigger", "lstTrig", ListKind::ListView, true, false, &SqlCatalogue::triggerList, true, "tbTrig", ObjectList::Trigger},
    {ObjectType::Sequence, "Sequence", "lstSeq", ListKind::ListView, true, false, &SqlCatalogue::sequenceList, true, "tbSeq", ObjectList::Sequence},
    {ObjectType::User, "Schema", "lstUser", ListKind::ListView, true, false, &SqlCatalogue::userList, false, "tbUser", ObjectList::User},
    {ObjectType::Tablespace, "Tblsp", "lstTblspace", ListKind::ListView, true, false, &SqlCatalogue::tablespaceList, true, "tbTblspace", ObjectList::Tablespace},
    {ObjectType::Procedure, "Procedure", "lstProcedure", ListKind::ListView, true, false, &SqlCatalogue::procedureList, true, "tbProcedure", ObjectList::Procedure},
    {ObjectType::Package, "Package", "lstPackage", ListKind::ListView, true, false, &SqlCatalogue::packageList, true, "tbPackage", ObjectList::Package},
    {ObjectType::Java, "Java", "lstJavaClass", ListKind::ListBox, false, true, nullptr, false, "tbJavaClass", ObjectList::JavaObject},
    {ObjectType::MaterializedView, "Mat View", "lstMV", ListKind::ListBox, false, true, &SqlCatalogue::mviewList, false, "tbMV", ObjectList::MaterializedView},
    {ObjectType::DbLink, "Dblinks", "lstDbLink", ListKind::ListViewOwner, true, false, &SqlCatalogue::dbLinkList, true, "tbDblnk", ObjectList::DbLink},
    {ObjectType::Type, "Type", "lstType", ListKind::ListView, true, false, &SqlCatalogue::typeList, true, "tbType", ObjectList::Type},
    {ObjectType::RollbackSegment, "RB Seg", "lstRBS", ListKind::ListView, true, false, &SqlCatalogue::rollbackSegmentList, true, "tbRollBS", ObjectList::RollbackSegment},
    {ObjectType::Directory, "Directory", "lstDir", ListKind::ListBox, false, false, &SqlCatalogue::directoryList, false, "tbDirectory", ObjectList::Directory},
    {ObjectType::Operator, "Operator", "lstOper", ListKind::ListBox, false, false, &SqlCatalogue::operatorList, false, "tbOperator", ObjectList::Operator},
    {ObjectType::Library, "Library", "lstLib", ListKind::ListBox, false, false, &SqlCatalogue::libraryList, false, "tbLibrary", ObjectList::Library},
    {ObjectType::Queue, "Queue", "lstQue", ListKind::ListBox, false, false, &SqlCatalogue::queueList, false, "tbQueue", ObjectList::Queue},
    {ObjectType::Cluster, "Cluster", "lstCluster", ListKind::ListBox, false, false, &SqlCatalogue::clusterList, false, "tbCluster", ObjectList::Cluster},
    {ObjectType::Constraint, "Constr", "lstConstraint", ListKind::ListView, true, false, &SqlCatalogue::constraintList, false, "tbConstraint", ObjectList::Constraint},
    {ObjectType::Policy, "Policy", "lstPolicy", ListKind::ListBox, false, false, &SqlCatalogue::policyList, false, "tbPolicy", ObjectList::Policy},
    {ObjectType::Context, "Context", "lstContext", ListKind::ListBox, false, false, &SqlCatalogue::contextList, false, "tbContext", ObjectList::Context},
    {ObjectType::ConsumerGroup, "Cons Grp", "lstConsumerGroup", ListKind::ListBox, false, false, &SqlCatalogue::consumerGroupList, false, "tbConsumerGroup", ObjectList::ConsumerGroup},
    {ObjectType::IndexType, "IndexTyp", "lstIndexType", ListKind::ListBox, false, false, &SqlCatalogue::indexTypeList, false, "tbIndexType", ObjectList::IndexType},
    {ObjectType::Job, "Jobs", "lstJobs", ListKind::ListBox, false, false, &SqlCatalogue::jobList, false, "tbJob", ObjectList::Job},
    {ObjectType::Profile, "Profile", "lstProfile", ListKind::ListBox, false, false, &SqlCatalogue::profileList, false, "tbProfile", ObjectList::Profile},
    {ObjectType::Dimension, "Dimens", "lstDimension", ListKind::ListBox, false, false, &SqlCatalogue::dimensionList, false, "tbDimension", ObjectList::Dimension},
    {ObjectType::Summary, "Summary", "lstSummary", ListKind::ListBox, false, false, &SqlCatalogue::summaryList, false, "tbSummary", ObjectList::Summary},
    {ObjectType::ExternalTable, "Ext Table", "lstExtTab", ListKind::ListView, false, false, &SqlCatalogue::externalTableList, false, "tbExtTab", ObjectList::ExternalTable},
    {ObjectType::QueueTable, "Que Tbl", "lstQueTab", ListKind::ListView, true, false, &SqlCatalogue::queueTableList, false, "tbQueTab", ObjectList::QueueTable},
}};

constexpr const ObjectTypeInfo& objectTypeInfo(ObjectType type) {
    return kObjectTypes[static_cast<std::size_t>(indexOf(type))];
}

// The four Java kinds of cmbJavaType, in the combo's order.
inline constexpr std::array<const char*, 4> kJavaKinds{"JAVA CLASS", "JAVA DATA", "JAVA RESOURCE",
                                                       "JAVA SOURCE"};

// Oracle drops Java sources, classes and resources; Java data has no DROP of its own.
inline bool javaKindDroppable(const QString& kind) {
    return kind != QLatin1String(kJavaKinds[1]);
}

// The catalogue's list query of a Java kind; nothing for a text that names none.
inline std::optional<QString> javaKindListQuery(const SqlCatalogue& catalogue, const QString& kind) {
    if (kind == QLatin1String(kJavaKinds[0])) return catalogue.javaClassList;
    if (kind == QLatin1String(kJavaKinds[1])) return catalogue.javaDataList;
    if (kind == QLatin1String(kJavaKinds[2])) return catalogue.javaResourceList;
    if (kind == QLatin1String(kJavaKinds[3])) return catalogue.javaSourceList;
    return std::nullopt;
}

// The thirteen filterable types, in strip order (the ListFilter slots).
inline constexpr int kFilterableCount = 13;

// ListFilter slot of a type, or -1 when the type has no filter.
constexpr int filterSlotOf(ObjectType type) {
    int slot = 0;
    for (const auto& info : kObjectTypes) {
        if (info.type == type) return info.filterable ? slot : -1;
        if (info.filterable) ++slot;
    }
    return -1;
}

} // namespace browser
