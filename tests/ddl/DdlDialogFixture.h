// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "db/Connection.h"
#include "ddl/RegisterDdl.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace test {

// The real dialogs, registered over the stand-ins, on a connection to the fake server.
class DdlDialogFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        registerStandInDialogs(registry);
        registerDdlDialogs(registry);
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
    }

    // A registered dialog with the connection handed over; `preset` plays the opener.
    std::unique_ptr<ToolDialog> create(const QString& name,
                                       const std::function<void(ToolDialog&)>& preset = {})
    {
        std::unique_ptr<QDialog> made = registry.create(name);
        auto* tool = dynamic_cast<ToolDialog*>(made.get());
        if (!tool)
            throw std::runtime_error("not a tool dialog: " + name.toStdString());
        made.release();
        std::unique_ptr<ToolDialog> dialog(tool);
        dialog->setDbc(conn);
        if (preset)
            preset(*dialog);
        return dialog;
    }

    // Created and shown, which loads its lists.
    std::unique_ptr<ToolDialog> open(const QString& name, const std::function<void(ToolDialog&)>& preset = {})
    {
        auto dialog = create(name, preset);
        dialog->show();
        drainEvents();
        return dialog;
    }

    template <class W>
    static W& child(const QWidget& parent, const QString& name)
    {
        W* widget = parent.findChild<W*>(name);
        if (!widget)
            throw std::runtime_error("no control " + name.toStdString());
        return *widget;
    }
    static void click(const QWidget& dialog, const QString& name) { child<QAbstractButton>(dialog, name).click(); }
    static void type(const QWidget& dialog, const QString& name, const QString& text)
    {
        child<QLineEdit>(dialog, name).setText(text);
    }
    // Chooses an entry of a combo as a user would, so its click handler runs.
    static void choose(const QWidget& dialog, const QString& name, const QString& text)
    {
        auto& combo = child<QComboBox>(dialog, name);
        const int index = combo.findText(text);
        if (index < 0)
            throw std::runtime_error("no entry " + text.toStdString() + " in " + name.toStdString());
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    static QStringList comboItems(const QWidget& dialog, const QString& name)
    {
        const auto& combo = child<QComboBox>(dialog, name);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }
    static QStringList listItems(const QWidget& dialog, const QString& name)
    {
        const auto& list = child<QListWidget>(dialog, name);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items;
    }
    // Selects an entry of a list and presses a button.
    static void move(const QWidget& dialog, const QString& list, const QString& entry, const QString& button)
    {
        auto& widget = child<QListWidget>(dialog, list);
        const auto found = widget.findItems(entry, Qt::MatchExactly);
        if (found.isEmpty())
            throw std::runtime_error("no entry " + entry.toStdString() + " in " + list.toStdString());
        widget.setCurrentItem(found.first());
        click(dialog, button);
    }

    void serveColumn(const QString& sql, const QString& column, const QStringList& values)
    {
        auto& rule = server.on(sql).columns({column});
        for (const QString& value : values)
            rule.row({value});
    }

    // Statements run after the queries the test does not care about.
    QString lastStatement() const { return server.statements().isEmpty() ? QString() : server.statements().last(); }

    // The question put to the server before DDL: is work of this session uncommitted?
    static bool isPendingWorkCheck(const QString& sql) { return sql.contains("dbms_transaction.local_transaction_id"); }
    // The statements sent, less that question.
    QStringList sentStatements() const
    {
        QStringList sent = server.statements();
        sent.removeIf(isPendingWorkCheck);
        return sent;
    }

    static bool closedWithOk(const QDialog& dialog)
    {
        return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    }

    FakeServer server;
    UiHarness ui;
    DialogRegistry registry;
    db::ConnectionPtr conn;
};

} // namespace test
