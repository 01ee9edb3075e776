// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCrTable.h"

#include "frmAddTabFK.h"
#include "frmTableSql.h"
#include "core/ErrorText.h"
#include "platform/Ui.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Every user, as the new table's schema.
const QString schemasSql = QStringLiteral("select username object_name from SYS.ALL_USERS order by 1 asc");
// The tablespaces the user may create in.
const QString tablespacesSql =
    QStringLiteral("select tablespace_name object_name from SYS.USER_TABLESPACES order by 1 asc");

// The values are the grid's column numbers, so their order must match gridColumns.
enum Column { NameColumn, DataTypeColumn, SizeColumn, PrecisionColumn, ScaleColumn, DefaultColumn, CommentColumn };

// A grid heading and its width in twips, 1440 to the inch; 1500 twips come to 100 pixels at 96
// dpi.
struct GridColumn {
    const char* field;
    int widthTwips;
};

// The number of entries sets the grid's column count, and an entry's position is its Column value.
// Insert or move an entry here and in the enum together.
const GridColumn gridColumns[] = {
    {"Name", 1500}, {"DataType", 1500}, {"Size", 1000}, {"Precision", 1000},
    {"Scale", 1000}, {"Default", 2000}, {"Comment", 4000},
};

// Label and starting text of one storage field.
struct StorageBox {
    const char* label;
    const char* initialText;
};

// The position is the contract: entry i becomes txtStorage[i] and then storage[i] of the
// definition. The layout also relies on it, since the unit combos sit beside the first two
// entries. An entry too few would leave null pointers for the label and text.
const std::array<StorageBox, storageCount> storageBoxes = {{
    {"Initial Extent", "Default"},
    {"Next Extent", "Default"},
    {"Min Extents", "Default"},
    {"Max Extents", "Default"},
    {"Pct Increase", "Default"},
    {"Free Lists", "Default"},
    {"Percent Free", "10"},
    {"Percent Used", ""},
    {"Initial Trans", "1"},
    {"Max Trans", "225"},
}};

// Position of the key page in the constructor's addTab() order, counted from 0: Table 0, Columns
// 1, Primary Key 2. Adding a page before it changes this number.
constexpr int primaryKeyTab = 2;

// The type list over a DataType cell: pick a word or type one.
class DataTypeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The view supplies the parent and disposes of the editor when editing ends. The words are
    // suggestions, as the combo is editable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("cmbDataType"));
        list->setEditable(true);
        list->addItems(frmCrTable::dataTypeWords());
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast relies on createEditor() making nothing but a QComboBox. Because the combo is
        // editable, a type outside the word list is shown too.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The text is stored, not the list index, so a typed word is kept just like a picked one.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

// A QTableWidget cell has no item until something is put in it, so a null item reads as empty
// text.
QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

QComboBox* editableCombo(QComboBox* combo)
{
    combo->setEditable(true);
    return combo;
}

} // namespace

// The page builders create the member widgets that the handlers and definition() use later, so all
// of them run before any signal is connected. The dialog opens on the Columns page.
frmCrTable::frmCrTable(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCrTable"), tr("Create Table"), parent)
    , tbCrTable(named(new QTabWidget(this), QStringLiteral("tbCrTable")))
{
    tbCrTable->addTab(buildTableTab(), tr("Table"));
    tbCrTable->addTab(buildColumnsTab(), tr("Columns"));
    tbCrTable->addTab(buildKeyTab(), tr("Primary Key"));
    tbCrTable->addTab(buildForeignKeyTab(), tr("Foreign Keys"));
    tbCrTable->addTab(new QWidget, tr("Check Constraints"));
    tbCrTable->setCurrentIndex(1);

    auto* cmdShowSql = named(new QPushButton(tr("Show SQL"), this), QStringLiteral("cmdShowSql"));
    QHBoxLayout* buttons = okCancelRow(QStringLiteral("cmdMainOK"), QStringLiteral("cmdMainCancel"));
    buttons->insertWidget(0, cmdShowSql);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbCrTable);
    layout->addLayout(buttons);

    // Connected last on purpose: adding the first tab already emits currentChanged, at a time when
    // the column grid has not been created.
    connect(tbCrTable, &QTabWidget::currentChanged, this, &frmCrTable::on_tbCrTable_currentChanged);
    connect(cmdShowSql, &QPushButton::clicked, this, &frmCrTable::on_cmdShowSql_clicked);
}

