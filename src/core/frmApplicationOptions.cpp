// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/frmApplicationOptions.h"

#include "core/MainWindowServices.h"
#include "core/UserFiles.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Builds and runs the options dialog: four stacked pages chosen from a list, filled from
// Module1::settings and read back into it. showPage brings up a page, marks its list row and
// refills its controls from the settings. The colour and font buttons write to Module1::settings
// in memory at once, while the other setting controls are read when OK is pressed. OK gathers the
// pages into a copy, saves that copy and then replaces the shared settings with it. List rows,
// stack indices and Page values must stay in the same order, as each is computed from the other.
const QString changeSetting = QStringLiteral("Change Setting");

// Creates a child widget and gives it an object name. The parent goes last, as Qt's widget
// constructors take it: with a text this calls QPushButton(text, parent), without further
// arguments QLineEdit(parent).
template <typename T, typename... Args>
T* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Colours are kept as decimal numbers: red in the lowest byte, then green, then blue.
QColor colourFromNumber(const QString& text)
{
    // Text that is not a number reads as 0 and so gives black; bits above the lowest 24 are
    // ignored. Example: 33023 is 0x80FF, which gives red 255, green 128, blue 0.
    const qint64 number = text.trimmed().toLongLong();
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QString numberFromColour(const QColor& colour)
{
    // The reverse of colourFromNumber, without the alpha value: red 255, green 128, blue 0 gives
    // 255 + 128 * 256 = 33023.
    return QString::number(colour.red() + colour.green() * 256 + colour.blue() * 65536);
}

// A colour box shows its colour as background and holds no text.
QLineEdit* makeColourBox(QWidget* parent, const char* name)
{
    auto* box = named<QLineEdit>(parent, name);
    // Neither typing nor tabbing reaches the box, so its colour changes through setColourBox
    // alone.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void setColourBox(QLineEdit* box, const QString& number)
{
    // Changes one role in a copy of the palette, so the box keeps its other colours.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colourFromNumber(number));
    box->setPalette(palette);
}

QString colourBoxNumber(const QLineEdit* box)
{
    // The palette is where the box keeps its value until OK: a number from 0 to 16777215 put in by
    // setColourBox comes back unchanged.
    return numberFromColour(box->palette().color(QPalette::Base));
}

// Numbers as this program writes them, or as the user's locale writes them.
std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The C locale goes first, so "1.5" is one and a half even where the user's locale groups
    // thousands with a dot. "1234,56" fails here and is then read by a locale with a decimal
    // comma, such as German.
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    // "inf" and "nan" can be read as doubles, but no setting can use them, so they count as no
    // number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> parseWhole(const QString& text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    // Rounds to the nearest whole number, by default with halves going to the even one: 2.5 gives
    // 2, 3.5 gives 4.
    const double rounded = std::nearbyint(*number);
    // Must come before the cast, because converting a double outside the range of qint32 is
    // undefined.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

// `box` and `button` refer to the dialog's own pointers: the widgets made here are handed back
// through them, for the constructor to connect and the fill and save steps to use.
QGroupBox* colourFrame(QWidget* parent, const QString& title, QLineEdit*& box, const char* boxName,
                       QPushButton*& button, const char* buttonName)
{
    auto* frame = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("Current Setting"), frame));
    box = makeColourBox(frame, boxName);
    row->addWidget(box);
    button = named<QPushButton>(frame, buttonName, changeSetting);
    row->addWidget(button);
    return frame;
}

void enableMainToolbar()
{
    // Without a main window there is no toolbar to enable, and the call does nothing.
    if (MainWindowServices* main = Module1::mainWindow())
        main->enableToolbar();
}

} // namespace

