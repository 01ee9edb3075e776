// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndexDialog.h"

#include "DialogSql.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ddl {

namespace {

// The columns of one table, owner and table as binds.
const QString columnsSql = QStringLiteral(
    "select column_name from SYS.ALL_TAB_COLUMNS where owner = :owner and table_name = :table_name");

// The captions share their index with kindWords and with the m_kinds buttons, so a kind added or
// moved here has to be added or moved in both of those too.
const std::array<const char*, 3> kindCaptions = {"Normal", "Bitmap", "Unique"};
// The word between CREATE and INDEX, by kind.
const std::array<const char*, 3> kindWords = {"", " bitmap ", " unique "};

} // namespace

// Creates the shared widgets but lays nothing out; finishLayout does that, so the derived dialog
// can put its own rows into the form first.
IndexDialog::IndexDialog(const QString& name, const QString& kindName, QWidget* parent)
    : CreateDialog(name, tr("Create Index"), parent)
    , lstSource(named(new QListWidget(this), QStringLiteral("lstSource")))
    , lstTarget(named(new QListWidget(this), QStringLiteral("lstTarget")))
    , txtIndex(named(new QLineEdit(this), QStringLiteral("txtIndex")))
{
    // Only the source list is sorted. The order of the entries in lstTarget becomes the column
    // order of the index, so sorting that list would change the index.
    lstSource->setSortingEnabled(true);
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        m_kinds[i] = named(new QRadioButton(tr(kindCaptions[i]), this), kindName + QString::number(i));
    // One kind is checked from the start, and option buttons with the same parent exclude each
    // other, so buildStatement finds exactly one.
    m_kinds[0]->setChecked(true);
    connect(lstSource, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(*lstSource, *lstTarget); });
    connect(lstTarget, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(*lstTarget, *lstSource); });
}

void IndexDialog::finishLayout(QFormLayout* form)
{
    form->addRow(tr("Index"), txtIndex);
    auto* kinds = new QHBoxLayout;
    for (QRadioButton* kind : m_kinds)
        kinds->addWidget(kind);
    form->addRow(kinds);

    auto* cmdAdd = named(new QPushButton(QStringLiteral(">"), this), QStringLiteral("cmdAdd"));
    auto* cmdRemove = named(new QPushButton(QStringLiteral("<"), this), QStringLiteral("cmdRemove"));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { moveSelected(*lstSource, *lstTarget); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { moveSelected(*lstTarget, *lstSource); });
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdAdd);
    moves->addWidget(cmdRemove);
    moves->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addWidget(lstSource);
    columns->addLayout(moves);
    columns->addWidget(lstTarget);

    // Installs the layout on the dialog itself. A widget takes only one such layout, so
    // finishLayout is to be called once.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(columns);
    layout->addLayout(okCancelRow());
}

void IndexDialog::fillColumns(const QString& schema, const QString& table)
{
    // Columns already chosen belong to the table shown before, so they must not stay for the new
    // one.
    lstTarget->clear();
    fillList(*lstSource, columnsSql,
             {{QStringLiteral("owner"), schema}, {QStringLiteral("table_name"), table}});
}

std::optional<QString> IndexDialog::buildStatement()
{
    // The entries are dictionary names, so they are read as Stored: a column stored as Id stays
    // Id, where Typed would turn it into ID.
    QStringList names;
    for (const QString& column : entries(*lstTarget))
        names.append(sqlName(column, tr("column"), NameCase::Stored));
    const QString columns = names.join(u',');
    const auto refuse = [this](const QString& message) {
        showMessage(message);
        return std::nullopt;
    };
    if (txtIndex->text().trimmed().isEmpty())
        return refuse(tr("Index name cannot be blank"));
    if (checksSchemaAndTable() && tableText().trimmed().isEmpty())
        return refuse(tr("Table name cannot be blank"));
    if (checksSchemaAndTable() && schemaText().trimmed().isEmpty())
        return refuse(tr("Schema name cannot be blank"));
    if (columns.trimmed().isEmpty())
        return refuse(tr("Please select columns"));

    QString kindWord;
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        if (m_kinds[i]->isChecked())
            kindWord = QLatin1String(kindWords[i]);
    }
    // With Unique checked the text starts "CREATE  unique  INDEX "; the doubled blanks mean
    // nothing in SQL. The index name is read as typed, so emp_ix becomes EMP_IX, while
    // scott.emp_ix without quotes is refused, because sqlName takes a single name.
    return QStringLiteral("CREATE ") + kindWord + QStringLiteral(" INDEX ") + sqlName(txtIndex->text(), tr("index name"))
           + QStringLiteral(" ON ") + sqlTable() + QStringLiteral(" (") + columns + u')';
}

} // namespace ddl
