// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmSQLHistory.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlHistory.h"
#include "core/TextFile.h"
#include "core/UserFiles.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// The column that holds the statement text: a double-click reads it, and showHistory makes it the
// widest.
constexpr int statementColumn = 1;

} // namespace

// The user's own history is read and shown already here. A caller that wants another file calls
// showReadOnlyHistory afterwards, which replaces the rows.
frmSQLHistory::frmSQLHistory(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmSQLHistory"));
    setWindowTitle(QStringLiteral("SQL History"));
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    QAction* deleteAll = Toolbar1->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString());
    deleteAll->setToolTip(QStringLiteral("Delete all history records"));
    msfgSQL = named(new widgets::FlexGrid(this), "msfgSQL");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(msfgSQL);
    resize(widgets::twipsToPixels(10305), widgets::twipsToPixels(9000));

    connect(deleteAll, &QAction::triggered, this, &frmSQLHistory::on_Toolbar1_deleteAll);
    connect(msfgSQL, &QAbstractItemView::doubleClicked, this, &frmSQLHistory::on_msfgSQL_doubleClicked);
    m_path = Module1::sqlHistoryFile();
    // The reader gets the bare file name, without its folder.
    showHistory([](db::Recordset& historyRs) {
        Module1::readSqlHistory(QFileInfo(Module1::sqlHistoryFile()).fileName(), {}, historyRs);
    });
}

void frmSQLHistory::showReadOnlyHistory(const HistoryReader& read)
{
    // The delete action belongs to the toolbar and goes with it. That matters because m_path still
    // names the user's own history, which on_Toolbar1_deleteAll would empty while another file is
    // on show.
    delete Toolbar1;
    Toolbar1 = nullptr;
    showHistory(read);
}

void frmSQLHistory::showHistory(const HistoryReader& read)
{
    // Cleared before reading, so a reader that throws or leaves the recordset closed ends with an
    // empty grid, not with rows from the file shown before.
    msfgSQL->clear();
    db::Recordset historyRs;
    try {
        read(historyRs);
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QString::fromUtf8(error.what()));
        return;
    }
    if (!historyRs.isOpen())
        return;
    Module1::popGridFromRsNumbered(*msfgSQL, historyRs);
    // The widths come after the fill, so nothing it does to the columns can undo them.
    msfgSQL->setColWidth(0, 300);
    msfgSQL->setColWidth(1, 7000);
    // Wide enough for the whole date and time of the run.
    msfgSQL->setColWidth(2, 2000);
}

void frmSQLHistory::on_msfgSQL_doubleClicked()
{
    const int row = msfgSQL->row();
    // A double-click on a heading row carries no statement.
    if (row < msfgSQL->fixedRows())
        return;
    const QString statement = msfgSQL->textMatrix(row, statementColumn);
    if (statement.isEmpty())
        return;
    // The statement replaces the whole text of the editor, not just its selection. With no box, or
    // one of another kind, nothing is changed and the focus stays here.
    if (auto* editor = qobject_cast<platform::CodeEditor*>(txtControl()))
        editor->setText(statement);
    else if (auto* richText = qobject_cast<QTextEdit*>(txtControl()))
        richText->setPlainText(statement);
    else
        return;
    if (QWidget* owner = txtWindow())
        owner->setFocus();
}

void frmSQLHistory::on_Toolbar1_deleteAll()
{
    // Any answer but Yes, closing the box included, leaves both file and grid as they are.
    if (platform::ui::msgBox(this, QStringLiteral("Do you want clear entire SQL history?"),
                             platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                             QStringLiteral("Tavik: SQL Editor"))
        != platform::ui::Answer::Yes)
        return;
    try {
        // An empty file in place of the old one, even when that one was read-only.
        core::textfile::writeLines(m_path, {});
    } catch (const std::exception& error) {
        platform::ui::msgBox(this, QString::fromUtf8(error.what()));
    }
    msfgSQL->clear();
}
