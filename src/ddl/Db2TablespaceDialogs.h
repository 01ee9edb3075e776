// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CreateDialog.h"

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ddl {

// The layout the DB2 tablespace dialogs share: name, type, space management, sizes, buffer
// pool and container file; the statement is shown before it runs.
class Db2TablespaceDialog : public CreateDialog {
    Q_OBJECT
public:
    // Fills the buffer pool list and shows its first entry; a failing query leaves it empty.
    void popCmb();

protected:
    Db2TablespaceDialog(const QString& name, const QString& title, const QString& okName,
                        const QString& cancelName, const QString& systemOptionName, QWidget* parent);

    bool showsStatement() const override { return true; }

    QLineEdit* txtTbspName;
    std::array<QRadioButton*, 4> optTbspType;
    QRadioButton* optDatabase;
    QRadioButton* optSystem;
    QLineEdit* txtPage;
    QLineEdit* txtExtent;
    QLineEdit* txtPrefetch;
    QLineEdit* txtTransfer;
    QLineEdit* txtOverhead;
    QComboBox* cmbTbspBPool;
    QLineEdit* txtContainer;
    QLineEdit* txtFileSize;
};

// "Tablespace": composes and runs CREATE TABLESPACE.
class frmTableSpace final : public Db2TablespaceDialog {
    Q_OBJECT
public:
    explicit frmTableSpace(QWidget* parent = nullptr);

protected:
    std::optional<QString> buildStatement() override;
    void load() override;

private:
    void on_optTbspType_clicked();
};

// "Alter Tablespace": shows one tablespace's settings and adds a container file to it.
class frmAlterTbsp final : public Db2TablespaceDialog {
    Q_OBJECT
public:
    explicit frmAlterTbsp(QWidget* parent = nullptr);

    void setString(const QString& tablespace) { setStr(tablespace); }
    void loadTablespace();

protected:
    std::optional<QString> buildStatement() override;
    void load() override;
};

} // namespace ddl
