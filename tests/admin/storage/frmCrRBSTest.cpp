// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"

#include "admin/storage/frmCrRBS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Drives the dialog that builds and runs a CREATE ROLLBACK SEGMENT statement, comparing whole
// statement texts. The fixture shows a dialog against a scripted list of two tablespaces; tests
// then fill in a name and usually a tablespace, change single controls, and either ask for the
// statement or click OK. Variants are derived from one default text by replacement, so a changed
// default or blank in the dialog shows up in several cases at once. Recorded messages show whether
// the note, a refusal or a server error came, and in which order.
const QString tablespacesSql = QStringLiteral("SELECT tablespace_name from SYS.DBA_TABLESPACES order by 1 ASC");
// The comparison is exact, so the doubled blanks count. RBS9 and UNDOTBS come from fillName; the
// sizes and extents are what an untouched dialog supplies.
const QString defaultStatement = QStringLiteral(
    "CREATE  ROLLBACK SEGMENT RBS9 TABLESPACE UNDOTBS STORAGE ( INITIAL 1024 K  NEXT  1024 K  MINEXTENTS  1"
    "  MAXEXTENTS 1000   OPTIMAL 256 M)");
const QString aumNote = QStringLiteral(
    "Note:  If you running your database in AUM mode, you would need to suppress error generation by setting "
    "UNDO_SUPPRESS_ERROR = TRUE parameter; OR undo management may need to be set to manual");

template <class T>
T& find(const QWidget& root, const char* name)
{
    T* found = root.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// The name and tablespace every statement case starts from.
void fillName(const frmCrRBS& dialog)
{
    find<QLineEdit>(dialog, "txtSegmentName").setText(QStringLiteral("RBS9"));
    // Index 1 is UNDOTBS in the scripted list, so the dialog must have loaded its tablespaces
    // before this is called.
    find<QComboBox>(dialog, "cmbTbsp").setCurrentIndex(1);
}

class frmCrRBSTest : public storagetest::StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // Scripted before show(), which is when the list is wanted. The reply has no use limit, as
        // the statement cases open further dialogs that need it too.
        server.on(tablespacesSql).columns({"TABLESPACE_NAME"}).rows({{"SYSTEM"}, {"UNDOTBS"}});
        dialog = std::make_unique<frmCrRBS>();
        dialog->setDbc(conn);
        dialog->show();
        // Forgets the list query, so that each test sees only the statements it causes itself.
        server.clearEvents();
    }

    void TearDown() override
    {
        // The dialog goes first, so the base class cleans up with no window left.
        dialog.reset();
        StorageTest::TearDown();
    }

    template <class T>
    T& box(const char* name) const
    {
        return find<T>(*dialog, name);
    }

    std::unique_ptr<frmCrRBS> dialog;
};

} // namespace

TEST_F(frmCrRBSTest, ShowingListsTheTablespacesWithNonePicked)
{
    auto& tablespaces = box<QComboBox>("cmbTbsp");
    EXPECT_EQ(tablespaces.count(), 2);
    EXPECT_EQ(tablespaces.currentIndex(), -1);
    // The units differ by field, which is why the default statement has 256 M beside 1024 K.
    EXPECT_EQ(box<QComboBox>("cmbOptimalSize").currentText(), "MB");
    EXPECT_EQ(box<QComboBox>("cmbInitial").currentText(), "KB");

    // Showing the dialog a second time must not query again; SetUp has already cleared the first
    // load.
    dialog->hide();
    dialog->show();
    EXPECT_TRUE(statements().isEmpty()); // loaded once
}