QWidget* frmCrTable::buildTableTab()
{
    auto* page = new QWidget;
    cmbMainTabSchema = editableCombo(named(new QComboBox(page), QStringLiteral("cmbMainTabSchema")));
    txtMainTabName = named(new QLineEdit(page), QStringLiteral("txtMainTabName"));
    cmbMainTabDataTbs = editableCombo(named(new QComboBox(page), QStringLiteral("cmbMainTabDataTbs")));
    txtMainComment = named(new QLineEdit(page), QStringLiteral("txtMainComment"));
    auto* form = new QFormLayout;
    form->addRow(tr("Table Schema"), cmbMainTabSchema);
    form->addRow(tr("Table Name"), txtMainTabName);
    form->addRow(tr("Tablespace"), cmbMainTabDataTbs);
    form->addRow(tr("Comment"), txtMainComment);

    auto* frmStorage = named(new QGroupBox(tr("Storage and other parameters"), page), QStringLiteral("frmStorage"));
    auto* grid = new QGridLayout(frmStorage);
    cmbInitial = editableCombo(named(new QComboBox(frmStorage), QStringLiteral("cmbInitial")));
    cmbNext = editableCombo(named(new QComboBox(frmStorage), QStringLiteral("cmbNext")));
    // Labels and fields run down two blocks of five rows. Each block is three grid columns wide,
    // so the first keeps column 2 free for the units. Entry 7, Percent Used, lands in row 2 with
    // its label in column 3 and its field in column 4.
    for (std::size_t i = 0; i < storageCount; ++i) {
        txtStorage[i] = named(new QLineEdit(QLatin1String(storageBoxes[i].initialText), frmStorage),
                              QStringLiteral("txtStorage%1").arg(i));
        const int row = int(i % 5);
        const int column = int(i / 5) * 3;
        grid->addWidget(new QLabel(tr(storageBoxes[i].label), frmStorage), row, column);
        grid->addWidget(txtStorage[i], row, column + 1);
    }
    // Rows 0 and 1 are Initial Extent and Next Extent, the two sizes that take a unit.
    grid->addWidget(cmbInitial, 0, 2);
    grid->addWidget(cmbNext, 1, 2);
    cmbBufferPool = editableCombo(named(new QComboBox(frmStorage), QStringLiteral("cmbBufferPool")));
    // This sets the text only; the combo's list stays empty and the user may type another pool.
    cmbBufferPool->setEditText(QStringLiteral("Default"));
    grid->addWidget(new QLabel(tr("Buffer Pool"), frmStorage), 5, 0);
    grid->addWidget(cmbBufferPool, 5, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(frmStorage);
    return page;
}

// Builds the grid that is the single source of the column definitions: the key page, the
// foreign-key dialog and definition() all read it. It starts without rows.
QWidget* frmCrTable::buildColumnsTab()
{
    auto* page = new QWidget;
    DataGridTableColumns = named(new QTableWidget(0, int(std::size(gridColumns)), page),
                                 QStringLiteral("DataGridTableColumns"));
    for (int c = 0; c < int(std::size(gridColumns)); ++c) {
        DataGridTableColumns->setHorizontalHeaderItem(c, new QTableWidgetItem(QLatin1String(gridColumns[c].field)));
        DataGridTableColumns->setColumnWidth(c, widgets::twipsToPixels(gridColumns[c].widthTwips));
    }
    // setItemDelegateForColumn() does not take ownership, so the grid is made the delegate's
    // parent to have it deleted along with the grid.
    DataGridTableColumns->setItemDelegateForColumn(DataTypeColumn, new DataTypeDelegate(DataGridTableColumns));
    DataGridTableColumns->setSelectionBehavior(QAbstractItemView::SelectItems);

    auto* cmdAddCol = named(new QPushButton(tr("Add"), page), QStringLiteral("cmdAddCol"));
    auto* cmdRemoveRow = named(new QPushButton(tr("Remove"), page), QStringLiteral("cmdRemoveRow"));
    connect(cmdAddCol, &QPushButton::clicked, this, &frmCrTable::on_cmdAddCol_clicked);
    connect(cmdRemoveRow, &QPushButton::clicked, this, &frmCrTable::on_cmdRemoveRow_clicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddCol);
    buttons->addWidget(cmdRemoveRow);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DataGridTableColumns);
    layout->addLayout(buttons);
    return page;
}

