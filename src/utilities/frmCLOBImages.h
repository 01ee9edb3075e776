// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BlobWindow.h"

class QGroupBox;
class QPushButton;
class QToolBar;

// "View Images": writes the BLOB of the picked row into a target file and shows it.
class frmCLOBImages final : public utilities::BlobWindow {
    Q_OBJECT
public:
    explicit frmCLOBImages(QWidget* parent = nullptr);

    QString targetFile() const { return m_targetFile; }

    void on_cmdSave_clicked();
    void tbrImageView_ButtonClick(int buttonIndex);
    // The grid's row pick: the row's BLOB into the target file, then on the screen.
    void dgBlob_rowPicked();

    QGroupBox* Frame1;
    QPushButton* cmdSave;
    QGroupBox* Frame2;
    QToolBar* tbrImageView;

private:
    void downloaded(db::StreamedValue found);
    void filterData();

    QString m_targetFile;
};
