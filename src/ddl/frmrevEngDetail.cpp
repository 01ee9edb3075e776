// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmrevEngDetail.h"

#include "core/DialogRegistry.h"
#include "core/FillRoutines.h"
#include "core/ErrorText.h"
#include "core/StoppedAction.h"
#include "core/ToolDialog.h"
#include "db/Recordset.h"
#include "db/WindowWait.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace {

using namespace ddl::reveng;

// Lets the user check database objects in a tree and turns the checked ones into one DDL script.
// loadWindow fills the schema combo and then the tree, and picking a schema rebuilds the tree.
// Generate runs through ButtonClick, generate and appendChecked, which hands the checked names and
// owners to a ScriptBuilder one type at a time. The finished script goes to m_ddlText, the editor
// pane and then the viewer or a file. The metadata transform lives in the connection's session, so
// a run starts by setting it to DEFAULT and ends by putting it back.
const QString usersQuery = QStringLiteral("SELECT username from sys.all_users order by username asc");
const QString defaultTransform = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'DEFAULT'); end; ");
// SESSION_TRANSFORM makes the setting outlast this block: later metadata calls in the session omit
// storage clauses until DEFAULT is sent.
const QString storageOff = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'STORAGE',false); end; ");

// A tree label may carry the owner in brackets, so the bare name and the owner are kept as item
// data, and appendChecked reads those instead of the label.
constexpr int nameRole = Qt::UserRole;
constexpr int ownerRole = Qt::UserRole + 1;

// Returns the widget it was given, so that creating, naming and storing it fit in one expression.
template <typename T>
T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Builds names in control-array style: "chkOption" with 3 gives "chkOption(3)".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Puts the connection's metadata transform back to DEFAULT when a generation ends. The
// transform is shared by every window on the connection, so an early end resets it too, a
// stopped one included: other windows' DDL must not lose its storage clauses.
class TransformReset {
public:
    // A null connection makes the guard inert, as reset() and restore() then return at once.
    explicit TransformReset(db::ConnectionPtr connection)
        : m_connection(std::move(connection))
    {
    }
    // Covers exits by exception. After a successful reset() the member is null, so the block is
    // not sent twice.
    ~TransformReset() { restore(); }
    TransformReset(const TransformReset&) = delete;
    TransformReset& operator=(const TransformReset&) = delete;

    // The normal end, where a failure is reported like any other. A stopped reset is left to
    // restore().
    void reset()
    {
        if (!m_connection)
            return;
        try {
            m_connection->execute(defaultTransform);
        } catch (const std::exception& error) {
            // A failure other than a Stop clears the member, so the destructor does not send the
            // block again while the exception unwinds.
            if (!Module1::isStopped(error))
                m_connection.reset();
            throw;
        }
        m_connection.reset();
    }
    // After a failure or a Stop: sent although the user's action was stopped, and quiet, as
    // the first failure is the one to report (the next click resets again).
    void restore() noexcept
    {
        // Emptying the member first limits this to one attempt: a later call, such as the
        // destructor's, finds null and returns.
        const db::ConnectionPtr connection = std::exchange(m_connection, nullptr);
        if (!connection)
            return;
        try {
            const db::SessionRestore putBack;
            connection->execute(defaultTransform);
        } catch (const std::exception&) {
        }
    }

private:
    db::ConnectionPtr m_connection;
};

} // namespace

frmrevEngDetail::frmrevEngDetail(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmRevEngDetail"));
    setWindowTitle(QStringLiteral("Reverse Engineering"));
    resize(695, 595);
    buildControls();
}

