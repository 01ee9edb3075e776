// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/ObjectTypes.h"
#include "browser/SqlCatalogue.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QComboBox>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QAction;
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

namespace browser {
class DetailLoader;
class DetailPanes;

// The filtered list statement of one filterable type and the condition it was built from.
struct ListFilter {
    QString query;     // blank: no filter
    QString condition; // presets the filter dialog next time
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
class Form1 : public ToolWindow, public SchemaBrowserWindow, public ConnectionSwitchWindow {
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
    void loadMsFlexGridPortrait(widgets::FlexGrid& grid, const QString& sql);
    void loadMSFlexGrid(widgets::FlexGrid& grid, const QString& sql);

    // --- detail panes
    browser::DetailPanes* detailPanes() const { return m_panes; }
    browser::DetailLoader& detailLoader() const { return *m_loader; }
    void setDetailLoader(std::unique_ptr<browser::DetailLoader> loader);

    // The table-data grid's filter and chosen columns, blanked when a table is picked in the tree.
    QString tableDataFilter;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    void fillObjectList(browser::ObjectType type, const QString& sql);
    QString listStatement(browser::ObjectType type) const;
    void refreshStrip(QTabWidget& strip, browser::TypeStrip which);
    void objectTabClicked();
    void updateQuickErdButton();
    void objectSelected(browser::ObjectType type);
    int currentDetailTab(browser::ObjectType type) const;
    QString currentObjectName(browser::ObjectType type) const;
    void detailTabClicked(browser::ObjectType type, int tab);
    void objectListRightClicked(browser::ObjectType type, QWidget& list, const QPoint& viewportPos);
    void popupObjectMenu(const QString& menuName, const QPoint& globalPos);

    // Form1Tree.cpp
    void buildTree();
    void treeRightClicked(const QPoint& viewportPos);
    void packageOutline(const QString& packageName);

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
    bool m_treeMode = false;
    bool m_splitScreen = true;
    bool m_schemaTipShown = false;
    ToolTipClass* m_toolTip = nullptr; // the schema combo's tip
    int m_shownStrip = 0; // 1: tbMain was shown at the last switch to whole screen, 2: tbMain2
    int m_leftPaneExtra = 0;
};
