// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/ObjectTypes.h"
#include "browser/SqlCatalogue.h"
#include "core/ObjectActions.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QComboBox>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ToolTipClass;
class WindowRegistry;

namespace widgets {
class FlexGrid;
class ListView;
} // namespace widgets

namespace platform {
class CodeEditor;
}

namespace browser {
class DdlGenerator;
class DetailLoader;
class DetailPanes;
class TableDataViewer;

// What a program-unit toolbar button does.
enum class UnitCommand { Create, Drop, Execute, Load, Recompile, RecompileAll, Debug, Filter };

// The filtered list statement of one filterable type and the condition it was built from.
struct ListFilter {
    QString query;     // blank: no filter
    QString condition; // presets the filter dialog next time
    QString owner;     // the :owner bind of the query: the schema it was built for
    QString pattern;   // the :pattern bind of its LIKE; empty when the query has none
};

// The schema combo: reports each drop-down so the window can show its tip once.
class SchemaCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();
};

// The tree query of tree mode: object_type and object_name of the schema's objects (and the
// database-wide ones the browser lists), ordered by type and name; the schema is bound
// as :schema.
QString treeQuery(int dba);

// The tree category of an object_type the tree query returns; empty for types the tree omits.
QString treeCategoryOf(const QString& objectType);

// The tree's category captions in the order they are added.
inline constexpr std::array<const char*, 14> kTreeCategories{
    "Table", "View", "Synonym", "Function", "Index", "Sequence", "Trigger", "Constraint",
    "Procedure", "Package", "Type", "Rollback Segment", "Database Link", "Queue"};

// The picture file of a category's object nodes (under icons/browser), or nullptr.
const char* treePictureOf(const QString& category);

// The object type a tree category stands for.
ObjectType objectTypeOfCategory(const QString& category);

// The main window's object menu for a right click on an object of this type; empty when the
// type has none. `treeMode` limits it to the types the tree offers menus for.
QString objectMenuFor(ObjectType type, bool treeMode);

// What the quick diagram window takes besides the child-window protocol: the table at its centre.
class DiagramWindow {
public:
    virtual ~DiagramWindow() = default;
    virtual void setTxt(const QString& tableName) = 0;
};

} // namespace browser