QWidget* frmCrTable::buildKeyTab()
{
    auto* page = new QWidget;
    lstMainPKSource = named(new QListWidget(page), QStringLiteral("lstMainPKSource"));
    // The source is sorted for searching, while the target is not: its order is the key's column
    // order in the definition.
    lstMainPKSource->setSortingEnabled(true);
    lstMainPKTarget = named(new QListWidget(page), QStringLiteral("lstMainPKTarget"));
    txtMainPKName = named(new QLineEdit(page), QStringLiteral("txtMainPKName"));
    auto* cmdAddPKF = named(new QPushButton(QStringLiteral(">"), page), QStringLiteral("cmdAddPKF"));
    auto* cmAddPKFAll = named(new QPushButton(QStringLiteral(">>"), page), QStringLiteral("cmAddPKFAll"));
    auto* cmdPKRemove = named(new QPushButton(QStringLiteral("<"), page), QStringLiteral("cmdPKRemove"));
    auto* cmdPKRemoveAll = named(new QPushButton(QStringLiteral("<<"), page), QStringLiteral("cmdPKRemoveAll"));
    // Both directions use the same helpers with the lists swapped, so a column is moved between
    // the lists.
    connect(cmdAddPKF, &QPushButton::clicked, this, [this] { moveSelected(*lstMainPKSource, *lstMainPKTarget); });
    connect(cmAddPKFAll, &QPushButton::clicked, this, [this] { moveAll(*lstMainPKSource, *lstMainPKTarget); });
    connect(cmdPKRemove, &QPushButton::clicked, this, [this] { moveSelected(*lstMainPKTarget, *lstMainPKSource); });
    connect(cmdPKRemoveAll, &QPushButton::clicked, this, [this] { moveAll(*lstMainPKTarget, *lstMainPKSource); });

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* button : {cmdAddPKF, cmAddPKFAll, cmdPKRemove, cmdPKRemoveAll})
        moves->addWidget(button);
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstMainPKSource);
    lists->addLayout(moves);
    lists->addWidget(lstMainPKTarget);
    auto* form = new QFormLayout;
    form->addRow(tr("Primary key name"), txtMainPKName);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists);
    layout->addLayout(form);
    return page;
}

QWidget* frmCrTable::buildForeignKeyTab()
{
    auto* page = new QWidget;
    auto* cmdAddFK = named(new QPushButton(tr("Add"), page), QStringLiteral("cmdAddFK"));
    connect(cmdAddFK, &QPushButton::clicked, this, &frmCrTable::on_cmdAddFK_clicked);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cmdAddFK);
    layout->addStretch();
    return page;
}

QStringList frmCrTable::dataTypeWords()
{
    QStringList words = {QStringLiteral("CHAR"),     QStringLiteral("NUMBER"),   QStringLiteral("VARCHAR2"),
                         QStringLiteral("DATE"),     QStringLiteral("BFILE"),    QStringLiteral("BLOB"),
                         QStringLiteral("CLOB"),     QStringLiteral("DOUBLE"),   QStringLiteral("FLOAT"),
                         QStringLiteral("RAW"),      QStringLiteral("LONG RAW"), QStringLiteral("MLSLABEL"),
                         QStringLiteral("NCHAR"),    QStringLiteral("NVARCHAR2"), QStringLiteral("ROWID"),
                         QStringLiteral("UROWID")};
    // The words are written in loose groups above and sorted here, so the list begins with BFILE,
    // BLOB and CHAR.
    words.sort();
    return words;
}

