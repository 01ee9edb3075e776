// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmUploadBLOB.h"

#include "FileManager.h"

#include "core/PendingWork.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

// Stores a local file in the BLOB column of one table row. on_cmdFind_clicked fills m_chosenFile
// and a click in the grid fills m_pickedRowId; on_cmdSave_clicked needs both, and a column, before
// it asks about pending work and starts a transfer. The transfer answers by signal: uploaded
// commits and opens the next transaction when a row was written, while a failure shows its message
// and commits nothing. A change of table clears the picked ROWID, so it is never applied to
// another table.
frmUploadBLOB::frmUploadBLOB(QWidget* parent)
    : BlobWindow({QStringLiteral("Table with BLOB datatype"), QStringLiteral("BLOB Column"),
                  QStringLiteral("Select the record where the BLOB will be saved"),
                  QStringLiteral("Image to be saved in database")},
                 parent)
    , Frame1(new QGroupBox(QStringLiteral("Select Binary File"), this))
    , cmdFind(new QPushButton(QStringLiteral("..."), Frame1))
    , chkImage(new QCheckBox(QStringLiteral("Check if it is an image file and you want the image to be displayed"),
                             Frame1))
    , cmdSave(new QPushButton(QStringLiteral("Save"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmUploadBLOB"));
    setWindowTitle(QStringLiteral("Upload BLOB Data into Database"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    chkImage->setObjectName(QStringLiteral("chkImage"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(cmdFind, 0, Qt::AlignLeft);
    frame->addWidget(chkImage);

    auto* pickers = new QGridLayout;
    pickers->addWidget(lblSchema, 0, 0);
    pickers->addWidget(cmbSchema, 1, 0);
    pickers->addWidget(lblTable, 2, 0);
    pickers->addWidget(cmbTable, 3, 0);
    pickers->addWidget(lblColumn, 4, 0);
    pickers->addWidget(cmbColumn, 5, 0);
    pickers->addWidget(Frame1, 6, 0);
    // Row 7 holds no widget and takes the spare height, which keeps the pickers together at the
    // top.
    pickers->setRowStretch(7, 1);

    auto* picture = new QVBoxLayout;
    picture->addWidget(lblPicture);
    picture->addWidget(m_pictureArea, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(pickers);
    top->addLayout(picture, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    // The picture takes 0.45 of the height, the grid the rest.
    auto* layout = new QVBoxLayout(this);
    // The factors 45 and 55 share only the height left over by the grid's label and the button
    // row, which have factor 0: of 400 spare pixels about 180 go here and 220 to the grid.
    layout->addLayout(top, 45);
    layout->addWidget(lblGrid);
    layout->addWidget(dgBlob, 55);
    layout->addLayout(buttons);

    connect(cmdFind, &QPushButton::clicked, this, &frmUploadBLOB::on_cmdFind_clicked);
    connect(chkImage, &QCheckBox::toggled, this, &frmUploadBLOB::on_chkImage_toggled);
    connect(cmdSave, &QPushButton::clicked, this, &frmUploadBLOB::on_cmdSave_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // The clicked signal comes from the mouse, so moving through the grid with the keys leaves the
    // row picked before in force.
    connect(dgBlob, &QTableView::clicked, this, &frmUploadBLOB::dgBlob_rowPicked);
}

void frmUploadBLOB::on_cmdFind_clicked()
{
    const std::optional<QString> file = platform::ui::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("Bitmap Files (*.bmp);;GIF Files (*.gif);;JPG Files (*.jpg);;All Files (*.*)"));
    if (!file)
        return;   // the file chosen before stays
    m_chosenFile = *file;
    // The file is read as a picture only while the box is ticked, so a binary of another kind can
    // be chosen without an image error.
    if (chkImage->isChecked())
        loadPicture();
}

void frmUploadBLOB::on_chkImage_toggled(bool checked)
{
    if (m_chosenFile.trimmed().isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Select an image file first"), platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Information);
        return;
    }
    // Unticking loads nothing and leaves the chosen file as it is.
    if (checked)
        loadPicture();
}

void frmUploadBLOB::loadPicture()
{
    QString error;
    // A file that cannot be shown stays chosen and can still be saved; only the display failed.
    if (!showPicture(m_chosenFile, &error))
        showError(error);
}

void frmUploadBLOB::dgBlob_rowPicked()
{
    // The ROWID is copied at the click, so a later move of the grid's current row does not change
    // where the file goes.
    m_pickedRowId = currentRowId();
}

void frmUploadBLOB::on_cmdSave_clicked()
{
    if (m_chosenFile.isEmpty()) {
        showInformation(QStringLiteral("Select a binary file to upload"));
        return;
    }
    if (cmbColumn->currentIndex() < 0 || columnText().isEmpty()) {
        showInformation(QStringLiteral("Select the BLOB column"));
        return;
    }
    // Empty before the first click and again after each tableChanged, so a new table needs a new
    // pick.
    if (m_pickedRowId.isEmpty()) {
        showInformation(QStringLiteral("Select a record from the grid where\nthe binary file will be saved"));
        return;
    }
    // The upload ends with a commit of the session every window of the login shares.
    if (!Module1::confirmPendingWork(connection(), QStringLiteral("Save"), this))
        return;
    utilities::FileManager* transfer = startTransfer();
    if (!transfer)
        return;
    // Both outcomes are connected before ExportToBlob is called, so a signal sent early is not
    // missed. With this window as the receiver, the connections end when it is destroyed.
    connect(transfer, &utilities::FileManager::exported, this, &frmUploadBLOB::uploaded);
    connect(transfer, &utilities::FileManager::failed, this, [this](const QString& description) {
        cmdSave->setEnabled(true);
        showError(description);
    });
    try {
        transfer->ExportToBlob(m_chosenFile, schemaText(), tableText(), columnText(), m_pickedRowId);
        // Reached only when ExportToBlob has returned without throwing. Either outcome turns the
        // button on again; until then a second save cannot be started from it.
        cmdSave->setEnabled(false);
    } catch (const std::exception& error) {
        // After a throw the transfer object is given up here; deleteLater destroys it once control
        // is back in the event loop.
        transfer->deleteLater();
        showError(QString::fromStdString(error.what()));
    }
}

// Only a write that reached the row commits, and it commits the shared transaction, as the
// window always did.
void frmUploadBLOB::uploaded(qint64 rowsAffected)
{
    cmdSave->setEnabled(true);
    // A row deleted since the grid was filled gives 0 here. The return comes before commitTrans,
    // so this path leaves the transaction open.
    if (rowsAffected == 0) {
        showError(QStringLiteral("No row of %1 has the picked ROWID %2; nothing was uploaded.")
                      .arg(tableText(), m_pickedRowId));
        return;
    }
    try {
        connection()->commitTrans();
        // The commit ended the transaction, so the next one is opened at once. A throw from either
        // call skips the success message.
        connection()->beginTrans();
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
        return;
    }
    showInformation(QStringLiteral("File successfully uploaded"), QStringLiteral("File Upload"));
}
