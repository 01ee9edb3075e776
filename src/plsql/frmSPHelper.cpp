// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmSPHelper.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/ValueText.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "db/TypedText.h"
#include "plsql/execClass.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/RecordsetModel.h"
#include "widgets/Twips.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <stdexcept>

using widgets::named;

namespace {

// Lets the user pick a stored procedure, function or package member, type its arguments, run it
// and see its output values and cursor rows. The schema box fills the tree; clicking a callable
// node loads its arguments into the parameter grid and keeps its quoted call name; Execute turns
// the grid's rows into command parameters and runs the call asynchronously. The run ends in
// runFinished or runFailed. The result grids hold plain pointers to recordsets owned by m_query or
// m_resultsRead, so the grids must be emptied before either owner lets go.
const QString schemaQuery = QStringLiteral("SELECT username from all_users  order by 1 asc");
const QString packagesQuery = QStringLiteral(
    "SELECT object_name FROM all_objects WHERE owner = :owner AND object_type = 'PACKAGE' ORDER BY object_name");
// Every overload is a member of its own: its arguments differ.
const QString membersQuery = QStringLiteral(
    "SELECT DISTINCT package_name, object_name, overload FROM all_arguments "
    "WHERE package_name IS NOT NULL AND owner = :owner ORDER BY package_name, object_name, overload");
const QString proceduresQuery = QStringLiteral(
    "SELECT object_name FROM all_objects WHERE owner = :owner AND object_type = 'PROCEDURE' ORDER BY object_name");
// Stand-alone functions are listed only if one of their arguments or their return value is a REF
// CURSOR; other functions do not show in the tree.
const QString functionsQuery = QStringLiteral(
    "SELECT object_name FROM all_objects WHERE owner = :owner AND object_type = 'FUNCTION' AND object_name IN "
    "(SELECT object_name FROM sys.all_arguments WHERE data_type = 'REF CURSOR' AND owner = :owner "
    "AND package_name IS NULL) ORDER BY object_name");
// The top-level arguments, with a function's return value (position 0, no name).
const QString argumentSelect = QStringLiteral(
    "SELECT position, argument_name, in_out, data_type FROM all_arguments WHERE owner = :owner "
    "AND object_name = :name AND data_level = 0 AND (argument_name IS NOT NULL OR position = 0) ");
// Without the package_name test, a packaged member of the same name in the schema would mix its
// arguments into the list.
const QString standAloneArguments = argumentSelect + QStringLiteral("AND package_name IS NULL ORDER BY position");
// A member without overloads has a null overload, which no equality test matches. NVL turns it
// into '0', the same text on_tvProc_itemClicked binds for an empty overload.
const QString memberArguments = argumentSelect
    + QStringLiteral("AND package_name = :package AND NVL(overload, '0') = :overload ORDER BY position");

const QString refCursor = QStringLiteral("REF CURSOR");
constexpr int valueSize = 1000;

enum class NodeKind { Root, Package, Member, Procedure, Function };
constexpr int kindRole = Qt::UserRole;
// The plain name is stored apart from the node's text, because the text of an overloaded member
// also carries its number.
constexpr int nameRole = Qt::UserRole + 1;
constexpr int overloadRole = Qt::UserRole + 2;

constexpr int designTreeWidth = 4605;
constexpr int comboHeight = 315;
constexpr int paramTop = 510;

// Takes its measures in twips and converts each to pixels, so the layout figures in this window
// can stay in one unit.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(widgets::twipsToPixels(left), widgets::twipsToPixels(top), widgets::twipsToPixels(width),
                        widgets::twipsToPixels(height));
}

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind, const QString& name,
                         const QString& overload = {})
{
    // Constructing the item with a parent attaches it there and gives the tree ownership, so
    // callers need not keep or delete the returned node.
    auto* node = new QTreeWidgetItem(parent, QStringList{text});
    node->setData(0, kindRole, int(kind));
    node->setData(0, nameRole, name);
    node->setData(0, overloadRole, overload);
    return node;
}