frmApplicationOptions::frmApplicationOptions(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmApplicationOptions"));
    setWindowTitle(QStringLiteral("Set Application Options"));

    // The rows stand for the pages in stack order, from row 0 for Startup to row 3 for Connection
    // Setup. A new entry needs its page at the same place in the stack.
    lstOptionMenu = named<QListWidget>(this, "lstOptionMenu");
    lstOptionMenu->addItems({QStringLiteral("Startup"), QStringLiteral("SQL Editor"), QStringLiteral("Schema Browser"),
                             QStringLiteral("Connection Setup")});
    stkPages = named<QStackedWidget>(this, "stkPages");
    // Each of these functions appends its page to stkPages, so the order of the calls fixes the
    // index under which showPage finds it.
    buildStartupPage();
    buildSqlEditorPage();
    buildSchemaBrowserPage();
    buildConnectionPage();

    cmdOK = named<QPushButton>(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = named<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* pages = new QHBoxLayout;
    pages->addWidget(lstOptionMenu, 1);
    pages->addWidget(stkPages, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addLayout(buttons);

    // Both signals are needed: itemClicked also comes for the row that is already current,
    // currentRowChanged also for a move by keyboard. When one click raises both, the second call
    // fills the same page again from the same settings.
    connect(lstOptionMenu, &QListWidget::itemClicked, this, &frmApplicationOptions::on_lstOptionMenu_itemClicked);
    connect(lstOptionMenu, &QListWidget::currentRowChanged, this, &frmApplicationOptions::on_lstOptionMenu_itemClicked);
    // The build functions create these buttons, so the connections have to come after them.
    connect(cmdSqlBkgColor, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSqlBkgColor_clicked);
    connect(cmdSqlGridBkgColor, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSqlGridBkgColor_clicked);
    connect(cmdSchGridBkgColor, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSchGridBkgColor_clicked);
    connect(cmdSchGridBkColor, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSchGridBkColor_clicked);
    connect(cmdSchListBkgColor, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSchListBkgColor_clicked);
    connect(cmdSchGridFontName, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSchGridFontName_clicked);
    connect(cmdSchGridFontSize, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdSchGridFontSize_clicked);
    connect(cmdUserDirectory, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdUserDirectory_clicked);
    connect(cmdOK, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmApplicationOptions::on_cmdCancel_clicked);
}

void frmApplicationOptions::buildStartupPage()
{
    auto* page = named<QFrame>(stkPages, "fraStartup");
    auto* layout = new QVBoxLayout(page);

    auto* firstWindow = named<QGroupBox>(page, "fraFirstWindow", QStringLiteral("First window after login"));
    auto* firstWindowLayout = new QVBoxLayout(firstWindow);
    // Radio buttons with the same parent exclude each other. The group box as parent is what makes
    // these two one choice.
    optSqlEditorWindow = named<QRadioButton>(firstWindow, "optSqlEditorWindow", QStringLiteral("SQL Editor Window"));
    optSchemaBrowserWindow =
        named<QRadioButton>(firstWindow, "optSchemaBrowserWindow", QStringLiteral("Schema Browser Window"));
    firstWindowLayout->addWidget(optSqlEditorWindow);
    firstWindowLayout->addWidget(optSchemaBrowserWindow);
    layout->addWidget(firstWindow);

    auto* form = new QFormLayout;
    txtMaxRecords = named<QLineEdit>(page, "txtMaxRecords");
    form->addRow(QStringLiteral("Maximum number of records to be displayed or returned by a query"), txtMaxRecords);
    cmbLanguage = named<QComboBox>(page, "cmbLanguage");
    // Item data: the name as the settings file stores it ("Portugese", as older files have it).
    for (const char* name : {"English", "French", "German", "Spanish"})
        cmbLanguage->addItem(QLatin1String(name), QLatin1String(name));
    // The label and the stored name differ here. Filling and saving go by the item data, so the
    // label can change freely, but the data cannot without losing the match with existing files.
    cmbLanguage->addItem(QStringLiteral("Portuguese"), QStringLiteral("Portugese"));
    form->addRow(QStringLiteral("Select Application Language"), cmbLanguage);
    layout->addLayout(form);

    chkDba = named<QCheckBox>(page, "chkDba", QStringLiteral("Use DBA% views instead of ALL% views"));
    chkTipOfDay = named<QCheckBox>(page, "chkTipOfDay", QStringLiteral("Show tips at startup"));
    layout->addWidget(chkDba);
    layout->addWidget(chkTipOfDay);

    auto* directoryRow = new QHBoxLayout;
    txtUserDirectory = named<QLineEdit>(page, "txtUserDirectory");
    // Disabled, so the folder cannot be typed; it changes through the button beside it, which runs
    // changeUserDirectory.
    txtUserDirectory->setEnabled(false);
    cmdUserDirectory = named<QPushButton>(page, "cmdUserDirectory", QStringLiteral("..."));
    directoryRow->addWidget(new QLabel(QStringLiteral("Default User Directory"), page));
    directoryRow->addWidget(txtUserDirectory, 1);
    directoryRow->addWidget(cmdUserDirectory);
    layout->addLayout(directoryRow);
    layout->addStretch();
    stkPages->addWidget(page);
}

void frmApplicationOptions::buildSqlEditorPage()
{
    auto* page = named<QFrame>(stkPages, "fraSqlEditor");
    auto* form = new QFormLayout(page);

    cmbSqlFont = named<QComboBox>(page, "cmbSqlFont");
    // Editable, so that a stored font missing from the fixed list can still be shown, and one
    // typed by the user can be saved.
    cmbSqlFont->setEditable(true);
    form->addRow(QStringLiteral("Set Font Name"), cmbSqlFont);
    txtSqlFontSize = named<QLineEdit>(page, "txtSqlFontSize");
    form->addRow(QStringLiteral("Set Font Size"), txtSqlFontSize);

    // Does for a form row what colourFrame does for a framed one: it creates the widgets and sets
    // the dialog's pointers through the reference parameters. The pointers `page` and `form` are
    // captured by value.
    const auto colourRow = [page, form](const QString& label, QLineEdit*& box, const char* boxName,
                                        QPushButton*& button, const char* buttonName) {
        auto* row = new QHBoxLayout;
        box = makeColourBox(page, boxName);
        button = named<QPushButton>(page, buttonName, changeSetting);
        row->addWidget(box);
        row->addWidget(button);
        form->addRow(label, row);
    };
    colourRow(QStringLiteral("Set SQL Window Background Color"), txtSqlBkgColor, "txtSqlBkgColor", cmdSqlBkgColor,
              "cmdSqlBkgColor");
    colourRow(QStringLiteral("Set SQL Datagrid Background Color"), txtSqlGridBkgColor, "txtSqlGridBkgColor",
              cmdSqlGridBkgColor, "cmdSqlGridBkgColor");

    txtSqlBufferCount = named<QLineEdit>(page, "txtSqlBufferCount");
    form->addRow(QStringLiteral("Number of SQL Statements in Buffer"), txtSqlBufferCount);
    chkBkgDml = named<QCheckBox>(page, "chkBkgDml", QStringLiteral("Run DML in background (requires OO4O installation)"));
    form->addRow(chkBkgDml);
    txtSqlRecords = named<QLineEdit>(page, "txtSqlRecords");
    form->addRow(QStringLiteral("Incremental number of records returned by query"), txtSqlRecords);
    stkPages->addWidget(page);
}

void frmApplicationOptions::buildSchemaBrowserPage()
{
    auto* page = named<QFrame>(stkPages, "fraSchemaBrowser");
    auto* pageLayout = new QVBoxLayout(page);
    auto* settingsFrame = named<QGroupBox>(page, "fraSchemaBrowserSettings", QStringLiteral("Schema Broswer Settings"));
    auto* layout = new QVBoxLayout(settingsFrame);
    pageLayout->addWidget(settingsFrame);

    // This frame and the next differ by one letter in their names, "Bkg" and "Bk", and belong to
    // two separate settings, schgridbkgcolor and schgridbkcolor. The compiler will not notice a
    // mix-up, since the types are the same.
    layout->addWidget(colourFrame(settingsFrame, QStringLiteral("Set Grid Background Color"), txtSchGridBkgColor,
                                  "txtSchGridBkgColor", cmdSchGridBkgColor, "cmdSchGridBkgColor"));
    layout->addWidget(colourFrame(settingsFrame, QStringLiteral("Set Grid Back Color"), txtSchGridBkColor,
                                  "txtSchGridBkColor", cmdSchGridBkColor, "cmdSchGridBkColor"));
    layout->addWidget(colourFrame(settingsFrame, QStringLiteral("Set Object List Background Color"),
                                  txtSchListBkgColor, "txtSchListBkgColor", cmdSchListBkgColor, "cmdSchListBkgColor"));

    auto* fontFrame = new QGroupBox(QStringLiteral("Set Grid Font"), settingsFrame);
    auto* fontForm = new QFormLayout(fontFrame);
    // Unlike the colour boxes, these boxes can be typed in. OK reads their text, whether it was
    // typed or put there by the font buttons.
    const auto fontRow = [fontFrame, fontForm](const QString& label, QLineEdit*& box, const char* boxName,
                                               QPushButton*& button, const char* buttonName) {
        auto* row = new QHBoxLayout;
        box = named<QLineEdit>(fontFrame, boxName);
        button = named<QPushButton>(fontFrame, buttonName, changeSetting);
        row->addWidget(box);
        row->addWidget(button);
        fontForm->addRow(label, row);
    };
    fontRow(QStringLiteral("Current Font Name Setting"), txtSchGridFontName, "txtSchGridFontName", cmdSchGridFontName,
            "cmdSchGridFontName");
    fontRow(QStringLiteral("Current Font Size Setting"), txtSchGridFontSize, "txtSchGridFontSize", cmdSchGridFontSize,
            "cmdSchGridFontSize");
    layout->addWidget(fontFrame);

    auto* widthRow = new QHBoxLayout;
    txtLeftPaneWidth = named<QLineEdit>(settingsFrame, "txtLeftPaneWidth");
    widthRow->addWidget(new QLabel(QStringLiteral("Set Size of Left  Pane that Displays Objects"), settingsFrame));
    widthRow->addWidget(txtLeftPaneWidth);
    widthRow->addWidget(new QLabel(QStringLiteral("inch"), settingsFrame));
    layout->addLayout(widthRow);

    auto* viewFrame = named<QGroupBox>(settingsFrame, "fraSchemaObjectView", QStringLiteral("Schema Object View"));
    auto* viewLayout = new QHBoxLayout(viewFrame);
    // The shared parent viewFrame makes these two exclusive, apart from any other radio buttons in
    // the dialog.
    optTabbedView = named<QRadioButton>(viewFrame, "optTabbedView", QStringLiteral("Tabbed View"));
    optTreeView = named<QRadioButton>(viewFrame, "optTreeView", QStringLiteral("Tree View"));
    viewLayout->addWidget(optTabbedView);
    viewLayout->addWidget(optTreeView);
    layout->addWidget(viewFrame);
    pageLayout->addStretch();
    stkPages->addWidget(page);
}

void frmApplicationOptions::buildConnectionPage()
{
    auto* page = named<QFrame>(stkPages, "fraConnection");
    auto* layout = new QVBoxLayout(page);
    auto* driverFrame =
        named<QGroupBox>(page, "fraConnectionDriver", QStringLiteral("Set Preferred Connection Driver"));
    auto* driverLayout = new QVBoxLayout(driverFrame);
    // The three buttons form one exclusive choice through driverFrame. Each stands for a short
    // name in connectpref that fillPage and saveOptionControls both spell out, so a new driver
    // needs a branch in each.
    optMsOleDb = named<QRadioButton>(driverFrame, "optMsOleDb", QStringLiteral("Microsft OleDb for Oracle"));
    optOraOleDb = named<QRadioButton>(driverFrame, "optOraOleDb", QStringLiteral("Oracle OleDb for Oracle"));
    optOdbc = named<QRadioButton>(driverFrame, "optOdbc", QStringLiteral("ODBC Driver"));
    driverLayout->addWidget(optMsOleDb);
    driverLayout->addWidget(optOraOleDb);
    driverLayout->addWidget(optOdbc);
    layout->addWidget(driverFrame);
    chkSavePwd = named<QCheckBox>(page, "chkSavePwd", QStringLiteral("Automatically save password"));
    layout->addWidget(chkSavePwd);
    layout->addStretch();
    stkPages->addWidget(page);
}

void frmApplicationOptions::fillFontCombo()
{
    // Clearing first avoids duplicate entries when the list is filled again, but it also empties
    // the edit field.
    cmbSqlFont->clear();
    cmbSqlFont->addItems({QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Book Antiqua"),
                          QStringLiteral("Courier"), QStringLiteral("Courier New"), QStringLiteral("Georgia"),
                          QStringLiteral("MS Sans Serif"), QStringLiteral("Times Roman"),
                          QStringLiteral("New Times Roman"), QStringLiteral("Verdana")});
}

void frmApplicationOptions::loadWindow()
{
    // Has to run before the pages are filled: showPage puts the stored font into the combo's edit
    // field, and clearing the combo afterwards would lose it.
    fillFontCombo();
    // Every page is filled once; the Startup page is the one left showing.
    for (Page page : {Page::SqlEditor, Page::SchemaBrowser, Page::ConnectionSetup, Page::Startup})
        showPage(page);
}

void frmApplicationOptions::showEvent(QShowEvent* event)
{
    // Opened without a tool window, the dialog gets no Tag; it loads when first shown.
    ensureLoaded();
    ToolWindow::showEvent(event);
}

void frmApplicationOptions::closeEvent(QCloseEvent* event)
{
    // The base class goes first, as it may refuse the close. The event's state afterwards tells
    // whether the dialog really closes; after a refusal it stays open and the toolbar is left
    // alone.
    ToolWindow::closeEvent(event);
    // Whichever way the dialog closes, the main toolbar must not stay disabled.
    if (event->isAccepted())
        enableMainToolbar();
}

void frmApplicationOptions::showPage(Page page)
{
    // Page values count from 1, stack indices and list rows from 0: Page(2) is index 1, the SQL
    // Editor page.
    const int index = int(page) - 1;
    stkPages->setCurrentIndex(index);
    {
        // Changing the row emits currentRowChanged, whose slot would call showPage again. The
        // blocker prevents that second pass and ends with these braces, so later clicks are heard.
        const QSignalBlocker blocker(lstOptionMenu);
        lstOptionMenu->setCurrentRow(index);
    }
    // Runs at each showing, so the controls match the settings as they are now, including a colour
    // or font picked by button in the meantime.
    fillPage(page);
}

void frmApplicationOptions::fillPage(Page page)
{
    const StartupSettings& s = Module1::settings;
    // The number 1 ticks the box. Any other, such as 0 or -1, clears it, and OK then stores 0.
    const auto tick = [](QCheckBox* box, qint32 value) { box->setChecked(value == 1); };
    switch (page) {
    case Page::Startup:
        // A stored name that matches neither branch checks no button. With none checked,
        // saveOptionControls leaves the stored name as it is, so an unknown value survives OK.
        if (s.firstwindow == QLatin1String("quillet"))
            optSqlEditorWindow->setChecked(true);
        else if (s.firstwindow == QLatin1String("schemawindow"))
            optSchemaBrowserWindow->setChecked(true);
        txtMaxRecords->setText(QString::number(s.maxnorecords));
        // A language the list lacks is offered too, so OK keeps it.
        if (cmbLanguage->findData(s.language, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            cmbLanguage->addItem(s.language, s.language);
        // Looked up again, because a language added just above has a row only now.
        cmbLanguage->setCurrentIndex(
            cmbLanguage->findData(s.language, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
        tick(chkDba, s.dba);
        tick(chkTipOfDay, s.tipofday);
        txtUserDirectory->setText(Module1::userDirectory);
        break;
    case Page::SqlEditor:
        // Sets the text rather than an index, so the font need not be in the list.
        cmbSqlFont->setEditText(s.sqlfont);
        txtSqlFontSize->setText(QString::number(s.sqlfontsize));
        txtSqlBufferCount->setText(QString::number(s.sqlbuffercnt));
        txtSqlRecords->setText(QString::number(s.sqlrecords));
        setColourBox(txtSqlBkgColor, s.sqlbkgclr);
        setColourBox(txtSqlGridBkgColor, s.sqldgbkgcolor);
        tick(chkBkgDml, s.bkgDML);
        break;
    case Page::SchemaBrowser:
        setColourBox(txtSchGridBkgColor, s.schgridbkgcolor);
        setColourBox(txtSchGridBkColor, s.schgridbkcolor);
        setColourBox(txtSchListBkgColor, s.schlvboxbkgcolor);
        txtSchGridFontName->setText(s.schgridfontname);
        txtSchGridFontSize->setText(QString::number(s.schgridfontsize));
        // A float is good for about seven significant digits; more would show its rounding error.
        // 2.1 is held as 2.0999999046 and shows as "2.1" here.
        txtLeftPaneWidth->setText(QString::number(double(s.lefttbwidth), 'g', 7));
        // 0 stands for the tabbed view and 1 for the tree. Any other number checks neither button,
        // and saving then keeps the number.
        if (s.tv == 0)
            optTabbedView->setChecked(true);
        else if (s.tv == 1)
            optTreeView->setChecked(true);
        break;
    case Page::ConnectionSetup:
        // As with the first window, a driver name unknown here checks nothing and is kept on
        // saving as long as the user picks none.
        if (s.connectpref == QLatin1String("moledb"))
            optMsOleDb->setChecked(true);
        else if (s.connectpref == QLatin1String("ooledb"))
            optOraOleDb->setChecked(true);
        else if (s.connectpref == QLatin1String("odbc"))
            optOdbc->setChecked(true);
        tick(chkSavePwd, s.savePwd);
        break;
    }
}

// Reads the controls of all pages into `values` and returns false at the first box it refuses. By
// then some members may already have changed, so the caller passes a copy. Pages the user never
// opened are read too, which is why loadWindow fills each one first: an empty number box would be
// refused. Settings without a control keep the value the caller passed in.
bool frmApplicationOptions::saveOptionControls(StartupSettings& values)
{
    // Ties a number box to its setting through a pointer to member, so one loop can read them all.
    // The page and label are there for the refusal: where to find the box and what to call it.
    struct WholeBox {
        QLineEdit* box;
        qint32 StartupSettings::*setting;
        Page page;
        const char* label;
    };
    const WholeBox wholeBoxes[] = {
        {txtMaxRecords, &StartupSettings::maxnorecords, Page::Startup,
         "Maximum number of records to be displayed or returned by a query"},
        {txtSqlFontSize, &StartupSettings::sqlfontsize, Page::SqlEditor, "Set Font Size"},
        {txtSqlBufferCount, &StartupSettings::sqlbuffercnt, Page::SqlEditor, "Number of SQL Statements in Buffer"},
        {txtSqlRecords, &StartupSettings::sqlrecords, Page::SqlEditor,
         "Incremental number of records returned by query"},
        {txtSchGridFontSize, &StartupSettings::schgridfontsize, Page::SchemaBrowser, "Current Font Size Setting"},
    };
    // Brings the refused box into view, tells the user and gives false for the caller to return.
    // It switches the page itself instead of calling showPage, because showPage would refill the
    // page and overwrite the text the user has to correct.
    const auto refuse = [this](QLineEdit* box, Page page, const QString& message) {
        stkPages->setCurrentIndex(int(page) - 1);
        {
            // Without the blocker the row change would reach showPage through the list's slot, and
            // the refused text would be lost after all.
            const QSignalBlocker blocker(lstOptionMenu);
            lstOptionMenu->setCurrentRow(int(page) - 1);
        }
        box->setFocus();
        platform::ui::msgBox(this, message);
        return false;
    };
    const auto notANumber = [](QLineEdit* box, const char* label) {
        // The two-argument form of arg() fills both places in one pass, so a "%2" typed into the
        // box is shown as it stands and not taken for a place marker.
        return QStringLiteral("\"%1\" is not a number: %2").arg(box->text(), QLatin1String(label));
    };
    for (const WholeBox& field : wholeBoxes) {
        // A blank box counts as no number and is refused. A fraction is rounded, not refused:
        // "12.6" is stored as 13.
        const auto number = parseWhole(field.box->text());
        if (!number)
            return refuse(field.box, field.page, notANumber(field.box, field.label));
        values.*field.setting = *number;
    }
    // Tests the rounded number, so "0.4", which became 0 in the loop, is refused as well.
    if (values.maxnorecords < 1) {
        return refuse(txtMaxRecords, Page::Startup,
                      QStringLiteral("The maximum number of records must be at least 1."));
    }
    // The width is the one number with a fraction, so it is read apart from the loop. The limit
    // keeps values a float cannot hold, of either sign, away from the cast below, where the
    // conversion would be undefined.
    const auto width = parseNumber(txtLeftPaneWidth->text());
    if (!width || std::abs(*width) > double(std::numeric_limits<float>::max()))
        return refuse(txtLeftPaneWidth, Page::SchemaBrowser,
                      notANumber(txtLeftPaneWidth, "Set Size of Left  Pane that Displays Objects"));
    values.lefttbwidth = static_cast<float>(*width);

    // These names have to match the ones fillPage compares with, or the choice would not be shown
    // again. With neither button checked, the name already in `values` stays.
    if (optSqlEditorWindow->isChecked())
        values.firstwindow = QStringLiteral("quillet");
    else if (optSchemaBrowserWindow->isChecked())
        values.firstwindow = QStringLiteral("schemawindow");
    // Takes the item data, not the visible label: "Portuguese" on screen is stored as "Portugese".
    values.language = cmbLanguage->currentData().toString();
    values.dba = chkDba->isChecked() ? 1 : 0;
    values.tipofday = chkTipOfDay->isChecked() ? 1 : 0;
    if (optMsOleDb->isChecked())
        values.connectpref = QStringLiteral("moledb");
    else if (optOraOleDb->isChecked())
        values.connectpref = QStringLiteral("ooledb");
    else if (optOdbc->isChecked())
        values.connectpref = QStringLiteral("odbc");
    values.savePwd = chkSavePwd->isChecked() ? 1 : 0;
    // Gives the text of the edit field, which may be a font that is not in the list.
    values.sqlfont = cmbSqlFont->currentText();
    // The colours come back from the boxes in the form numberFromColour writes. A stored text that
    // was not a number was shown as black and is now saved as "0".
    values.sqlbkgclr = colourBoxNumber(txtSqlBkgColor);
    values.sqldgbkgcolor = colourBoxNumber(txtSqlGridBkgColor);
    values.bkgDML = chkBkgDml->isChecked() ? 1 : 0;
    values.schgridbkgcolor = colourBoxNumber(txtSchGridBkgColor);
    values.schgridbkcolor = colourBoxNumber(txtSchGridBkColor);
    values.schlvboxbkgcolor = colourBoxNumber(txtSchListBkgColor);
    values.schgridfontname = txtSchGridFontName->text();
    if (optTabbedView->isChecked())
        values.tv = 0;
    else if (optTreeView->isChecked())
        values.tv = 1;
    return true;
}

// Lets the user pick a colour and puts it into both the box and the shared setting that `setting`
// points to. The setting has to change here, because the next showPage fills the box from it and
// would bring the old colour back. The file is left to on_cmdOK_clicked.
void frmApplicationOptions::pickColour(QLineEdit* box, QString StartupSettings::*setting)
{
    const auto chosen = platform::ui::getColor(this, box->palette().color(QPalette::Base));
    // Cancelled: the box and the setting keep their colour.
    if (!chosen || !chosen->isValid())
        return;
    const QString number = numberFromColour(*chosen);
    setColourBox(box, number);
    Module1::settings.*setting = number;
}

void frmApplicationOptions::on_lstOptionMenu_itemClicked()
{
    // The row is -1 while the list has no current item, which stands for no page.
    const int row = lstOptionMenu->currentRow();
    if (row >= 0)
        showPage(Page(row + 1));
}

void frmApplicationOptions::on_cmdSqlBkgColor_clicked()
{
    pickColour(txtSqlBkgColor, &StartupSettings::sqlbkgclr);
}

void frmApplicationOptions::on_cmdSqlGridBkgColor_clicked()
{
    pickColour(txtSqlGridBkgColor, &StartupSettings::sqldgbkgcolor);
}

void frmApplicationOptions::on_cmdSchGridBkgColor_clicked()
{
    pickColour(txtSchGridBkgColor, &StartupSettings::schgridbkgcolor);
}

void frmApplicationOptions::on_cmdSchGridBkColor_clicked()
{
    pickColour(txtSchGridBkColor, &StartupSettings::schgridbkcolor);
}

void frmApplicationOptions::on_cmdSchListBkgColor_clicked()
{
    pickColour(txtSchListBkgColor, &StartupSettings::schlvboxbkgcolor);
}

void frmApplicationOptions::on_cmdSchGridFontName_clicked()
{
    const StartupSettings& s = Module1::settings;
    // The font dialog opens with the stored family and size, not with text typed into the boxes
    // since.
    const auto chosen = platform::ui::getFont(this, QFont(s.schgridfontname, s.schgridfontsize));
    if (!chosen)
        return;
    // Just the family is used; a size picked in the same dialog is ignored, as the other font
    // button sets it.
    txtSchGridFontName->setText(chosen->family());
    Module1::settings.schgridfontname = chosen->family();
}

void frmApplicationOptions::on_cmdSchGridFontSize_clicked()
{
    const StartupSettings& s = Module1::settings;
    const auto chosen = platform::ui::getFont(this, QFont(s.schgridfontname, s.schgridfontsize));
    // Qt reports a point size of -1 for a font measured in pixels. Such a choice has no size to
    // store here and changes nothing.
    if (!chosen || chosen->pointSizeF() <= 0)
        return;
    // The setting holds whole points, with halves going to the even number: 10.5 becomes 10, 11.5
    // becomes 12.
    const auto size = static_cast<qint32>(std::nearbyint(chosen->pointSizeF()));
    txtSchGridFontSize->setText(QString::number(size));
    Module1::settings.schgridfontsize = size;
}

void frmApplicationOptions::on_cmdUserDirectory_clicked()
{
    const auto chosen = platform::ui::getExistingDirectory(this, QStringLiteral("Select a Folder"));
    // A cancelled dialog or a blank path leaves the folder as it is.
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    txtUserDirectory->setText(*chosen);
    try {
        Module1::changeUserDirectory(*chosen);
    } catch (const std::exception& e) {
        platform::ui::msgBox(this, QString::fromStdString(e.what()));
    }
    // Shows the folder that is in force after the attempt, whether the change went through or
    // threw, in place of the one the user picked.
    txtUserDirectory->setText(Module1::userDirectory);
}

void frmApplicationOptions::on_cmdOK_clicked()
{
    // Works on a copy, so a refused box or a failed save leaves the shared settings untouched.
    // Starting from the current settings also carries over those that have no control in this
    // dialog.
    StartupSettings values = Module1::settings;
    if (!saveOptionControls(values))
        return;
    // The settings change only once the file holds them, so the two never disagree.
    try {
        Module1::saveStartupSettings(values);
    } catch (const std::exception& e) {
        platform::ui::msgBox(this, QString::fromStdString(e.what()));
        // Leaves the dialog open with its entries, so the user can press OK again or cancel.
        return;
    }
    Module1::settings = values;
    // rowLimit is a variable of its own beside the settings, so it has to be set along with
    // maxnorecords. saveOptionControls has made sure that it is at least 1.
    Module1::rowLimit = values.maxnorecords;
    // Closing goes through closeEvent, which enables the main toolbar again; hiding the dialog
    // would skip that.
    close();
}

void frmApplicationOptions::on_cmdCancel_clicked()
{
    // Reads no control, so text still standing in the boxes is dropped. It takes the same way
    // through closeEvent as OK does.
    close();
}
