// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSaveText.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/PendingWork.h"
#include "db/Recordset.h"
#include "widgets/ExactTextEdit.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

using widgets::named;

// Edits one field's text in a large box and writes it back to the record it came from. setRs loads
// the text and remembers the record by its key; saveText asks about pending work, finds that
// record again, writes the text if it changed, commits and emits saved. One dialog is shared by
// its callers, so each setRs replaces what the previous one loaded. The recordset is only pointed
// to, so releaseRecordset or dropRecordset must be called before it is destroyed.
frmSaveText::frmSaveText(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveText"));
    setWindowTitle(QStringLiteral("Save Text"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(widgets::twipsToPixels(8280), widgets::twipsToPixels(4950));
    tbrSaveText = named(new QToolBar(this), "tbrSaveText");
    tbrSaveText->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QStringList tips = {QStringLiteral("Save and Commit"), QStringLiteral("Close")};
    for (int i = 0; i < tips.size(); ++i) {
        QAction* action = tbrSaveText->addAction(tips[i]);
        action->setToolTip(tips[i]);
        action->setObjectName(QStringLiteral("tbrSaveTextButton%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, i] { tbrSaveText_ButtonClick(i + 1); });
    }
    rtbSaveText = named(new widgets::ExactTextEdit(this), "rtbSaveText");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbrSaveText);
    layout->addWidget(rtbSaveText, 1);
}

namespace {

QPointer<frmSaveText>& sharedDialog()
{
    // Kept in one function so that shared and sharedIfOpen see the same pointer, which Qt clears
    // when the dialog is deleted.
    static QPointer<frmSaveText> dialog;
    return dialog;
}

} // namespace

frmSaveText& frmSaveText::shared()
{
    QPointer<frmSaveText>& dialog = sharedDialog();
    if (!dialog)
        dialog = new frmSaveText;
    return *dialog;
}

frmSaveText* frmSaveText::sharedIfOpen()
{
    // This tests existence, not visibility: a dialog that was closed but not deleted is still
    // returned.
    return sharedDialog();
}

void frmSaveText::setRs(db::Recordset& rs, int fieldIndex)
{
    setWindowTitle(QStringLiteral("Save Text"));
    // An earlier hideSaveButton may have hidden the action, so a caller that wants it hidden must
    // call hideSaveButton after setRs.
    tbrSaveText->actions().at(0)->setVisible(true);
    m_rs = &rs;
    m_field = fieldIndex;
    // The old key goes before the new text is read. If reading throws, m_loaded stays empty and
    // saveText refuses to write.
    m_loaded.reset();
    m_loadedText.clear();
    rtbSaveText->clear();
    try {
        m_loadedText = Module1::valueText(rs.value(fieldIndex));
        rtbSaveText->setExactText(m_loadedText);
        m_loaded = datatools::RecordKey::current(rs);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmSaveText::hideSaveButton()
{
    tbrSaveText->actions().at(0)->setVisible(false);
}

void frmSaveText::releaseRecordset(const db::Recordset& rs)
{
    // The shared dialog may already have moved on to another recordset, whose state must survive
    // this call.
    if (m_rs == &rs)
        dropRecordset();
}

void frmSaveText::dropRecordset()
{
    m_rs = nullptr;
    m_loaded.reset();
}

bool frmSaveText::saveText()
{
    // Stays -1 when the text was unchanged, so saved(-1) means a commit without a written row.
    qsizetype row = -1;
    try {
        if (!m_rs || !m_loaded)
            throw std::runtime_error("There is no record to save the text into.");
        const db::ConnectionPtr conn = m_rs->connection();
        if (conn && !Module1::confirmPendingWork(conn, QStringLiteral("Save and Commit"), this))
            return false;
        // The check lets the window's events go on: the grid may have written an open cell
        // (moving the current record), lost rows or gone. The record is found by its key
        // right before the write.
        if (!m_rs || !m_loaded)
            throw std::runtime_error("There is no record to save the text into.");
        if (!m_loaded->locate(*m_rs))
            throw std::runtime_error(datatools::RecordKey::goneMessage().toStdString());
        const QString text = rtbSaveText->exactText();
        if (text != m_loadedText) {
            // An emptied box is stored as null, not as an empty string.
            m_rs->setValue(m_field, text.isEmpty() ? QVariant() : QVariant(text));
            try {
                m_rs->update();
                row = m_rs->position();
            } catch (...) {
                // Drops the staged value so that it cannot go out with a later update; the rethrow
                // then skips the commit.
                m_rs->cancelUpdate();
                throw;
            }
            // The written text becomes the new baseline, so saving again without further edits
            // writes nothing.
            m_loadedText = text;
        }
        // This runs even when the text was left as loaded, so other pending work on the connection
        // is committed too. A new transaction is begun straight away for whatever follows.
        if (conn) {
            conn->commitTrans();
            conn->beginTrans();
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        return false;
    }
    emit saved(row);
    return true;
}

void frmSaveText::tbrSaveText_ButtonClick(int index)
{
    switch (index) {
    case 1: saveText(); break;
    case 2: close(); break;
    default: break;
    }
}