// Objects, collections and records have no scalar bind; the call is not sent with them.
void requirePassable(const QString& name, const QString& dataType)
{
    if (!execClass::isComposite(dataType))
        return;
    // A function's return value comes from the dictionary without a name, so the message needs its
    // own wording for it.
    const QString what = name.isEmpty() ? QStringLiteral("The return value") : QStringLiteral("The argument ") + name;
    throw std::runtime_error(
        (what + QStringLiteral(" (%1) cannot be passed by this window: only plain values and REF CURSOR results can."))
            .arg(dataType)
            .toStdString());
}

// What an argument's "Value In" box sends: NULL while it is empty, whatever the type; a number
// as its decimal digits, every one kept ("42" for " 42 ", "100000" for "1e5"), a date as its
// fields, a BOOLEAN as its truth; nothing for an argument that takes no value in. A text that is
// none of these (a number no NUMBER holds, a DATE given a zone it cannot hold) is refused with
// the argument and the text named, before anything is sent.
QVariant valueIn(const QString& name, db::DataType type, db::Direction direction, const QStandardItem& box)
{
    const QString text = box.text();
    // Unknown counts as sent: adoDirectionOf gives it for direction text it does not list, and a
    // value typed for such an argument should not vanish silently. Output arguments and return
    // values send nothing, even if their box was filled in.
    const bool sent = direction == db::Direction::Input || direction == db::Direction::InputOutput
        || direction == db::Direction::Unknown;
    if (!sent || !box.data(Qt::EditRole).isValid() || text.isEmpty())
        return {};
    // A FLOAT is a NUMBER of binary precision: its text is read as a NUMBER's.
    return db::typedValue(type == db::DataType::Double ? db::DataType::Numeric : type, text, name);
}

NodeKind kindOf(const QTreeWidgetItem* node)
{
    return NodeKind(node->data(0, kindRole).toInt());
}

} // namespace

frmSPHelper::frmSPHelper(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmSPHelper"));
    setWindowTitle(QStringLiteral("Execute Stored Procedures"));
    resize(widgets::twipsToPixels(10650), widgets::twipsToPixels(9105));
    setCursor(Qt::SizeVerCursor);
    // Without tracking, move events would arrive only while a button is held, and the cursor could
    // not change shape as the pointer enters the splitter zone.
    setMouseTracking(true);
    buildControls();
}

frmSPHelper::~frmSPHelper()
{
    // The controls go after this part of the window: an editable schema box that loses its
    // focus as it goes reports its text as activated, and nothing of it may reach this window.
    // Deleting a running query cancels it.
    disconnect(cmbSchema, nullptr, this, nullptr);
}

