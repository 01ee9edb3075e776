// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "sqleditor/CompletionPopup.h"

namespace sqleditor {

// The query whose rows are a member popup's entries: columns (five fields: name, data type,
// precision, length, scale) or, of kind "P", procedures and functions (the name first).
struct MemberQuery {
    QString sql;            // empty: the name has no members
    Module1::BindValues binds;
    QString kind = QStringLiteral("T");
};

} // namespace sqleditor

// The members of a table, view or package at an editor's caret; the chosen name goes in
// behind the dot the user typed.
class frmColumnPopup : public sqleditor::CompletionPopup {
    Q_OBJECT
public:
    explicit frmColumnPopup(QWidget* parent = nullptr);

    void setObjT(const QString& kind) { m_objType = kind; }
    void setQuery(const sqleditor::MemberQuery& query) { m_query = query; }
    // Runs the query and lists its rows; throws db::Error when the server refuses it.
    void popListView(const QString& kind);
    void loadList() { popListView(m_objType); }

protected:
    QString insertionText(const QTreeWidgetItem& row, bool codeEditor) const override;

private:
    QString m_objType;
    sqleditor::MemberQuery m_query;
};
