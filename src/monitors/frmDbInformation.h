// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

// A census of the instance from the DBA_ views: users by authentication, status, tablespace,
// profile, consumer group and privileges, object totals, and tables by kind, indexes,
// constraints, statistics and column counts. A "..." button lists the rows behind its count.
// The connection switch leaves this window on the connection it was opened with.
class frmDbInformation : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmDbInformation(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // Reruns every count of the tab shown.
    void refreshScreen() override;
    // Buttons: 1 Refresh, 3 Exit.
    void ButtonClick(int index) override;

    // One count box: its label, count statement and the drill-down of its button (empty: none).
    struct Count {
        int box;
        int button; // -1: no button
        const char* label;
        QString countSql;
        QString drillSql;
    };
    static const QList<Count>& overviewCounts();
    static const QList<Count>& tableCounts();
    static QString tableCountSql();
    static QString columnCountSql();
    static QString objectsPerSchemaSql();

protected:
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();
    void buildCountPage(const QList<Count>& counts, const char* boxPrefix, const char* buttonPrefix,
                        QList<QLineEdit*>& boxes, widgets::ListView* list);
    void popOverview();
    void popTable();
    void drillDown(widgets::ListView* list, const QString& label, const QString& sql);

    QToolBar* tbr;
    QTabWidget* tbAll;
    QGroupBox* frameOverview;
    QGroupBox* Frame1;
    widgets::ListView* lvOverview;
    widgets::ListView* lvTableDetails;
    QList<QLineEdit*> txtOverview;
    QList<QLineEdit*> txtTable;
};
