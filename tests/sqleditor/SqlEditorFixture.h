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
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace sqltest {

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
