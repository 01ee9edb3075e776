// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "browser/DetailLoader.h"
#include "browser/DetailPanes.h"
#include "browser/ImageList4.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>

using browser::ObjectType;
using widgets::named;

namespace browser {

QString treeQuery(int dba)
{
    // Names keep the dictionary's case, so mixed-case objects can be looked up again.
    if (dba == 0)
        return QStringLiteral(
            "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.ALL_OBJECTS "
            "WHERE owner = :schema "
            "UNION ALL "
            "SELECT DISTINCT 'CONSTRAINT' object_type, constraint_name object_name FROM SYS.ALL_CONSTRAINTS "
            "WHERE owner = :schema "
            "UNION "
            "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.ALL_OBJECTS "
            "WHERE object_type IN ('ROLLBACK SEGMENT', 'PROFILE', 'OPERATOR') "
            "UNION "
            "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.ALL_OBJECTS "
            "WHERE object_type = 'DATABASE LINK' AND owner IN ('PUBLIC', :schema) "
            "ORDER BY 1, 2");
    return QStringLiteral(
        "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.DBA_OBJECTS "
        "WHERE owner = :schema "
        "UNION "
        "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.DBA_OBJECTS "
        "WHERE object_type = 'OPERATOR' "
        "UNION "
        "SELECT DISTINCT UPPER(object_type) object_type, object_name FROM SYS.DBA_OBJECTS "
        "WHERE object_type = 'DATABASE LINK' AND owner = 'PUBLIC' "
        "UNION "
        "SELECT DISTINCT 'ROLLBACK SEGMENT' object_type, segment_name object_name FROM DBA_ROLLBACK_SEGS "
        "UNION "
        "SELECT DISTINCT 'TABLESPACE' object_type, tablespace_name object_name FROM DBA_TABLESPACES "
        "UNION "
        "SELECT DISTINCT 'PROFILE' object_type, profile object_name FROM DBA_PROFILES "
        "ORDER BY 1, 2");
}

namespace {

struct TreeCategory {
    const char* objectType; // as the tree query returns it
    const char* caption;
    ObjectType type;
    const char* picture;    // tree picture under icons/browser, or none
};

constexpr TreeCategory treeCategories[] = {
    {"TABLE", "Table", ObjectType::Table, "tree-table.svg"},
    {"VIEW", "View", ObjectType::View, "tree-view.svg"},
    {"SYNONYM", "Synonym", ObjectType::Synonym, nullptr},
    {"FUNCTION", "Function", ObjectType::Function, nullptr},
    {"INDEX", "Index", ObjectType::Index, "tree-index.svg"},
    {"SEQUENCE", "Sequence", ObjectType::Sequence, "tree-sequence.svg"},
    {"TRIGGER", "Trigger", ObjectType::Trigger, nullptr},
    {"CONSTRAINT", "Constraint", ObjectType::Constraint, "tree-constraint.svg"},
    {"PROCEDURE", "Procedure", ObjectType::Procedure, nullptr},
    {"PACKAGE", "Package", ObjectType::Package, nullptr},
    {"TYPE", "Type", ObjectType::Type, nullptr},
    {"ROLLBACK SEGMENT", "Rollback Segment", ObjectType::RollbackSegment, nullptr},
    {"DATABASE LINK", "Database Link", ObjectType::DbLink, nullptr},
    {"QUEUE", "Queue", ObjectType::Queue, nullptr},
};

const TreeCategory* categoryByCaption(const QString& caption)
{
    for (const auto& category : treeCategories)
        if (caption == QLatin1String(category.caption))
            return &category;
    return nullptr;
}

} // namespace

QString treeCategoryOf(const QString& objectType)
{
    for (const auto& category : treeCategories)
        if (objectType == QLatin1String(category.objectType))
            return QString::fromLatin1(category.caption);
    return {};
}

const char* treePictureOf(const QString& category)
{
    const TreeCategory* found = categoryByCaption(category);
    return found ? found->picture : nullptr;
}

ObjectType objectTypeOfCategory(const QString& category)
{
    const TreeCategory* found = categoryByCaption(category);
    return found ? found->type : ObjectType::Table;
}

} // namespace browser

void Form1::buildTree()
{
    tvMain = named(new QTreeWidget(this), "tvMain");
    tvMain->setHeaderHidden(true);
    tvMain->setColumnCount(1);
    tvMain->viewport()->installEventFilter(this);
    connect(tvMain, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        try {
            RefreshObjectsTreeView();
        } catch (const std::exception& error) {
            platform::ui::msgBox(this, QString::fromUtf8(error.what()), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Critical, windowTitle());
        }
    });
}

namespace {

// The objects of one category of the tree, gathered before they go under its node at once.
struct CategoryNodes {
    QTreeWidgetItem* node = nullptr;
    QIcon picture;
    QList<QTreeWidgetItem*> children;
    QSet<QString> names;   // one node per name: two object types may share a category
};

} // namespace

