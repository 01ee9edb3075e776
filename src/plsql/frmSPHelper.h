// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "db/Recordset.h"

#include <QDateTime>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class AsyncQuery;
class Command;
} // namespace db

namespace widgets {
class RecordsetModel;
class WaitCursor;
} // namespace widgets

// Runs a stored procedure or function of a schema: its arguments in an editable grid, IN and
// OUT values after the call, and up to ten REF CURSOR results in grids.
class frmSPHelper : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int maxCursors = 10;
    // Parameter grid columns.
    enum ParamColumn { ColPosition, ColArgumentName, ColInOut, ColDataType, ColValueIn, ColValueOut };

    explicit frmSPHelper(QWidget* parent = nullptr);
    ~frmSPHelper() override;

    bool hasRefreshScreen() const override { return true; }
    // After a connection switch: schemas and tree of the new connection; the earlier choice,
    // its parameters and results are dropped, since they belong to the old connection.
    void refreshScreen() override;

    // 1 Execute, 3 Close, 4 Stop.
    void Toolbar1_ButtonClick(int index);
    // A call is running on the connection's worker.
    bool isRunning() const;
    // The qualified name the next Execute calls; empty while nothing is chosen.
    const QString& chosenProcName() const { return m_chosenProcName; }

    // ADO parameter type and direction codes of a dictionary data type and IN_OUT text.
    static int adoTypeOf(const QString& dataType);
    static int adoDirectionOf(const QString& inOut);

protected:
    void loadWindow() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void resetProcTree();
    void loadProcTree();
    void addTreeLevel(const QString& sql, QTreeWidgetItem* parent);
    void addPackageMembers();
    void on_cmbSchema_activated();
    void on_tvProc_itemClicked();
    void buildParamRecordset(const db::Recordset& source);
    void runStoredProcedure();
    void runFinished();
    void runFailed(const db::Error& error);
    // After the call ran and reading its cursors ended early: the rows read, and a box that
    // says what ended them and what became of the call's work (with the error, if one did).
    void keepWhatTheCallRead(const QString& text, const QString& error = {});
    void showExecuted();
    void endRun();
    void showResults(const std::vector<std::unique_ptr<db::Recordset>>& results);
    // Shows no run: no cursor rows, no "Value Out", an empty status bar.
    void clearLastRun();
    void clearChoice();
    void layoutSpHelper();

    QToolBar* Toolbar1;
    QAction* m_stopAction;
    QComboBox* cmbSchema;
    QTreeWidget* tvProc;
    QTableView* dgParam;
    QTabWidget* tbCursor;
    std::array<QTableView*, maxCursors> dgCur{};
    QStatusBar* sbr;
    QLabel* sbrPanel1;
    QLabel* sbrPanel2;

    QStandardItemModel* m_paramRs;
    std::array<widgets::RecordsetModel*, maxCursors> m_cursorModels{};
    // The last call: its query keeps the result sets the grids show until the next call.
    std::unique_ptr<db::AsyncQuery> m_query;
    // The result sets a stopped call had read, shown in its query's stead.
    std::vector<std::unique_ptr<db::Recordset>> m_resultsRead;
    std::shared_ptr<db::Command> m_runCommand;
    std::vector<int> m_rowOfParameter;
    QDateTime m_runStarted;
    std::unique_ptr<widgets::WaitCursor> m_runWait;
    QString m_chosenProcName;
    int m_inArgCount = 0;
    float m_splitRatio = 0.4F;
    bool m_isSplitting = false;
};
