// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"
#include "core/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

// The options dialog: four pages of settings chosen from a vertical menu. OK writes the
// startup-settings file and sets the settings; Cancel closes. The colour, font and folder
// buttons take effect at once. It takes part in the child-window protocol only to hand its
// opener's binding back.
class frmApplicationOptions : public ToolWindow {
    Q_OBJECT
public:
    enum class Page { Startup = 1, SqlEditor, SchemaBrowser, ConnectionSetup };

    explicit frmApplicationOptions(QWidget* parent = nullptr);

    // Shows page n and fills its controls from the settings; typed but unsaved entries of
    // that page are lost.
    void showPage(Page page);

protected:
    void loadWindow() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStartupPage();
    void buildSqlEditorPage();
    void buildSchemaBrowserPage();
    void buildConnectionPage();
    void fillFontCombo();
    void fillPage(Page page);
    // Copies the controls into a copy of the settings; false (after a message) when a number
    // box holds no number.
    bool saveOptionControls(StartupSettings& values);
    void pickColour(QLineEdit* box, QString StartupSettings::*setting);

    void on_lstOptionMenu_itemClicked();
    void on_cmdSqlBkgColor_clicked();
    void on_cmdSqlGridBkgColor_clicked();
    void on_cmdSchGridBkgColor_clicked();
    void on_cmdSchGridBkColor_clicked();
    void on_cmdSchListBkgColor_clicked();
    void on_cmdSchGridFontName_clicked();
    void on_cmdSchGridFontSize_clicked();
    void on_cmdUserDirectory_clicked();
    void on_cmdOK_clicked();
    void on_cmdCancel_clicked();

    QListWidget* lstOptionMenu = nullptr;
    QStackedWidget* stkPages = nullptr;

    // Startup
    QRadioButton* optSqlEditorWindow = nullptr;
    QRadioButton* optSchemaBrowserWindow = nullptr;
    QLineEdit* txtMaxRecords = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QCheckBox* chkDba = nullptr;
    QCheckBox* chkTipOfDay = nullptr;
    QLineEdit* txtUserDirectory = nullptr;
    QPushButton* cmdUserDirectory = nullptr;

    // SQL Editor
    QComboBox* cmbSqlFont = nullptr;
    QLineEdit* txtSqlFontSize = nullptr;
    QLineEdit* txtSqlBkgColor = nullptr;
    QPushButton* cmdSqlBkgColor = nullptr;
    QLineEdit* txtSqlGridBkgColor = nullptr;
    QPushButton* cmdSqlGridBkgColor = nullptr;
    QLineEdit* txtSqlBufferCount = nullptr;
    QCheckBox* chkBkgDml = nullptr;
    QLineEdit* txtSqlRecords = nullptr;

    // Schema Browser
    QLineEdit* txtSchGridBkgColor = nullptr;
    QPushButton* cmdSchGridBkgColor = nullptr;
    QLineEdit* txtSchGridBkColor = nullptr;
    QPushButton* cmdSchGridBkColor = nullptr;
    QLineEdit* txtSchListBkgColor = nullptr;
    QPushButton* cmdSchListBkgColor = nullptr;
    QLineEdit* txtSchGridFontName = nullptr;
    QPushButton* cmdSchGridFontName = nullptr;
    QLineEdit* txtSchGridFontSize = nullptr;
    QPushButton* cmdSchGridFontSize = nullptr;
    QLineEdit* txtLeftPaneWidth = nullptr;
    QRadioButton* optTabbedView = nullptr;
    QRadioButton* optTreeView = nullptr;

    // Connection Setup
    QRadioButton* optMsOleDb = nullptr;
    QRadioButton* optOraOleDb = nullptr;
    QRadioButton* optOdbc = nullptr;
    QCheckBox* chkSavePwd = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
