// SPDX-License-Identifier: GPL-3.0-or-later
// Rows typed into SCOTT.EMP's table data and not yet written: what the server answers the
// table-data grids, the table's Data tab in the schema browser and in a describe window opened
// from an editor, and the question asked about such a row before its window or session ends.
#pragma once

#include "browser/DetailPanes.h"
#include "browser/Form1.h"
#include "core/WindowInterfaces.h"
#include "datatools/BrowserDataViewer.h"
#include "datatools/DataGrid.h"
#include "describe/DescribeCatalogue.h"
#include "describe/frmObjDetail.h"
#include "platform/CodeEditor.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace apptest {

inline QString typedRowQuestion(const char* before, const char* yes, const char* no, const char* cancel)
{
    return QStringLiteral("Write the row typed into SCOTT.EMP before %1?\n\nYes: %2\nNo: %3\nCancel: %4")
        .arg(QLatin1String(before), QLatin1String(yes), QLatin1String(no), QLatin1String(cancel));
}

inline const QString rowQuestionAtExit = typedRowQuestion(
    "the program ends", "write it, then end the program", "end the program without it", "keep the program running");
inline const QString rowQuestionAtConnectionClose = typedRowQuestion(
    "its connection closes", "write it, then close the connection", "close the connection without it", "close nothing");
inline const QString rowQuestionAtWindowClose =
    typedRowQuestion("the window closes", "write it, then close", "close without it", "keep the window open");

// SCOTT.EMP's two employees for a table-data select; the browser's select leads with the row number.
inline void serveEmp(test::FakeServer& server, const QString& sql, bool rowNumber)
{
    QList<db::FieldInfo> fields = {{"EMPNO", db::DataType::Numeric},
                                   {"ENAME", db::DataType::VarChar},
                                   {"ROWID", db::DataType::VarChar}};
    QList<QVariantList> rows = {{7369, "SMITH", "AAAR1"}, {7499, "ALLEN", "AAAR2"}};
    if (rowNumber) {
        fields.prepend({"ROW#", db::DataType::Numeric});
        rows[0].prepend(1);
        rows[1].prepend(2);
    }
    server.on(sql).typedColumns(fields).rows(rows);
}

// What the schema browser's Data tab of SCOTT.EMP is answered (with the browser's table data
// viewer registered: datatools::registerBrowserDataViewer).
inline void serveBrowserEmp(test::FakeServer& server)
{
    server.on(QStringLiteral("SELECT column_name, data_type from SYS.ALL_TAB_COLUMNS where table_name = ? and "
                             "owner = ? order by column_id asc"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")})
        .rows({{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}});
    serveEmp(server, QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,ROWID FROM SCOTT.EMP"), true);
}

// The browser's Data tab of SCOTT.EMP with its rows.
inline QTableView& browserEmpData(Form1& browser)
{
    widgets::ListView* tables = browser.objectListView(browser::ObjectType::Table);
    for (int i = 0; i < tables->itemCount(); ++i) {
        if (tables->item(i)->text(0) == QLatin1String("EMP"))
            tables->setCurrentItem(tables->item(i));
    }
    browser.detailPanes()->showStripFor(browser::ObjectType::Table);
    browser.detailPanes()->stripFor(browser::ObjectType::Table)->setCurrentIndex(3);
    browser.loadDetail(browser::ObjectType::Table);
    QTableView& view = dynamic_cast<datatools::BrowserDataViewer&>(browser.tableDataViewer()).TableDataGrid().view();
    EXPECT_TRUE(test::waitFor([&view] { return view.model() && view.model()->rowCount() == 2; }));
    return view;
}

// What a describe window on SCOTT.EMP and its Data tab are answered (with the describe window
// registered: registerDescribeWindow).
inline void serveDescribedEmp(test::FakeServer& server)
{
    server.onRegex(QStringLiteral("^select object_type from (sys\\.)?all_objects where object_name = \\?"))
        .columns({QStringLiteral("OBJECT_TYPE")})
        .row({QStringLiteral("TABLE")});
    describe::CatalogueInputs owner;
    owner.owner = QStringLiteral("SCOTT");
    server.on(describe::buildSqlCatalogue({}, owner).tableListSql)
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED")})
        .row({QStringLiteral("EMP"), QStringLiteral("NO")});
    server.on(QStringLiteral("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = ? AND "
                             "owner = ? ORDER BY column_id"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")})
        .rows({{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}});
    serveEmp(server, QStringLiteral("SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP"), false);
}

// Where an editor window's text is typed: its code editor (the shown tab's), or the rich-text one.
inline QWidget* editorTextOf(const QWidget& editor)
{
    const auto* window = dynamic_cast<const EditorWindow*>(&editor);
    if (!window)
        return nullptr;
    if (platform::CodeEditor* code = window->codeEditor())
        return code;
    return window->richTextEditor();
}

inline QTableView& describedEmpData(const describe::frmObjDetail& window)
{
    return *window.findChild<QTableView*>(QStringLiteral("TableDataGrid"));
}

// Describes "emp" from an editor window of the main window as a person does: the caret on the
// name, Ctrl+Q; the describe window's Data tab shows the table's rows.
inline describe::frmObjDetail* describeEmpFrom(QWidget& mainWindow, QWidget& editor)
{
    QApplication::setActiveWindow(&mainWindow);
    QWidget* typedInto = editorTextOf(editor);
    EXPECT_NE(typedInto, nullptr);
    if (auto* code = qobject_cast<platform::CodeEditor*>(typedInto)) {
        code->setText(QStringLiteral("select * from emp where 1 = 1"));
        code->setCaretPosition(15);
    } else if (auto* rich = qobject_cast<QTextEdit*>(typedInto)) {
        rich->setPlainText(QStringLiteral("select * from emp where 1 = 1"));
        QTextCursor caret = rich->textCursor();
        caret.setPosition(15);
        rich->setTextCursor(caret);
    } else {
        return nullptr;
    }
    typedInto->setFocus();
    test::drainEvents();
    QTest::keyClick(typedInto, Qt::Key_Q, Qt::ControlModifier);
    describe::frmObjDetail* window = nullptr;
    EXPECT_TRUE(test::waitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<describe::frmObjDetail*>(top); found && found->isVisible())
                window = found;
        }
        return window != nullptr;
    }));
    if (!window)
        return nullptr;
    window->findChild<QTabWidget*>(QStringLiteral("tbTable"))->setCurrentIndex(3);
    EXPECT_TRUE(test::waitFor([&] {
        const QTableView& view = describedEmpData(*window);
        return view.model() && view.model()->rowCount() == 2;
    }));
    return window;
}

} // namespace apptest