// The schema browser: the objects of one schema, by type on two strips of tabs or as a tree,
// with one detail strip per type on the right.
class Form1 : public ToolWindow,
              public SchemaBrowserWindow,
              public ConnectionSwitchWindow,
              public TypedRowWindow,
              private objectactions::ObjectActionHost {
    Q_OBJECT
public:
    // The buttons of the browser toolbar, by their index.
    enum ToolbarButton {
        RefreshButton = 1,
        MoreObjectsButton = 2,
        CloseButton = 4,
        WholeButton = 6,
        SplitButton = 7,
        QuickErdButton = 8,
        ClearFiltersButton = 10,
        WiderLeftButton = 12,
        NarrowerLeftButton = 13,
    };
    static constexpr int kStatusPanels = 6;

    explicit Form1(QWidget* parent = nullptr, const WindowRegistry* registry = nullptr);
    ~Form1() override;

    // --- protocol
    // Re-binding to another connection after load refills the schema list from it.
    void setDbc(const db::ConnectionPtr& dbd) override;

    // --- SchemaBrowserWindow
    QString schemaText() const override;
    QString selectedTableName() const override;
    void RefreshObjects() override;
    void poptvMain() override;
    void pressTypeToolbarButton(const QString& toolbarName, int buttonIndex) override;

    // --- ConnectionSwitchWindow: the schema combo is editable, so any schema is taken.
    void setSchemaComboText(const QString& schema) override;
    void refreshAfterSwitch() override;

    // --- TypedRowWindow: the table Data tab's row.
    db::ConnectionPtr typedRowConnection() const override { return connection(); }
    bool settleTypedRowBefore(SessionEnd end) override;
    void letGoOfTypedRow() override;

    // --- shell
    void buildSqlCatalogue();
    void buildSqlCatalogueFor(const QString& objectName);
    const browser::SqlCatalogue& sqlCatalogue() const { return m_catalogue; }
    void cmbUser_Click();
    void cmbJavaType_Click();
    void Form_activate();
    bool treeMode() const { return m_treeMode; }
    const db::ConnectionPtr& conn() const { return connection(); }
    // Panel 1..6 of StatusBar1.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text) override;
    QLabel* statusPanel(int panel) const;
    // Panel 5: the object's creation and last-DDL times; silent when they cannot be read.
    void getDDLDate(const QString& objectName);

    // --- navigation
    void hideObjects();
    void clearStatusBar();
    void clearListFilters();
    // nullptr for a type without a filter.
    browser::ListFilter* listFilter(browser::ObjectType type);
    // The type of the current tab of the visible strip; empty when neither strip is shown.
    std::optional<browser::ObjectType> currentObjectType() const;
    // Brings the type's strip forward on its tab, as a user's click on the tab does.
    void selectObjectTypeTab(browser::ObjectType type);
    QWidget* objectList(browser::ObjectType type) const;
    widgets::ListView* objectListView(browser::ObjectType type) const;
    QListWidget* objectListBox(browser::ObjectType type) const;
    // The selected object's name in a type's list; empty when none.
    QString selectedObjectName(browser::ObjectType type) const;

    // --- tree mode
    void RefreshObjectsTreeView();

    // --- toolbar and layout
    void tbrMain_ButtonClick(int index);
    QAction* toolbarButton(int index) const;
    bool splitScreen() const { return m_splitScreen; }
    int leftPaneExtra() const { return m_leftPaneExtra; }
    int leftPaneWidthPixels() const;

    // --- fills, on this window's connection and status bar
    void setupDBObjectView(QListWidget& list, const QString& sql);
    void setupDBObjectLstView(widgets::ListView& list, const QString& sql);
    void setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql);
    // Fills a type's list from a statement with the binds of a filtered list query.
    void fillObjectList(browser::ObjectType type, const QString& sql, const browser::ListFilter* filter = nullptr);
    void loadMsFlexGridPortrait(widgets::FlexGrid& grid, const QString& sql);
    void loadMSFlexGrid(widgets::FlexGrid& grid, const QString& sql);

    // --- detail panes
    browser::DetailPanes* detailPanes() const { return m_panes; }
    browser::DetailLoader& detailLoader() const { return *m_loader; }
    void setDetailLoader(std::unique_ptr<browser::DetailLoader> loader);
    // The DDL texts of the DDL tabs; without one those tabs stay empty.
    void setDdlGenerator(std::shared_ptr<const browser::DdlGenerator> generator);
    const browser::DdlGenerator* ddlGenerator() const { return m_ddl.get(); }
    // Reloads the shown tab of the type's pane for the current object (tree node or list item).
    void loadDetail(browser::ObjectType type);
    // The selected object of a type: the tree's node in tree mode (only an object node under
    // the type's own category), else the list's item.
    QString currentObjectName(browser::ObjectType type) const;
    int currentDetailTab(browser::ObjectType type) const;
    const WindowRegistry* windowRegistry() const { return m_registry; }

    // --- object toolbars: each presses button `index` (1-based, separators counting)
    QToolBar* typeToolbar(const QString& name) const;
    void tbarTable_ButtonClick(int index);
    void tbrTableIndex_ButtonClick(int index);
    void tbrTableConstraint_ButtonClick(int index);
    void tbrTableTrigger_ButtonClick(int index);
    void tbrView_ButtonClick(int index);
    void tbrMV_ButtonClick(int index);
    void tbrSyn_ButtonClick(int index);
    void tbrFunc_ButtonClick(int index);
    void tbrProcedure_ButtonClick(int index);
    void tbrPackage_ButtonClick(int index);
    void tbrType_ButtonClick(int index);
    void tbrTrig_ButtonClick(int index);
    void tbrIdx_ButtonClick(int index);
    void tbrSeq_ButtonClick(int index);
    void tbrTbsp_ButtonClick(int index);
    void tbrRBS_ButtonClick(int index);
    void tbrCG_ButtonClick(int index);
    void tbrJob_ButtonClick(int index);
    void tbrCluster_ButtonClick(int index);
    void tbrConstraints_ButtonClick(int index);
    void tbrDbLink_ButtonClick(int index);
    void tbrDir_ButtonClick(int index);
    void tbrLibrary_ButtonClick(int index);
    void tbrQueue_ButtonClick(int index);
    void tbrJava_ButtonClick(int index);

    // --- shared object actions
    // schema.name, each part as an identifier.
    QString qualifiedName(const QString& name) const;
    // Whose the selected synonym or database link is, as its list's picture tells; Unknown in
    // tree mode.
    objectactions::ListedOwner listedOwner(browser::ObjectType type) const;
    void recompileObject(const QString& objectType, const QString& name);
    void recompileListed(const QString& objectType, const QStringList& names);
    void recompileAllOfType(const QString& objectType);
    // The Filter command of a type's toolbar.
    void filterList(browser::ObjectType type);
    // Refills a type's list (filter kept), or the tree in tree mode.
    void refillList(browser::ObjectType type);
    // The openers of a new PL/SQL editor on this connection; they throw when none can be made.
    void loadInProcedureEditor(const QString& text, const QString& title, const QString& kind);
    void loadPackageInEditor(const QString& spec, const QString& body, const QString& title);
    void loadTypeInEditor(const QString& spec, const QString& body, const QString& title);

    // --- Data tabs (forwarded to the table-data viewer)
    browser::TableDataViewer& tableDataViewer() const { return *m_dataViewer; }
    void setTableDataViewer(std::unique_ptr<browser::TableDataViewer> viewer);
    void lmsfgdata(QString& sql);
    void lviewdata(QString& sql);
    void lmvdata(QString& sql);
    void lsyndata(const QString& sql);
    void lmsfgSelectData(const QString& columns);
    void saveTableFilter();
    void saveViewFilter();
    void restoreTableFilter();
    void restoreViewFilter();
    void tbrTableData_ButtonClick(int index);
    void tbrViewData_ButtonClick(int index);
    void showRecordCount();

    // The Data tabs' conditions (SQL after WHERE), order texts (" ORDER BY ...") and the table
    // grid's chosen columns; the filter is blanked when a table is picked in the tree.
    QString tableDataFilter;
    QString tableDataOrder;
    QString viewDataFilter;
    QString viewDataOrder;
    QString tableDataColumns;

    // --- controls
    QToolBar* tbrMain = nullptr;
    browser::SchemaCombo* cmbUser = nullptr;
    QTabWidget* tbMain = nullptr;
    QTabWidget* tbMain2 = nullptr;
    QTreeWidget* tvMain = nullptr;
    QComboBox* cmbJavaType = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    widgets::ListView* lstTab = nullptr;
    widgets::ListView* lstProcedurePackage = nullptr;

