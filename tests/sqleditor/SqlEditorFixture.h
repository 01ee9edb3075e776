// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "db/Connection.h"
#include "platform/CodeEditor.h"
#include "sqleditor/frmSql.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/UiHarness.h"
#include "support/ScreenFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace sqltest {

// Answers a variable dialog (frmSetVar, frmSetBind) as a person does: types each non-empty
// value into its row's Value cell (moving on to another cell, or to OK, keeps what was typed),
// picks each row's data type from its list with the keyboard, and clicks OK. Returns the
// dialog's result.
inline int typeVariables(QDialog& dialog, const QStringList& values, const QStringList& types = {})
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"));
    EXPECT_NE(grid, nullptr);
    if (!grid)
        return QDialog::Rejected;
    for (int row = 0; row < values.size(); ++row) {
        if (values[row].isEmpty())
            continue;
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        test::drainEvents();
        test::typeWhereTheKeyboardIs(values[row]);
    }
    for (int row = 0; row < types.size(); ++row) {
        auto* list = qobject_cast<QComboBox*>(grid->cellWidget(row, 2));
        EXPECT_NE(list, nullptr);
        if (!list)
            continue;
        list->setFocus();
        test::drainEvents();
        // Home goes to the first type, each Down one further.
        QList<QKeyCombination> keys{Qt::Key_Home};
        for (int step = 0; step < list->findText(types[row]); ++step)
            keys.append(Qt::Key_Down);
        test::pressWhereTheKeyboardIs(keys);
        EXPECT_EQ(list->currentText(), types[row]);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    return dialog.result();
}

// One SQL window on `conn`, small row blocks, and a per-user directory of its own.
class SqlWindowTest : public ::testing::Test {
protected:
    void openWindow(const db::ConnectionPtr& connection)
    {
        Module1::userDirectory = m_userDir.path();
        Module1::winUserName = QStringLiteral("tester");
        Module1::settings.sqlrecords = 3;
        Module1::settings.bkgDML = 0;
        Module1::settings.sqlbuffercnt = 40;
        Module1::rowLimit = 0;
        window = new frmSql;
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(connection);
        window->setTag(QStringLiteral("1"));
        // Out of the main window, the maximised window would fill the screen.
        window->setWindowState(Qt::WindowNoState);
        window->resize(900, 700);
        window->show();
    }

    void TearDown() override
    {
        delete window.data();
        test::settle();
    }

    // Runs `sql` (the whole text) on the given result tab and waits until the run has ended.
    void run(const QString& sql, int tab = frmSql::DataTab, int button = 1)
    {
        editor()->setText(sql);
        child<QTabWidget>("tbSql")->setCurrentIndex(tab);
        window->tbrSqlW_ButtonClick(button);
        waitIdle();
    }

    void waitIdle() const
    {
        ASSERT_TRUE(test::waitFor([this] { return !window || !window->isBusy(); }, 10000));
        test::drainEvents();
    }

    QString panel(int index) const { return child<QLabel>(QStringLiteral("Panel%1").arg(index))->text(); }
    platform::CodeEditor* editor() const { return child<platform::CodeEditor>("txtSql"); }
    QTableView* grid() const { return child<QTableView>("SqlDataGrid"); }
    int gridRows() const { return grid()->model()->rowCount(); }
    QAction* toolButton(const char* toolbar, int index) const
    {
        return child<QToolBar>(toolbar)->actions().at(index - 1);
    }
    // Presses a button of the main toolbar with the mouse, as a person does.
    void click(int index) const { test::clickToolButton(*child<QToolBar>("tbrSqlW"), index); }
    // The window in front with the keyboard in its editor.
    void focusEditor() const
    {
        QApplication::setActiveWindow(window);
        editor()->setFocus();
        test::drainEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor());
    }

    template <typename T>
    T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Saves a picture of the window for a person to look at (see test::screenFile).
    void render(const QString& name) const
    {
        window->grab().save(test::screenFile(name + QStringLiteral(".png")));
    }

    test::UiHarness ui;
    QPointer<frmSql> window;

private:
    QTemporaryDir m_userDir;
};

} // namespace sqltest
