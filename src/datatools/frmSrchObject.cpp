// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSrchObject.h"

#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

using widgets::named;

namespace datatools {

// Searches Oracle's dictionary views for a name and lists the matching objects, columns,
// constraints and schemas in a grid. The OK button leads to searchObjects, which takes the
// statement from objectSearchSql, binds the typed text to it, and copies the rows below a header
// row. The statement and the binding depend on each other: each of its four branches has one
// placeholder, so adding or removing a branch means changing the parameter loop as well.
QString objectSearchSql(bool exact, bool dbaViews)
{
    // The DBA views cover the whole database but need extra privileges; the ALL views cover what
    // the current user can access.
    const QString views = dbaViews ? QStringLiteral("DBA") : QStringLiteral("ALL");
    // The typed text is bound, not pasted into the statement. In the LIKE form EMP finds both
    // EMPLOYEES and TEMP_LOG, a % or _ typed by the user still works as a wildcard, and an empty
    // text matches every name.
    const QString match = exact ? QStringLiteral(" = ?") : QStringLiteral(" LIKE '%' || ? || '%'");
    // Each branch returns the same three columns, as UNION requires, and UNION also removes
    // duplicate rows. A column is listed with its table in the owner field: SALARY in HR.EMPLOYEES
    // shows the owner HR.EMPLOYEES.
    return QStringLiteral("SELECT owner, object_name, object_type FROM SYS.%1_OBJECTS WHERE object_name%2"
                          " UNION SELECT owner || '.' || table_name owner, column_name object_name,"
                          " 'COLUMN' object_type FROM SYS.%1_TAB_COLUMNS WHERE column_name%2"
                          " UNION SELECT owner, constraint_name object_name, 'CONSTRAINT' object_type"
                          " FROM SYS.%1_CONSTRAINTS WHERE constraint_name%2"
                          " UNION SELECT username owner, username object_name, 'SCHEMA' object_type"
                          " FROM SYS.%1_USERS WHERE username%2")
        .arg(views, match);
}

} // namespace datatools

frmSrchObject::frmSrchObject(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmSrchObject"));
    setWindowTitle(QStringLiteral("Search Object"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtSrchObj = named(new QLineEdit(this), "txtSrchObj");
    txtSrchObj->setFont(QFont(QStringLiteral("Courier New"), 10));
    auto* frame = new QGroupBox(this);
    // Radio buttons with the same parent exclude each other, so searchObjects needs to look only
    // at optSearch1.
    optSearch0 = named(new QRadioButton(QStringLiteral("Like"), frame), "optSearch0");
    optSearch1 = named(new QRadioButton(QStringLiteral("Exact match"), frame), "optSearch1");
    chkDBA = named(new QCheckBox(QStringLiteral("Use DBA% Views to search"), frame), "chkDBA");
    optSearch0->setChecked(true);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(optSearch0);
    frameLayout->addWidget(optSearch1);
    frameLayout->addWidget(chkDBA);
    msfgSrchObject = named(new widgets::FlexGrid(this), "msfgSrchObject");
    // The grid has no rows, not even a header, until the first search.
    msfgSrchObject->setRows(0);
    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    CloseButton = named(new QPushButton(QStringLiteral("Close"), this), "CloseButton");

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Enter the object name"), this));
    left->addWidget(txtSrchObj);
    left->addWidget(frame);
    left->addWidget(new QLabel(QStringLiteral("Results"), this));
    left->addWidget(msfgSrchObject, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(OKButton, &QPushButton::clicked, this, &frmSrchObject::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSrchObject::on_OKButton_clicked()
{
    // Lives until the handler returns, so it spans both the query and the filling of the grid.
    const widgets::WaitCursor wait;
    searchObjects();
}

void frmSrchObject::searchObjects()
{
    try {
        // Oracle stores unquoted names in upper case, so the search ignores the case typed. Names
        // created in quotes with lower-case letters are not found this way.
        const QString value = txtSrchObj->text().toUpper();
        db::Command command(connection());
        command.setCommandText(datatools::objectSearchSql(optSearch1->isChecked(), chkDBA->isChecked()));
        // The placeholders are positional, so the same value is added once for each of the four.
        for (int i = 0; i < 4; ++i)
            command.addParameter({}, db::DataType::VarChar, db::Direction::Input, 0, value);
        const auto rs = command.execute();
        // The grid is sized from the row count and filled by row number, so all rows are fetched
        // beforehand.
        rs->fetchAll();
        // No match shrinks the grid to a single message cell without a header; the next successful
        // search sets three columns again.
        if (rs->rowCount() == 0) {
            msfgSrchObject->setColWidth(0, 2000);
            msfgSrchObject->setRows(1);
            msfgSrchObject->setCols(1);
            msfgSrchObject->setTextMatrix(0, 0, QStringLiteral("No Records Found"));
            return;
        }
        const auto rows = rs->rowCount();
        // One extra row holds the headings, so record 0 goes into grid row 1.
        msfgSrchObject->setRows(int(rows) + 1);
        msfgSrchObject->setCols(3);
        for (int c = 0; c < 3; ++c) {
            msfgSrchObject->setColWidth(c, 2000);
            msfgSrchObject->setTextMatrix(0, c, rs->field(c).name);
        }
        for (qsizetype r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                msfgSrchObject->setTextMatrix(int(r) + 1, c, Module1::valueText(rs->value(r, c)));
    } catch (const std::exception& error) {
        // The grid is first touched after the fetch, so a failed query leaves the previous results
        // on display.
        Module1::showError(this, error);
    }
}