protected:
    void loadWindow() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A row typed into the table data and not yet written is asked about first.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree's selected object node when it stands under the category of `type`; empty for
    // a category node or an object of another type.
    QString treeObjectName(browser::ObjectType type) const;

    // Form1.cpp
    void buildUi();
    void buildStatusBar();
    browser::CatalogueInputs catalogueInputs() const;
    void computeLeftPaneWidth();
    void applyColoursAndFonts();
    void loadUserList(QComboBox& combo);
    void setInitialSchema();
    void showSchemaTip();
    void dropStoredPassword();

    // Form1Navigation.cpp
    void buildObjectStrips();
    QWidget* buildObjectPage(const browser::ObjectTypeInfo& info);
    QString listStatement(browser::ObjectType type) const;
    // The type's filter when it is in force, else nullptr.
    const browser::ListFilter* activeFilter(browser::ObjectType type) const;
    void refreshStrip(QTabWidget& strip, browser::TypeStrip which);
    void objectTabClicked();
    void updateQuickErdButton();
    void objectSelected(browser::ObjectType type);
    void showCommentTip(browser::ObjectType type, const QString& name);
    void detailTabClicked(browser::ObjectType type, int tab);
    void objectListRightClicked(browser::ObjectType type, QWidget& list, const QPoint& viewportPos);
    void popupObjectMenu(const QString& menuName, const QPoint& globalPos);

    // Form1Tree.cpp
    void buildTree();
    void treeRightClicked(const QPoint& viewportPos);
    void packageOutline(const QString& packageName);

    // Form1Actions*.cpp
    QToolBar* buildTypeToolbar(const QString& name);
    void buildTypeToolbars();
    db::ConnectionPtr actionConnection() const override { return connection(); }
    QWidget* actionWidget() override { return this; }
    QString actionSchema() const override { return schemaText(); }
    void openDialog(const QString& name, const std::function<void(QDialog&)>& preset = {}, bool modal = true);
    ToolWindow* createEditor(const QString& title);
    QString unitSource(const QString& name, const QString& type);
    QStringList listedNames(browser::ObjectType type) const;
    QStringList selectedNames(browser::ObjectType type) const;
    void runUnitCommand(browser::ObjectType type, browser::UnitCommand command);
    void runUnitButton(browser::ObjectType type, std::span<const std::optional<browser::UnitCommand>> buttons,
                       int index);
    void createUnitFromTemplate(browser::ObjectType type);
    void loadUnitInEditor(browser::ObjectType type, const QString& name);
    void on_tbPkgSpecDetail_currentChanged();
    void on_lstProcedurePackage_itemClicked();
    void showCompileErrors(const QString& text);

    // Form1Toolbar.cpp
    void buildToolbar();
    QString toolbarSelectedName() const;
    void showWholeScreen();
    void showSplitScreen();
    void applySplitSizes();
    void closeBrowser();
    void openQuickDiagram(const QString& tableName);

    const WindowRegistry* m_registry;
    browser::SqlCatalogue m_catalogue;
    std::array<browser::ListFilter, browser::kFilterableCount> m_listFilters;
    std::array<QWidget*, browser::kObjectTypeCount> m_lists{};
    std::array<QLabel*, kStatusPanels> m_panels{};
    std::array<QAction*, 14> m_buttons{};
    QSplitter* m_splitter = nullptr;
    QWidget* m_leftPane = nullptr;
    browser::DetailPanes* m_panes = nullptr;
    std::unique_ptr<browser::DetailLoader> m_loader;
    std::unique_ptr<browser::TableDataViewer> m_dataViewer;
    std::shared_ptr<const browser::DdlGenerator> m_ddl;
    QHash<QString, QToolBar*> m_typeToolbars;
    objectactions::ObjectActions m_actions{*this};
    // The schema the lists (or the tree) were filled for: what the details and actions name,
    // even while the schema box holds a text not yet confirmed.
    QString m_schema;
    bool m_treeMode = false;
    bool m_splitScreen = true;
    bool m_schemaTipShown = false;
    ToolTipClass* m_toolTip = nullptr; // the schema combo's tip
    int m_shownStrip = 0; // 1: tbMain was shown at the last switch to whole screen, 2: tbMain2
    int m_leftPaneExtra = 0;
};
