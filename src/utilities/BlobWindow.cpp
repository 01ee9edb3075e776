// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlobWindow.h"

#include "FileManager.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "datatools/DataGrid.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>

#include <stdexcept>

namespace utilities {

namespace {

// Lets the user pick a schema, a table and a BLOB column, lists the table's rows and shows a
// picture read from a file. Each choice narrows the next: the schema fills the tables, and the
// table fills the columns and loads the grid. The load answers through the grid's opened or
// loadFailed signal, and m_reportEmpty, set just before it, decides whether an empty result is
// announced. The grid's first column is the ROWID, which currentRowId relies on. File transfers
// run one at a time through m_transfer.
const QString schemaQuery = QStringLiteral("select username from sys.all_users order by username asc");
// A table with two BLOB columns has two rows in this view, and distinct makes it appear once in
// the list.
const QString tableQuery = QStringLiteral(
    "select distinct table_name from sys.all_tab_columns where owner = :owner and data_type = 'BLOB'");
const QString columnQuery = QStringLiteral("select column_name from sys.all_tab_columns where owner = :owner and "
                                           "table_name = :tname and data_type = 'BLOB'");

// Returns the widget it was given, so that a name can be set inside the constructor's initializer
// list.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The ROWID comes first whatever the select list holds, so it is in column 0 of the grid. A list
// of "a, b" gives "rowid, a, b", and an empty list gives the ROWID alone.
QString blobGridSql(const QString& schema, const QString& table, const QString& selectList)
{
    return QLatin1String("SELECT  ") + (selectList.isEmpty() ? QStringLiteral(" rowid ") : " rowid, " + selectList)
        + QLatin1String(" FROM ") + Module1::quoteIdentifier(schema) + QLatin1Char('.')
        + Module1::quoteIdentifier(table);
}

// m_grid is built on *dgBlob, so the class has to declare dgBlob before m_grid: members are
// initialized in the order of declaration, not in the order of this list.
BlobWindow::BlobWindow(const Captions& captions, QWidget* parent)
    : ToolWindow(parent)
    , cmbSchema(named(new QComboBox(this), "cmbSchema"))
    , cmbTable(named(new QComboBox(this), "cmbTable"))
    , cmbColumn(named(new QComboBox(this), "cmbColumn"))
    , dgBlob(named(new QTableView(this), "dgBlob"))
    , pictImageBlob(named(new QLabel, "pictImageBlob"))
    , lblSchema(new QLabel(QStringLiteral("Schema"), this))
    , lblTable(new QLabel(captions.table, this))
    , lblColumn(new QLabel(captions.column, this))
    , lblGrid(new QLabel(captions.grid, this))
    , lblPicture(new QLabel(captions.picture, this))
    , m_pictureArea(new QScrollArea(this))
    , m_grid(new datatools::DataGrid(*dgBlob))
{
    dgBlob->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgBlob->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgBlob->setSelectionMode(QAbstractItemView::SingleSelection);
    pictImageBlob->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is created without a parent, and the scroll area takes ownership of it here. As
    // the area does not resize its widget, the label has to be sized after each change of content.
    m_pictureArea->setWidget(pictImageBlob);
    m_pictureArea->setWidgetResizable(false);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that sets the schema has to call cmbSchema_Click itself, as refreshScreen does.
    connect(cmbSchema, &QComboBox::activated, this, [this] { cmbSchema_Click(); });
    connect(cmbTable, &QComboBox::activated, this, [this] { cmbTable_Click(); });
    connect(m_grid, &datatools::DataGrid::opened, this, &BlobWindow::rowsOpened);
    connect(m_grid, &datatools::DataGrid::loadFailed, this, &BlobWindow::showNoRecords);
}

BlobWindow::~BlobWindow() = default;

void BlobWindow::closeEvent(QCloseEvent* event)
{
    if (m_transfer)
        m_transfer->cancel();
    ToolWindow::closeEvent(event);
}

// Preselects the user's own schema. The name is put in upper case because the lookup is
// case-sensitive: scott finds the entry SCOTT. If there is no such entry, the exception ends the
// refresh with a message and the table list is not filled.
void BlobWindow::refreshScreen()
{
    try {
        Module1::popCombo(schemaQuery, *cmbSchema, connection());
        setSchemaComboText(userName().toUpper());
        cmbSchema_Click();
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

void BlobWindow::setSchemaComboText(const QString& schema)
{
    const int index = cmbSchema->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        throw std::runtime_error(QStringLiteral("The schema list has no entry %1.").arg(schema).toStdString());
    cmbSchema->setCurrentIndex(index);
}

// Leaves no table selected after the fill, and empties the column list because it belonged to the
// former table. tableChanged comes last, when both lists are in their new state.
void BlobWindow::cmbSchema_Click()
{
    try {
        Module1::popCombo(tableQuery, *cmbTable, connection(), {{QStringLiteral("owner"), schemaText()}});
        cmbTable->setCurrentIndex(-1);
        cmbColumn->clear();
        tableChanged();
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

void BlobWindow::cmbTable_Click()
{
    try {
        Module1::popCombo(columnQuery, *cmbColumn, connection(),
                          {{QStringLiteral("owner"), schemaText()}, {QStringLiteral("tname"), tableText()}});
        cmbColumn->setCurrentIndex(-1);
    } catch (const std::exception& error) {
        // As at load: the grid still follows.
        cmbColumn->clear();
    }
    tableChanged();
    loadBlobGrid();
}

void BlobWindow::loadBlobGrid()
{
    loadRows(QString(), true);
}

// whereAndOrder is appended to the statement exactly as given, so it has to bring its own leading
// space and keywords. An empty string loads the table without a condition, up to the row limit.
void BlobWindow::loadRows(const QString& whereAndOrder, bool reportEmpty)
{
    QString selectList;
    try {
        selectList = Module1::getSelectList(schemaText(), tableText(), connection());
    } catch (const std::exception&) {
        // Without the list the rows still show their ROWID.
    }
    // Set before the load, because rowsOpened and showNoRecords read it when the grid answers.
    m_reportEmpty = reportEmpty;
    m_grid->load(connection(), datatools::GridLoad{blobGridSql(schemaText(), tableText(), selectList) + whereAndOrder,
                                                   Module1::rowLimit});
}

void BlobWindow::rowsOpened()
{
    if (m_reportEmpty && (!m_grid->recordset() || m_grid->recordset()->rowCount() == 0))
        showNoRecords();
}

// The flag is tested here as well, since the grid's loadFailed signal is connected straight to
// this method and does not pass through rowsOpened.
void BlobWindow::showNoRecords()
{
    if (m_reportEmpty)
        showInformation(QStringLiteral("There are no records in ") + tableText());
}

QString BlobWindow::schemaText() const
{
    return cmbSchema->currentText();
}

QString BlobWindow::tableText() const
{
    return cmbTable->currentText();
}

QString BlobWindow::columnText() const
{
    return cmbColumn->currentText();
}

// Reads column 0 of the current row, whichever cell is current, and returns an empty string when
// there is none.
QString BlobWindow::currentRowId() const
{
    const QModelIndex current = dgBlob->currentIndex();
    if (!current.isValid())
        return {};
    return dgBlob->model()->index(current.row(), 0).data().toString();
}

// Returns null, after telling the user, while another transfer is held. Otherwise the caller gets
// a new manager with its end signals connected and starts the work on it.
FileManager* BlobWindow::startTransfer()
{
    if (m_transfer) {
        showInformation(QStringLiteral("A transfer is still running."));
        return nullptr;
    }
    m_transfer = new FileManager(connection(), this);
    // Ended transfers let go at once, so the next one may start before this one is deleted.
    const auto release = [this, transfer = m_transfer.data()] {
        if (m_transfer == transfer)
            m_transfer = nullptr;
        transfer->deleteLater();
    };
    connect(m_transfer, &FileManager::exported, this, release);
    connect(m_transfer, &FileManager::imported, this, release);
    connect(m_transfer, &FileManager::failed, this, release);
    return m_transfer;
}

// On failure returns false, fills error if one was passed, and puts a note in place of the earlier
// picture.
bool BlobWindow::showPicture(const QString& fileName, QString* error)
{
    const widgets::WaitCursor busy;
    QImageReader reader(fileName);
    // Has to be set before the read, so that an orientation stored in the file is applied to the
    // image.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        showNoPicture(QStringLiteral("The data is not a picture this program can show (%1).").arg(reader.errorString()));
        return false;
    }
    pictImageBlob->setPixmap(QPixmap::fromImage(image));
    pictImageBlob->adjustSize();
    return true;
}

void BlobWindow::showNoPicture(const QString& note)
{
    pictImageBlob->clear();
    pictImageBlob->setText(note);
    pictImageBlob->adjustSize();
}

void BlobWindow::showError(const QString& text)
{
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::Critical);
}

void BlobWindow::showInformation(const QString& text, const QString& title)
{
    platform::ui::msgBox(this, text, platform::ui::Buttons::Ok, platform::ui::Icon::Information, title);
}

} // namespace utilities
