// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolBar;

namespace platform {
class CodeEditor;
}

// Drives the server's SQL Access Advisor: five pages each prepare and run one kind of advisor
// task (one statement, the SQL cache, a schema's statements, a workload table, a materialized
// view definition); the sixth lists a schema's tasks. A run's recommendations script shows
// under the pages. Every name and SQL text reaches the server as a bind.
class frmSQLAccessAdvisor : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmSQLAccessAdvisor(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // The version notice, then the schema list, the user's schema and its tasks.
    void refreshScreen() override;
    // Buttons: 1 Execute (the run of the page shown), 3 Close.
    void ButtonClick(int index) override;

    // One statement of a run. A counted step runs `dropSql` only when its count is above 0.
    struct Step {
        enum class Kind { Statement, DropIfCounted, Script };
        Kind kind = Kind::Statement;
        QString sql;
        Module1::BindValues binds;
        QString dropSql;
        Module1::BindValues dropBinds;
        bool ignoreFailure = false;
    };
    // A page's inputs, checked in order before anything runs, and the run's steps.
    struct Run {
        QString title;
        QList<std::pair<QString, QString>> inputs; // text, message when it is empty
        QList<Step> steps;
    };
    // The run of page 0 to 4 from its inputs as typed.
    Run runFor(int page) const;

    static QString scriptSql(bool ofOwner);
    static const QString versionNotice;

protected:
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();
    QWidget* buildPage(const char* frameName, const QList<std::pair<const char*, QLineEdit**>>& boxes,
                       platform::CodeEditor** pane = nullptr, const char* paneName = nullptr,
                       const QString& paneLabel = {});
    void execute();
    void runSteps(std::shared_ptr<const QList<Step>> steps, qsizetype index);
    void loadSchemaList();
    void loadTaskList();
    void showTaskScript(const QString& task, const QString& owner);
    void on_cmbSchema_activated();
    void on_cmbTaskName_activated();

    QToolBar* Toolbar1;
    QAction* m_execute;
    monitors::BoundedSplitter* m_split;
    QTabWidget* tbSQLAccess;
    QLineEdit* txtTaskNameQuickTune;
    platform::CodeEditor* txtQuickTuneSQL;
    QLineEdit* txtTaskNameCachedSQL;
    QLineEdit* txtWkldNameCachedSQL;
    QLineEdit* txtSchemaTaskName;
    QLineEdit* txtSchemaWkldName;
    QLineEdit* txtSchemaName;
    QLineEdit* txtTableTaskName;
    QLineEdit* txtTableWkldName;
    QLineEdit* txtTableSchemaName;
    QLineEdit* txtTableTableName;
    QLineEdit* txtTuneMVTaskName;
    platform::CodeEditor* txtTuneMV;
    QComboBox* cmbSchema;
    QComboBox* cmbTaskName;
    QGroupBox* frameAdvisor;
    platform::CodeEditor* txtRec;
};
