// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "createObject.h"
#include "ddl/RevEngScript.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class CodeEditor;
}

// Reverse engineering: the user picks a schema of the window's connection, checks object
// types and objects in a two-level tree, and generates one DDL script for everything
// checked, shown in the editor pane and then either opened in the captured-text viewer or
// saved to a file. The window's name is "frmRevEngDetail".
class frmrevEngDetail : public ToolWindow {
    Q_OBJECT
public:
    explicit frmrevEngDetail(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // Refills the schema combo from the user list; the tree stays. Errors reach the caller.
    void refreshScreen() override;

    // Toolbar buttons by their 1-based index: 1 generates, 3 closes the window.
    void ButtonClick(int index);

    // Rebuilds the tree for the combo's schema from the chosen object source; a failing
    // query leaves the type roots alone.
    void loadObjectTree();
    // Appends the pieces of every checked object under the root with this key.
    void generateDdlForType(const QString& typeKey, QString& ddl);

    // The last generated script.
    const QString& ddlText() const { return m_ddlText; }

protected:
    void loadWindow() override;

private:
    void buildControls();
    void on_cmbSchema_Click();
    void on_optSave_Click();
    void on_cmdFile_Click();
    void on_tvObjTree_NodeCheck(QTreeWidgetItem* item, int column);
    void generate(bool transforms);
    void appendChecked(const ddl::reveng::ScriptBuilder& builder, const QString& typeKey, QString& ddl) const;
    void showInViewer(const QString& script);
    void reportStop(const QString& text);
    ddl::reveng::Options options() const;

    QToolBar* Toolbar1 = nullptr;
    QGroupBox* frameOptions = nullptr;
    // Indexes as the options are numbered; there is no option 4.
    std::array<QCheckBox*, 6> chkOption{};
    QGroupBox* frameSaveDDL = nullptr;
    std::array<QRadioButton*, 2> optSave{};
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdFile = nullptr;
    QGroupBox* frmObjects = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbSchema = nullptr;
    std::array<QRadioButton*, 2> optObj{};
    QTreeWidget* tvObjTree = nullptr;
    platform::CodeEditor* bc1 = nullptr;

    createObject m_generator;
    QString m_ddlText;
    QPointer<QDialog> m_viewer;
};
