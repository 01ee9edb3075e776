// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ObjectActions.h"
#include "core/WindowInterfaces.h"
#include "core/formatClass.h"
#include "datatools/DataToolbar.h"
#include "db/Connection.h"
#include "describe/DescribeCatalogue.h"
#include "describe/DescribeStrips.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QTreeWidgetItem;
class ToolWindow;
class WindowRegistry;

namespace browser {
class DdlGenerator;
class ImageList4;
enum class UnitTemplate;
} // namespace browser

namespace datatools {
class DataGrid;
}

namespace widgets {
class FlexGrid;
class ListView;
class RecordsetChart;
class TabRows;
} // namespace widgets

namespace describe {

struct DataColumn;

// The describe window: one database object that an editor named, on the editor's connection.
// Found, it shows the object's detail tabs across the whole window; not found, it stays a small
// browser of the owner's objects with the type's list on the left.
class frmObjDetail : public QMainWindow,
                     public SchemaBrowserWindow,
                     public TypedRowWindow,
                     private datatools::DataToolbarHost,
                     private objectactions::ObjectActionHost {
    Q_OBJECT

public:
    // tbrMain's buttons by their 1-based index (3 is a separator).
    enum ToolbarButton { RefreshButton = 1, MoreObjectsButton = 2, CloseButton = 4, WholeButton = 5, SplitButton = 6 };

    explicit frmObjDetail(std::shared_ptr<const browser::DdlGenerator> ddl, QWidget* parent = nullptr);
    ~frmObjDetail() override;

    // The opening protocol the editors run: a new window on `connection` at the type's list,
    // the object selected and described across the whole window when its name is listed.
    // A type word it does not know shows "Unable to identify the object" and opens nothing
    // (nullptr).
    static frmObjDetail* open(const QString& owner, const QString& name, const QString& typeWord,
                              bool viaPublicSynonym, const QString& user, const QString& alias,
                              const db::ConnectionPtr& connection, std::shared_ptr<const browser::DdlGenerator> ddl,
                              QWidget* parent = nullptr);

    // --- protocol (no password is taken: the window never logs in)
    void setUserPwd(const QString& usr, const QString& tnsname);
    void setDbc(const db::ConnectionPtr& dbd);
    void setExtDbC(db::ConnectionPtr& dBdext) const;
    void setExtUnameTns(QString& extUname, QString& extTns) const;
    void setMaxRec(qint32 maxRec);
    // The whole layout: the detail tabs across the window, strips and owner hidden.
    void setWindowSize(int size);
    // Runs the load step now unless it ran: caption, owner list, first lists.
    void ensureLoaded();

    // --- toolbar
    void tbrMain_ButtonClick(int index);

    // --- object lists
    void RefreshObjects() override;
    void hideObjects();
    void clearStatusBar();
    void setupDBObjectView(QListWidget& list, const QString& sql);
    void setupDBObjectLstView(widgets::ListView& list, const QString& sql);
    void setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql);
    void buildSqlCatalogue();
    const SqlCatalogue& catalogue() const { return m_catalogue; }

    // --- selection operations the opening protocol calls
    void lstTab_Click();
    void lstView_Click();
    void lstSyn_Click();
    void lstFunction_Click();
    void lstIdx_Click();
    void lstTrig_Click();
    void lstSeq_Click();
    void lstUser_Click();
    void lstTblspace_Click();
    void lstProcedure_Click();
    void lstPackage_Click();
    void lstMV_Click();
    void lstDbLink_Click();
    void lstType_Click();
    void lstDir_Click();
    void lstDimension_Click();
    // Created and last-DDL dates of the owner's object into status panel 5; failures ignored.
    void getDDLDate(const QString& objectName);

    // --- what the object menus see (SchemaBrowserWindow)
    QString schemaText() const override;
    QString selectedTableName() const override;
    void poptvMain() override {}
    void pressTypeToolbarButton(const QString& toolbarName, int buttonIndex) override;
    void setStatusPanelText(int panel, const QString& text) override;
    QString statusPanelText(int panel) const;
    db::ConnectionPtr schemaConnection() const override { return m_connection; }