void frmrevEngDetail::buildControls()
{
    Toolbar1 = named(new QToolBar(this), QStringLiteral("Toolbar1"));
    QAction* generateButton = Toolbar1->addAction(QStringLiteral("Generate"));
    Toolbar1->addSeparator();
    QAction* exitButton = Toolbar1->addAction(QStringLiteral("Exit"));
    connect(generateButton, &QAction::triggered, this, [this] { ButtonClick(1); });
    // The separator takes position 2 on the toolbar, which makes Exit button 3.
    connect(exitButton, &QAction::triggered, this, [this] { ButtonClick(3); });

    frameOptions = named(new QGroupBox(QStringLiteral("Options"), this), QStringLiteral("frameOptions"));
    auto* optionsLayout = new QVBoxLayout(frameOptions);
    const std::pair<int, const char*> optionCaptions[] = {
        {0, "Include Indexes"},
        {1, "Include Constraints"},
        {2, "Include Grants"},
        {3, "Include Storage Specification"},
        {5, "Include Comments"},
    };
    for (const auto& [index, caption] : optionCaptions) {
        // The number comes from the pair, not from a loop counter, because 4 is skipped.
        // chkOption[4] stays null, so code that walks the whole array must test for it.
        chkOption[std::size_t(index)] =
            named(new QCheckBox(QLatin1String(caption), frameOptions), indexed("chkOption", index));
        optionsLayout->addWidget(chkOption[std::size_t(index)]);
    }
    optionsLayout->addStretch();

    frameSaveDDL = named(new QGroupBox(QStringLiteral("Save DDL"), this), QStringLiteral("frameSaveDDL"));
    optSave[0] = named(new QRadioButton(QStringLiteral("Copy to Clipboard"), frameSaveDDL), indexed("optSave", 0));
    optSave[1] = named(new QRadioButton(QStringLiteral("Save to File"), frameSaveDDL), indexed("optSave", 1));
    // Saving to a file is the default, which matches txtFile starting out enabled;
    // on_optSave_Click keeps the two in step afterwards.
    optSave[1]->setChecked(true);
    txtFile = named(new QLineEdit(frameSaveDDL), QStringLiteral("txtFile"));
    txtFile->setFont(QFont(QStringLiteral("Courier New"), 10));
    cmdFile = named(new QPushButton(QStringLiteral("..."), frameSaveDDL), QStringLiteral("cmdFile"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdFile);
    auto* saveLayout = new QVBoxLayout(frameSaveDDL);
    saveLayout->addWidget(optSave[0]);
    saveLayout->addWidget(optSave[1]);
    saveLayout->addLayout(fileRow);
    saveLayout->addStretch();

    frmObjects = named(new QGroupBox(QStringLiteral("Objects"), this), QStringLiteral("frmObjects"));
    Label1 = named(new QLabel(QStringLiteral("Schema"), frmObjects), QStringLiteral("Label1"));
    cmbSchema = named(new QComboBox(frmObjects), QStringLiteral("cmbSchema"));
    cmbSchema->setEditable(true);
    // Typed text is not added to the list, so the list holds just what the user query returned.
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    optObj[0] = named(new QRadioButton(QStringLiteral("All Objects"), frmObjects), indexed("optObj", 0));
    optObj[1] = named(new QRadioButton(QStringLiteral("DBA Objects"), frmObjects), indexed("optObj", 1));
    optObj[0]->setChecked(true);
    tvObjTree = named(new QTreeWidget(frmObjects), QStringLiteral("tvObjTree"));
    tvObjTree->setHeaderHidden(true);
    auto* schemaRow = new QHBoxLayout;
    schemaRow->addWidget(Label1);
    schemaRow->addWidget(cmbSchema, 1);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(optObj[0]);
    sourceRow->addWidget(optObj[1]);
    auto* objectsLayout = new QVBoxLayout(frmObjects);
    objectsLayout->addLayout(schemaRow);
    objectsLayout->addLayout(sourceRow);
    objectsLayout->addWidget(tvObjTree, 1);

    bc1 = named(new platform::CodeEditor(this), QStringLiteral("bc1"));
    bc1->setReadOnly(true);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(frameOptions);
    leftColumn->addWidget(frameSaveDDL);
    leftColumn->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(leftColumn);
    body->addWidget(frmObjects, 1);
    body->addWidget(bc1, 2);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(Toolbar1);
    window->addLayout(body, 1);

    // activated reports the user's choices and not changes made in code, so refreshScreen can
    // refill and clear the combo without rebuilding the tree.
    connect(cmbSchema, &QComboBox::activated, this, &frmrevEngDetail::on_cmbSchema_Click);
    for (QRadioButton* option : optSave)
        connect(option, &QRadioButton::clicked, this, &frmrevEngDetail::on_optSave_Click);
    connect(cmdFile, &QPushButton::clicked, this, &frmrevEngDetail::on_cmdFile_Click);
    connect(tvObjTree, &QTreeWidget::itemChanged, this, &frmrevEngDetail::on_tvObjTree_NodeCheck);
}

// The combo comes first because loadObjectTree reads the schema from it. As refreshScreen leaves
// the combo blank, the first tree is queried before any schema is picked.
void frmrevEngDetail::loadWindow()
{
    m_ddlText.clear();
    refreshScreen();
    loadObjectTree();
}

void frmrevEngDetail::refreshScreen()
{
    Module1::popCombo(usersQuery, *cmbSchema, connection());
    // No schema is picked until the user picks one.
    cmbSchema->setCurrentIndex(-1);
    cmbSchema->clearEditText();
}

void frmrevEngDetail::on_cmbSchema_Click()
{
    loadObjectTree();
}

void frmrevEngDetail::loadObjectTree()
{
    // setCheckState raises itemChanged as well, so signals stay blocked while items are built; the
    // blocker lifts this on every return path.
    const QSignalBlocker quiet(tvObjTree);
    tvObjTree->clear();
    // The roots are created in the order of this list, so roots[i], children[i] and types[i]
    // belong together. Code below relies on that shared index.
    const auto types = objectTypes();
    QList<QTreeWidgetItem*> roots;
    for (const ObjectType& type : types) {
        auto* root = new QTreeWidgetItem(tvObjTree, {QLatin1String(type.key)});
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, Qt::Unchecked);
        roots.append(root);
    }
    // The roots are in place before this test, so a window without a connection still lists the
    // types.
    if (!connection())
        return;

    const QString schema = cmbSchema->currentText();
    const ObjectSource source = optObj[1]->isChecked() ? ObjectSource::DbaObjects : ObjectSource::AllObjects;
    std::unique_ptr<db::Recordset> rows;
    try {
        rows = Module1::openQuery(objectTreeQuery(source), connection(), {{QStringLiteral("owner"), schema}});
    } catch (const std::exception&) {
        // A user who cannot read the DBA views gets the type roots alone, without a message.
        return;
    }

    // A materialized view keeps its rows in a table of its own name; that table is the view's
    // and is recreated with it, never on its own.
    QSet<std::pair<QString, QString>> materializedViews;
    // A separate first pass is needed because a table's row may come before the row of its view.
    // The key holds name and owner, so a table of the same name under another owner is still
    // listed.
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        if (Module1::valueText(rows->value(row, 0)) == u"MATERIALIZED VIEW")
            materializedViews.insert({Module1::valueText(rows->value(row, 1)), Module1::valueText(rows->value(row, 2))});
    }
    std::vector<QList<QTreeWidgetItem*>> children(roots.size());
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        const QString dictionaryType = Module1::valueText(rows->value(row, 0));
        const ObjectType* type = findDictionaryType(dictionaryType);
        // Dictionary types that have no matching entry get no node.
        if (!type)
            continue;
        const QString name = Module1::valueText(rows->value(row, 1));
        const QString owner = Module1::valueText(rows->value(row, 2));
        if (dictionaryType == u"TABLE" && materializedViews.contains({name, owner}))
            continue;
        // Objects of other owners (operators, public links) show their owner beside the name.
        const QString text = owner.isEmpty() || owner == schema ? name : QStringLiteral("%1 (%2)").arg(name, owner);
        // With schema HR, table EMP of HR is labelled "EMP", while EMP of SCOTT is labelled "EMP
        // (SCOTT)".
        auto* child = new QTreeWidgetItem({text});
        child->setData(0, nameRole, name);
        child->setData(0, ownerRole, owner);
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
        child->setCheckState(0, Qt::Unchecked);
        // The distance from the start of types is the type's index: for the third entry it is 2,
        // so the child goes to children[2] and later under roots[2]. This holds only while
        // findDictionaryType points into the same storage as types.
        children[std::size_t(type - types.data())].append(child);
    }
    // Adding the children as one list costs one insertion per root instead of one per object. From
    // here on the roots own the items.
    for (qsizetype index = 0; index < roots.size(); ++index)
        roots[index]->addChildren(children[std::size_t(index)]);
}

