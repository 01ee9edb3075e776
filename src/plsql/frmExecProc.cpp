// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmExecProc.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"
#include "widgets/WaitCursor.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

using widgets::named;

namespace {

// ALL_ARGUMENTS holds one row per argument, and overloads repeat the member's name, so DISTINCT
// lists each name once. Both binds are compared as stored, so m_name and m_owner must have the
// dictionary's case.
const QString membersQuery = QStringLiteral(
    "SELECT DISTINCT object_name FROM SYS.ALL_ARGUMENTS WHERE package_name = :pkgName AND owner = :owner "
    "ORDER BY object_name");

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(widgets::twipsToPixels(left), widgets::twipsToPixels(top), widgets::twipsToPixels(width),
                        widgets::twipsToPixels(height));
}

} // namespace

frmExecProc::frmExecProc(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmExecProc"));
    setWindowTitle(QStringLiteral("Execute Pocedure"));
    setFixedSize(widgets::twipsToPixels(6975), widgets::twipsToPixels(6600));

    lblPkg = named(new QLabel(this), "lblPkg");
    // The package name may be long: the label spans the dialog.
    widgets::placeToFit(*lblPkg, 90, 105, 6795, 285);
    Label1 = named(new QLabel(QStringLiteral("Select procedure to execute"), this), "Label1");
    widgets::placeToFit(*Label1, 90, 660, 2085, 240);
    lstProc = named(new QListWidget(this), "lstProc");
    place(lstProc, 75, 990, 6780, 1230);
    Label2 = named(new QLabel(QStringLiteral("Generated Code"), this), "Label2");
    widgets::placeToFit(*Label2, 105, 2355, 1590, 255);
    rtbProcExec = named(new QTextEdit(this), "rtbProcExec");
    rtbProcExec->setAcceptRichText(false);
    rtbProcExec->setLineWrapMode(QTextEdit::NoWrap);
    place(rtbProcExec, 60, 2625, 6795, 3285);
    cmdExec = named(new QPushButton(QStringLiteral("Execute"), this), "cmdExec");
    place(cmdExec, 2145, 6105, 1110, 345);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    place(cmdCancel, 3330, 6105, 1110, 345);

    m_format.setKeyWords();
    connect(lstProc, &QListWidget::itemClicked, this, &frmExecProc::on_lstProc_itemClicked);
    connect(cmdExec, &QPushButton::clicked, this, &frmExecProc::on_cmdExec_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Call this and setVar before the dialog is first shown, because loadProcList reads the kind, name
// and owner only then. Only the exact text PACKAGE selects the package path; with any other kind
// m_name is listed as the one procedure.
void frmExecProc::setProcType(const QString& pType)
{
    m_kind = pType;
}

void frmExecProc::setVar(const QString& pname, const QString& uname)
{
    m_name = pname;
    m_owner = uname;
}

void frmExecProc::showEvent(QShowEvent* event)
{
    ToolDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the list and the edited block must
    // survive that.
    if (m_loaded)
        return;
    try {
        loadProcList();
    } catch (const std::exception& error) {
        // The opener would have shown it and not opened the dialog.
        Module1::showError(parentWidget(), error);
        // Queued because the dialog is still in the middle of being shown; the rejection runs once
        // control is back in the event loop.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void frmExecProc::loadProcList()
{
    // Set before the query, so a load that throws is not tried again on a later show.
    m_loaded = true;
    lblPkg->setText(m_name);
    lstProc->clear();
    if (isPackage())
        Module1::popList(membersQuery, *lstProc, connection(),
                         {{QStringLiteral("pkgName"), m_name}, {QStringLiteral("owner"), m_owner}});
    else
        lstProc->addItem(m_name);
    // No row starts out current, so no block is generated until the user picks one.
    lstProc->setCurrentRow(-1);
}

void frmExecProc::on_lstProc_itemClicked()
{
    const QListWidgetItem* item = lstProc->currentItem();
    if (!item)
        return;
    const widgets::WaitCursor wait;
    rtbProcExec->clear();
    // Each click starts from nothing, so the box never shows another member's block.
    QString block;
    try {
        if (isPackage())
            m_generator.executePackage(m_owner, m_name, item->text(), connection(), block);
        else
            m_generator.executeProcedure(m_owner, m_name, connection(), block);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        return;
    }
    // The generator leaves the text alone when it finds no argument rows; the box then stays
    // cleared.
    if (block.isEmpty())
        return;
    rtbProcExec->setPlainText(block);
    m_format.txtFind(*rtbProcExec);
}

void frmExecProc::on_cmdExec_clicked()
{
    try {
        // The wait cursor lives inside the try block, so it is gone before the handler shows its
        // message.
        const widgets::WaitCursor wait;
        connection()->execute(rtbProcExec->toPlainText());
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        // After a failure the dialog stays open with the edited text, ready to be corrected and
        // run again.
        return;
    }
    accept();
}
