// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCreateCluster.h"

#include "DialogSql.h"

#include "platform/Ui.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ddl {

namespace {

// Collects a cluster's schema, name, key columns, storage settings and hash options in a tabbed
// dialog and joins them into one CREATE CLUSTER statement. load fills the two combos and leaves
// both unselected; buildStatement reads that as a missing schema and as no TABLESPACE clause.
// buildStatement checks schema and name, then joins what buildStorageClauses, buildColumnList and
// buildHashClauses return. An empty optional means that a message has been shown and there is no
// statement, while an unknown column type raises Refusal instead. The inputs live only in the
// widgets, so a build reads them afresh.
const QString schemasSql = QStringLiteral("select username object_name from SYS.ALL_USERS order by 1 ASC");
const QString tablespacesSql =
    QStringLiteral("select tablespace_name object_name from SYS.USER_TABLESPACES order by 1 asc");

// The values index the grid's columns, and the header labels and widths in setupColumnGrid follow
// the same order, so a new column must be added in all three places. ColumnCount stays last
// because it sizes the grid and the width array.
enum Column { Name, DataType, Size, Precision, Scale, Sort, ColumnCount };

// These are suggestions only: the editor also takes typed text, and buildColumnList decides which
// types are accepted.
const QStringList dataTypes = {QStringLiteral("CHAR"),   QStringLiteral("NUMBER"), QStringLiteral("VARCHAR2"),
                               QStringLiteral("DATE"),   QStringLiteral("DOUBLE PRECISION"),
                               QStringLiteral("FLOAT")};
const QStringList sortWords = {QStringLiteral("N"), QStringLiteral("Y")};

// Entries here and in typesWithSize must be lower case and whole type names, because
// buildColumnList compares them with the trimmed, lower-cased cell. A typed "varchar2(20)"
// therefore matches neither list and is refused; its length belongs in the Size cell. NUMBER is in
// neither list because it takes precision and scale and has its own branches.
const QStringList typesWithoutSize = {"bfile",    "blob",  "clob",  "date",      "long",            "long raw",
                                      "mlslabel", "nclob", "rowid", "timestamp", "double precision"};
const QStringList typesWithSize = {"char", "float", "raw", "urowid", "varchar2"};

// The data-type and sort cells offer their choices in a combo that also takes typed text.
class ChooserDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the editor is replaced. The base delegate moves the value between cell and editor
    // through the combo's user property, its current text, so typed text is stored just like a
    // picked entry.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != DataType && index.column() != Sort)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* chooser = new QComboBox(parent);
        chooser->setObjectName(index.column() == DataType ? QStringLiteral("lstDatatype") : QStringLiteral("lstSort"));
        chooser->setEditable(true);
        chooser->addItems(index.column() == DataType ? dataTypes : sortWords);
        return chooser;
    }
};

// A size in bytes, or with the K or M the server takes.
QString sqlSize(const QString& text, const QString& what)
{
    const QString trimmed = text.trimmed();
    // back() must not be called on an empty string, so empty text gets a null unit and goes on to
    // sqlInteger. For "64k" the unit is K, "64" is checked as the number, and the result is "64K".
    const QChar unit = trimmed.isEmpty() ? QChar() : trimmed.back().toUpper();
    if (unit == u'K' || unit == u'M')
        return sqlInteger(trimmed.chopped(1), what) + unit;
    return sqlInteger(trimmed, what);
}

// A value box's clause: empty when the trimmed text is empty or the "Default" placeholder.
QString attributeClause(const QString& keyword, const QLineEdit& box, const QString& tail = {})
{
    const QString value = box.text().trimmed();
    if (value.isEmpty() || value == QLatin1String("Default"))
        return {};
    // The trimmed keyword both names the value for sqlInteger and selects the K/M form: " SIZE "
    // becomes "SIZE" and goes through sqlSize, while " PCTFREE " with 10 gives " PCTFREE 10".
    const QString what = keyword.trimmed();
    return keyword + (what == QLatin1String("SIZE") ? sqlSize(value, what) : sqlInteger(value, what)) + tail;
}

