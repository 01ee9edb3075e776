// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace describe {

// The describe window's ready-made dictionary queries: one list query per object list (four
// for the Java kinds) and the detail queries of each type's panes. Values are pasted as
// literals with single quotes doubled, so no owner or name can change what a text does.
struct SqlCatalogue {
    // List queries, first strip
    QString tableListSql;
    QString viewListSql;
    QString synonymListSql;
    QString functionListSql;
    QString indexListSql;
    QString triggerListSql;
    QString sequenceListSql;
    QString userListSql;
    QString tablespaceListSql;
    QString procedureListSql;
    QString packageListSql;
    QString javaClassListSql;
    QString javaDataListSql;
    QString javaResourceListSql;
    QString javaSourceListSql;
    QString mviewListSql;
    QString dbLinkListSql;
    QString typeListSql;
    QString rollbackSegmentListSql;
    // List queries, second strip
    QString directoryListSql;
    QString operatorListSql;
    QString libraryListSql;
    QString queueListSql;
    QString clusterListSql;
    QString constraintListSql;
    QString policyListSql;
    QString contextListSql;
    QString consumerGroupListSql;
    QString indexTypeListSql;
    QString jobListSql;
    QString profileListSql;
    QString dimensionListSql;
    QString summaryListSql;
    // Table
    QString tableColumnsSql;
    QString tableIndexColumnsSql;
    QString tableConstraintsSql;
    QString tableReferencesSql;
    QString tableTriggersSql;
    QString tableGrantsSql;
    QString tableStatisticsSql;
    QString tableUsedBySql;
    // View and materialized view
    QString viewColumnsSql;
    QString viewGrantsSql;
    QString viewUsesSql;
    QString viewUsedBySql;
    QString mviewColumnsSql;
    QString mviewGrantsSql;
    QString mviewUsesSql;
    QString mviewUsedBySql;
    // Synonym (the detail binds the owner as :owner)
    QString synonymDetailSql;
    QString synonymDataSql;
    // PL/SQL units
    QString functionGrantsSql;
    QString procedureUsesSql;
    QString procedureUsedBySql;
    QString procedureGrantsSql;
    QString packageUsesSql;
    QString packageUsedBySql;
    QString packageGrantsSql;
    QString typeGrantsSql;
    QString triggerGrantsSql;
    QString triggerDetailSql;
    // Sequence, user, storage
    QString sequenceDetailSql;
    QString sequenceGrantsSql;
    QString userDetailSql;
    QString userRolesSql;
    QString userObjectCountsSql;
    QString tablespaceDetailSql;
    QString rollbackSegmentDetailSql;
    // Index, link, Java, queue, library
    QString indexDetailSql;
    QString indexStatisticsSql;
    QString indexPartitionsSql;
    QString dbLinkDetailSql; // binds the link's owner, PUBLIC or the owner's, as :owner
    QString javaObjectDetailSql;
    QString queueDetailSql;
    QString queueTableDetailSql;
    QString libraryDetailSql;
    // Second strip types
    QString directoryDetailSql;
    QString operatorBindingsSql;
    QString operatorArgumentsSql;
    QString clusterDetailSql;
    QString constraintDetailSql;
    QString constraintColumnsSql;
    QString policyDetailSql;
    QString contextDetailSql;
    QString consumerGroupDetailSql;
    QString consumerGroupGrantsSql;
    QString indexTypeDetailSql;
    QString indexTypeOperatorsSql;
    QString profileDetailSql;
    QString dimensionDetailSql;
    QString dimensionLevelsSql;
    QString dimensionHierarchiesSql;
    QString summaryDetailSql;
    QString summaryAggregatesSql;
    QString summaryDetailTablesSql;
};

// What a build reads from the window.
struct CatalogueInputs {
    QString owner;    // the text of cmbUser, unchanged
    QString javaKind; // the text of cmbJavaType
    QString dbmsVersion; // the connection's "DBMS VERSION"; empty when it has none
    // The selected name of each object list by control name ("lstTab", "lstSeq" ...). A list
    // view without a selected item is absent or nullopt: the texts that need its name keep
    // what they had. A list box without a selection gives its empty text.
    QHash<QString, std::optional<QString>> selections;
};

// Every text built afresh from the inputs; a text whose list has no selection keeps its text
// in `previous`. Runs no query.
SqlCatalogue buildSqlCatalogue(const SqlCatalogue& previous, const CatalogueInputs& inputs);

// The Data tab's query of a synonym: "Select * from owner.synonym", a PUBLIC one named alone.
QString synonymDataSql(const QString& owner, const QString& synonym);

// The list query of a Java kind ("JAVA CLASS" ...); nullptr for any other text.
const QString* javaListSql(const SqlCatalogue& catalogue, const QString& javaKind);

} // namespace describe