    // --- TypedRowWindow: the table Data tab's row.
    db::ConnectionPtr typedRowConnection() const override { return m_connection; }
    bool settleTypedRowBefore(SessionEnd end) override { return m_dataToolbar.mayEndSession(end); }
    void letGoOfTypedRow() override { m_dataToolbar.letGoOfTypedRow(); }

    // The name of a constraint's table; empty when blank or not the owner's.
    QString constraintTable(const QString& owner, const QString& constraintName) const;
    // The DDL of the selected synonym's target; `text` unchanged when its type has none. Throws
    // when the dictionary has no such synonym or target.
    void synonymTargetDdl(QString& text) const;

    // Sets a code pane's text, coloured unless told otherwise; the pane repaints once.
    void setCodeText(QTextEdit& pane, const QString& text, bool coloured = true);
    // Runs `fill`, which reads code and shows it in `panes`. A read that is stopped or fails
    // empties them, so they never show the previous object's code under the name now selected.
    void fillCodePanes(std::initializer_list<const char*> panes, const std::function<void()>& fill);

    // --- object toolbars above the lists (frmObjDetailObjectBars.cpp)
    void tbarTable_ButtonClick(int index);
    void tbrView_ButtonClick(int index);
    void tbrSyn_ButtonClick(int index);
    void tbrIdx_ButtonClick(int index);
    void tbrTrig_ButtonClick(int index);
    void tbrSeq_ButtonClick(int index);
    void tbrTbsp_ButtonClick(int index);
    void tbrMV_ButtonClick(int index);
    void tbrDbLink_ButtonClick(int index);
    void tbrRBS_ButtonClick(int index);
    void tbrDir_ButtonClick(int index);
    void tbrLibrary_ButtonClick(int index);
    void tbrQueue_ButtonClick(int index);
    void tbrCluster_ButtonClick(int index);
    void tbrConstraints_ButtonClick(int index);
    void tbrCG_ButtonClick(int index);

    // --- action routines (frmObjDetailRoutines.cpp)
    // Compiles every object of the list; one box lists the errors and refused compiles.
    void recompileListed(const QString& typeWord, const widgets::ListView& list);
    // The whole file as text; throws when it cannot be read.
    static QString ReadFile(const QString& fileName);

    // The data views: the SELECT each opens is written back into `sql`.
    void lmsfgdata(QString& sql);
    void lmsfgSelectData(QString& columnList);
    void lviewdata(QString& sql);
    void lmvdata(QString& sql);
    void lsyndata(QString& sql);

    // The registry the window's editors come from (frmProcedure); none: no editor opens.
    void setWindowRegistry(const WindowRegistry* windows) { m_windows = windows; }

    // --- PL/SQL unit toolbars above the lists (frmObjDetailUnitBars.cpp)
    void tbrFunc_ButtonClick(int index);
    void tbrProcedure_ButtonClick(int index);
    void tbrPackage_ButtonClick(int index);
    void tbrType_ButtonClick(int index);

    // --- action routines (frmObjDetailUnitRoutines.cpp)
    // Asks, compiles the owner's unit on Yes, and lists the unit's current errors after Yes and No.
    void recompileObject(const QString& typeWord, const QString& name);
    // A new PL/SQL editor on the window's login holding `code`, coloured; its caption gains `title`.
    void loadCodeInEditor(const QString& code, const QString& title);

    // --- data toolbars (frmObjDetailDataBars.cpp)
    void tbrTableData_ButtonClick(int index);
    void tbrViewData_ButtonClick(int index);
    // Counts the shown table's rows under its condition and offers the number for the clipboard.
    void showRecordCount();
    // The table list's Clear Filter: the next opening of the table data is unfiltered.
    void clearTableDataFilter();

