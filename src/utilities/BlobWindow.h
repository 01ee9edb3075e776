// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QScrollArea;
class QTableView;

namespace datatools {
class DataGrid;
}

namespace utilities {

class FileManager;

// The grid query of a BLOB table: ROWID first, then the table's select list.
QString blobGridSql(const QString& schema, const QString& table, const QString& selectList);

// What the upload and the image windows share: a schema, a table with a BLOB column, that
// column, the table's rows (ROWID first, read-only) and a picture box.
class BlobWindow : public ToolWindow, public ConnectionSwitchWindow {
    Q_OBJECT
public:
    bool hasRefreshScreen() const override { return true; }
    // Fills the schema list, selects the user's schema and lists its tables.
    void refreshScreen() override;
    // cmbSchema is list-only: a schema it does not list is an error.
    void setSchemaComboText(const QString& schema) override;
    void refreshAfterSwitch() override { refreshScreen(); }

    // The rows of the chosen table into dgBlob; "There are no records in " when none came.
    void loadBlobGrid();

    QComboBox* cmbSchema;
    QComboBox* cmbTable;
    QComboBox* cmbColumn;
    QTableView* dgBlob;
    QLabel* pictImageBlob;

protected:
    struct Captions {
        QString table;
        QString column;
        QString grid;
        QString picture;
    };
    BlobWindow(const Captions& captions, QWidget* parent);
    ~BlobWindow() override;

    void loadWindow() override { refreshScreen(); }
    void closeEvent(QCloseEvent* event) override;

    // Loads the grid query followed by a condition and an order text; with reportEmpty, no
    // rows (or a failed open) say "There are no records in ".
    void loadRows(const QString& whereAndOrder, bool reportEmpty);
    // Another schema or table was chosen: a row picked in the old one means nothing now.
    virtual void tableChanged() {}
    QString schemaText() const;
    QString tableText() const;
    QString columnText() const;
    // The ROWID of the grid's current row; empty when there is none.
    QString currentRowId() const;
    // A new transfer on the window's connection, released when it ends. Nullptr (after a
    // message) while one still runs.
    FileManager* startTransfer();
    bool transferRunning() const { return !m_transfer.isNull(); }

    // Shows the file as a picture; false (and the box emptied, saying so) when it is none.
    bool showPicture(const QString& fileName, QString* error = nullptr);
    void showNoPicture(const QString& note);

    void showError(const QString& text);
    void showInformation(const QString& text, const QString& title = {});

    QLabel* lblSchema;
    QLabel* lblTable;
    QLabel* lblColumn;
    QLabel* lblGrid;
    QLabel* lblPicture;
    QScrollArea* m_pictureArea;

private:
    void cmbSchema_Click();
    void cmbTable_Click();
    void rowsOpened();
    void showNoRecords();

    datatools::DataGrid* m_grid;
    bool m_reportEmpty = true;
    QPointer<FileManager> m_transfer;
};

} // namespace utilities
