// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "core/ToolDialog.h"

#include <QString>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QListWidget;
class QPushButton;

namespace ddl {

// The shared side of the DDL dialogs: lists filled once from the opener's connection when
// the dialog first shows (the opener hands over the connection and its presets after
// creating it), messages through platform::ui, and moving entries between two lists.
class DdlDialog : public ToolDialog {
    Q_OBJECT
protected:
    DdlDialog(const QString& name, const QString& title, QWidget* parent);

    // Fills the dialog's lists; runs once, when the dialog is first shown.
    virtual void load() {}
    void showEvent(QShowEvent* event) override;

    void showMessage(const QString& text);
    // Refills a list from a query, nothing chosen; a failing query shows the server's message.
    void fillCombo(QComboBox& combo, const QString& sql, const Module1::BindValues& binds = {});
    void fillList(QListWidget& list, const QString& sql, const Module1::BindValues& binds = {});

    // Moves the selected entry of `from`, if any, to the end of `to` (a sorted list sorts it in).
    static void moveSelected(QListWidget& from, QListWidget& to);
    static void moveAll(QListWidget& from, QListWidget& to);
    static QStringList entries(const QListWidget& list);
    // A name picked from the combo's list is taken as the dictionary stores it, a typed one
    // as Oracle reads it (sqlName). Throws Refusal.
    static QString pickedName(const QComboBox& combo, const QString& what);

    template <class T>
    T* named(T* widget, const QString& name)
    {
        widget->setObjectName(name);
        return widget;
    }

private:
    bool m_loaded = false;
};

// A dialog whose OK builds one statement and runs it on the opener's connection: it closes
// on success, and on failure shows the server's message and keeps every input.
class CreateDialog : public DdlDialog {
    Q_OBJECT
public:
    // Builds, checks and runs the statement; true when it ran and the dialog closed.
    bool runOk();

protected:
    using DdlDialog::DdlDialog;

    // A row with the OK and Cancel buttons under the given names, wired to runOk and reject.
    QHBoxLayout* okCancelRow(const QString& okName = QStringLiteral("cmdOK"),
                             const QString& cancelName = QStringLiteral("cmdCancel"));

    // The statement of the current inputs, or nothing when a check refused them (its
    // message already shown). A Refusal thrown here is shown the same way.
    virtual std::optional<QString> buildStatement() = 0;
    // Whether the statement is shown in a message box before it runs.
    virtual bool showsStatement() const { return false; }
    // Sends the built statement on the connection; a dialog that sends more than one
    // statement, or reports its success, overrides it. Errors go to runOk's message.
    virtual void execute(db::Connection& connection, const QString& statement);
};

} // namespace ddl
