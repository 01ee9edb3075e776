// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCLOBImages.h"

#include "FileManager.h"

#include "datatools/frmFilter.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Saves the BLOB of a clicked grid row into a file chosen beforehand and shows that file as a
// picture. The constructor lays out the pickers, grid and picture area inherited from BlobWindow
// and adds a save box and a filter box. A target must be set through the "..." button before a row
// is picked, because the pick starts the transfer at once. The transfer answers by signal, which
// ends in a picture, a note that there is nothing to show, or an error. Filtering works apart from
// this and reloads the grid with a new query tail.
frmCLOBImages::frmCLOBImages(QWidget* parent)
    : BlobWindow({QStringLiteral("Table"), QStringLiteral("Image Column"),
                  QStringLiteral("Select the image to be displayed or binary file to be downloaded"),
                  QStringLiteral("Image")},
                 parent)
    , Frame1(new QGroupBox(QStringLiteral("Save Image/Binary File"), this))
    , cmdSave(new QPushButton(QStringLiteral("..."), Frame1))
    , Frame2(new QGroupBox(QStringLiteral("Filter Data"), this))
    , tbrImageView(new QToolBar(Frame2))
{
    setObjectName(QStringLiteral("frmCLOBImages"));
    setWindowTitle(QStringLiteral("View Images"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    tbrImageView->setObjectName(QStringLiteral("tbrImageView"));
    QAction* filter = tbrImageView->addAction(QStringLiteral("Filter Data"));
    filter->setObjectName(QStringLiteral("tbrImageView(1)"));
    connect(filter, &QAction::triggered, this, [this] { tbrImageView_ButtonClick(1); });

    (new QVBoxLayout(Frame1))->addWidget(cmdSave, 0, Qt::AlignLeft);
    (new QVBoxLayout(Frame2))->addWidget(tbrImageView);

    auto* pickers = new QGridLayout;
    pickers->addWidget(lblSchema, 0, 0);
    pickers->addWidget(cmbSchema, 1, 0);
    pickers->addWidget(lblTable, 0, 1);
    pickers->addWidget(cmbTable, 1, 1);
    pickers->addWidget(lblColumn, 0, 2);
    pickers->addWidget(cmbColumn, 1, 2);
    pickers->addWidget(Frame1, 0, 3, 2, 1);
    pickers->addWidget(Frame2, 0, 4, 2, 1);

    // The grid takes 0.3 of the height, the picture the rest.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pickers);
    layout->addWidget(lblGrid);
    layout->addWidget(dgBlob, 30);
    layout->addWidget(lblPicture);
    layout->addWidget(m_pictureArea, 70);

    connect(cmdSave, &QPushButton::clicked, this, &frmCLOBImages::on_cmdSave_clicked);
    connect(dgBlob, &QTableView::clicked, this, &frmCLOBImages::dgBlob_rowPicked);
}

// Dismissing the dialog gives no value, so an earlier target stays in force. The choice also stays
// after a transfer, so the next picked row goes to the same file.
void frmCLOBImages::on_cmdSave_clicked()
{
    const std::optional<QString> file = platform::ui::getSaveFileName(
        this, QString(), QString(), QStringLiteral("Bitmap Files (*.bmp);;GIF Files (*.gif);;JPG Files (*.jpg)"));
    if (file)
        m_targetFile = *file;
}

void frmCLOBImages::dgBlob_rowPicked()
{
    if (cmbColumn->currentIndex() < 0 || columnText().isEmpty()) {
        showInformation(QStringLiteral("Please select the column containing image data..."));
        return;
    }
    if (m_targetFile.trimmed().isEmpty()) {
        showInformation(QStringLiteral("Select a file to save the image"));
        return;
    }
    // No transfer object means nothing can start, and the pick ends here without a message of its
    // own.
    utilities::FileManager* transfer = startTransfer();
    if (!transfer)
        return;
    // Both results are connected before ImportFromBlob runs, so neither can be emitted before
    // there is a receiver.
    connect(transfer, &utilities::FileManager::imported, this, &frmCLOBImages::downloaded);
    // The target file and the picture stay as they were.
    connect(transfer, &utilities::FileManager::failed, this, [this](const QString& description) { showError(description); });
    try {
        transfer->ImportFromBlob(schemaText(), tableText(), columnText(), currentRowId(), m_targetFile);
    } catch (const std::exception& error) {
        // When the start itself throws, the transfer object is given up here. deleteLater leaves
        // its destruction to the event loop.
        transfer->deleteLater();
        showError(QString::fromStdString(error.what()));
    }
}

void frmCLOBImages::downloaded(db::StreamedValue found)
{
    if (found == db::StreamedValue::Written)
        showPicture(m_targetFile);
    else
        showNoPicture(found == db::StreamedValue::Null ? QStringLiteral("The row holds no data in this column.")
                                                       : QStringLiteral("The row is no longer in the table."));
}

void frmCLOBImages::tbrImageView_ButtonClick(int buttonIndex)
{
    if (buttonIndex == 1 && !tableText().trimmed().isEmpty())
        filterData();
}

// The condition is not remembered: each filter starts empty.
void frmCLOBImages::filterData()
{
    // The dialog lives on the stack until this method returns, so its fields can still be read
    // after showModal.
    frmFilter filter(this);
    filter.setDbc(connection());
    filter.txtSchema->setText(schemaText());
    filter.txtTable->setText(tableText());
    try {
        filter.popCols();
        filter.popOper();
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
        return;
    }
    filter.setString(QString());
    platform::ui::showModal(filter);
    // OK or Cancel reload the rows; a window that went meanwhile reads nothing more.
    if (platform::ui::windowGoing(this))
        return;
    // The order text is appended as it comes and must bring its own ORDER BY. With "ID > 5" and
    // "ORDER BY ID" the tail becomes "  WHERE ID > 5  ORDER BY ID"; with both blank it stays empty
    // and the rows load unfiltered.
    QString condition;
    QString order;
    filter.setFilterOrderStrings(condition, order);

    QString tail;
    if (!condition.trimmed().isEmpty())
        tail += QLatin1String("  WHERE ") + condition;
    if (!order.trimmed().isEmpty())
        tail += QLatin1String("  ") + order;
    loadRows(tail, false);
}
