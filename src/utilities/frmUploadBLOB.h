// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BlobWindow.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

// "Upload BLOB Data into Database": stores a local file in the BLOB column of one row.
class frmUploadBLOB final : public utilities::BlobWindow {
    Q_OBJECT
public:
    explicit frmUploadBLOB(QWidget* parent = nullptr);

    // The file chosen with "..."; the ROWID of the row picked last.
    QString chosenFile() const { return m_chosenFile; }
    QString pickedRowId() const { return m_pickedRowId; }

    void on_cmdFind_clicked();
    void on_chkImage_toggled(bool checked);
    void on_cmdSave_clicked();

    QGroupBox* Frame1;
    QPushButton* cmdFind;
    QCheckBox* chkImage;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

protected:
    void tableChanged() override { m_pickedRowId.clear(); }

private:
    void dgBlob_rowPicked();
    void loadPicture();
    void uploaded(qint64 rowsAffected);

    QString m_chosenFile;
    QString m_pickedRowId;
};