// Blank text gives no clause. Unlike attributeClause, this has no "Default" placeholder, as the
// boxes it serves start empty.
QString numberClause(const QString& keyword, const QLineEdit& box)
{
    return box.text().trimmed().isEmpty() ? QString() : keyword + sqlInteger(box.text(), keyword.trimmed());
}

// The text follows the keyword as typed rather than through sqlInteger, since HASH IS takes an
// expression.
QString optionClause(const QString& keyword, const QLineEdit& box)
{
    return box.text().trimmed().isEmpty() ? QString() : keyword + box.text();
}

} // namespace

frmCreateCluster::frmCreateCluster(QWidget* parent)
    : CreateDialog(QStringLiteral("frmCreateCluster"), tr("Create Cluster"), parent)
    , cmbSchema(named(new QComboBox(this), QStringLiteral("cmbSchema")))
    , txtClusterName(named(new QLineEdit(this), QStringLiteral("txtClusterName")))
    , cmbTablespace(named(new QComboBox, QStringLiteral("cmbTablespace")))
    , txtPctfree(named(new QLineEdit(QStringLiteral("Default")), QStringLiteral("txtPctfree")))
    , txtPctused(named(new QLineEdit(QStringLiteral("Default")), QStringLiteral("txtPctused")))
    , txtInitrans(named(new QLineEdit(QStringLiteral("Default")), QStringLiteral("txtInitrans")))
    , txtMaxtrans(named(new QLineEdit(QStringLiteral("Default")), QStringLiteral("txtMaxtrans")))
    , txtSize(named(new QLineEdit, QStringLiteral("txtSize")))
    , DGCluster(named(new QTableWidget(0, ColumnCount), QStringLiteral("DGCluster")))
    , txthashKey(named(new QLineEdit, QStringLiteral("txthashKey")))
    , txtHashIs(named(new QLineEdit, QStringLiteral("txtHashIs")))
    , txtParallel(named(new QLineEdit, QStringLiteral("txtParallel")))
{
    auto* head = new QFormLayout;
    head->addRow(tr("Schema"), cmbSchema);
    head->addRow(tr("Cluster"), txtClusterName);

    // Pages and fields created without a parent get one when they are put into a layout or tab,
    // and the dialog then deletes them with itself.
    auto* storage = new QWidget;
    auto* storageForm = new QFormLayout(storage);
    storageForm->addRow(tr("Tablespace"), cmbTablespace);
    storageForm->addRow(tr("PCTFREE"), txtPctfree);
    storageForm->addRow(tr("PCTUSED"), txtPctused);
    storageForm->addRow(tr("INITRANS"), txtInitrans);
    storageForm->addRow(tr("MAXTRANS"), txtMaxtrans);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(txtSize);
    sizeRow->addWidget(new QLabel(tr("K")));
    storageForm->addRow(tr("SIZE"), sizeRow);

    auto* columns = new QWidget;
    auto* columnsLayout = new QVBoxLayout(columns);
    columnsLayout->addWidget(DGCluster);
    auto* buttons = new QHBoxLayout;
    auto* add = named(new QPushButton(tr("Add")), QStringLiteral("cmdAdd"));
    auto* remove = named(new QPushButton(tr("Delete")), QStringLiteral("cmdDelete"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    columnsLayout->addLayout(buttons);

    auto* hash = new QWidget;
    auto* hashForm = new QFormLayout(hash);
    hashForm->addRow(tr("Hash Keys"), txthashKey);
    hashForm->addRow(tr("Hash Is"), txtHashIs);
    hashForm->addRow(tr("Parallel"), txtParallel);

    auto* tabs = named(new QTabWidget(this), QStringLiteral("tbClusterProp"));
    tabs->addTab(storage, tr("Storage"));
    tabs->addTab(columns, tr("Column"));
    tabs->addTab(hash, tr("Hash / Parallel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tabs);
    layout->addLayout(okCancelRow());
    setupColumnGrid();

    connect(add, &QPushButton::clicked, this, [this] {
        DGCluster->insertRow(DGCluster->rowCount());
        // The row count has already grown here, so the new row is at rowCount() - 1.
        DGCluster->setCurrentCell(DGCluster->rowCount() - 1, Name);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and then nothing is removed.
        if (DGCluster->currentRow() >= 0)
            DGCluster->removeRow(DGCluster->currentRow());
    });
}

void frmCreateCluster::setupColumnGrid()
{
    DGCluster->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("DataType"), QStringLiteral("Size"),
                                          QStringLiteral("Precision"), QStringLiteral("Scale"), QStringLiteral("Sort")});
    const int widths[ColumnCount] = {1500, 1500, 1000, 1000, 1000, 1000};
    for (int column = 0; column < ColumnCount; ++column)
        DGCluster->setColumnWidth(column, widgets::twipsToPixels(widths[column]));
    // setItemDelegate does not take ownership; the grid as parent is what deletes the delegate.
    DGCluster->setItemDelegate(new ChooserDelegate(DGCluster));
}

void frmCreateCluster::load()
{
    fillCombo(*cmbSchema, schemasSql);
    cmbSchema->model()->sort(0);
    // The selection is cleared last because a non-editable combo selects an entry when it is first
    // filled. With index -1 the current text is empty, so buildStatement asks for a schema instead
    // of using one nobody picked.
    cmbSchema->setCurrentIndex(-1);
    fillCombo(*cmbTablespace, tablespacesSql);
    cmbTablespace->model()->sort(0);
    cmbTablespace->setCurrentIndex(-1);
}

void frmCreateCluster::clusterMessage(const QString& text)
{
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                         tr("Create Cluster Message"));
}

QString frmCreateCluster::cell(int row, int column) const
{
    // QTableWidget has no item for a cell that was never filled, as in a freshly added row, so a
    // null item reads as empty text.
    const QTableWidgetItem* item = DGCluster->item(row, column);
    return item ? item->text() : QString();
}

// Each clause brings its own leading space, so the ones left blank or at "Default" drop out
// without leaving a gap to repair.
QString frmCreateCluster::buildStorageClauses() const
{
    QString clauses = attributeClause(QStringLiteral(" PCTFREE "), *txtPctfree)
                      + attributeClause(QStringLiteral(" PCTUSED "), *txtPctused)
                      + attributeClause(QStringLiteral(" INITRANS "), *txtInitrans)
                      + attributeClause(QStringLiteral(" MAXTRANS "), *txtMaxtrans)
                      + attributeClause(QStringLiteral(" SIZE "), *txtSize, QStringLiteral("  "));
    if (cmbTablespace->currentIndex() >= 0)
        clauses += QStringLiteral(" TABLESPACE ") + pickedName(*cmbTablespace, tr("tablespace"));
    return clauses;
}

// Turns each grid row into "name type(size) SORT ," and strips the last comma at the end. Rows
// with neither name nor type are skipped; if no row is left, the user gets the same message as for
// an empty grid.
std::optional<QString> frmCreateCluster::buildColumnList()
{
    if (DGCluster->rowCount() == 0) {
        clusterMessage(tr("Please create columns for the cluster..."));
        return std::nullopt;
    }
    QString list;
    for (int row = 0; row < DGCluster->rowCount(); ++row) {
        // The comparison is exact, so a lower-case "y" adds no SORT.
        const QString sortWord = cell(row, Sort) == QLatin1String("Y") ? QStringLiteral("SORT") : QString();
        QString type = cell(row, DataType);
        const QString key = type.trimmed().toLower();
        if (key.isEmpty() && cell(row, Name).trimmed().isEmpty())
            continue;
        // The list offers DOUBLE; the server knows it as DOUBLE PRECISION.
        if (key == QLatin1String("double"))
            type = QStringLiteral("DOUBLE PRECISION");
        // key still holds "double" after the replacement above, so the check below looks up the
        // replaced type, "double precision", to accept it. A row with a name but no type has an
        // empty key and is refused here.
        const bool number = key == QLatin1String("number");
        if (!number && !typesWithSize.contains(key) && !typesWithoutSize.contains(type.trimmed().toLower()))
            throw Refusal(tr("The column %1 has a type a cluster key cannot take here: %2").arg(cell(row, Name), type));
        const QString head = sqlName(cell(row, Name), tr("column name")) + QStringLiteral("  ") + type;
        const QString precision = cell(row, Precision);
        const QString scale = cell(row, Scale);
        // The order of the branches matters: types without size come first, then NUMBER without
        // precision, where a scale is ignored. The third branch takes the sized types, and the
        // rest is NUMBER with precision. Precision 10 with no scale gives "NUMBER( 10, 0 )";
        // precision 10 with scale 2 gives "NUMBER( 10,2)".
        if (!number && !typesWithSize.contains(key))
            list += head + u' ' + sortWord + QStringLiteral(" ,");
        else if (number && precision.trimmed().isEmpty())
            list += head + u' ' + sortWord + QStringLiteral(" ,");
        else if (!number)
            list += head + QStringLiteral("( ") + sqlInteger(cell(row, Size), tr("Size")) + QStringLiteral(") ") + sortWord
                    + QStringLiteral(" ,");
        else if (scale.trimmed().isEmpty())
            list += head + QStringLiteral("( ") + sqlInteger(precision, tr("Precision")) + QStringLiteral(", 0 ) ") + u' '
                    + sortWord + QStringLiteral(" ,");
        else
            list += head + QStringLiteral("( ") + sqlInteger(precision, tr("Precision")) + u','
                    + sqlInteger(scale, tr("Scale"), true) + QStringLiteral(") ") + u' ' + sortWord + QStringLiteral(" ,");
    }
    if (list.isEmpty()) {
        clusterMessage(tr("Please create columns for the cluster..."));
        return std::nullopt;
    }
    // Every appended row ends in " ,", so after trimming the last character is the surplus comma.
    list = list.trimmed();
    list.chop(1);
    return list;
}

// HASH IS is placed after HASHKEYS, since Oracle's grammar makes it part of that clause.
QString frmCreateCluster::buildHashClauses() const
{
    return numberClause(QStringLiteral(" HASHKEYS "), *txthashKey) + optionClause(QStringLiteral(" HASH IS "), *txtHashIs)
           + numberClause(QStringLiteral(" PARALLEL "), *txtParallel);
}

std::optional<QString> frmCreateCluster::buildStatement()
{
    if (cmbSchema->currentText().isEmpty()) {
        clusterMessage(tr("Select schema ..."));
        return std::nullopt;
    }
    if (txtClusterName->text().isEmpty()) {
        clusterMessage(tr("Enter cluster name ..."));
        return std::nullopt;
    }
    const QString storage = buildStorageClauses();
    const std::optional<QString> columns = buildColumnList();
    // buildColumnList has already told the user why, so no second message is shown.
    if (!columns)
        return std::nullopt;
    return QStringLiteral("CREATE CLUSTER ") + pickedName(*cmbSchema, tr("schema")) + u'.'
           + sqlName(txtClusterName->text(), tr("cluster name"))
           + QStringLiteral(" (") + *columns + QStringLiteral(") ") + storage + buildHashClauses();
}

// The confirmation comes after the call, so an exception from the connection leaves without
// claiming success.
void frmCreateCluster::execute(db::Connection& connection, const QString& statement)
{
    connection.execute(statement);
    clusterMessage(tr("Cluster created"));
}

} // namespace ddl
