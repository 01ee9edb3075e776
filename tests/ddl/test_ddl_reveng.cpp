// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlGeneratorFixture.h"

#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/WindowRegistry.h"
#include "ddl/RegisterDdl.h"
#include "ddl/frmrevEngDetail.h"
#include "platform/CodeEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

const QString treePattern = QStringLiteral("from sys\\.all_objects where owner = \\?");
const QString transformPattern = QStringLiteral("set_transform_param");
const QString defaultTransform = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'DEFAULT'); end;");
const QString storageOff = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'STORAGE',false); end;");

const QStringList rootKeys{"Table",   "View",      "Trigger",           "Function",  "Procedure", "Package",
                           "Type",    "Materialized View", "Operator",  "Context",   "Rollback Segment",
                           "Directory", "Library", "Profile",           "Cluster",   "Database Link",
                           "IndexType", "Sequence", "Synonym",          "Queue",     "Tablespace"};

// The reverse-engineering window on the fake server, loaded as the main window opens it.
class RevEngTest : public test::DdlGeneratorTest {
protected:
    void SetUp() override
    {
        DdlGeneratorTest::SetUp();
        server.on("SELECT username from sys.all_users order by username asc")
            .columns({"USERNAME"})
            .rows({{"HR"}, {"SCOTT"}});
        window = std::make_unique<frmrevEngDetail>();
        window->setUserPwd("scott", "scott", "orcl");
        window->setDbc(conn);
    }

    void load() { window->setTag("1"); }

    // Picks the schema in the combo as the user does.
    void pickSchema(const QString& schema)
    {
        combo()->setCurrentText(schema);
        emit combo()->activated(combo()->currentIndex());
    }