void frmSPHelper::buildControls()
{
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setGeometry(0, 0, width(), widgets::twipsToPixels(330));
    QAction* execute = Toolbar1->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QString());
    execute->setToolTip(QStringLiteral("Execute"));
    Toolbar1->addSeparator();
    QAction* close = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    close->setToolTip(QStringLiteral("Close"));
    // The numbers passed on are positions in the toolbar, counted from 1: Execute is 1, the
    // separator takes 2, Close is 3 and Stop is 4. Toolbar1_ButtonClick depends on them.
    connect(execute, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });
    connect(close, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(3); });
    m_stopAction = Toolbar1->addAction(style()->standardIcon(QStyle::SP_MediaStop), QString());
    m_stopAction->setToolTip(QStringLiteral("Stop"));
    m_stopAction->setEnabled(false);
    connect(m_stopAction, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(4); });

    cmbSchema = named(new QComboBox(this), "cmbSchema");
    cmbSchema->setEditable(true);
    // The box is editable so that a schema can be typed, but a typed name is not added to the list
    // of schemas read from the database.
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    place(cmbSchema, 45, 495, 4665, comboHeight);

    tvProc = named(new QTreeWidget(this), "tvProc");
    tvProc->setHeaderHidden(true);
    place(tvProc, 60, 870, designTreeWidth, 8130);

    m_paramRs = new QStandardItemModel(this);
    dgParam = named(new QTableView(this), "dgParam");
    dgParam->setModel(m_paramRs);
    place(dgParam, 4740, paramTop, 10380, 2970);

    tbCursor = named(new QTabWidget(this), "tbCursor");
    place(tbCursor, 4740, 3585, 10395, 5505);
    for (int k = 0; k < maxCursors; ++k) {
        auto* page = new QWidget(tbCursor);
        tbCursor->addTab(page, QStringLiteral("Ref %1").arg(k + 1));
        m_cursorModels[std::size_t(k)] = new widgets::RecordsetModel(&Module1::displayText, this);
        auto* grid = new QTableView(page);
        grid->setObjectName(QStringLiteral("dgCur%1").arg(k + 1));
        grid->setModel(m_cursorModels[std::size_t(k)]);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        place(grid, 90, 405, 10200, 5000);
        dgCur[std::size_t(k)] = grid;
    }

    sbr = named(new QStatusBar(this), "sbr");
    sbr->setSizeGripEnabled(false);
    sbrPanel1 = new QLabel(sbr);
    sbrPanel2 = new QLabel(sbr);
    sbr->addWidget(sbrPanel1, 3);
    sbr->addWidget(sbrPanel2, 1);

    connect(cmbSchema, &QComboBox::activated, this, &frmSPHelper::on_cmbSchema_activated);
    connect(tvProc, &QTreeWidget::itemClicked, this, &frmSPHelper::on_tvProc_itemClicked);
    // Typed values are text of at most 1000 characters, as the grid's column holds them.
    connect(m_paramRs, &QStandardItemModel::itemChanged, this, [](QStandardItem* item) {
        // setText emits itemChanged again, so this handler runs a second time; by then the text is
        // exactly 1000 characters long and fails the test, which ends the recursion.
        if (item->column() == ColValueIn && item->text().size() > valueSize)
            item->setText(item->text().left(valueSize));
    });
}

// --- loading and the tree