    // What the data toolbars keep between presses (conditions without WHERE, orders with ORDER BY).
    QString tableDataFilter;
    QString tableDataOrder;
    QString viewDataFilter;
    QString viewDataOrder;
    QString tableDataColumns;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // construction (frmObjDetail.cpp)
    void buildToolbar();
    QWidget* buildLeftPane();
    widgets::TabRows* buildStrip(const char* name, bool second);
    void buildDetailSets();
    QTabWidget* detailSet(const char* name);
    widgets::FlexGrid* addGrid(QWidget* parent, const char* name, bool nameValue, bool fixedCol = true);
    QTextEdit* addCodePane(QWidget* parent, const char* name, bool copyKey);
    QWidget* addDataPane(QWidget* parent, const char* gridName, const char* toolbarPlace);
    void buildStatusBar();
    void applyGridColours();
    void connectHandlers();

    // object toolbars (frmObjDetailObjectBars.cpp)
    void buildObjectToolbars();
    bool pressObjectToolbarButton(const QString& toolbarName, int buttonIndex);
    // Every entry of a list, or its selected ones (a list box has one at most), in list order.
    QStringList objectNames(const char* listName, bool selectedOnly) const;
    // Refills a list from the catalogue's list query of its type.
    void refillList(const char* listName);
    // Whose the selected synonym or link of a list is, by its picture.
    objectactions::ListedOwner listedOwner(const char* listName) const;
    void filterSynonyms();
    db::ConnectionPtr actionConnection() const override { return m_connection; }
    QWidget* actionWidget() override { return this; }
    QString actionSchema() const override { return owner(); }

    // lists and shell (frmObjDetailLists.cpp)
    void loadWindow();
    void loadUserList(QComboBox& combo);
    void fillStripList(const StripEntry& entry);
    void cmbUser_Click();
    void cmbJavaType_Click();
    void tbMain_Click();
    void showSplitLayout();
    void updateLayoutButtons(bool whole);
    bool stripVisible(int strip) const;
    void lstTab_MouseDown(const QPoint& pos);
    void lstTab_MouseMove(const QPoint& pos);
    QString selectedName(const char* list) const;
    std::optional<QString> listViewSelection(const widgets::ListView& list) const;
    QWidget* list(const char* name) const;
    widgets::TabRows* stripOf(int strip) const;
    void runSelection(const QString& listName);

    // panes (frmObjDetailPanes.cpp)
    void loadTableDetail();
    void loadIndexDetail();
    void loadViewDetail();
    void loadMViewDetail();
    void loadProcedureDetail();
    void loadPackageDetail();
    void loadUserDetail();
    void loadUserObjectChart();
    void loadTablespaceFiles();
    void lstJavaClass_Click();
    void lstRBS_Click();
    void lstQue_Click();
    void lstOtherType_Click(const QString& listName);
    void lstProcedurePackage_Click();
    void grid(const char* name, const QString& sql);
    void gridBound(const char* name, const QString& sql, const QList<std::pair<QString, QVariant>>& binds);
    void portrait(const char* name, const QString& sql, const QList<std::pair<QString, QVariant>>& binds = {});
    // Whose row the details of the selected synonym or link show: PUBLIC or the owner's.
    QString listedOwnerName(const char* listName) const;
    widgets::FlexGrid& flexGrid(const char* name) const;
    QTextEdit& codePane(const char* name) const;
    QString unitSource(const QString& name, const QString& type) const;
    QString owner() const;
    int currentTab(const char* set) const;
    void showLoadError(const std::exception& error);

    // data toolbars (frmObjDetailDataBars.cpp)
    QToolBar* buildDataToolbar(QWidget* parent, const char* name);
    bool pressDataToolbarButton(const QString& toolbarName, int buttonIndex);
    db::ConnectionPtr dataConnection() const override { return m_connection; }
    QString dataSchema() const override { return owner(); }
    QString dataObject(datatools::DataObject object) const override;
    datatools::DataGrid& dataGrid(datatools::DataObject object) override;
    void showChosenColumns(const QString& columns) override;

