// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../browser/DetailFixture.h"

#include "browser/DetailPanes.h"
#include "datatools/BrowserDataViewer.h"
#include "datatools/DataGrid.h"
#include "datatools/frmSaveText.h"

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace test {

// A browser showing SCOTT.EMP in its table Data tab, over the fake server.
inline const QString columnsSql = QStringLiteral("SELECT column_name, data_type from SYS.ALL_TAB_COLUMNS where "
                                          "table_name = ? and owner = ? order by column_id asc");
inline const QString empSelect = QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.EMP");
// The columns empSelect gives, as the server describes them.
inline const QList<db::FieldInfo> empColumns = {{"ROW#", db::DataType::Numeric},
                                                {"EMPNO", db::DataType::Numeric},
                                                {"ENAME", db::DataType::VarChar},
                                                {"HIRED", db::DataType::DBTimeStamp},
                                                {"ROWID", db::DataType::VarChar}};

class BrowserData : public DetailFixture {
protected:
    Form1& openData()
    {
        Form1& window = openDetails();
        auto owned = std::make_unique<datatools::BrowserDataViewer>(window);
        viewer = owned.get();
        window.setTableDataViewer(std::move(owned));
        select(browser::ObjectType::Table, QStringLiteral("EMP"));
        server.on(columnsSql)
            .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")})
            .rows({{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}, {"HIRED", "DATE"}, {"PHOTO", "BLOB"}});
        return window;
    }

    void serveEmp(const QString& sql = empSelect, int rows = 2)
    {
        const QList<QVariantList> emps = {{1, 7369, "SMITH", QDateTime(QDate(1980, 12, 17), QTime()), "AAAR1"},
                                          {2, 7499, "ALLEN", QDateTime(QDate(1981, 2, 20), QTime()), "AAAR2"},
                                          {3, 7521, "WARD", QDateTime(QDate(1981, 2, 22), QTime()), "AAAR3"}};
        server.on(sql)
            .typedColumns(empColumns)
            .rows(emps.mid(0, rows));
    }

    // Loads the table grid as the Data tab does and waits for its rows.
    void loadTable(int rows = 2)
    {
        QString sql;
        viewer->restoreTableFilter();
        viewer->lmsfgdata(sql);
        shownSql = sql;
        ASSERT_TRUE(test::waitFor([this, rows] { return tableView().model()->rowCount() == rows && !grid().isFetching(); }));
    }

    // The Data tab on screen with the table's rows, so a person can click into it.
    void showTable(Form1& window, int rows)
    {
        serveEmp(empSelect, rows);
        window.resize(1200, 700);
        window.show();
        window.detailPanes()->showStripFor(browser::ObjectType::Table);
        window.detailPanes()->stripFor(browser::ObjectType::Table)->setCurrentIndex(3);
        window.loadDetail(browser::ObjectType::Table);
        ASSERT_TRUE(test::waitFor([this, rows] { return tableView().model()->rowCount() == rows && !grid().isFetching(); }));
        test::drainEvents();
    }

    void clickCell(int row, int col)
    {
        tableView().scrollTo(cell(row, col));
        QTest::mouseClick(tableView().viewport(), Qt::LeftButton, {}, tableView().visualRect(cell(row, col)).center());
    }
    // Types a new value over a cell's as a person does: click, F2, the text, Enter.
    void typeIntoCell(int row, int col, const QString& text)
    {
        clickCell(row, col);
        QTest::keyClick(&tableView(), Qt::Key_F2);
        auto* box = tableView().viewport()->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The table's three rows on screen and the Text editor opened on WARD's name.
    frmSaveText& openTextOnWard(Form1& window)
    {
        showTable(window, 3);
        clickCell(2, 2);
        clickTableButton(11);
        return frmSaveText::shared();
    }
    // Opens a cell's editor as a person does (click, F2) and types over its value, leaving it open.
    QLineEdit* typeIntoOpenCell(int row, int col, const QString& text)
    {
        clickCell(row, col);
        QTest::keyClick(&tableView(), Qt::Key_F2);
        auto* box = tableView().viewport()->findChild<QLineEdit*>();
        if (box) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
        }
        return box;
    }
    // Types `text` over the Text editor's and clicks its Save and Commit.
    static void saveTextAs(frmSaveText& editor, const QString& text)
    {
        QTest::keyClick(editor.rtbSaveText, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.rtbSaveText, text);
        QTest::mouseClick(editor.tbrSaveText->widgetForAction(editor.tbrSaveText->actions().at(0)), Qt::LeftButton);
    }
    void clickTableButton(int index) // 1-based, as the toolbar numbers them
    {
        QTest::mouseClick(viewer->tbrTableData->widgetForAction(viewer->tbrTableData->actions().at(index - 1)),
                          Qt::LeftButton);
    }
    // Exports the grid through the toolbar's Export button and its dialog, in the format of
    // the dialog's option `option`, to `path`; returns what the file holds.
    QString exportTo(const QString& path, int option)
    {
        ui.answerNextFile(path);
        ui.answerNextModal([option](QDialog& dialog) {
            dialog.show();
            dialog.findChild<QRadioButton*>(QStringLiteral("optExport(%1)").arg(option))->click();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdExpOK")), Qt::LeftButton);
            EXPECT_TRUE(test::waitFor([&dialog] { return !dialog.isVisible(); }));
            return dialog.result();
        });
        clickTableButton(2);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void deleteRowAt(int row)
    {
        clickCell(row, 1);
        clickTableButton(6);
    }

    datatools::DataGrid& grid() const { return viewer->TableDataGrid(); }
    QTableView& tableView() const { return grid().view(); }
    QModelIndex cell(int row, int col) const { return tableView().model()->index(row, col); }
    void editCell(int row, int col, const QVariant& value)
    {
        tableView().setCurrentIndex(cell(row, col));
        ASSERT_TRUE(tableView().model()->setData(cell(row, col), value));
    }
    QStringList sent(const QString& pattern) const { return statementsLike(pattern); }

    datatools::BrowserDataViewer* viewer = nullptr;
    QString shownSql;
};

} // namespace test