// Copies a root's check state to its children. Changes on a child are ignored, so unchecking one
// object leaves its root checked; the script is not affected, because appendChecked looks at the
// children's own states.
void frmrevEngDetail::on_tvObjTree_NodeCheck(QTreeWidgetItem* item, int column)
{
    if (column != 0 || item->parent())
        return;
    const Qt::CheckState state = item->checkState(0);
    // Without the block, each setCheckState below would come back to this handler as another
    // itemChanged.
    const QSignalBlocker quiet(tvObjTree);
    for (int index = 0; index < item->childCount(); ++index)
        item->child(index)->setCheckState(0, state);
}

void frmrevEngDetail::on_optSave_Click()
{
    txtFile->setEnabled(optSave[1]->isChecked());
}

void frmrevEngDetail::on_cmdFile_Click()
{
    const std::optional<QString> file = platform::ui::getSaveFileName(
        this, QStringLiteral("Save As"), {}, QStringLiteral("All Files (*);;SQL File (*.sql)"));
    // A cancelled dialog leaves the earlier path in place.
    if (file && !file->isEmpty())
        txtFile->setText(*file);
}

ddl::reveng::Options frmrevEngDetail::options() const
{
    Options chosen;
    chosen.indexes = chkOption[0]->isChecked();
    chosen.constraints = chkOption[1]->isChecked();
    chosen.grants = chkOption[2]->isChecked();
    chosen.storage = chkOption[3]->isChecked();
    chosen.comments = chkOption[5]->isChecked();
    return chosen;
}

