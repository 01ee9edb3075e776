// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The condition (the text after WHERE) and the order text (" ORDER BY ...") of a data grid,
// built from the object's columns. The caller hands in its connection, the schema and object,
// its condition and order, shows the dialog and reads them back. OK takes what the dialog
// shows; Cancel and the close box give back what was handed in.
class frmFilter final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmFilter(QWidget* parent = nullptr);

    // Fills cmbCol and lstSource with the columns of txtSchema.txtTable, by name. Errors reach the caller.
    void popCols();
    void popOper();
    void setString(const QString& condition);
    void setOrderString(const QString& order);
    QString strCondition() const { return m_conditionText; }
    // Sets `strf` to the condition, then `strO` to the order text.
    void setFilterOrderStrings(QString& strf, QString& strO) const;
    void cmdOK_Click();

    // " ORDER BY " and the sort list's items (ASC when checked); `previous` when the list is empty.
    static QString buildOrderString(const QStringList& columns, const QList<bool>& ascending, const QString& previous);
    struct SortItem {
        QString column;
        bool ascending = false;
        friend bool operator==(const SortItem&, const SortItem&) = default;
    };
    // The columns of an order text with their direction: a quoted name as stored, any other in upper case.
    static QList<SortItem> parseOrderString(const QString& order);

    QLineEdit* txtSchema;
    QLineEdit* txtTable;
    QTabWidget* tbFilter;
    QComboBox* cmbCol;
    QComboBox* cmbOper;
    QLineEdit* txtFilterVal;
    QPushButton* cmdAdd;
    QPushButton* cmdClear;
    QPlainTextEdit* txtFilterResult;
    QListWidget* lstSource;
    QListWidget* lstTarget;
    QPushButton* cmdRight;
    QPushButton* cmdLeft;
    QPushButton* cmdOKAll;
    QPushButton* cmdCancelAll;

    void reject() override;

private:
    void on_cmdAdd_clicked();
    void on_cmdClear_clicked();
    void on_cmdRight_clicked();
    void on_cmdLeft_clicked();
    void on_tbFilter_currentChanged(int tab);
    void on_cmdOKAll_clicked();

    QString m_conditionText;
    QString m_orderString;
    QString m_initialCondition;
};
