// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLinkedTables.h"

#include "DataGrid.h"
#include "frmChildTable.h"
#include "frmFilter.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using widgets::named;
using widgets::twipsToPixels;

namespace {

// Lets the user follow foreign keys downward through five grids, one parent and up to four levels
// of children. Choosing a schema fills the table list, and choosing a table loads level 0. A click
// on a row looks up the child tables, turns the row's referenced values into binds and loads the
// level below. Loads report back through the grid's opened and loadFailed signals, which lead to
// onLevelOpened and onLevelFailed. A level's caption is shared state: it labels the grid and also
// supplies the table name for the next lookup, so it must hold the bare table name.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Left and top of each level's grid; every grid is 7245 x 1650. Level 4 stands right of the parent.
constexpr std::array<QPoint, frmLinkedTables::levelCount> gridPlaces{
    QPoint{225, 1815}, QPoint{225, 3645}, QPoint{225, 5475}, QPoint{210, 7305}, QPoint{7635, 1815}};
constexpr int gridWidthTwips = 7245;
constexpr int gridHeightTwips = 1650;
constexpr int toolbarHeightTwips = 330;

const QString schemasSql = QStringLiteral("Select username from all_users order by 1");
// Tables with a primary key: only they can be parents.
const QString parentTablesSql = QStringLiteral(
    "select t.table_name from all_tables t, all_constraints c where t.owner = c.owner and t.table_name = c.table_name"
    " and t.owner = :owner and c.constraint_type = 'P'");

QString noRecordsText(const QString& table)
{
    return QStringLiteral("No Records in Table ") + table;
}

} // namespace

frmLinkedTables::frmLinkedTables(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmLinkedTables"));
    setWindowTitle(QStringLiteral("View data in tables linked by foreign keys"));
    buildControls();
}

// Defined here because the header only forward-declares DataGrid, and destroying the unique_ptr
// members needs the complete type.
frmLinkedTables::~frmLinkedTables() = default;

// Places everything at fixed positions and creates one hidden frame per level, holding a caption
// above a table view. The same index reaches a level's view, caption and DataGrid in dg,
// m_captions and m_grids.
void frmLinkedTables::buildControls()
{
    tbrLinkedData = named(new QToolBar(this), "tbrLinkedData");
    QAction* filter = tbrLinkedData->addAction(QStringLiteral("Filter"));
    filter->setToolTip(QStringLiteral("Filter data from parent table"));
    tbrLinkedData->addSeparator();
    QAction* close = tbrLinkedData->addAction(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(filter, &QAction::triggered, this, [this] { on_tbrLinkedData_buttonClick(FilterButton); });
    connect(close, &QAction::triggered, this, [this] { on_tbrLinkedData_buttonClick(CloseButton); });

    Label1 = named(new QLabel(QStringLiteral("Select Schema"), this), "Label1");
    Label1->setGeometry(twipsRect(210, 570, 1500, 270));
    cmbSchema = named(new QComboBox(this), "cmbSchema");
    cmbSchema->setGeometry(twipsRect(210, 885, 3990, 315));
    Label2 = named(new QLabel(QStringLiteral("Select Parent Table"), this), "Label2");
    Label2->setGeometry(twipsRect(4230, 525, 1620, 285));
    for (QLabel* label : {Label1, Label2}) // the design widths are tight for other fonts
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    cmbTable = named(new QComboBox(this), "cmbTable");
    cmbTable->setGeometry(twipsRect(4260, 870, 3990, 315));
    // The activated signal comes from a user's choice only, so filling the combos or setting their
    // index to -1 in code starts no load.
    connect(cmbSchema, &QComboBox::activated, this, [this] { on_cmbSchema_activated(); });
    connect(cmbTable, &QComboBox::activated, this, [this] { on_cmbTable_activated(); });

    for (int level = 0; level < levelCount; ++level) {
        // The grid with its caption bar, which names the table it shows.
        auto* frame = new QWidget(this);
        frame->setObjectName(QStringLiteral("fraGrid(%1)").arg(level));
        const QPoint place = gridPlaces[std::size_t(level)];
        frame->setGeometry(twipsRect(place.x(), place.y(), gridWidthTwips, gridHeightTwips));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* caption = new QLabel(frame);
        caption->setObjectName(QStringLiteral("lblCaption(%1)").arg(level));
        caption->setAutoFillBackground(true);
        caption->setBackgroundRole(QPalette::Highlight);
        caption->setForegroundRole(QPalette::HighlightedText);
        caption->setContentsMargins(4, 1, 4, 1);
        auto* view = new QTableView(frame);
        view->setObjectName(QStringLiteral("dg(%1)").arg(level));
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(caption);
        layout->addWidget(view, 1);
        // A frame stays hidden until its own rows arrive in onLevelOpened or a row in the level
        // above is clicked.
        frame->hide();
        dg[std::size_t(level)] = view;
        m_captions[std::size_t(level)] = caption;
        auto& grid = m_grids[std::size_t(level)];
        // The DataGrid works on a view owned by the widget tree. Members are destroyed before the
        // base class deletes its child widgets, so each DataGrid goes before its view.
        grid = std::make_unique<datatools::DataGrid>(*view);
        // The level is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(grid.get(), &datatools::DataGrid::opened, this, [this, level] { onLevelOpened(level); });
        connect(grid.get(), &datatools::DataGrid::loadFailed, this,
                [this, level](const QString& description) { onLevelFailed(level, description); });
        connect(view, &QTableView::clicked, this, [this, level] { on_dg_clicked(level); });
    }
}

// The toolbar belongs to no layout, so its width has to follow the window by hand.
void frmLinkedTables::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    tbrLinkedData->setGeometry(0, 0, width(), twipsToPixels(toolbarHeightTwips));
}

