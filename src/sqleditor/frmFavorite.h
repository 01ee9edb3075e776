// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <QStringList>

class QLineEdit;
class QPushButton;

// The statement file of a new favourite in the FAVSQL folder: its name without blanks, every
// character that a portable file name cannot hold as "_", then ".sql". A name that is already
// taken (compared without regard to case) gets "_2", "_3" ... before ".sql", so two favourites
// never share a file.
QString favoriteFileName(const QString& name, const QStringList& takenFiles);

// "Add Favorite": stores the statement handed in by setStr as a named favourite.
class frmFavorite final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmFavorite(QWidget* parent = nullptr);

private:
    void on_cmdOK_clicked();
    // Writes the statement file; returns its name.
    QString writeFavoriteSql(const QString& sqlText);
    void saveFavorite();

    QLineEdit* txtFav;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