TEST_F(frmCrRBSTest, StatementFollowsTheControls)
{
    struct Case {
        const char* name;
        std::function<void(frmCrRBS&)> change;
        QString expected;
    };
    const Case cases[] = {
        {"defaults", [](frmCrRBS&) {}, defaultStatement},
        {"public", [](frmCrRBS& d) { find<QCheckBox>(d, "chkPublic").setChecked(true); },
         QString(defaultStatement).replace("CREATE  ROLLBACK", "CREATE PUBLIC ROLLBACK")},
        {"megabytes",
         [](frmCrRBS& d) {
             // Both combos change because replace() below swaps each "1024 K" in the text, under
             // INITIAL and under NEXT. Only the unit letter changes: 1024 stays 1024 and is not
             // converted.
             find<QComboBox>(d, "cmbInitial").setCurrentText("MB");
             find<QComboBox>(d, "cmbNext").setCurrentText("MB");
             find<QComboBox>(d, "cmbOptimalSize").setCurrentText("KB");
         },
         QString(defaultStatement).replace("1024 K", "1024 M").replace("256 M", "256 K")},
        {"no optimal", [](frmCrRBS& d) { find<QCheckBox>(d, "chkOptimalSize").click(); },
         QString(defaultStatement).replace(" OPTIMAL 256 M", "")},
        {"unlimited then unticked",
         [](frmCrRBS& d) {
             // The second click gives the field back for editing but does not bring back 1000: the
             // expected statement still says UNLIMITED.
             find<QCheckBox>(d, "chkMaxExtents").click();
             EXPECT_FALSE(find<QLineEdit>(d, "txtMaxExtents").isEnabled());
             find<QCheckBox>(d, "chkMaxExtents").click();
             EXPECT_TRUE(find<QLineEdit>(d, "txtMaxExtents").isEnabled());
         },
         QString(defaultStatement).replace("MAXEXTENTS 1000", "MAXEXTENTS UNLIMITED")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the ticks and units of one case out of the next.
        frmCrRBS fresh;
        fresh.setDbc(conn);
        fresh.show();
        fillName(fresh);
        c.change(fresh);
        // Asks for the text directly instead of clicking OK, so no note appears and nothing is
        // run.
        EXPECT_EQ(fresh.buildStatement(), c.expected);
    }
}

TEST_F(frmCrRBSTest, OkShowsTheNoteThenRunsAndCloses)
{
    fillName(*dialog);
    box<QPushButton>("cmdOK").click();

    EXPECT_EQ(statements(), QStringList{defaultStatement});
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, aumNote);
    EXPECT_EQ(ui.shown()[0].title, "Create Rollback Segment");
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Information);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmCrRBSTest, RejectedValuesStopBeforeTheNote)
{
    // One bad value per field. The sizes and extents take plain whole numbers only: an exponent, a
    // sign, a fraction, a unit or an empty text is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"txtSegmentName", "rbs; drop table x"}, {"txtInitialSize", "1e3"},  {"txtNextSize", "-5"},
        {"txtInitialExtent", ""},                {"txtMaxExtents", "10 K"}, {"txtOptimalSize", "2.5"},
    };
    // The same dialog serves all cases, since a refusal leaves it open. The old text is put back
    // at the end, so only one field is wrong at a time.
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        fillName(*dialog);
        const QString previous = box<QLineEdit>(name).text();
        box<QLineEdit>(name).setText(QLatin1String(value));
        ui.clear();

        box<QPushButton>("cmdOK").click();

        EXPECT_TRUE(statements().isEmpty());
        ASSERT_EQ(ui.shown().size(), 1);
        // The one message is not the note, which shows that the values are checked before the note
        // appears.
        EXPECT_NE(ui.shown()[0].text, aumNote);
        EXPECT_TRUE(dialog->isVisible());
        box<QLineEdit>(name).setText(previous);
    }
}

TEST_F(frmCrRBSTest, AServerRefusalKeepsTheDialogOpen)
{
    box<QLineEdit>("txtSegmentName").setText(QStringLiteral("RBS9"));
    // No tablespace is picked, so an empty name leaves two blanks between TABLESPACE and STORAGE.
    // The dialog sends that statement and leaves the refusal to the server.
    server.onRegex("TABLESPACE  STORAGE").error("ORA-02216: tablespace name expected");

    box<QPushButton>("cmdOK").click();

    // The note comes before the statement is run, so it stands ahead of the server's error.
    EXPECT_EQ(ui.messages(), (QStringList{aumNote, "ORA-02216: tablespace name expected"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box<QLineEdit>("txtSegmentName").text(), "RBS9");
}