void frmCrTable::load()
{
    fillCombo(*cmbMainTabSchema, schemasSql);
    fillCombo(*cmbMainTabDataTbs, tablespacesSql);
    cmbInitial->addItem(QStringLiteral("K"));
    cmbNext->addItem(QStringLiteral("K"));
    // Adding the first item to an empty combo makes it current. Without this reset, both sizes
    // would carry the unit K before anyone chose it.
    for (QComboBox* unit : {cmbInitial, cmbNext}) {
        unit->setCurrentIndex(-1);
        unit->clearEditText();
    }
}

void frmCrTable::on_cmdAddCol_clicked()
{
    const int row = DataGridTableColumns->rowCount();
    DataGridTableColumns->insertRow(row);
    // The cursor goes to the new row's name, the cell that decides whether the row survives a tab
    // change.
    DataGridTableColumns->setCurrentCell(row, NameColumn);
}

void frmCrTable::on_cmdRemoveRow_clicked()
{
    const int row = DataGridTableColumns->currentRow();
    // currentRow() is -1 when no cell is current, also in an empty grid.
    if (row < 0) {
        showMessage(tr("No row is selected."));
        return;
    }
    DataGridTableColumns->removeRow(row);
}

// Tidies the grid on each page change: rows without a name go, and one blank row is added at the
// end for the next column. Rows ID, blank, NAME become ID, NAME, blank. A grid without rows, or
// with none left after the tidying, is left empty.
void frmCrTable::on_tbCrTable_currentChanged(int index)
{
    QTableWidget& grid = *DataGridTableColumns;
    if (grid.rowCount() == 0)
        return;
    // Runs from the bottom up, because removing a row renumbers those below it and a forward loop
    // would skip one.
    for (int row = grid.rowCount() - 1; row >= 0; --row) {
        if (cellText(grid, row, NameColumn).trimmed().isEmpty())
            grid.removeRow(row);
    }
    if (grid.rowCount() == 0)
        return;
    // The key page is rebuilt from the grid on each visit, so it follows renamed and removed
    // columns; columns moved to the key before return to the source list.
    if (index == primaryKeyTab) {
        lstMainPKSource->clear();
        lstMainPKTarget->clear();
        for (int row = 0; row < grid.rowCount(); ++row)
            lstMainPKSource->addItem(cellText(grid, row, NameColumn));
    }
    // This comes after the key list is filled, so the blank row does not turn up there as a
    // column.
    grid.insertRow(grid.rowCount());
    grid.setCurrentCell(0, NameColumn);
}

void frmCrTable::on_cmdAddFK_clicked()
{
    frmAddTabFK dialog(this);
    // The dialog queries the dictionary for schemas, tables and keys, so it needs the connection
    // before it is shown.
    dialog.setDbc(connection());
    const int rows = DataGridTableColumns->rowCount();
    if (rows == 0) {
        showMessage(tr("No columns have been defined"));
        return;
    }
    for (int row = 0; row < rows; ++row)
        dialog.sourceColumns().addItem(cellText(*DataGridTableColumns, row, NameColumn));
    platform::ui::showModal(dialog);
    // The definition holds a single clause, and the result of the latest dialog replaces the
    // earlier one.
    m_fkClause = dialog.str();
}

void frmCrTable::on_cmdShowSql_clicked()
{
    // A refusal has already been shown by crTableStatement(), so there is nothing more to report.
    // This path displays the SQL and executes none of it.
    if (!crTableStatement())
        return;
    frmTableSql viewer(this);
    // With comments there are several statements, each ended as a script ends it.
    viewer.setStr(m_commentSql.isEmpty() ? m_tableSql
                                         : (QStringList{m_tableSql} + m_commentSql).join(QStringLiteral(";\r\n")) + u';');
    platform::ui::showModal(viewer);
}