void Form1::poptvMain()
{
    // The tree is filled for the schema box's text, which the window then acts on.
    m_schema = cmbUser->currentText();
    tvMain->clear();
    const QString iconDir = platform::resourceDirectory() + QStringLiteral("/icons/browser/");
    QHash<QString, CategoryNodes> categories;
    for (const char* caption : browser::kTreeCategories) {
        CategoryNodes& category = categories[QString::fromLatin1(caption)];
        category.node = new QTreeWidgetItem(tvMain, {QString::fromLatin1(caption)});
        if (const char* picture = browser::treePictureOf(category.node->text(0)))
            category.picture = QIcon(iconDir + QLatin1String(picture));
    }
    std::unique_ptr<db::Recordset> rs;
    try {
        rs = Module1::openQuery(browser::treeQuery(Module1::settings.dba), connection(),
                                {{QStringLiteral("schema"), schemaText()}});
    } catch (const std::exception&) {
        return; // the empty categories stay
    }
    const int typeColumn = rs->fieldIndex(QStringLiteral("object_type"));
    const int nameColumn = rs->fieldIndex(QStringLiteral("object_name"));
    if (typeColumn < 0 || nameColumn < 0)
        return;
    // The category of each object type the rows name, looked up once per type, not per row;
    // nullptr for a type the tree does not show.
    QHash<QString, CategoryNodes*> categoryOfType;
    for (qsizetype row = 0; row < rs->rowCount(); ++row) {
        const QString objectType = Module1::valueText(rs->value(row, typeColumn));
        auto known = categoryOfType.constFind(objectType);
        if (known == categoryOfType.cend()) {
            const auto caption = categories.find(browser::treeCategoryOf(objectType.toUpper()));
            known = categoryOfType.insert(objectType, caption == categories.end() ? nullptr : &caption.value());
        }
        CategoryNodes* category = known.value();
        if (!category)
            continue;
        const QString name = Module1::valueText(rs->value(row, nameColumn));
        const qsizetype before = category->names.size();
        category->names.insert(name);
        if (category->names.size() == before)
            continue;
        auto* node = new QTreeWidgetItem({name});
        node->setIcon(0, category->picture);
        category->children.append(node);
    }
    // Nodes go under their category in one insertion each, not one by one.
    for (CategoryNodes& category : categories)
        category.node->addChildren(category.children);
}

void Form1::RefreshObjectsTreeView()
{
    QTreeWidgetItem* node = tvMain->currentItem();
    if (!node)
        return;
    buildSqlCatalogueFor(node->text(0));
    QTreeWidgetItem* parent = node->parent();
    const QString caption = parent ? parent->text(0) : node->text(0);
    const ObjectType type = browser::objectTypeOfCategory(caption);
    const bool sameType = m_panes->shownStrip() == m_panes->stripFor(type);
    hideObjects();
    m_panes->showStripFor(type);
    // The type's list is hidden in tree mode and only gives the count: it is filled when a node
    // brings its type up, and an object node keeps the count while its type stays shown.
    if (!parent || !sameType) {
        clearStatusBar();
        if (auto* view = objectListView(type))
            view->clearItems();
        else if (auto* box = objectListBox(type))
            box->clear();
        fillObjectList(type, listStatement(type), activeFilter(type));
    }
    if (!parent)
        return;
    if (type == ObjectType::RollbackSegment)
        return;

    const QString name = node->text(0);
    getDDLDate(name);
    if (type == ObjectType::Table) {
        tableDataFilter.clear();
        tableDataColumns.clear();
    } else if (type == ObjectType::Package) {
        packageOutline(name);
    }
    m_loader->loadDetail(type, name, currentDetailTab(type));
}

void Form1::packageOutline(const QString& packageName)
{
    lstProcedurePackage->clearItems();
    const QTabWidget* specOrBody = m_panes->strip(QStringLiteral("tbPkgSpecDetail"));
    const bool body = specOrBody && specOrBody->currentIndex() > 0;
    Module1::popPackageOutline(packageName, schemaText(), connection(), *lstProcedurePackage,
                               body ? QStringLiteral("PACKAGE BODY") : QStringLiteral("PACKAGE"),
                               browser::ImageList4::procedureImage, browser::ImageList4::functionImage);
}

void Form1::treeRightClicked(const QPoint& viewportPos)
{
    // The menu acts on the tree's selected node, so the node under the pointer becomes it
    // first: a Drop or Truncate never reaches an object other than the one clicked.
    QTreeWidgetItem* node = tvMain->itemAt(viewportPos);
    if (!node)
        return;
    tvMain->setCurrentItem(node);
    const QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return;
    popupObjectMenu(browser::objectMenuFor(browser::objectTypeOfCategory(parent->text(0)), true),
                    tvMain->viewport()->mapToGlobal(viewportPos));
}
