// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyzeFixture.h"

#include "admin/frmAnalyzeAllTable.h"
#include "widgets/FlexGrid.h"
#include "widgets/ToolTipClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

using Event = test::FakeEvent::Kind;

namespace {

// Drives the analyze window against the fake server and compares the exact statements it sends.
// The fixture scripts the answers to these queries and opens the window; the tests then act
// through child widgets found by object name and read the recorded statements, binds and messages.
// Clearing the record just before an action limits what is read to that action. The query texts
// must match the window's own, character for character, where the tests compare them.
const QString schemaQuery = QStringLiteral("Select username from SYS.all_users ORDER BY username ASC");
const QString tableQuery = QStringLiteral(
    "select table_name, tablespace_name, cluster_name, logging, num_rows, blocks, empty_blocks, avg_space, "
    "chain_cnt, avg_row_len, sample_size, last_analyzed, global_stats, user_stats "
    "from SYS.all_tables where owner = ? order by table_name asc");
const QString indexQuery = QStringLiteral(
    "select index_name, table_name, tablespace_name, uniqueness, status, distinct_keys, num_rows, leaf_blocks, "
    "avg_leaf_blocks_per_key, avg_data_blocks_per_key, sample_size, last_analyzed "
    "from SYS.all_indexes where owner = ? order by index_name asc");

class AnalyzeManagerTest : public analyzetest::AdminWindowTest {
protected:
    void SetUp() override
    {
        // The base class opens the sessions, and conn must exist before it is handed to the window
        // below.
        AdminWindowTest::SetUp();
        server.on(schemaQuery).columns({QStringLiteral("USERNAME")}).rows({{QStringLiteral("HR")}, {QStringLiteral("SCOTT")}});
        // The two tables cover both name forms: EMP can stand bare, while lower-case dept needs
        // quotes in a statement. The null count for dept shows how an empty value is displayed.
        server.on(tableQuery)
            .columns({QStringLiteral("TABLE_NAME"), QStringLiteral("NUM_ROWS")})
            .rows({{QStringLiteral("EMP"), 14}, {QStringLiteral("dept"), QVariant()}});
        server.on(indexQuery).columns({QStringLiteral("INDEX_NAME")}).row({QStringLiteral("EMP_PK")});
        // Drops what opening the sessions recorded, so the first test sees only the window's own
        // statements.
        server.clearEvents();

        window = std::make_unique<frmAnalyzeAllTable>();
        // User, connection and tag are set in this order; by the end the window has sent its
        // schema and table queries.
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
    }

    template <typename T>
    T* child(const char* name) const
    {
        return AdminWindowTest::child<T>(*window, QLatin1String(name));
    }

    widgets::FlexGrid* grid() const { return child<widgets::FlexGrid>("msfgAnalyze"); }

    void chooseOption(const QString& option)
    {
        // findText gives -1 for an unknown text, which would leave the combo without a choice, and
        // Execute would then analyze nothing.
        auto* combo = child<QComboBox>("cmbAnalyzeOption");
        combo->setCurrentIndex(combo->findText(option));
    }

    void execute()
    {
        // Clearing first means that sent() afterwards holds only what this click caused, including
        // the reload of the list.
        server.clearEvents();
        child<QPushButton>("cmdExecute")->click();
    }

