// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"

#include <QPointer>

class QDialog;
class QGroupBox;
class QLabel;
class QSplitter;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace widgets {
class FlexGrid;
}

// The rollback segment manager: the segments v$rollstat reports, the sessions with a
// transaction in the clicked segment and the SQL they run; kills a session and opens the
// create dialog.
class frmRBSManager : public ToolWindow {
    Q_OBJECT
public:
    explicit frmRBSManager(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;

    // Toolbar buttons by their 1-based index: 1 Refresh, 2 Create Rollback Segment,
    // 3 Export to Excel, 5 Close.
    void ButtonClick(int index);

    // The share of the height given to the segment grid, and of the frame's width given to
    // the sessions grid; both held between 0.1 and 0.8.
    double verticalRatio() const { return m_verticalRatio; }
    double horizontalRatio() const { return m_horizontalRatio; }

    static QString segmentListSql();
    static QString segmentSessionsSql();
    static QString segmentSqlTextSql();

protected:
    void loadWindow() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void loadRollbackSegments();
    void segmentClicked(int row);
    void loadSegmentSessions(const QString& name);
    void loadSegmentSql(const QString& name);
    void killSelectedSession();
    void openCreateDialog();
    void applyRatios();
    void splitterMoved(QSplitter* splitter, double& ratio);

    QToolBar* tbrRBSManager;
    QLabel* Label1;
    widgets::FlexGrid* msfgRBSAll;
    QGroupBox* Frame1;
    QLabel* Label2;
    QToolButton* cmdKill;
    widgets::FlexGrid* msfgRBSSes;
    QLabel* Label3;
    QTextEdit* rtbRBSSql;
    QSplitter* m_verticalSplitter;
    QSplitter* m_horizontalSplitter;

    QString m_listSql;
    double m_verticalRatio = 0.5;
    double m_horizontalRatio = 0.5;
    QPointer<QDialog> m_createDialog;
};
