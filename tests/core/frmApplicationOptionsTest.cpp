// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilesFixture.h"

#include "core/MainWindowServices.h"
#include "core/frmApplicationOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Drives the options dialog through its real controls and compares the boxes, the values in
// Module1 and the bytes of the startup settings file. The main window here ignores its calls
// except enableToolbar, which it counts, so a test can tell whether the dialog has reported back
// on closing. Each test starts from a dialog opened on a file whose row limit is 250. OK checks
// the input, backs up and writes the file and sets the settings; Cancel leaves the file alone; the
// colour, font and directory buttons act at once.
class CountingMainWindow : public MainWindowServices {
public:
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override { ++toolbarEnabled; }

    int toolbarEnabled = 0;
};

// Opens one dialog per test over a freshly written settings file; a test finds controls by object
// name and need not delete the dialog, even when a button has already closed it.
class OptionsDialog : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        Module1::setMainWindow(&mainWindow);
        write(Module1::startupSettingsFile(), "name,value\nmaxnorecords,250\n");
        // Only one setting is given; normalizing comes before the load and before originalFile is
        // read, so later comparisons are against the normalized bytes, not this short text.
        Module1::normalizeStartupSettings();
        Module1::loadStartupSettings();
        // The row limit in force is a separate variable from the stored setting, so it is set by
        // hand to start equal.
        Module1::rowLimit = Module1::settings.maxnorecords;
        originalFile = read(Module1::startupSettingsFile());
        dialog = new frmApplicationOptions;
        dialog->show();
    }

    void TearDown() override
    {
        // The QPointer is null once the dialog has deleted itself, and deleting null does nothing.
        delete dialog.data();
        Module1::setMainWindow(nullptr);
        FilesFixture::TearDown();
    }

    template <typename T>
    T* control(const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* button) const { control<QPushButton>(button)->click(); }

    QString currentPage() const { return control<QStackedWidget>("stkPages")->currentWidget()->objectName(); }

    bool closed()
    {
        // Without a running event loop a deleteLater stays pending, so the deferred deletes are
        // delivered here; the QPointer turns null if the dialog was among them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    QColor boxColour(const char* box) const { return control<QLineEdit>(box)->palette().color(QPalette::Base); }

    CountingMainWindow mainWindow;
    QPointer<frmApplicationOptions> dialog;
    QByteArray originalFile;
};

TEST_F(OptionsDialog, OpensOnStartupWithEveryPageFilled)
{
    EXPECT_EQ(dialog->windowTitle(), "Set Application Options");
    EXPECT_EQ(currentPage(), "fraStartup");
    EXPECT_EQ(control<QLineEdit>("txtMaxRecords")->text(), "250");
    // From here on the values were not in the text written by SetUp, so they are defaults.
    EXPECT_TRUE(control<QRadioButton>("optSchemaBrowserWindow")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbLanguage")->currentText(), "English");
    EXPECT_EQ(control<QLineEdit>("txtUserDirectory")->text(), Module1::userDirectory);
    EXPECT_EQ(control<QComboBox>("cmbSqlFont")->currentText(), "Book Antiqua");
    EXPECT_EQ(control<QComboBox>("cmbSqlFont")->count(), 10);
    EXPECT_EQ(control<QLineEdit>("txtSqlRecords")->text(), "100");
    EXPECT_EQ(boxColour("txtSqlBkgColor"), QColor(Qt::white));
    EXPECT_EQ(control<QLineEdit>("txtSchGridFontName")->text(), "Arial");
    EXPECT_EQ(control<QLineEdit>("txtLeftPaneWidth")->text(), "8");
    EXPECT_TRUE(control<QRadioButton>("optTabbedView")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optOraOleDb")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkSavePwd")->isChecked());
}

TEST_F(OptionsDialog, ShowingAPageAgainRestoresTheStoredValues)
{
    auto* menu = control<QListWidget>("lstOptionMenu");
    // Typed but not confirmed: coming back to the page reads the setting again, so 999 gives way
    // to 250.
    control<QLineEdit>("txtMaxRecords")->setText("999");
    menu->setCurrentRow(2);
    EXPECT_EQ(currentPage(), "fraSchemaBrowser");
    menu->setCurrentRow(0);
    EXPECT_EQ(currentPage(), "fraStartup");
    EXPECT_EQ(control<QLineEdit>("txtMaxRecords")->text(), "250");
}

