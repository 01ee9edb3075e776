// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <map>

namespace browser {

// The schema browser's object lists whose selection names the object of a detail query.
enum class ObjectList {
    // List views: with no selected item there is no name to read.
    Table,           // lstTab
    View,            // lstView
    Synonym,         // lstSyn
    Function,        // lstFunction
    Index,           // lstIdx
    Trigger,         // lstTrig
    Sequence,        // lstSeq
    User,            // lstUser
    Tablespace,      // lstTblspace
    Procedure,       // lstProcedure
    Package,         // lstPackage
    DbLink,          // lstDbLink
    Type,            // lstType
    RollbackSegment, // lstRBS
    Constraint,      // lstConstraint
    ExternalTable,   // lstExtTab
    QueueTable,      // lstQueTab
    // List boxes: with no selected entry their text is empty.
    MaterializedView, // lstMV
    JavaObject,       // lstJavaClass
    Directory,        // lstDir
    Operator,         // lstOper
    Library,          // lstLib
    Queue,            // lstQue
    Cluster,          // lstCluster
    Policy,           // lstPolicy
    Context,          // lstContext
    ConsumerGroup,    // lstConsumerGroup
    IndexType,        // lstIndexType
    Job,              // lstJobs, entries are job numbers
    Profile,          // lstProfile
    Dimension,        // lstDimension
    Summary,          // lstSummary
};

// What a browser window rebuilds its catalogue from, read anew at every build.
struct CatalogueInputs {
    QString dbmsVersion; // the connection's "DBMS VERSION"; empty when it has none
    int dba = 0;         // 0: ALL_ dictionary views, anything else: DBA_ views
    QString schema;      // text of the schema combo
    QString javaKind;    // text of the Java kind combo, empty while none is chosen
    // The selected text of each object list, as the list gives it. A list view without
    // an entry has no selection, so its detail queries keep the text they had; a list
    // box without an entry reads as empty, so its detail queries name no object.
    std::map<ObjectList, QString> selections;
};

// The dictionary queries of one schema browser window: one per object list (35) and one
// per detail tab or grid (72). Every text is a single SELECT without a terminator, so it
// also stands as an inline view. All texts are empty until the first build.
struct SqlCatalogue {
    // Table
    QString tableList;
    QString tableColumns;
    QString tableIndexColumns;
    QString tableConstraints;
    QString tableData; // the data grid stores its own statement here until the next build
    QString tableReferences;
    QString tableTriggers;
    QString tableGrants;
    QString tableDetails;
    QString tableUsedBy;
    QString tableHistograms;
    // View
    QString viewList;
    QString viewColumns;
    QString viewData; // as tableData
    QString viewGrants;
    QString viewUses;
    QString viewUsedBy;
    // Synonym
    QString synonymList;
    QString synonymDetails; // binds the synonym's owner, PUBLIC or the schema, as :owner
    QString publicSynonymData;
    QString synonymData;
    // Function
    QString functionList;
    QString functionGrants;
    // Index
    QString indexList;
    QString indexDetails;
    QString indexSummary;
    QString indexPartitions;
    // Trigger
    QString triggerList;
    QString triggerDetails;
    QString triggerGrants;
    // Sequence
    QString sequenceList;
    QString sequenceDetails;
    QString sequenceGrants;
    // User
    QString userList;
    QString userDetails;
    QString userPrivileges;
    QString userObjectCounts;
    // Tablespace
    QString tablespaceList;
    QString tablespaceDetails;
    // Procedure
    QString procedureList;
    QString procedureUses;
    QString procedureUsedBy;
    QString procedureGrants;
    // Package
    QString packageList;
    QString packageUses;
    QString packageUsedBy;
    QString packageGrants;
    // Java objects: one list per Java kind
    QString javaClassList;
    QString javaDataList;
    QString javaSourceList;
    QString javaResourceList;
    QString javaObjectDetails;
    // Materialized view
    QString mviewList;
    QString mviewColumns;
    QString mviewData; // as tableData
    QString mviewGrants;
    QString mviewUses;
    QString mviewUsedBy;
    // Database link
    QString dbLinkList;
    QString dbLinkDetails; // binds the link's owner, PUBLIC or the schema, as :owner
    // Type
    QString typeList;
    QString typeGrants;
    // Rollback segment
    QString rollbackSegmentList;
    QString rollbackSegmentDetails;
    // Directory
    QString directoryList;
    QString directoryDetails;
    // Operator
    QString operatorList;
    QString operatorBindings;
    QString operatorArguments;
    // Library
    QString libraryList;
    QString libraryDetails;
    // Queue
    QString queueList;
    QString queueDetails;
    QString queueStorageTable;
    // Cluster
    QString clusterList;
    QString clusterDetails;
    // Constraint
    QString constraintList;
    QString constraintDetails;
    QString constraintColumns;
    // Policy
    QString policyList;
    QString policyDetails;
    // Context
    QString contextList;
    QString contextDetails;
    // Consumer group
    QString consumerGroupList;
    QString consumerGroupDetails;
    QString consumerGroupPrivileges;
    // Index type
    QString indexTypeList;
    QString indexTypeDetails;
    QString indexTypeOperators;
    // Job
    QString jobList;
    QString jobDetails;
    QString jobRunning;
    // Profile
    QString profileList;
    QString profileDetails;
    // Dimension
    QString dimensionList;
    QString dimensionDetails;
    QString dimensionLevels;
    QString dimensionHierarchies;
    // Summary
    QString summaryList;
    QString summaryDetails;
    QString summaryAggregates;
    QString summaryDetailTables;
    // External table
    QString externalTableList;
    QString externalTableDetails;
    QString externalTableLocations;
    // Queue table
    QString queueTableList;
    QString queueTableDetails;
};

// Tabbed mode: rewrites every member, each detail query naming the selection of its
// object list. A member whose name cannot be read (a list view without selection, a job
// entry that is no whole number) keeps the text it had. Runs no query.
void buildSqlCatalogue(SqlCatalogue& catalogue, const CatalogueInputs& inputs);

// Tree mode: as buildSqlCatalogue, with objectName as the name of every detail query;
// the selections are not read. The policy details list fewer columns in this mode.
void buildSqlCatalogueFor(SqlCatalogue& catalogue, const CatalogueInputs& inputs,
                          const QString& objectName);

// The whole number before the first "." of a "DBMS VERSION" text (leading zeros and
// surrounding blanks allowed); 0 when there is no such number.
int serverMajorVersion(const QString& dbmsVersion);

// A value to paste between single quotes: each single quote doubled.
QString sqlLiteralText(const QString& value);

// A name as a quoted identifier: in double quotes, each double quote doubled.
QString sqlQuotedIdentifier(const QString& name);

} // namespace browser