QString frmLinkedTables::gridCaption(int level) const
{
    return m_captions[std::size_t(level)]->text();
}

void frmLinkedTables::loadWindow()
{
    try {
        Module1::popCombo(schemasSql, *cmbSchema, connection());
    } catch (const db::Error& error) {
        showError(error.description());
    }
    // Leaves no schema selected, also after a failed query, so that the user has to pick one and
    // thereby trigger the table query.
    cmbSchema->setCurrentIndex(-1);
}

void frmLinkedTables::on_cmbSchema_activated()
{
    // A filter written for the last table means nothing to the tables of another schema.
    m_parentFilter.clear();
    try {
        Module1::popCombo(parentTablesSql, *cmbTable, connection(),
                          {{QStringLiteral("owner"), cmbSchema->currentText()}});
    } catch (const db::Error& error) {
        showError(error.description());
    }
    // The query has no ORDER BY, so the names are sorted here. Sorting can move the current entry,
    // which is why the selection is cleared afterwards and not before.
    cmbTable->model()->sort(0);
    cmbTable->setCurrentIndex(-1);
}

void frmLinkedTables::on_cmbTable_activated()
{
    m_parentFilter.clear();
    loadParent();
}

// Rebuilds the whole window from the two combos and m_parentFilter. All levels are cleared first,
// since child rows shown for the former parent rows no longer belong to anything. Level 0 gets its
// caption at once, so it names the chosen table even if reading the column list fails.
void frmLinkedTables::loadParent()
{
    const QString schema = cmbSchema->currentText();
    const QString table = cmbTable->currentText();
    for (int level = 0; level < levelCount; ++level)
        clearLevel(level, level == 0 ? table : QString());
    QString selectList;
    try {
        selectList = Module1::getSelectList(schema, table, connection());
    } catch (const db::Error& error) {
        showError(error.description());
        return;
    }
    QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + Module1::quoteIdentifier(schema)
        + QLatin1Char('.') + Module1::quoteIdentifier(table);
    // The filter is the bare condition without the keyword, so WHERE is added only when there is
    // one. Its values are part of the text, which is why the load below passes no binds.
    if (!m_parentFilter.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_parentFilter;
    loadLevel(0, table, sql, {});
}

// Loads the rows that reference the clicked one into the level below. Nothing is loaded if no key
// is found or chosen, if the grid lacks a referenced column, or if the column list cannot be read.
void frmLinkedTables::on_dg_clicked(int level)
{
    const int next = level + 1;
    // The last level has nowhere to show children: a click at level 4 gives next = 5, which equals
    // levelCount.
    if (next >= levelCount)
        return;
    // onLevelOpened shows a frame only when rows came, so this line is what makes a child level
    // visible when it turns out to be empty.
    dg[std::size_t(next)]->parentWidget()->show();
    const auto key = findChildTables(gridCaption(level));
    if (!key)
        return;
    // Deeper levels depend on the row clicked before. A click at level 0 clears levels 2 to 4
    // here, while level 1 is replaced by the load. This comes after the key is settled, so closing
    // the chooser leaves them as they are.
    for (int below = next + 1; below < levelCount; ++below)
        clearLevel(below, {});
    const auto values = keyValues(level, *key);
    if (!values) {
        // The clicked grid does not show every referenced column.
        clearLevel(next, key->table);
        showNoRecords(key->table);
        return;
    }
    const QString schema = cmbSchema->currentText();
    QString selectList;
    try {
        selectList = Module1::getSelectList(schema, key->table, connection());
    } catch (const db::Error& error) {
        clearLevel(next, key->table);
        showError(error.description());
        return;
    }
    // The n-th '?' in the statement stands for key.columns[n] and the n-th bind comes from
    // key.referencedColumns[n], so both lists must keep the same order.
    loadLevel(next, key->table, childSql(selectList, schema, *key), *values);
}

// Joins each foreign key f to the key p it references, within one owner; on_dg_clicked relies on
// that when it reads the child from the selected schema. Matching on position pairs the columns of
// a composite key: (A, B) referencing (X, Y) gives the rows A/X and B/Y. childKeys depends on the
// ORDER BY.
QString frmLinkedTables::childLookupSql()
{
    return QStringLiteral(
        "SELECT p.table_name ptable, pc.column_name pcolumn_name, fc.column_name fcolumn_name, f.table_name ftable,"
        " f.constraint_name fconstraint"
        " FROM SYS.ALL_CONSTRAINTS f, SYS.ALL_CONSTRAINTS p, SYS.ALL_CONS_COLUMNS pc, SYS.ALL_CONS_COLUMNS fc"
        " WHERE pc.owner = p.owner AND pc.constraint_name = p.constraint_name AND pc.table_name = p.table_name"
        " AND p.constraint_name = f.r_constraint_name AND p.owner = f.owner"
        " AND fc.owner = f.owner AND fc.constraint_name = f.constraint_name AND fc.table_name = f.table_name"
        " AND fc.position = pc.position"
        " AND p.table_name = :table_name AND p.owner = :owner"
        " ORDER BY f.table_name, f.constraint_name, fc.position");
}

// Folds the lookup's one row per column into one entry per key by watching for a change of table
// or constraint. Rows ORDERS/FK1/A, ORDERS/FK1/B, ORDERS/FK2/C become two keys, the first with
// columns A and B. Rows of one key must be adjacent, or it would be split.
std::vector<frmLinkedTables::ChildKey> frmLinkedTables::childKeys(const db::Recordset& lookup)
{
    const int tableField = lookup.fieldIndex(QStringLiteral("ftable"));
    const int constraintField = lookup.fieldIndex(QStringLiteral("fconstraint"));
    const int columnField = lookup.fieldIndex(QStringLiteral("fcolumn_name"));
    const int referencedField = lookup.fieldIndex(QStringLiteral("pcolumn_name"));
    std::vector<ChildKey> keys;
    QString lastConstraint;
    for (qsizetype row = 0; row < lookup.rowCount(); ++row) {
        const QString table = lookup.value(row, tableField).toString();
        const QString constraint = lookup.value(row, constraintField).toString();
        // The empty test must come first because back() is undefined on an empty vector. The
        // constraint name is tracked separately since ChildKey does not store it.
        if (keys.empty() || keys.back().table != table || constraint != lastConstraint)
            keys.push_back(ChildKey{table, {}, {}});
        lastConstraint = constraint;
        keys.back().columns << lookup.value(row, columnField).toString();
        keys.back().referencedColumns << lookup.value(row, referencedField).toString();
    }
    return keys;
}

// Returns nothing after a database error, when no child exists, or when the chooser is closed. The
// first two have already been reported to the user, so the caller just returns.
std::optional<frmLinkedTables::ChildKey> frmLinkedTables::findChildTables(const QString& table)
{
    std::vector<ChildKey> keys;
    try {
        const auto lookup = Module1::openQuery(childLookupSql(), connection(),
                                               {{QStringLiteral("table_name"), table},
                                                {QStringLiteral("owner"), cmbSchema->currentText()}});
        keys = childKeys(*lookup);
    } catch (const db::Error& error) {
        showError(error.description());
        return std::nullopt;
    }
    if (keys.empty()) {
        platform::ui::msgBox(this, QStringLiteral("No child table exists"));
        return std::nullopt;
    }
    QStringList tables;
    for (const ChildKey& key : keys) {
        if (tables.isEmpty() || tables.constLast() != key.table) // the lookup comes ordered by table
            tables << key.table;
    }
    QString chosen = tables.constFirst();
    // The chooser lists distinct tables, not keys, and is skipped when there is only one table,
    // even if that table has several keys.
    if (tables.size() > 1) {
        const auto pick = frmChildTable::choose(window(), tables);
        if (!pick)
            return std::nullopt;
        chosen = *pick;
    }
    // A child that references the table through several keys follows the last of them.
    const auto found =
        std::find_if(keys.crbegin(), keys.crend(), [&chosen](const ChildKey& key) { return key.table == chosen; });
    if (found == keys.crend())
        return std::nullopt;
    return *found;
}

// For columns A and B the statement ends in a WHERE clause of the form A = ? AND B = ?, with
// quoted names. The key needs at least one column; childKeys ensures this by adding a column to
// each key it starts. A null bind matches no row, as usual for = in SQL.
QString frmLinkedTables::childSql(const QString& selectList, const QString& schema, const ChildKey& key)
{
    QStringList conditions;
    for (const QString& column : key.columns)
        conditions << Module1::quoteIdentifier(column) + QStringLiteral(" = ?");
    return QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + Module1::quoteIdentifier(schema)
        + QLatin1Char('.') + Module1::quoteIdentifier(key.table) + QStringLiteral(" WHERE ")
        + conditions.join(QStringLiteral(" AND "));
}

// Takes the row from the view's current index. Returns nothing without a recordset, without a
// valid row, or when one referenced column is missing, since a partial key would match too many
// child rows.
std::optional<std::vector<db::BoundValue>> frmLinkedTables::keyValues(int level, const ChildKey& key) const
{
    const db::Recordset* rs = grid(level).recordset();
    const int row = dg[std::size_t(level)]->currentIndex().row();
    if (!rs || row < 0 || row >= rs->rowCount())
        return std::nullopt;
    std::vector<db::BoundValue> values;
    for (const QString& column : key.referencedColumns) {
        const int field = rs->fieldIndex(column);
        if (field < 0)
            return std::nullopt;
        values.push_back(db::BoundValue{rs->field(field).type, db::Direction::Input, 0, rs->value(row, field)});
    }
    return values;
}

// Sets the caption before starting the load, because onLevelOpened and onLevelFailed read the
// table name back from it. At most Module1::rowLimit records are requested.
void frmLinkedTables::loadLevel(int level, const QString& table, const QString& sql, std::vector<db::BoundValue> binds)
{
    m_captions[std::size_t(level)]->setText(table);
    datatools::GridLoad load;
    load.sql = sql;
    load.binds = std::move(binds);
    load.maxRecords = Module1::rowLimit;
    load.layout = datatools::ColumnLayout::Captions;
    grid(level).load(connection(), load);
}

// Empties the grid and replaces the caption, but does not hide the frame.
void frmLinkedTables::clearLevel(int level, const QString& caption)
{
    grid(level).clear();
    m_captions[std::size_t(level)]->setText(caption);
}

void frmLinkedTables::onLevelOpened(int level)
{
    const db::Recordset* rs = grid(level).recordset();
    if (!rs || rs->rowCount() == 0) {
        // Clears before the message box opens. Passing the caption back in keeps the table name,
        // which the message then reads.
        clearLevel(level, gridCaption(level));
        showNoRecords(gridCaption(level));
        return;
    }
    dg[std::size_t(level)]->parentWidget()->show();
}

void frmLinkedTables::onLevelFailed(int level, const QString& description)
{
    clearLevel(level, gridCaption(level));
    showError(description);
}

void frmLinkedTables::on_tbrLinkedData_buttonClick(int index)
{
    if (index == FilterButton)
        filterParent();
    else if (index == CloseButton)
        close();
}

// Runs the filter dialog on the parent table and reloads with its result. The connection, schema
// and table must be set before popCols, which reads the columns of that table.
void frmLinkedTables::filterParent()
{
    if (cmbTable->currentText().isEmpty())
        return;
    frmFilter filter(this);
    filter.setDbc(connection());
    filter.txtSchema->setText(cmbSchema->currentText());
    filter.txtTable->setText(cmbTable->currentText());
    try {
        filter.popCols();
    } catch (const db::Error& error) {
        showError(error.description());
        return;
    }
    filter.popOper();
    filter.setString(m_parentFilter);
    platform::ui::showModal(filter);
    // OK or Cancel reload the rows; a window that went meanwhile reads nothing more.
    if (platform::ui::windowGoing(this))
        return;
    // Trimming turns a condition of blanks into an empty one, so loadParent adds no WHERE with
    // nothing behind it.
    m_parentFilter = filter.strCondition().trimmed();
    loadParent();
}

void frmLinkedTables::showNoRecords(const QString& table)
{
    platform::ui::msgBox(this, noRecordsText(table));
}

void frmLinkedTables::showError(const QString& description)
{
    platform::ui::msgBox(this, description, platform::ui::Buttons::Ok, platform::ui::Icon::Critical);
}
