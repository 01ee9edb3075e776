// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrowserDataFixture.h"

#include "datatools/DataGrid.h"
#include "support/TypedDates.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace test {

// The focused cell editor, once a key opened it.
inline QWidget* openEditor(QTableView& view)
{
    QTest::keyClick(&view, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    return editor && view.viewport()->isAncestorOf(editor) ? editor : nullptr;
}

// A writable grid over SCOTT.EMP on screen, the grid both Data tabs show their tables in.
class GridOnServer {
protected:
    GridOnServer()
    {
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
    }

    // Shows these two rows of test::empColumns and makes the grid's window the active one.
    void showRows(const QVariantList& first, const QVariantList& second)
    {
        server.on(test::empSelect).typedColumns(test::empColumns).rows({first, second});
        datatools::GridLoad load;
        load.sql = test::empSelect;
        load.layout = datatools::ColumnLayout::Sized;
        load.updateTable = QStringLiteral("SCOTT.EMP");
        load.readOnlyFields = {0};
        grid.load(conn, load);
        ASSERT_TRUE(test::waitFor([this] { return view.model()->rowCount() == 2 && !grid.isFetching(); }));
        view.resize(900, 300);
        view.show();
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(test::waitFor([this] { return QApplication::activeWindow() == &view; }));
        server.clearEvents();
    }

    void clickCell(int row, int col)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, col)).center());
    }

    test::FakeServer server;
    test::OdbcBinding binding;   // before the session opens
    test::UiHarness ui;
    db::ConnectionPtr conn = db::Connection::create();
    QTableView view;
    datatools::DataGrid grid{view};
};

} // namespace test