void frmSPHelper::loadWindow()
{
    m_splitRatio = 0.4F;
    try {
        Module1::popCombo(schemaQuery, *cmbSchema, connection());
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
    // Set after popCombo, so that filling the list does not replace the user's own schema.
    // setEditText does not emit activated, so the tree has to be loaded by the explicit call
    // below.
    cmbSchema->setEditText(userName());
    resetProcTree();
    on_cmbSchema_activated();
}

void frmSPHelper::refreshScreen()
{
    Module1::popCombo(QStringLiteral("SELECT username from sys.all_users order by username asc"), *cmbSchema,
                      connection());
    // The choice goes before the tree is rebuilt, so that Execute cannot run a call whose node is
    // no longer there. A call still running is dropped with it.
    clearChoice();
    resetProcTree();
    cmbSchema->setEditText(userName().toUpper());
    on_cmbSchema_activated();
}

void frmSPHelper::resetProcTree()
{
    tvProc->clear();
    // The order of the roots matters: addTreeLevel tells the kind of a node by comparing its
    // parent with top-level items 0, 1 and 2, and loadProcTree fills them by the same numbers.
    for (const char* root : {"Package", "Procedure", "Function"})
        addNode(tvProc->invisibleRootItem(), QLatin1String(root), NodeKind::Root, QLatin1String(root));
}

void frmSPHelper::on_cmbSchema_activated()
{
    loadProcTree();
}

void frmSPHelper::loadProcTree()
{
    // Each level skips its own failure: a view the user may not read leaves that level empty.
    // Stop in the wait box ends the whole fill, keeping the levels read so far.
    resetProcTree();
    try {
        // Packages have to be read first, because addPackageMembers hangs members under the
        // package nodes it finds in the tree.
        addTreeLevel(packagesQuery, tvProc->topLevelItem(0));
        addPackageMembers();
        addTreeLevel(proceduresQuery, tvProc->topLevelItem(1));
        addTreeLevel(functionsQuery, tvProc->topLevelItem(2));
    } catch (const db::Error& error) {
        Module1::showError(this, error);
    }
}

void frmSPHelper::addTreeLevel(const QString& sql, QTreeWidgetItem* parent)
{
    // The kind follows from which root the level hangs under; a parent that is neither of the
    // first two roots yields functions.
    const NodeKind kind = parent == tvProc->topLevelItem(0) ? NodeKind::Package
        : parent == tvProc->topLevelItem(1)                 ? NodeKind::Procedure
                                                            : NodeKind::Function;
    try {
        const auto rs = Module1::openQuery(sql, connection(), {{QStringLiteral("owner"), cmbSchema->currentText()}});
        for (qsizetype row = 0; row < rs->rowCount(); ++row) {
            const QString name = Module1::valueText(rs->value(row, 0));
            if (!name.isEmpty())
                addNode(parent, name, kind, name);
        }
    } catch (const db::Error& error) {
        // A cancelled query is passed on so that loadProcTree stops the remaining levels; any
        // other database error ends just this level, and rows already added stay.
        if (error.isCancelled())
            throw;
    }
}

void frmSPHelper::addPackageMembers()
{
    QTreeWidgetItem* packages = tvProc->topLevelItem(0);
    // One query reads the members of all packages in the schema, and this index finds each row's
    // package node without searching the tree again.
    QHash<QString, QTreeWidgetItem*> byName;
    for (int i = 0; i < packages->childCount(); ++i)
        byName.insert(packages->child(i)->text(0), packages->child(i));
    try {
        const auto rs =
            Module1::openQuery(membersQuery, connection(), {{QStringLiteral("owner"), cmbSchema->currentText()}});
        for (qsizetype row = 0; row < rs->rowCount(); ++row) {
            QTreeWidgetItem* package = byName.value(Module1::valueText(rs->value(row, 0)));
            const QString member = Module1::valueText(rs->value(row, 1));
            // The members come from another view than the packages, so a row may name a package
            // that is not in the tree; it is skipped, as is a row without a member name.
            if (!package || member.isEmpty())
                continue;
            const QString overload = Module1::valueText(rs->value(row, 2));
            // An overloaded member shows its number to tell equal names apart: member GET with
            // overload 2 reads "GET (2)", while its nameRole stays "GET" for the query and the
            // call.
            const QString text = overload.isEmpty() ? member : member + QStringLiteral(" (") + overload + QLatin1Char(')');
            addNode(package, text, NodeKind::Member, member, overload);
        }
    } catch (const db::Error& error) {
        if (error.isCancelled())
            throw;
    }
}

// --- choosing

void frmSPHelper::on_tvProc_itemClicked()
{
    const QTreeWidgetItem* node = tvProc->currentItem();
    if (!node || isRunning())
        return; // a running call writes its values back into the list it was started from
    const NodeKind kind = kindOf(node);
    if (kind == NodeKind::Root || kind == NodeKind::Package)
        return; // the earlier choice stays
    const QString schema = cmbSchema->currentText();
    const QString name = node->data(0, nameRole).toString();
    Module1::BindValues binds{{QStringLiteral("owner"), schema}, {QStringLiteral("name"), name}};
    QString sql = standAloneArguments;
    // Each part is quoted on its own and joined with dots, giving schema.name for a stand-alone
    // unit and schema.package.member for a package member. Quoting the joined text would turn it
    // into one identifier.
    QString callName = Module1::quoteIdentifier(schema) + QLatin1Char('.');
    if (kind == NodeKind::Member) {
        const QString package = node->parent()->data(0, nameRole).toString();
        const QString overload = node->data(0, overloadRole).toString();
        sql = memberArguments;
        binds.append({QStringLiteral("package"), package});
        binds.append({QStringLiteral("overload"), overload.isEmpty() ? QStringLiteral("0") : overload});
        callName += Module1::quoteIdentifier(package) + QLatin1Char('.');
    }
    callName += Module1::quoteIdentifier(name);

    std::unique_ptr<db::Recordset> arguments;
    try {
        arguments = Module1::openQuery(sql, connection(), binds);
    } catch (const db::Error&) {
        // Leaving here changes neither m_chosenProcName nor the parameter grid, so the earlier
        // choice stays complete and can still be run.
        return; // a click ends silently at a failing query
    }
    try {
        buildParamRecordset(*arguments);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
    m_chosenProcName = callName;
    // Puts the user straight into the first value box. For a procedure without arguments the index
    // is invalid, which simply leaves no current cell.
    dgParam->setCurrentIndex(m_paramRs->index(0, ColValueIn));
}

void frmSPHelper::buildParamRecordset(const db::Recordset& source)
{
    m_paramRs->clear();
    QStringList headers;
    // The four dictionary columns come in the order argumentSelect names them, and the two value
    // columns follow. The Col constants used on this model rely on that order.
    for (int field = 0; field < std::min(source.fieldCount(), 4); ++field)
        headers << source.field(field).name;
    headers << QStringLiteral("Value In") << QStringLiteral("Value Out");
    m_paramRs->setHorizontalHeaderLabels(headers);
    m_inArgCount = 0;
    for (qsizetype row = 0; row < source.rowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int field = 0; field < 4; ++field) {
            auto* item = new QStandardItem(Module1::valueText(source.value(row, field)));
            item->setEditable(false);
            items << item;
        }
        // REF CURSOR rows stay visible in the grid but are not counted, in step with
        // runStoredProcedure, which makes no parameter of them. A plain return value does count.
        if (items[ColDataType]->text() != refCursor)
            ++m_inArgCount;
        items << new QStandardItem(); // Value In: NULL until typed
        auto* valueOut = new QStandardItem();
        valueOut->setEditable(false);
        items << valueOut;
        m_paramRs->appendRow(items);
    }
    // Wide enough for each header and value, none cut off.
    dgParam->resizeColumnsToContents();
}

void frmSPHelper::clearLastRun()
{
    // The grids must release their recordsets before m_resultsRead is emptied, since the models
    // were given plain pointers into it.
    showResults({});
    m_resultsRead.clear();
    for (int row = 0; row < m_paramRs->rowCount(); ++row)
        m_paramRs->item(row, ColValueOut)->setText(QString());
    sbrPanel1->clear();
    sbrPanel2->clear();
}

void frmSPHelper::clearChoice()
{
    // This has to come first: it takes the grids off the recordsets m_query owns before the query
    // is deleted, and it clears the output cells while the rows still exist.
    clearLastRun();
    m_query.reset();
    endRun();
    m_chosenProcName.clear();
    m_paramRs->clear();
    m_inArgCount = 0;
}

// --- running

void frmSPHelper::Toolbar1_ButtonClick(int index)
{
    if (index == 1) {
        // Execute does nothing without a current tree node. What runs is still the choice stored
        // by the last click on a callable node, even when the current node is a package or a root.
        if (tvProc->currentItem())
            runStoredProcedure();
    } else if (index == 3) {
        close();
    } else if (index == 4 && m_query) {
        // Cancelling only asks the query to stop; the window's run state is cleared later, when
        // the query reports its end.
        m_query->cancel();
    }
}

bool frmSPHelper::isRunning() const
{
    return m_query && m_query->isBusy();
}

// Maps a dictionary type name to the data type bound for it. CHAR and VARCHAR2 both bind as BSTR,
// which runStoredProcedure gives a size of 4000, and FLOAT maps to Double, which valueIn reads as
// a NUMBER. A name not listed comes back as Empty rather than as an error.
int frmSPHelper::adoTypeOf(const QString& dataType)
{
    if (dataType == QLatin1String("CHAR2"))
        return int(db::DataType::Char);
    if (dataType == QLatin1String("VARCHAR2") || dataType == QLatin1String("CHAR"))
        return int(db::DataType::BSTR);
    if (dataType == QLatin1String("NUMBER") || dataType == QLatin1String("INTEGER")
        || dataType == QLatin1String("DECIMAL") || dataType == QLatin1String("SMALLINT"))
        return int(db::DataType::Numeric);
    if (dataType == QLatin1String("DATE"))
        return int(db::DataType::DBTimeStamp);
    if (dataType == QLatin1String("PL/SQL BOOLEAN"))
        return int(db::DataType::Boolean);
    if (dataType == QLatin1String("FLOAT"))
        return int(db::DataType::Double);
    return int(db::DataType::Empty);
}

// The dictionary writes the two-way direction as "IN/OUT", with a slash. Text that matches none of
// the three becomes Unknown, which valueIn still treats as taking a value.
int frmSPHelper::adoDirectionOf(const QString& inOut)
{
    if (inOut == QLatin1String("IN"))
        return int(db::Direction::Input);
    if (inOut == QLatin1String("OUT"))
        return int(db::Direction::Output);
    if (inOut == QLatin1String("IN/OUT"))
        return int(db::Direction::InputOutput);
    return int(db::Direction::Unknown);
}

void frmSPHelper::runStoredProcedure()
{
    // A second start during a run is refused, because m_query, m_runCommand and m_rowOfParameter
    // describe one call at a time.
    if (m_chosenProcName.isEmpty() || isRunning())
        return;
    try {
        auto command = std::make_shared<db::Command>(connection());
        command->setCommandType(db::CommandType::StoredProc);
        // Skipped cursor rows make parameter numbers and grid rows drift apart, so the row of each
        // parameter is recorded. Rows NUMBER, REF CURSOR, DATE give {0, 2}: parameter 1 belongs to
        // row 2.
        std::vector<int> rowOfParameter;
        for (int row = 0; row < m_paramRs->rowCount(); ++row) {
            const QString dataType = m_paramRs->item(row, ColDataType)->text();
            if (dataType == refCursor)
                continue; // comes back as a result set
            const QString name = m_paramRs->item(row, ColArgumentName)->text();
            requirePassable(name, dataType);
            const auto type = db::DataType(adoTypeOf(dataType));
            // Position 0 marks a function's return value. It has to be recognised before in_out is
            // looked at, since the dictionary reports it as OUT and it would otherwise be bound as
            // an ordinary output argument.
            const bool isResult = m_paramRs->item(row, ColPosition)->text() == QLatin1String("0");
            const auto direction = isResult ? db::Direction::ReturnValue
                                            : db::Direction(adoDirectionOf(m_paramRs->item(row, ColInOut)->text()));
            const QVariant value = valueIn(name, type, direction, *m_paramRs->item(row, ColValueIn));
            command->addParameter(name, type, direction, type == db::DataType::BSTR ? 4000 : 0, value);
            rowOfParameter.push_back(row);
        }
        command->setCommandText(m_chosenProcName);
        // With this Oracle provider property set, REF CURSOR arguments come back as result sets
        // instead of needing a parameter; runFinished sets it back to 0.
        command->setProperty(QStringLiteral("PLSQLRSet"), qint16(1));

        // The grids let go of the last call's results before its query goes.
        showResults({});
        m_resultsRead.clear();
        m_query = std::make_unique<db::AsyncQuery>(connection());
        connect(m_query.get(), &db::AsyncQuery::executed, this, &frmSPHelper::runFinished);
        connect(m_query.get(), &db::AsyncQuery::failed, this, &frmSPHelper::runFailed);
        // The window keeps its own share of the command, taken before the pointer is moved into
        // run(), because the output values are read from it once the call has ended.
        m_runCommand = command;
        m_rowOfParameter = std::move(rowOfParameter);
        m_runStarted = QDateTime::currentDateTime();
        // Each grid gets its cursor's whole result: the row limit is the data grids'.
        m_query->run(std::move(command), {0, 1});
        m_stopAction->setEnabled(true);
        // The wait cursor lasts as long as this object, beyond the end of this method; endRun
        // removes it however the run ends.
        m_runWait = std::make_unique<widgets::WaitCursor>();
    } catch (const std::exception& error) {
        // Nothing was sent: what the window showed of the last run is not this one's.
        endRun();
        clearLastRun();
        Module1::showError(this, error);
    }
}

void frmSPHelper::runFinished()
{
    m_runCommand->setProperty(QStringLiteral("PLSQLRSet"), qint16(0));
    // Parameter i goes back to the grid row it was built from. The list is still valid because
    // on_tvProc_itemClicked refuses to load another argument list during a run.
    for (std::size_t i = 0; i < m_rowOfParameter.size(); ++i) {
        const QVariant& value = m_runCommand->parameter(int(i)).value;
        // A null is written out as the word NULL, so that it can be told from an empty cell, which
        // means no value was read.
        m_paramRs->item(m_rowOfParameter[i], ColValueOut)
            ->setText(db::isNull(value) ? QStringLiteral("NULL") : Module1::valueText(value));
    }
    // The recordsets stay owned by m_query, so the finished query is kept until the next run or
    // clearChoice replaces or drops it.
    showResults(m_query->results());
    showExecuted();
    // Has to come last: it drops m_runCommand and m_rowOfParameter, which the steps above read.
    endRun();
}

void frmSPHelper::runFailed(const db::Error& error)
{
    // A Stop or a failure while the cursors' rows came ends the reading, not the call: the
    // procedure ran and its work is open in the transaction, unless the session went meanwhile
    // and took the work with it.
    if (m_runCommand && m_runCommand->statementRan()) {
        const db::ConnectionPtr conn = connection();
        // A lost session is tested before a Stop, because both can hold at once, and then the
        // message that the work is still open in the transaction would be untrue.
        if (error.isConnectionLost() || (conn && conn->isBroken()))
            keepWhatTheCallRead(QStringLiteral("The connection was lost while the cursor rows were read: %1 ran, but "
                                               "its session is gone and its work was not kept. The rows read before "
                                               "the connection was lost are shown; the OUT values were not read.")
                                    .arg(m_chosenProcName),
                                Module1::errorText(error));
        else if (error.isCancelled())
            keepWhatTheCallRead(QStringLiteral("Stopped while the cursor rows were read: %1 ran, and its work is open "
                                               "in the transaction. The rows read before the Stop are shown; the OUT "
                                               "values were not read.")
                                    .arg(m_chosenProcName));
        else
            keepWhatTheCallRead(QStringLiteral("Reading the cursor rows failed: %1 ran, and its work is open in the "
                                               "transaction. The rows read before the error are shown; the OUT values "
                                               "were not read.")
                                    .arg(m_chosenProcName),
                                Module1::errorText(error));
        return;
    }
    // Reached when the statement itself did not run, so there are no rows to keep and the error is
    // simply shown.
    endRun();
    Module1::showError(this, error);
}

void frmSPHelper::keepWhatTheCallRead(const QString& text, const QString& error)
{
    // The driver gives the output values only after the last row, so they stay unread; the
    // earlier call's stay no longer.
    for (const int row : m_rowOfParameter)
        m_paramRs->item(row, ColValueOut)->setText(QString());
    // The recordsets are taken out of the command before endRun drops it. m_resultsRead then owns
    // them for as long as the grids show them.
    m_resultsRead = m_runCommand->takeResultsRead();
    showResults(m_resultsRead);
    showExecuted();
    // The run is closed before the message box opens, so the user does not face a wait cursor and
    // an enabled Stop button while the box is up.
    endRun();
    platform::ui::msgBox(this, error.isEmpty() ? text : text + QStringLiteral("\n\n") + error,
                         platform::ui::Buttons::Ok,
                         error.isEmpty() ? platform::ui::Icon::Information : platform::ui::Icon::Warning);
}

void frmSPHelper::showExecuted()
{
    // Both times are cut to whole seconds before subtracting, so the figure is coarse: a call from
    // 10.9 to 11.1 shows 1 sec, and one from 10.1 to 10.9 shows 0 sec.
    const qint64 seconds = QDateTime::currentSecsSinceEpoch() - m_runStarted.toSecsSinceEpoch();
    sbrPanel1->setText(QStringLiteral("Executed: ") + m_chosenProcName + QStringLiteral(" at  ")
                       + QLocale().toString(m_runStarted, QLocale::ShortFormat));
    sbrPanel2->setText(QStringLiteral("Execution Time: ") + QString::number(seconds) + QStringLiteral(" sec"));
}

void frmSPHelper::endRun()
{
    // Clears the state of a run after success, failure or a refused start, and does no harm when
    // nothing is running. m_query is left alone, because the grids may still be showing its
    // results.
    m_runWait.reset();
    m_runCommand.reset();
    m_rowOfParameter.clear();
    m_stopAction->setEnabled(false);
}

void frmSPHelper::showResults(const std::vector<std::unique_ptr<db::Recordset>>& results)
{
    for (std::size_t k = 0; k < m_cursorModels.size(); ++k) {
        // Hands over plain pointers, so the caller must keep the recordsets alive while they are
        // shown. A grid without a result gets null, which is how showResults({}) empties them all;
        // results beyond the number of grids are not shown.
        m_cursorModels[k]->setRecordset(k < results.size() ? results[k].get() : nullptr);
        dgCur[k]->resizeColumnsToContents();
    }
}

// --- layout and splitter

void frmSPHelper::layoutSpHelper()
{
    // The arithmetic is done in twips, the unit of the layout constants, and converted back to
    // pixels as each control is sized.
    const int windowHeight = widgets::pixelsToTwips(height());
    const int windowWidth = widgets::pixelsToTwips(width());
    const int toolbarHeight = widgets::pixelsToTwips(Toolbar1->height());
    Toolbar1->setGeometry(0, 0, width(), Toolbar1->height());
    sbr->setGeometry(0, height() - widgets::twipsToPixels(330), width(), widgets::twipsToPixels(330));

    const int treeWidth = widgets::pixelsToTwips(tvProc->width());
    tvProc->resize(tvProc->width(), widgets::twipsToPixels(windowHeight - toolbarHeight - comboHeight - 800));
    const int paramWidth = windowWidth - treeWidth - 300;
    // The ratio gives the lower edge of the parameter grid as a share of the window. With height
    // 9000, ratio 0.4 and a toolbar of 330, the grid gets 3600 - 330 = 3270, the tabs start at
    // 3270 + 510 + 100 = 3880 and are 9000 - 330 - 3270 - 1100 = 4300 high.
    const int paramHeight = int(float(windowHeight) * m_splitRatio) - toolbarHeight;
    dgParam->resize(widgets::twipsToPixels(paramWidth), widgets::twipsToPixels(paramHeight));
    const int tabTop = paramHeight + paramTop + 100;
    tbCursor->move(tbCursor->x(), widgets::twipsToPixels(tabTop));
    const int tabHeight = windowHeight - toolbarHeight - paramHeight - 1100;
    // When no height is left for the tabs they keep their last size, as do the grids inside them,
    // rather than being given a negative one.
    if (tabHeight <= 0)
        return;
    tbCursor->resize(widgets::twipsToPixels(paramWidth), widgets::twipsToPixels(tabHeight));
    if (tabHeight - 500 <= 0 || paramWidth - 200 <= 0)
        return;
    for (auto* grid : dgCur)
        grid->resize(widgets::twipsToPixels(paramWidth - 200), widgets::twipsToPixels(tabHeight - 500));
}

void frmSPHelper::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    // A window narrower or lower than 1200 twips keeps its last layout, since the fixed margins
    // would use up the space.
    if (widgets::pixelsToTwips(height()) >= 1200 && widgets::pixelsToTwips(width()) >= 1200)
        layoutSpHelper();
}

void frmSPHelper::mousePressEvent(QMouseEvent* event)
{
    // The flag lets mouseMoveEvent lay the window out again while a button is held; the release
    // clears it, and later moves no longer shift the controls.
    m_isSplitting = true;
    ToolWindow::mousePressEvent(event);
}

void frmSPHelper::mouseReleaseEvent(QMouseEvent* event)
{
    m_isSplitting = false;
    ToolWindow::mouseReleaseEvent(event);
}

void frmSPHelper::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The zone spans the width of the cursor tabs and starts at the top of the parameter grid; it
    // has no lower limit of its own.
    const bool inZone = at.x() >= tbCursor->x() && at.x() <= tbCursor->x() + tbCursor->width() && at.y() >= dgParam->y();
    if (!inZone) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    setCursor(Qt::SizeVerCursor);
    // The clamp keeps both areas from being squeezed out: y = 30 in a window 600 high gives 0.05
    // and becomes 0.1, y = 570 gives 0.95 and becomes 0.8. Taking at least 1 for the height avoids
    // a division by zero.
    m_splitRatio = std::clamp(float(at.y()) / float(std::max(1, height())), 0.1F, 0.8F);
    if (m_isSplitting)
        layoutSpHelper();
}