TEST_F(OptionsDialog, OkWritesTheFileAndSetsTheSettings)
{
    // The changes are spread over several pages, since OK has to store the pages that are not
    // showing too.
    control<QLineEdit>("txtMaxRecords")->setText("500");
    control<QRadioButton>("optSqlEditorWindow")->setChecked(true);
    control<QComboBox>("cmbLanguage")->setCurrentText("German");
    control<QCheckBox>("chkDba")->setChecked(true);
    control<QComboBox>("cmbSqlFont")->setEditText("Fira Code");
    control<QLineEdit>("txtSqlRecords")->setText("50.5");
    // The width is kept as a fraction, unlike the record count above: 0.35 reaches the file
    // unrounded.
    control<QLineEdit>("txtLeftPaneWidth")->setText("0.35");
    control<QRadioButton>("optTreeView")->setChecked(true);
    control<QRadioButton>("optOdbc")->setChecked(true);
    control<QCheckBox>("chkSavePwd")->setChecked(false);

    click("cmdOK");

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_TRUE(closed());
    EXPECT_EQ(mainWindow.toolbarEnabled, 1);
    EXPECT_EQ(Module1::settings.maxnorecords, 500);
    EXPECT_EQ(Module1::rowLimit, 500);
    EXPECT_EQ(Module1::settings.firstwindow, "quillet");
    EXPECT_EQ(Module1::settings.sqlrecords, 50);   // rounded, half to even
    // The backup must hold the bytes from before the write, so it has to be made first.
    EXPECT_EQ(read(Module1::startupSettingsFile() + ".old"), originalFile);
    // The whole file is compared, which fixes the row order and shows that untouched settings,
    // such as sqlfontsize, are written along with the changed ones.
    EXPECT_EQ(read(Module1::startupSettingsFile()), "name,value\n"
                                                    "maxnorecords,500\n"
                                                    "firstwindow,quillet\n"
                                                    "sqlfont,Fira Code\n"
                                                    "sqlfontsize,10\n"
                                                    "sqlbkgclr,16777215\n"
                                                    "sqldgbkgcolor,16777215\n"
                                                    "connectpref,odbc\n"
                                                    "schgridbkgcolor,16777215\n"
                                                    "schgridbkcolor,16777215\n"
                                                    "schlvboxbkgcolor,16777215\n"
                                                    "schgridfontname,Arial\n"
                                                    "schgridfontsize,8\n"
                                                    "language,German\n"
                                                    "dba,1\n"
                                                    "lefttbwidth,0.35\n"
                                                    "sqlbuffercnt,40\n"
                                                    "savePwd,0\n"
                                                    "tipofday,0\n"
                                                    "bkgDML,0\n"
                                                    "tv,1\n"
                                                    "sqlrecords,50\n");
}

TEST_F(OptionsDialog, CancelChangesNothing)
{
    control<QLineEdit>("txtMaxRecords")->setText("500");
    click("cmdCancel");

    EXPECT_TRUE(closed());
    // Cancel too enables the toolbar again, as the dialog closes either way.
    EXPECT_EQ(mainWindow.toolbarEnabled, 1);
    EXPECT_EQ(Module1::settings.maxnorecords, 250);
    EXPECT_EQ(Module1::rowLimit, 250);
    EXPECT_EQ(read(Module1::startupSettingsFile()), originalFile);
    EXPECT_FALSE(QFile::exists(Module1::startupSettingsFile() + ".old"));
}

TEST_F(OptionsDialog, NonNumericBoxKeepsTheDialogOpenAndChangesNothing)
{
    control<QLineEdit>("txtMaxRecords")->setText("500");
    // One good and one bad box: the 500 must not be taken over either, so the boxes have to be
    // checked before a setting changes.
    control<QLineEdit>("txtSqlBufferCount")->setText("forty");

    click("cmdOK");

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("forty"));
    EXPECT_FALSE(closed());
    // The dialog opened on fraStartup; it turns to the page that holds the bad box.
    EXPECT_EQ(currentPage(), "fraSqlEditor");
    EXPECT_EQ(mainWindow.toolbarEnabled, 0);
    EXPECT_EQ(Module1::settings.maxnorecords, 250);
    EXPECT_EQ(read(Module1::startupSettingsFile()), originalFile);
}

TEST_F(OptionsDialog, RowLimitBelowOneIsRefused)
{
    for (const char* limit : {"0", "-3"}) {
        ui.clear();
        control<QLineEdit>("txtMaxRecords")->setText(limit);
        click("cmdOK");

        ASSERT_EQ(ui.messages().size(), 1) << limit;
        EXPECT_TRUE(ui.messages().first().contains("at least 1"));
        EXPECT_FALSE(closed());
        EXPECT_EQ(Module1::rowLimit, 250);
        EXPECT_EQ(read(Module1::startupSettingsFile()), originalFile);
    }
}