    std::unique_ptr<frmAnalyzeAllTable> window;
};

TEST_F(AnalyzeManagerTest, OpensOnTheUsersSchemaInUpperCaseWithItsTables)
{
    auto* schema = child<QComboBox>("cmbSchema");
    EXPECT_EQ(schema->currentText(), QStringLiteral("SCOTT"));
    EXPECT_EQ(schema->count(), 2);
    EXPECT_EQ(sent(), (QStringList{schemaQuery, tableQuery}));
    // The window was given "scott" in lower case, but the owner is bound in upper case, as the
    // dictionary stores plain names.
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_tables"))->binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(grid()->textMatrix(0, 0), QStringLiteral("Table Name"));
    EXPECT_EQ(grid()->textMatrix(2, 0), QStringLiteral("dept"));
    // Row 0 holds the headings, so dept is row 2, and its null count appears as the text "NULL".
    EXPECT_EQ(grid()->textMatrix(2, 1), QStringLiteral("NULL"));
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(child<QCheckBox>("chkAll")->text(), QStringLiteral("Analyze All Tables"));
    EXPECT_EQ(child<QComboBox>("cmbAnalyzeOption")->currentIndex(), -1);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(AnalyzeManagerTest, SwitchingTheKindReloadsOnlyWithASchema)
{
    server.clearEvents();
    child<QRadioButton>("optTabInd(1)")->click();
    EXPECT_EQ(sent(), QStringList{indexQuery});
    EXPECT_EQ(server.events().last().binds, QVariantList{QStringLiteral("SCOTT")});
    EXPECT_EQ(grid()->textMatrix(1, 0), QStringLiteral("EMP_PK"));
    EXPECT_EQ(child<QCheckBox>("chkAll")->text(), QStringLiteral("Analyze All Indexes"));

    server.clearEvents();
    // With a blank schema the switch sends no query, and the caption keeps the wording of the last
    // load that took place.
    child<QComboBox>("cmbSchema")->setEditText(QStringLiteral("  "));
    child<QRadioButton>("optTabInd(0)")->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(child<QCheckBox>("chkAll")->text(), QStringLiteral("Analyze All Indexes"));
}

TEST_F(AnalyzeManagerTest, ExecuteAnalyzesTheSelectedObjectThenReloads)
{
    struct Case {
        bool index;
        const char* option;
        int row;
        const char* expected;
    };
    // The window starts with a sample of 100, which shows up only in the estimate statement. The
    // schema and object names are quoted separately, so only dept gets quotes.
    const Case cases[] = {
        {false, "Compute Statistics", 1, "Analyze Table SCOTT.EMP compute statistics"},
        {false, "Delete Statistics", 1, "Analyze Table SCOTT.EMP delete statistics"},
        {false, "Estimate Statistics", 1, "Analyze Table SCOTT.EMP estimate statistics  sample 100 PERCENT"},
        {false, "Compute Statistics", 2, "Analyze Table SCOTT.\"dept\" compute statistics"},
        {true, "Compute Statistics", 1, "Analyze Index SCOTT.EMP_PK compute statistics"},
    };
    for (const Case& c : cases) {
        // The kind comes before the row because switching it reloads the grid. The statements of
        // that reload are cleared inside execute().
        child<QRadioButton>(c.index ? "optTabInd(1)" : "optTabInd(0)")->click();
        chooseOption(QString::fromUtf8(c.option));
        grid()->setRow(c.row);
        execute();
        EXPECT_EQ(sent(), (QStringList{QString::fromUtf8(c.expected), c.index ? indexQuery : tableQuery}))
            << c.expected;
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(AnalyzeManagerTest, WithoutAnOptionOrOnTheHeaderNothingIsAnalyzed)
{
    // No option is chosen when the window opens. Execute then skips the analysis but still reloads
    // the list.
    execute();
    EXPECT_EQ(sent(), QStringList{tableQuery});

    chooseOption(QStringLiteral("Compute Statistics"));
    // Row 0 is the heading, so there is no object to analyze even with an option chosen.
    grid()->setRow(0);
    execute();
    EXPECT_EQ(sent(), QStringList{tableQuery});
}

TEST_F(AnalyzeManagerTest, AllRowsAnalyzesEveryRowInGridOrderAndStopsAtARefusal)
{
    chooseOption(QStringLiteral("Delete Statistics"));
    child<QCheckBox>("chkAll")->setChecked(true);
    // The user's sort puts dept before EMP.
    grid()->sortRows(0, Qt::AscendingOrder);
    // The rest depends on this order, so a sort that had no effect ends the test here.
    ASSERT_EQ(grid()->textMatrix(1, 0), QStringLiteral("dept"));
    execute();
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("Analyze Table SCOTT.\"dept\" delete statistics"),
                                                QStringLiteral("Analyze Table SCOTT.EMP delete statistics"),
                                                tableQuery}));

    // The reload after the first run put the rows back in server order, with EMP first. Its
    // refusal therefore ends the run before dept is reached, and the reload is skipped too.
    server.onRegex(QStringLiteral("^Analyze Table SCOTT\\.EMP ")).error(QStringLiteral("ORA-01031: insufficient privileges"));
    execute();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("Analyze Table SCOTT.EMP delete statistics")});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-01031: insufficient privileges")});
    // The selection stands on the row whose statement was refused.
    EXPECT_EQ(grid()->row(), 1);
}