    QComboBox* combo() const { return window->findChild<QComboBox*>("cmbSchema"); }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>("tvObjTree"); }
    QTreeWidgetItem* root(const QString& key) const
    {
        const auto found = tree()->findItems(key, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList childTexts(const QString& key) const
    {
        QStringList texts;
        QTreeWidgetItem* item = root(key);
        for (int index = 0; item && index < item->childCount(); ++index)
            texts.append(item->child(index)->text(0));
        return texts;
    }
    void checkAll()
    {
        for (int index = 0; index < tree()->topLevelItemCount(); ++index)
            tree()->topLevelItem(index)->setCheckState(0, Qt::Checked);
    }
    void setOption(int index, bool on) { window->findChild<QCheckBox*>(QStringLiteral("chkOption(%1)").arg(index))->setChecked(on); }
    void chooseClipboard() { window->findChild<QRadioButton*>("optSave(0)")->click(); }
    void setFile(const QString& path) { window->findChild<QLineEdit*>("txtFile")->setText(path); }
    QString editorText() const { return window->findChild<platform::CodeEditor*>("bc1")->text(); }

    static QString readFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    std::unique_ptr<frmrevEngDetail> window;
};

// SCOTT owns a table DEPT, two procedures (P2's source is not visible), a sequence and a
// trigger named like the table; an operator of another owner comes with every schema.
void scriptSmallSchema(test::FakeServer& server)
{
    server.onRegex(treePattern)
        .columns({"OBJECT_TYPE", "OBJECT_NAME", "OWNER"})
        .rows({{"INDEX", "PK_DEPT", "SCOTT"},
               {"OPERATOR", "OP1", "OTHER"},
               {"PROCEDURE", "P1", "SCOTT"},
               {"PROCEDURE", "P2", "SCOTT"},
               {"SEQUENCE", "S1", "SCOTT"},
               {"TABLE", "DEPT", "SCOTT"},
               {"TRIGGER", "DEPT", "SCOTT"}});
    server.onRegex("ALL_TAB_COLUMNS")
        .columns({"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "DATA_DEFAULT"})
        .rows({{"DEPTNO", "NUMBER", 22, 2, 0, QVariant()}, {"DNAME", "VARCHAR2", 14, QVariant(), QVariant(), QVariant()}});
    server.onRegex("SYS\\.ALL_TABLES")
        .columns({"PARTITIONED", "TEMPORARY", "IOT_TYPE"})
        .row({"NO", "N", QVariant()});
    server.onRegex("ALL_EXTERNAL_TABLES").columns({"COUNT(*)"}).row({0});
    server.onRegex("SELECT distinct constraint_name")
        .columns({"CONSTRAINT_NAME", "CONSTRAINT_TYPE"})
        .rows({{"PK_DEPT", "P"}, {"SYS_C001", "C"}});
    server.onRegex("ALL_CONS_COLUMNS").columns({"P_TABLE", "P_COL"}).row({"DEPT", "DEPTNO"});
    server.onRegex("_tab_privs").columns({"PRIVILEGE", "TABLE_NAME", "GRANTEE"}).row({"SELECT", "DEPT", "HR"});
    server.onRegex("ALL_TRIGGERS")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"})
        .row({"begin null; end;", QVariant(), "DEPT_BI before insert on DEPT"});
    server.onRegex("all_source").columns({"TEXT"}).rows({{"procedure p1 is\n"}, {"begin null; end;"}}).times(1);
    server.onRegex("all_source").columns({"TEXT"});
    server.onRegex("get_ddl").columns({"DDL"}).row({"\n  CREATE OPERATOR \"OTHER\".\"OP1\""}).times(1);
    server.onRegex("get_ddl").columns({"DDL"}).row({"\n  CREATE SEQUENCE \"SCOTT\".\"S1\""}).times(1);
}

} // namespace

TEST_F(RevEngTest, LoadListsUsersWithoutPickingOneAndBuildsTheTreeForAnEmptySchema)
{
    server.onRegex(treePattern).columns({"OBJECT_TYPE", "OBJECT_NAME", "OWNER"}).row({"OPERATOR", "OP1", "OTHER"});
    load();
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(combo()->count(), 2);
    EXPECT_EQ(combo()->currentText(), QString());
    QStringList roots;
    for (int index = 0; index < tree()->topLevelItemCount(); ++index)
        roots.append(tree()->topLevelItem(index)->text(0));
    EXPECT_EQ(roots, rootKeys);
    EXPECT_EQ(childTexts("Operator"), QStringList{"OP1 (OTHER)"});
    EXPECT_EQ(bindsOf(treePattern), QVariantList{QString()});
    EXPECT_EQ(window->objectName(), "frmRevEngDetail");
}

TEST_F(RevEngTest, PickedSchemaFillsEachTypeAndKeepsSameNamedObjectsOfDifferentTypes)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    EXPECT_EQ(bindsOf(treePattern), QVariantList{"SCOTT"});
    EXPECT_EQ(childTexts("Table"), QStringList{"DEPT"});
    EXPECT_EQ(childTexts("Trigger"), QStringList{"DEPT"});
    EXPECT_EQ(childTexts("Procedure"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(childTexts("Sequence"), QStringList{"S1"});
    EXPECT_EQ(childTexts("Operator"), QStringList{"OP1 (OTHER)"});
    int objects = 0;
    for (const QString& key : rootKeys)
        objects += int(childTexts(key).size());
    EXPECT_EQ(objects, 6) << "the index row adds no node";
}

TEST_F(RevEngTest, DbaSourceReadsTheDbaViewsAndAFailingListLeavesTheRootsSilently)
{
    load();
    server.onRegex("dba_objects").error("ORA-00942: table or view does not exist");
    window->findChild<QRadioButton*>("optObj(1)")->click();
    pickSchema("SCOTT");
    ASSERT_NE(server.lastMatching("dba_rollback_segs"), nullptr);
    EXPECT_EQ(tree()->topLevelItemCount(), 21);
    for (const QString& key : rootKeys)
        EXPECT_TRUE(childTexts(key).isEmpty()) << key.toStdString();
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(RevEngTest, CheckingARootChecksItsObjectsButCheckingObjectsLeavesTheRoot)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    QTreeWidgetItem* procedures = root("Procedure");
    procedures->setCheckState(0, Qt::Checked);
    EXPECT_EQ(procedures->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(procedures->child(1)->checkState(0), Qt::Checked);
    procedures->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(procedures->child(0)->checkState(0), Qt::Unchecked);
    procedures->child(0)->setCheckState(0, Qt::Checked);
    procedures->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(procedures->checkState(0), Qt::Unchecked);
    EXPECT_EQ(root("Table")->child(0)->checkState(0), Qt::Unchecked);
}

TEST_F(RevEngTest, GenerationOfASmallSchemaWritesTheExactScriptAndResetsTheTransform)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    checkAll();
    setOption(1, true);
    setOption(2, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("scott.sql");
    setFile(path);
    server.clearEvents();

    window->ButtonClick(1);

    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join("\n").toStdString();
    // Kept byte for byte: the script mixes CR LF with the bare LFs of the generator.
    const QString script = readFile(QStringLiteral(TAVIK_TEST_DATA_DIR "/data/reveng_scott.sql"));
    EXPECT_EQ(window->ddlText(), script);
    EXPECT_EQ(readFile(path), script + "\r\n");
    EXPECT_EQ(editorText(), QString(script).replace("\r\n", "\n"));
    EXPECT_EQ(bindsOf("SELECT distinct constraint_name"), (QVariantList{"SCOTT", "DEPT"}));
    const test::FakeEvent* operatorCall = nullptr;
    for (const test::FakeEvent& event : server.events())
        if (event.sql.contains("get_ddl") && event.binds.contains("OP1"))
            operatorCall = &event;
    ASSERT_NE(operatorCall, nullptr);
    EXPECT_TRUE(operatorCall->binds.contains("OTHER")) << "an operator is asked for under its own owner";

    QStringList transforms;
    for (const QString& sql : server.statements())
        if (sql.contains(transformPattern))
            transforms.append(sql.trimmed());
    EXPECT_EQ(transforms, (QStringList{defaultTransform, storageOff, defaultTransform}));

    window->ButtonClick(1);
    const QString second = readFile(path);
    EXPECT_TRUE(second.startsWith("\r\n\r\nCREATE TABLE DEPT"));
    EXPECT_EQ(second.count("CREATE TABLE DEPT"), 1) << "a second run starts a new script";
}

TEST_F(RevEngTest, CopyToClipboardOpensTheViewerWithTheScriptAndIgnoresTheFileBox)
{
    server.setVersion("08.01.0070");
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    root("Operator")->setCheckState(0, Qt::Checked);
    root("Sequence")->setCheckState(0, Qt::Checked);
    chooseClipboard();
    EXPECT_FALSE(window->findChild<QLineEdit*>("txtFile")->isEnabled());
    setFile("/nonexistent/dir/x.sql");

    window->ButtonClick(1);

    auto* viewer = window->findChild<ToolDialog*>("frmCaptureError");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(window->ddlText(),
              "\r\n\r\n\n  CREATE OPERATOR \"OTHER\".\"OP1\";\r\n\r\n\n  CREATE SEQUENCE \"SCOTT\".\"S1\";");
    EXPECT_EQ(viewer->boxText("txtError"), QString(window->ddlText()).remove(u'\r'));
    EXPECT_EQ(viewer->windowTitle(), "Reverse Engineered DDL");
    EXPECT_EQ(viewer->findChild<QAbstractButton*>("cmdOK")->text(), "Close");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(server.lastMatching(transformPattern), nullptr) << "no transform below version 9";
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(RevEngTest, NothingCheckedSavesOneLineBreakAndBlankFileNameAsksForOne)
{
    load();
    setFile("   ");
    window->ButtonClick(1);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, "Please specify file to save DDL");
    EXPECT_EQ(ui.shown()[0].title, "Tavik: Reverse Engineer");
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Information);

    QTemporaryDir dir;
    setFile(dir.filePath("empty.sql"));
    window->ButtonClick(1);
    EXPECT_EQ(readFile(dir.filePath("empty.sql")), "\r\n");
    EXPECT_EQ(editorText(), QString());
}

TEST_F(RevEngTest, FailuresAreShownAndKeepTheOldFile)
{
    load();
    server.onRegex("SELECT distinct constraint_name").error("ORA-00942: table or view does not exist");
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    checkAll();
    setOption(1, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sql");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old script");
    }
    setFile(path);
    server.clearEvents();

    window->ButtonClick(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains("ORA-00942"));
    EXPECT_EQ(ui.shown()[0].title, QApplication::applicationDisplayName());
    EXPECT_EQ(readFile(path), "old script");
    EXPECT_EQ(editorText(), QString()) << "a failed run shows no partial script";
    ASSERT_FALSE(server.statements().isEmpty());
    EXPECT_EQ(server.statements().last().trimmed(), defaultTransform) << "the transform is reset on an error too";

    // A file that cannot be written is reported; the directory in its place stays.
    ui.clear();
    setOption(1, false);
    setFile(dir.path());
    window->ButtonClick(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("Cannot write")) << ui.messages()[0].toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(RevEngTest, ExitClosesTheWindowAndResetsTheTransform)
{
    load();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    server.clearEvents();
    window->ButtonClick(3);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(server.statements(), QStringList{defaultTransform + " "});
}

TEST_F(RevEngTest, RefreshScreenRefillsTheUsersAndKeepsTheTree)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    window->refreshScreen();
    EXPECT_EQ(combo()->currentText(), QString());
    EXPECT_EQ(combo()->count(), 2);
    EXPECT_EQ(childTexts("Table"), QStringList{"DEPT"});
    EXPECT_TRUE(window->hasRefreshScreen());
}

TEST(RevEngRegistration, TheLaunchersWindowNameCreatesTheReverseEngineeringWindow)
{
    WindowRegistry registry;
    registerDdlWindows(registry);
    std::unique_ptr<ToolWindow> window(registry.create("frmRevEngDetail"));
    ASSERT_NE(dynamic_cast<frmrevEngDetail*>(window.get()), nullptr);
    EXPECT_EQ(window->objectName(), "frmRevEngDetail");
}
