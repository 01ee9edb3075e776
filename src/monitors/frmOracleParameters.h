// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

#include <memory>

class QTabWidget;
class QToolBar;

// The server's initialisation and NLS parameters, each on its own page; Export to Excel
// writes the rows of the page shown as they were fetched.
class frmOracleParameters : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmOracleParameters(QWidget* parent = nullptr);
    ~frmOracleParameters() override;

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 2 Export to Excel, 4 Close.
    void ButtonClick(int index) override;

    static QString parameterSql();
    static QString nlsSql();

protected:
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();
    void displayParameters();
    void fillKept(widgets::ListView* list, const QString& view, const QString& sql, std::unique_ptr<db::Recordset>& kept);

    QToolBar* tbrOracleParam;
    QTabWidget* tbParam;
    widgets::ListView* lvDbParam;
    widgets::ListView* lvNlsParam;
    std::unique_ptr<db::Recordset> m_parameters;
    std::unique_ptr<db::Recordset> m_nlsParameters;
};
