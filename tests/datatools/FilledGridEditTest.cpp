// SPDX-License-Identifier: GPL-3.0-or-later
// A table grid filled with thousands of rows of mixed kinds takes a person's edits and a new
// row: the right statements go out, the grid shows what was typed, and every other value of
// the rows stays as it was read.
#include "../db/DbTestSupport.h"
#include "BrowserDataFixture.h"

#include "db/Recordset.h"

#include <QApplication>

namespace {

constexpr int filledRows = 9000;
const QString longName(20000, QLatin1Char('L'));

// Row n (from 1) of SCOTT.EMP: EMPNO as an integer, decimal text or NULL; ENAME a name, a long
// text or NULL; HIRED a timestamp or NULL.
QVariantList empRow(int n)
{
    const QVariant empno = n % 10 == 0  ? QVariant()
                           : n % 4 == 0 ? QVariant(QStringLiteral("%1.5").arg(7000 + n))
                                        : QVariant(qlonglong(7000 + n));
    const QVariant ename = n % 7 == 0     ? QVariant()
                           : n % 500 == 0 ? QVariant(longName)
                                          : QVariant(QStringLiteral("E%1").arg(n));
    const QVariant hired =
        n % 3 == 0 ? QVariant() : QVariant(QDateTime(QDate(1981, 1, 1).addDays(n), QTime(9, 30), Qt::UTC));
    return {n, empno, ename, hired, QStringLiteral("AAAR%1").arg(n)};
}

class FilledGrid : public test::BrowserData {
protected:
    void fill(Form1& window)
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= filledRows; ++n)
            rows.append(empRow(n));
        server.on(test::empSelect)
            .typedColumns(test::empColumns)
            .rows(rows);
        window.resize(1200, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        window.detailPanes()->showStripFor(browser::ObjectType::Table);
        window.detailPanes()->stripFor(browser::ObjectType::Table)->setCurrentIndex(3);
        window.loadDetail(browser::ObjectType::Table);
        ASSERT_TRUE(test::waitFor(
            [this] { return tableView().model()->rowCount() == filledRows && !grid().isFetching(); }, 20000));
        test::drainEvents();
    }

    // Click, F2, clear the editor, type (nothing: NULL), Enter; the view takes the text in on
    // its next turn.
    void typeOver(int row, int col, const QString& text)
    {
        clickCell(row, col);
        QTest::keyClick(&tableView(), Qt::Key_F2);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(test::waitFor([box] { return QApplication::focusWidget() != box; }));
    }

    // Leaves the row for another one and waits until its write reached the server.
    void leaveRowFor(int row, const QString& writePattern)
    {
        const qsizetype before = sent(writePattern).size();
        clickCell(row, 2);
        ASSERT_TRUE(test::waitFor([&] { return sent(writePattern).size() > before; })) << "nothing written";
        test::drainEvents();
    }

    const test::FakeEvent& lastWrite(const QString& pattern) const { return *server.lastMatching(pattern); }

    // Every field of the grid's row but `edited` still holds what row n was read with.
    void expectUntouched(int row, int n, int edited) const
    {
        const QVariantList read = empRow(n);
        for (int field = 0; field < read.size(); ++field) {
            if (field != edited) {
                EXPECT_TRUE(test::identical(grid().recordset()->value(row, field), read[field]))
                    << "row " << row << " field " << field;
            }
        }
    }
};

TEST_F(FilledGrid, EditsAndANewRowGoOutAndTheRestOfEachRowStays)
{
    Form1& window = openData();
    fill(window);
    const QString update = QStringLiteral("^UPDATE");

    // A short name made longer.
    ASSERT_EQ(empRow(4502)[2], QVariant(QStringLiteral("E4502")));
    typeOver(4501, 2, QStringLiteral("E4502 now a good deal longer than it was"));
    leaveRowFor(4600, update);
    EXPECT_EQ(lastWrite(update).sql, "UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    EXPECT_EQ(lastWrite(update).binds, (QVariantList{"E4502 now a good deal longer than it was", "AAAR4502", "E4502"}));
    EXPECT_EQ(tableView().model()->data(cell(4501, 2)).toString(), "E4502 now a good deal longer than it was");
    expectUntouched(4501, 4502, 2);

    // A NULL name given a value.
    ASSERT_FALSE(empRow(4508)[2].isValid());
    typeOver(4507, 2, QStringLiteral("NAMED"));
    leaveRowFor(4600, update);
    EXPECT_EQ(lastWrite(update).sql, "UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" IS NULL");
    EXPECT_EQ(lastWrite(update).binds, (QVariantList{"NAMED", "AAAR4508"}));
    EXPECT_EQ(tableView().model()->data(cell(4507, 2)).toString(), "NAMED");
    expectUntouched(4507, 4508, 2);

    // A long name cleared to NULL.
    ASSERT_EQ(empRow(5000)[2], QVariant(longName));
    typeOver(4999, 2, QString());
    leaveRowFor(4600, update);
    EXPECT_EQ(lastWrite(update).sql, "UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    EXPECT_EQ(lastWrite(update).binds, (QVariantList{QVariant(), "AAAR5000", longName}));
    EXPECT_TRUE(db::isNull(grid().recordset()->value(4999, 2)));
    expectUntouched(4999, 5000, 2);

    // A new row, as the Add button and typing make it.
    server.onRegex(QStringLiteral("^BEGIN INSERT")).outValues({QStringLiteral("AAANEW")});
    clickTableButton(5);
    ASSERT_EQ(tableView().model()->rowCount(), filledRows + 1);
    typeOver(filledRows, 1, QStringLiteral("9999"));
    typeOver(filledRows, 2, QStringLiteral("NEWBIE"));
    leaveRowFor(0, QStringLiteral("^BEGIN INSERT"));
    const test::FakeEvent& insert = lastWrite(QStringLiteral("^BEGIN INSERT"));
    EXPECT_EQ(insert.sql,
              "BEGIN INSERT INTO SCOTT.EMP (\"EMPNO\",\"ENAME\") VALUES (?,?) RETURNING ROWID INTO ?; END;");
    EXPECT_EQ(insert.binds.mid(0, 2), (QVariantList{"9999", "NEWBIE"}));
    EXPECT_EQ(tableView().model()->rowCount(), filledRows + 1);
    EXPECT_EQ(tableView().model()->data(cell(filledRows, 2)).toString(), "NEWBIE");
    EXPECT_EQ(grid().recordset()->value(filledRows, 4), QVariant(QStringLiteral("AAANEW")));
    EXPECT_TRUE(db::isNull(grid().recordset()->value(filledRows, 3)));

    // The rows around the edits were never touched.
    for (const int n : {1, 4096, 4097, 4500, 8192, filledRows})
        expectUntouched(n - 1, n, -1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

} // namespace
