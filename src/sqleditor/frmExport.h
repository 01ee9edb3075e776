// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExportWriters.h"

#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"

#include <QPointer>
#include <QProgressDialog>

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sqleditor {
class ExportJob;
}

// "Save/Export Data": writes the rows its opener hands in as CSV, a spreadsheet, tab- or
// otherwise delimited text or INSERT statements. The rows stream from the server with a
// progress dialog that can stop them; the dialog closes when the export has ended.
class frmExport final : public ToolDialog, public ExportDialog {
    Q_OBJECT
public:
    explicit frmExport(QWidget* parent = nullptr);
    ~frmExport() override;

    void setQuery(const db::ConnectionPtr& conn, const QString& sql, const std::vector<db::BoundValue>& binds) override;
    void setRs(db::Recordset& rs) override;
    void setTable(const QString& tableName) override;
    void setFields(const QList<int>& fields, const QList<InsertColumn>& tableColumns) override;

    // The progress dialog while an export runs; nullptr otherwise.
    QProgressDialog* progressDialog() const { return m_progress; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void on_optExport_clicked(int index);
    void on_cmdExpOK_clicked();
    void on_cmdExpCancel_clicked();

    int chosenFormat() const;
    void startExport(sqleditor::ExportFormat format);
    void onRowsReady(bool hasRows);
    void onFinished(qint64 rows);
    void onCancelled();
    void onFailed(const QString& message);
    // The progress box stands only while rows are read or written, never over a question.
    void showProgress(const QString& label);
    void hideProgress();
    // Back from a question asked for `job`: true when that export still runs and its window
    // stays; otherwise the export has ended and nothing more is done.
    bool goOnAfterQuestion(const QPointer<sqleditor::ExportJob>& job);
    void endExport();
    // After a workbook export that failed or was cancelled: no empty or partial workbook stays.
    void discardWorkbook();

    QGroupBox* fraExport;
    std::array<QRadioButton*, 5> optExport{};
    QLineEdit* txtDelimiter;
    QPushButton* cmdExpOK;
    QPushButton* cmdExpCancel;

    db::ConnectionPtr m_exportConn;
    QString m_exportSql;
    std::vector<db::BoundValue> m_exportBinds;
    db::Recordset* m_exportRs = nullptr;
    QList<int> m_fields;
    std::optional<QList<InsertColumn>> m_tableColumns; // none: every field under its own name
    QString m_tableName;

    sqleditor::TextExportOptions m_options;
    QString m_path;
    QPointer<sqleditor::ExportJob> m_job;
    QPointer<QProgressDialog> m_progress;
};