// Standard exceptions from generate and its helpers end here and are shown to the user, so those
// methods can throw instead of reporting failures themselves.
void frmrevEngDetail::ButtonClick(int index)
{
    try {
        if (!connection())
            throw std::runtime_error("The window has no connection.");
        // The transform of the connection's session governs every piece the metadata package
        // returns; any click starts from DEFAULT.
        const bool transforms = connection()->majorVersion() > 8;
        // The transform blocks are sent from major version 9 on. For version 8 the flag is false,
        // and generate then skips the storage block and uses an inert guard.
        if (transforms)
            connection()->execute(defaultTransform);
        if (index == 1)
            generate(transforms);
        else if (index == 3)
            close();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// Builds the whole script in memory before showing or writing it, so a failure or a Stop during
// generation leaves m_ddlText, the editor pane and the file as they were. It expects the transform
// to be at DEFAULT, which ButtonClick sees to, because it turns storage off but never on.
void frmrevEngDetail::generate(bool transforms)
{
    // Tested ahead of the guard and the queries, so a missing file name ends the run before
    // generation sends anything.
    if (optSave[1]->isChecked() && txtFile->text().trimmed().isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Please specify file to save DDL"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik: Reverse Engineer"));
        return;
    }
    // The guard has to exist before storageOff is sent: if that call throws, the destructor still
    // sends DEFAULT.
    TransformReset transform(transforms ? connection() : nullptr);
    if (transforms && !chkOption[3]->isChecked())
        connection()->execute(storageOff);

    // Declared outside the try block so that the handler can ask the same builder for its last
    // object.
    const ScriptBuilder builder(m_generator, connection(), options());
    QString script;
    try {
        // Lives inside the try block, so it is destroyed before a handler runs and its message box
        // opens.
        const widgets::WaitCursor busy;
        // The order of the pieces in the script comes from generationOrder(), not from the order
        // of the roots in the tree.
        for (const char* key : generationOrder())
            appendChecked(builder, QLatin1String(key), script);
    } catch (const std::exception& error) {
        if (!Module1::isStopped(error))
            throw;
        // A stopped generation ends there: no file is written and nothing more of it is sent.
        transform.restore();
        // The transform is put back before this message, since the destructor would do it only
        // after the box had returned.
        reportStop(Module1::stoppedText(builder.lastObject()) + QStringLiteral(" No script was written."));
        return;
    }
    m_ddlText = script;
    // The pane gets LF line ends, while m_ddlText, the viewer and the file receive the script
    // unchanged. The copy is needed because replace works in place.
    bc1->setText(QString(script).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Both choices are read once, so the message after a late Stop names the place the script
    // really went to.
    const bool toViewer = optSave[0]->isChecked();
    const QString file = txtFile->text();
    if (toViewer)
        showInViewer(script);
    else
        saveScript(file, script);
    try {
        transform.reset();
    } catch (const std::exception& error) {
        if (!Module1::isStopped(error))
            throw;
        // The script is out already; only the transform is left to put back.
        transform.restore();
        reportStop(toViewer ? QStringLiteral("Stopped after the script was generated.")
                            : QStringLiteral("Stopped after the script was written to %1.").arg(file));
    }
}

void frmrevEngDetail::reportStop(const QString& text)
{
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                         QStringLiteral("Tavik: Reverse Engineer"));
}

