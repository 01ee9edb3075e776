// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmFavorite.h"

#include "core/TextFile.h"
#include "core/UserFiles.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using widgets::named;

// Stores a statement as a named favourite: the input is checked, the statement goes to a file with
// a name derived here, and name and file then become a new row of the shared table in Module1.
// Module1::favCount is both the number of favourites and the index of the last used row, as rows
// count from 1. The statement file is written before the table changes, so a failed write leaves
// the table as it was.
QString favoriteFileName(const QString& name, const QStringList& takenFiles)
{
    QString stem;
    for (const QChar c : name) {
        if (c == u' ')
            continue;
        // Blanks vanish and other unsuitable characters become "_": "My query: A/B" gives
        // "Myquery_A_B". Letters of any script are kept.
        stem += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' ? c : QChar(u'_');
    }
    // No hidden file and no "." or ".." path.
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    // A name made only of blanks and dots, such as "..", has nothing left at this point.
    if (stem.isEmpty())
        stem = QStringLiteral("favorite");
    const auto taken = [&takenFiles](const QString& file) { return takenFiles.contains(file, Qt::CaseInsensitive); };
    QString file = stem + QStringLiteral(".sql");
    // Counting starts at 2: with "a.sql" and "A_2.sql" taken, "a" gets "a_3.sql".
    for (int n = 2; taken(file); ++n)
        file = QStringLiteral("%1_%2.sql").arg(stem).arg(n);
    return file;
}

frmFavorite::frmFavorite(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmFavorite"));
    setWindowTitle(QStringLiteral("Add Favorite"));
    txtFav = named(new QLineEdit(this), "txtFav");
    txtFav->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFav);
    layout->addLayout(buttons);
    resize(widgets::twipsToPixels(7710), sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmFavorite::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFavorite::on_cmdOK_clicked()
{
    // Failures end here as a message, since an exception must not leave a slot and pass through
    // Qt's event loop. The dialog stays open, so the user can try again.
    try {
        saveFavorite();
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QString::fromUtf8(error.what()));
    }
}

void frmFavorite::saveFavorite()
{
    const QString name = txtFav->text();
    if (name.trimmed().isEmpty())
        return;
    // Checked before anything is written, as the new row's index will be favCount + 1.
    if (Module1::favCount >= Module1::maxFavorites) {
        platform::ui::msgBox(this, QStringLiteral("Maximum number of favorites exceeded"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik: Favorites Message"));
        return;
    }
    if (str().trimmed().isEmpty())
        return;
    // The list keeps the name before its first "@"; one more would cut the name short.
    if (name.contains(u'@')) {
        platform::ui::msgBox(this, QStringLiteral("The name of a favorite cannot hold \"@\"."),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Tavik: Favorites Message"));
        return;
    }
    const QString file = writeFavoriteSql(str());
    // The count goes up first because it is also the new row's index: after three favourites the
    // fourth goes into row 4.
    ++Module1::favCount;
    Module1::favTable.at(std::size_t(Module1::favCount)) = {name, file};
    try {
        Module1::saveFavorites();
    } catch (...) {
        // The list on disk is unchanged: so is the table the menus show.
        Module1::favTable.at(std::size_t(Module1::favCount)) = {};
        --Module1::favCount;
        // Passed on to on_cmdOK_clicked, which shows the message; accept is skipped.
        throw;
    }
    accept();
}

QString frmFavorite::writeFavoriteSql(const QString& sqlText)
{
    const QString folder = Module1::favoritesFolder();
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(folder).toStdString());
    QStringList taken;
    for (int row = 1; row <= Module1::favCount; ++row)
        taken.append(Module1::favTable.at(std::size_t(row)).file);
    const QString file = favoriteFileName(txtFav->text(), taken);
    core::textfile::writeLines(QDir(folder).filePath(file), core::textfile::splitLines(sqlText.trimmed()));
    return file;
}