TEST_F(OptionsDialog, PortugueseCanBeChosenAndIsStoredAsTheMenusName)
{
    auto* languages = control<QComboBox>("cmbLanguage");
    const int portuguese = languages->findText("Portuguese");
    ASSERT_GE(portuguese, 0);
    languages->setCurrentIndex(portuguese);
    click("cmdOK");

    // The list shows Portuguese, but the setting and the file use the spelling Portugese, so the
    // text shown cannot be stored as it is.
    EXPECT_EQ(Module1::settings.language, "Portugese");
    EXPECT_TRUE(read(Module1::startupSettingsFile()).contains("\nlanguage,Portugese\n"));
}

TEST_F(OptionsDialog, ColourAndFontButtonsTakeEffectAtOnceAndCancellingKeepsTheOldValue)
{
    ui.answerNextColor(QColor(255, 0, 0));
    click("cmdSqlBkgColor");
    // Colours are stored as decimal text with red in the lowest byte: (255, 0, 0) gives 255, and
    // (0, 0, 1) further down gives 1 * 65536 = 65536. No OK was pressed, so the setting changes
    // with the pick.
    EXPECT_EQ(Module1::settings.sqlbkgclr, "255");
    EXPECT_EQ(boxColour("txtSqlBkgColor"), QColor(255, 0, 0));

    click("cmdSqlBkgColor");   // unscripted: the colour dialog is cancelled
    EXPECT_EQ(Module1::settings.sqlbkgclr, "255");
    EXPECT_EQ(boxColour("txtSqlBkgColor"), QColor(255, 0, 0));

    ui.answerNextColor(QColor(0, 0, 1));
    click("cmdSchListBkgColor");
    EXPECT_EQ(Module1::settings.schlvboxbkgcolor, "65536");

    QFont font(QStringLiteral("Courier New"));
    // A fractional size shows the rounding: 11.6 is stored and shown as 12.
    font.setPointSizeF(11.6);
    ui.answerNextFont(font);
    click("cmdSchGridFontName");
    ui.answerNextFont(font);
    click("cmdSchGridFontSize");
    EXPECT_EQ(control<QLineEdit>("txtSchGridFontName")->text(), font.family());
    EXPECT_EQ(Module1::settings.schgridfontname, font.family());
    EXPECT_EQ(control<QLineEdit>("txtSchGridFontSize")->text(), "12");
    EXPECT_EQ(Module1::settings.schgridfontsize, 12);

    // Cancel closes without writing, but the picked values stay in effect.
    click("cmdCancel");
    EXPECT_EQ(Module1::settings.sqlbkgclr, "255");
    EXPECT_EQ(read(Module1::startupSettingsFile()), originalFile);
}

TEST_F(OptionsDialog, DirectoryButtonSwitchesTheDirectoryAndCarriesTheFiles)
{
    // An entry for another key shows that the switch adds its own line and leaves this one in
    // place.
    write(Module1::directoryMapFile(), "default,/d\n");
    const QString oldDirectory = Module1::userDirectory;
    const QString newDirectory = path(QStringLiteral("chosen"));
    QDir().mkpath(newDirectory);

    click("cmdUserDirectory");   // picker cancelled: nothing happens
    EXPECT_EQ(read(Module1::directoryMapFile()), "default,/d\n");
    EXPECT_EQ(Module1::userDirectory, oldDirectory);

    ui.answerNextFile(newDirectory);
    click("cmdUserDirectory");
    EXPECT_EQ(Module1::userDirectory, newDirectory);
    EXPECT_EQ(control<QLineEdit>("txtUserDirectory")->text(), newDirectory);
    EXPECT_EQ(read(Module1::directoryMapFile()), "default,/d\ndbuser," + newDirectory.toUtf8() + "\n");
    EXPECT_EQ(read(newDirectory + "/tavikStartupdbuser.txt"), originalFile);
    // The file is moved, not copied: the same bytes are in the new directory and the old one no
    // longer has it.
    EXPECT_FALSE(QFile::exists(oldDirectory + "/tavikStartupdbuser.txt"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(OptionsDialog, DirectoryButtonReportsAnUnreadableMap)
{
    // A line without a comma has no key and value to split, so the map cannot be read and the
    // switch must stop before the directory changes.
    write(Module1::directoryMapFile(), "nocomma\n");
    const QString oldDirectory = Module1::userDirectory;
    ui.answerNextFile(path(QStringLiteral("chosen")));

    click("cmdUserDirectory");

    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(Module1::userDirectory, oldDirectory);
    EXPECT_EQ(control<QLineEdit>("txtUserDirectory")->text(), oldDirectory);
}

} // namespace
