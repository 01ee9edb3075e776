// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sqleditor/CompletionPopup.h"

// The objects whose names start with the letters typed before the caret ("owner.letters"
// keeps to one owner); the chosen name, owner-qualified, replaces the selected letters.
class frmAutoFill : public sqleditor::CompletionPopup {
    Q_OBJECT
public:
    explicit frmAutoFill(QWidget* parent = nullptr);

    // The typed prefix; kept in upper case.
    void setStr(const QString& text) override;
    const QString& prefix() const { return m_prefix; }
    // Lists the matching objects; throws db::Error when the server refuses the query.
    void popListView(const QString& prefix);
    void loadList() { popListView(m_prefix); }

protected:
    QString insertionText(const QTreeWidgetItem& row, bool codeEditor) const override;

private:
    QString m_prefix;
};