    // data views (frmObjDetailData.cpp)
    enum class DataPane { Table, View, MaterializedView };
    datatools::DataGrid& dataGrid(const char* gridName);
    // A writable pane's column list marks its to_char columns read-only.
    void openDataPane(const char* gridName, const QString& sql, const QString& updateTable,
                      const QString& columnList = {});
    void openTableData(const QString& columnList, const QString& table);
    // The displayable columns of the owner's object as a SELECT list; empty when none.
    QString dataColumns(DataPane pane, const QString& objectName) const;

    // editors (frmObjDetailUnitRoutines.cpp)
    ToolWindow* newProcedureEditor(const QString& title);

    // unit toolbars (frmObjDetailUnitBars.cpp)
    void buildUnitToolbars();
    bool pressUnitToolbarButton(const QString& toolbarName, int buttonIndex);
    void newUnitEditor(browser::UnitTemplate unit);
    void loadFunctionSource(const QString& function);
    // The owner's unit of `type` as stored now, in a new editor whose CREATE line (`lead` and the
    // source) names the owner's unit. False, opening nothing, when it has no source or the read
    // failed (said).
    bool loadUnitSource(const QString& unitName, const QString& type, const QString& title,
                        const QString& lead = QStringLiteral(" CREATE OR REPLACE "));
    // The declaration part of a package or type (`keyword`), then its body when it has one, each in
    // a new editor.
    void loadSpecAndBody(const QString& unitName, const QString& keyword, const QString& specTitle,
                         const QString& bodyTitle);
    // The trigger's code as the trigger pane shows it; with `owned` its CREATE line names the
    // owner's trigger and its ON clause the table's owner. Empty when the trigger is not found.
    QString triggerCode(const QString& name, bool owned) const;
    void executeUnit(const QString& kind, const QString& name);

    std::shared_ptr<const browser::DdlGenerator> m_ddl;
    const WindowRegistry* m_windows = nullptr;
    db::ConnectionPtr m_connection;
    QString m_userName;
    QString m_alias;
    // The schema the lists were filled for: what the window's details and actions name, even
    // while the owner box holds a text not yet confirmed.
    QString m_schema;
    formatClass m_format;
    SqlCatalogue m_catalogue;
    std::unique_ptr<browser::ImageList4> m_pictures;
    bool m_loaded = false;
    bool m_whole = false;
    int m_activeStrip = 1;       // the strip the lists come from: 1 tbMain, 2 tbMain2
    // The member find in the package source panes (1-based; FindPos 0: the last search failed).
    int specFindPos = 1;
    int specFindFrom = 1;
    int bodyFindPos = 1;
    int bodyFindFrom = 1;

    QToolBar* tbrMain = nullptr;
    std::array<QAction*, 7> m_buttons{}; // by index, 0 unused
    QComboBox* cmbUser = nullptr;
    QComboBox* cmbJavaType = nullptr;
    widgets::TabRows* tbMain = nullptr;
    widgets::TabRows* tbMain2 = nullptr;
    QWidget* m_leftPane = nullptr;
    QStackedWidget* m_details = nullptr;
    QWidget* m_noDetails = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 6> m_panels{};
    widgets::ListView* lstTab = nullptr;
    QListWidget* lstProcedurePackage = nullptr;
    QTabWidget* tbPkgSpecDetail = nullptr;
    QTabWidget* SSTab1 = nullptr;
    widgets::RecordsetChart* cht = nullptr;
    QToolBar* tbrTableData = nullptr;
    QToolBar* tbrViewData = nullptr;
    datatools::DataToolbar m_dataToolbar{
        *this, *this,
        datatools::DataToolbarFields{tableDataFilter, tableDataOrder, viewDataFilter, viewDataOrder, tableDataColumns},
        datatools::DataToolbarStyle{.rowNumber = false, .filterKeepsColumnChoice = false}};
    QHash<QString, QWidget*> m_lists;
    QHash<QString, QTabWidget*> m_detailSets;
    QHash<QString, widgets::FlexGrid*> m_grids;
    QHash<QString, QTextEdit*> m_codePanes;
    QHash<QString, QTableView*> m_dataGrids;
    objectactions::ObjectActions m_actions{*this};
    QDialog* m_synonymFilter = nullptr; // kept between presses, so its last choice stays
};

} // namespace describe