// Copies the widgets into a plain value, so the statement builders need no access to the dialog.
// Names go over as entered, and checking is left to the builders.
TableDefinition frmCrTable::definition() const
{
    TableDefinition d;
    // A text that matches a list entry exactly, case included, counts as a stored dictionary name;
    // anything else counts as typed. With SCOTT in the list, SCOTT is Stored and scott is Typed.
    const auto listed = [](const QComboBox& combo) {
        return combo.findText(combo.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? NameCase::Stored
                                                                                                     : NameCase::Typed;
    };
    d.schema = cmbMainTabSchema->currentText();
    d.schemaCase = listed(*cmbMainTabSchema);
    d.table = txtMainTabName->text();
    d.tablespace = cmbMainTabDataTbs->currentText();
    d.tablespaceCase = listed(*cmbMainTabDataTbs);
    d.comment = txtMainComment->text();
    for (std::size_t i = 0; i < storageCount; ++i)
        d.storage[i] = txtStorage[i]->text();
    d.initialUnit = cmbInitial->currentText();
    d.nextUnit = cmbNext->currentText();
    d.bufferPool = cmbBufferPool->currentText();
    const QTableWidget& grid = *DataGridTableColumns;
    d.columns.reserve(grid.rowCount());
    // The values are given by position, so their order must stay that of the fields of the column
    // type.
    for (int row = 0; row < grid.rowCount(); ++row)
        d.columns.append({cellText(grid, row, NameColumn), cellText(grid, row, DataTypeColumn),
                          cellText(grid, row, SizeColumn), cellText(grid, row, PrecisionColumn),
                          cellText(grid, row, ScaleColumn), cellText(grid, row, DefaultColumn),
                          cellText(grid, row, CommentColumn)});
    d.keyColumns = entries(*lstMainPKTarget);
    d.keyName = txtMainPKName->text();
    d.foreignKeyClause = m_fkClause;
    return d;
}

// Prepares all the SQL of the dialog: the CREATE statement, the table's name for messages and the
// comment statements. Callers may use these members only after it returns true; on false the
// reason has been shown.
bool frmCrTable::crTableStatement()
{
    auto built = createTableStatement(definition());
    // This builder returns its refusal as a value, whereas the two calls below throw theirs. Both
    // end in a message and false.
    if (const auto* refusal = std::get_if<BuildRefusal>(&built)) {
        showMessage(refusal->message);
        return false;
    }
    m_tableSql = std::get<QString>(std::move(built));
    try {
        m_tableName = qualifiedTable(definition());
        m_commentSql = commentStatements(definition());
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return false;
    }
    return true;
}

void frmCrTable::execute(db::Connection& connection, const QString& statement)
{
    // The table goes first because a comment needs an existing table. An exception here passes to
    // the caller, and no comment is tried.
    connection.execute(statement);
    // The table stands once created, and the dialog has done what it is for: a failing comment is
    // reported as such, and the dialog closes rather than offer a CREATE that could only fail.
    for (const QString& comment : std::as_const(m_commentSql)) {
        try {
            connection.execute(comment);
        } catch (const std::exception& error) {
            // The three-argument arg() fills all places in one pass, so a %1 inside a comment's
            // text is not taken for a placeholder.
            showMessage(tr("The table %1 was created, but this comment on it failed:\n\n%2\n\n%3")
                            .arg(m_tableName, comment, Module1::errorText(error)));
            // The first failing comment ends the run; those after it are not executed, and those
            // before it stay in place.
            return;
        }
    }
}

// Hands back only the CREATE statement. The comments prepared by the same call wait in
// m_commentSql until execute() runs them. An empty result means the refusal has already been
// shown.
std::optional<QString> frmCrTable::buildStatement()
{
    if (!crTableStatement())
        return std::nullopt;
    return m_tableSql;
}

} // namespace ddl