TEST_F(AnalyzeManagerTest, ASchemaOrSampleThatIsNoNameOrNumberRunsNothing)
{
    struct Case {
        const char* schema;
        const char* sample;
    };
    // Each pair has one bad value and one good one, so a failure points at a single field. The
    // second schema has a stray quote inside its quoted name.
    const Case cases[] = {{"SCOTT; DROP TABLE X", "100"}, {"\"SC\"OTT\"", "100"}, {"SCOTT", "1e2"}, {"SCOTT", "10 PERCENT"}};
    for (const Case& c : cases) {
        ui.clear();
        child<QComboBox>("cmbSchema")->setEditText(QString::fromUtf8(c.schema));
        child<QLineEdit>("txtSample")->setText(QString::fromUtf8(c.sample));
        chooseOption(QStringLiteral("Estimate Statistics"));
        execute();
        // Bad input stops the run before the reload as well, unlike a missing option, and gives
        // exactly one message.
        EXPECT_TRUE(sent().isEmpty()) << c.schema << " / " << c.sample;
        EXPECT_EQ(ui.messages().size(), 1) << c.schema << " / " << c.sample;
    }
}

TEST_F(AnalyzeManagerTest, ThePictureCountsTheRowsOfTheSelectedTable)
{
    // The statement needs the quoted name, while the message title below shows it without quotes.
    server.on(QStringLiteral("Select count(*) cnt from SCOTT.\"dept\"")).columns({QStringLiteral("CNT")}).row({4});
    grid()->setRow(2);
    child<QToolButton>("Image1")->click();
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Number of records = 4"));
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Table: SCOTT.dept"));
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Information);

    // Nothing for the header row or for indexes.
    ui.clear();
    server.clearEvents();
    grid()->setRow(0);
    child<QToolButton>("Image1")->click();
    child<QRadioButton>("optTabInd(1)")->click();
    // Switching to indexes has just sent a reload, which must not count as the picture's doing.
    server.clearEvents();
    child<QToolButton>("Image1")->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(AnalyzeManagerTest, RefreshScreenReloadsOnTheNewConnectionAndKeepsTheSettings)
{
    chooseOption(QStringLiteral("Compute Statistics"));
    child<QCheckBox>("chkAll")->setChecked(true);
    server.clearEvents();

    // The new user and connection go in first, because refreshScreen reads the schema that belongs
    // to them.
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("test"));
    window->setDbc(otherConn);
    window->refreshScreen();

    EXPECT_EQ(sent(), (QStringList{schemaQuery, tableQuery}));
    // Session 2 is otherConn, the second one the base fixture opens.
    EXPECT_EQ(server.events().last().session, 2);
    EXPECT_EQ(server.events().last().binds, QVariantList{QStringLiteral("HR")});
    EXPECT_EQ(child<QComboBox>("cmbSchema")->currentText(), QStringLiteral("HR"));
    EXPECT_EQ(child<QComboBox>("cmbAnalyzeOption")->currentText(), QStringLiteral("Compute Statistics"));
    EXPECT_TRUE(child<QCheckBox>("chkAll")->isChecked());

    // On a closed connection the refresh reports a single message and no exception reaches the
    // caller.
    otherConn->close();
    window->refreshScreen();
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(AnalyzeManagerTest, PointingAtExecuteArmsOneBalloonTipUntilThePointerCrossesTheWindow)
{
    auto* button = child<QPushButton>("cmdExecute");
    // Sends a made-up move straight to the widget. sendEvent returns after the handlers have run,
    // so the tip can be checked at once without moving the real pointer or waiting for a timer.
    const auto moveOver = [](QWidget* target) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    };
    moveOver(button);
    const auto tips = window->findChildren<ToolTipClass*>();
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0]->owner(), button);
    EXPECT_EQ(tips[0]->ToolTipStyle(), ToolTipClass::BalloonStyle);
    EXPECT_EQ(tips[0]->DelayTime(), 2);

    // While armed, further moves leave the tip alone; after the window's own surface, a new one.
    tips[0]->ShowToolTip(nullptr, {}, {}, {}, 100);
    moveOver(button);
    EXPECT_EQ(tips[0]->owner(), nullptr);
    // Crossing the window's own surface ends the armed state, so the next move over the button
    // sets the owner again.
    moveOver(window.get());
    moveOver(button);
    EXPECT_EQ(tips[0]->owner(), button);
    // The count stays at one, so repeated pointing does not pile up tip objects under the window.
    EXPECT_EQ(window->findChildren<ToolTipClass*>().size(), 1);
}

} // namespace
