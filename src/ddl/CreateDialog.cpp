// SPDX-License-Identifier: GPL-3.0-or-later
#include "CreateDialog.h"

#include "DialogSql.h"
#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace ddl {

// Carries the DDL dialogs from first show to the executed statement. The first show triggers load,
// whose fill helpers query the opener's connection and turn failures into message boxes, so a
// dialog still opens when a list cannot be read. On OK, runOk asks the derived dialog for its
// statement, confirms pending work, executes and closes; a failure leaves the dialog open with its
// inputs. The connection therefore has to be handed over before the dialog is shown.
DdlDialog::DdlDialog(const QString& name, const QString& title, QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
}

// The buttons are children of the dialog at once, so findChild can locate them by name; the
// returned row has no parent until the caller adds it to a layout.
QHBoxLayout* CreateDialog::okCancelRow(const QString& okName, const QString& cancelName)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = named(new QPushButton(tr("OK"), this), okName);
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(tr("Cancel"), this), cancelName);
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &CreateDialog::runOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

bool CreateDialog::runOk()
{
    try {
        const std::optional<QString> statement = buildStatement();
        if (!statement)
            return false;
        if (showsStatement())
            showMessage(*statement);
        // Checked only after the statement is built, so input errors are reported first.
        if (!connection())
            throw db::Error(tr("The dialog has no connection."));
        // DDL commits the session's open work, which other windows of the login may own.
        if (!Module1::confirmPendingWork(connection(), windowTitle(), this))
            return false;
        {
            // The inner block ends the wait cursor before the dialog closes; when execute throws,
            // unwinding ends it before the message box opens.
            const widgets::WaitCursor wait;
            execute(*connection(), *statement);
        }
        accept();
        return true;
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return false;
    } catch (const std::exception& error) {
        showMessage(Module1::errorText(error));
        return false;
    }
}

QString DdlDialog::pickedName(const QComboBox& combo, const QString& what)
{
    const QString text = combo.currentText();
    // The match is case-sensitive: with EMP in the list, a typed emp counts as Typed, not Stored.
    const bool listed = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    return sqlName(text, what, listed ? NameCase::Stored : NameCase::Typed);
}

void CreateDialog::execute(db::Connection& connection, const QString& statement)
{
    connection.execute(statement);
}

void DdlDialog::showEvent(QShowEvent* event)
{
    ToolDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before load runs, because a message box opened there turns the event loop and a second
    // show event must not load again.
    m_loaded = true;
    load();
}

void DdlDialog::showMessage(const QString& text)
{
    platform::ui::msgBox(this, text);
}

void DdlDialog::fillCombo(QComboBox& combo, const QString& sql, const Module1::BindValues& binds)
{
    try {
        if (!connection())
            throw db::Error(tr("The dialog has no connection."));
        Module1::popCombo(sql, combo, connection(), binds);
    } catch (const std::exception& error) {
        showMessage(Module1::errorText(error));
    }
    // Done after a failed query too, so no entry looks chosen by the user.
    combo.setCurrentIndex(-1);
    if (combo.isEditable())
        combo.clearEditText();
}

void DdlDialog::fillList(QListWidget& list, const QString& sql, const Module1::BindValues& binds)
{
    try {
        if (!connection())
            throw db::Error(tr("The dialog has no connection."));
        Module1::popList(sql, list, connection(), binds);
    } catch (const std::exception& error) {
        showMessage(Module1::errorText(error));
    }
}

void DdlDialog::moveSelected(QListWidget& from, QListWidget& to)
{
    const int row = from.currentRow();
    // A list can have a current row that is not selected; such a row stays where it is.
    if (row < 0 || !from.item(row)->isSelected())
        return;
    // takeItem gives up ownership, so the unique_ptr frees the old item; only its text moves on.
    std::unique_ptr<QListWidgetItem> item(from.takeItem(row));
    to.addItem(item->text());
}

void DdlDialog::moveAll(QListWidget& from, QListWidget& to)
{
    to.addItems(entries(from));
    from.clear();
}

QStringList DdlDialog::entries(const QListWidget& list)
{
    QStringList texts;
    texts.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

} // namespace ddl