// Generates a single type with the options as they are now. Unlike generate, it does not touch the
// transform, so whatever the session has set applies.
void frmrevEngDetail::generateDdlForType(const QString& typeKey, QString& ddl)
{
    appendChecked(ScriptBuilder(m_generator, connection(), options()), typeKey, ddl);
}

// Collects the checked children under the root whose text equals typeKey, in tree order. An
// unknown key adds nothing; a known key with nothing checked still reaches appendType, with an
// empty list.
void frmrevEngDetail::appendChecked(const ScriptBuilder& builder, const QString& typeKey, QString& ddl) const
{
    const ObjectType* type = findType(typeKey);
    if (!type)
        return;
    QList<Object> checked;
    for (int top = 0; top < tvObjTree->topLevelItemCount(); ++top) {
        const QTreeWidgetItem* root = tvObjTree->topLevelItem(top);
        if (root->text(0) != typeKey)
            continue;
        for (int index = 0; index < root->childCount(); ++index) {
            const QTreeWidgetItem* child = root->child(index);
            if (child->checkState(0) == Qt::Checked)
                checked.append({child->data(0, nameRole).toString(), child->data(0, ownerRole).toString()});
        }
    }
    builder.appendType(*type, checked, ddl);
}

// Creates the viewer on first use and then reuses it, replacing its text on each run. m_viewer is
// a QPointer, so it turns null if the dialog is deleted, and the next call creates a new one.
void frmrevEngDetail::showInViewer(const QString& script)
{
    if (!m_viewer) {
        std::unique_ptr<QDialog> viewer = Module1::dialogRegistry().create(QStringLiteral("frmCaptureError"), this);
        if (!viewer)
            throw std::runtime_error("The captured-text viewer is not available.");
        m_viewer = viewer.release(); // owned by this window as its Qt child
    }
    // The registry hands out a plain QDialog, but setBoxText belongs to ToolDialog, hence the cast
    // and its test.
    auto* tool = dynamic_cast<ToolDialog*>(m_viewer.data());
    if (!tool)
        throw std::runtime_error("The captured-text viewer takes no text.");
    tool->setBoxText(QStringLiteral("txtError"), script);
    tool->setWindowTitle(QStringLiteral("Reverse Engineered DDL"));
    if (auto* ok = tool->findChild<QAbstractButton*>(QStringLiteral("cmdOK")))
        ok->setText(QStringLiteral("Close"));
    // show() returns at once, so generate can reset the transform while the viewer is open. A
    // blocking exec() would keep storage clauses off for the whole connection until the user
    // closed it.
    tool->show();
    tool->raise();
}
